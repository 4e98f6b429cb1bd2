// The screenshot files' names: the date mask they are written with and the pattern of them all.
#pragma once

// The screenshot file's date mask: "Lumivex " + the date in this form + ".bmp", in SaveDir.
inline constexpr const char* ScreenshotDateMask = "%dd-%mm-%yyyy %hh-%ii-%ss";
// Every name ScreenshotPath gives, as a pattern (for the leftovers of a screenshot's save).
inline constexpr const char* ScreenshotNamePattern = "Lumivex [0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9] [0-9][0-9]-[0-9][0-9]-[0-9][0-9].bmp";
