// The pictures of the data pack: the one list that the game loads them by and the build packs
// them by. The build (cmake/data.cmake) reads this file as text: every quoted ".png" name below, in
// the order written, is one entry of the pack, so each name stands alone on its line and no other
// line of this file holds one.
#pragma once

#include "game/shapes.h"

// Every picture the game loads after the splash, in the order it loads them.
inline constexpr const char* PictureNames[] = {
    "shadow.png",
    "pointer.png",
    "logo.png",
    "credits.png",
    "quit.png",
    "mainmenu.png",
    "settings.png",
    // The empty board cell, then the gem of each shape.
    "s00.png",
    "s01.png",
    "s02.png",
    "s03.png",
    "s04.png",
    "s05.png",
    "s06.png",
    "s07.png",
    "s08.png",
    "s09.png",
    "s10.png",
    "s11.png",
    // The fading gem of each shape.
    "01.png",
    "02.png",
    "03.png",
    "04.png",
    "05.png",
    "06.png",
    "07.png",
    "08.png",
    "09.png",
    "10.png",
    "11.png",
    // Each shape's dragged picture.
    "shape01.png",
    "shape02.png",
    "shape03.png",
    "shape04.png",
    "shape05.png",
    "shape06.png",
    "shape07.png",
    "shape08.png",
    "shape09.png",
    "shape10.png",
    "shape11.png",
    // Each shape's slot icon.
    "gui_shape 01.png",
    "gui_shape 02.png",
    "gui_shape 03.png",
    "gui_shape 04.png",
    "gui_shape 05.png",
    "gui_shape 06.png",
    "gui_shape 07.png",
    "gui_shape 08.png",
    "gui_shape 09.png",
    "gui_shape 10.png",
    "gui_shape 11.png",
    "menu_template.png",
    "settings_template.png",
    "credits_template.png",
    "frame_left.png",
    "frame_right.png",
    "frame_top.png",
    "frame_bottom.png",
    "decor_top_left.png",
    "decor_top_right.png",
    "decor_bottom_left.png",
    "decor_bottom_right.png",
    "gui_complex_left.png",
    "gui_complex_right.png",
    "gui_quit.png",
    "gui_quit_active.png",
};
inline constexpr int PictureNameCount = static_cast<int>(sizeof PictureNames / sizeof PictureNames[0]);
// Seven pictures before the gems, fifteen after the slot icons.
static_assert(PictureNameCount == 7 + (ShapeCount + 1) + 3 * ShapeCount + 15, "a picture per shape and kind");

// The splash pictures, one per aspect class that has one of its own: Aspect3x2 to Aspect17x9 in
// that order. The game loads only the one of the screen's class, before every other picture.
inline constexpr const char* SplashNames[] = {
    "vdr_3x2.png",
    "vdr_4x3.png",
    "vdr_5x4.png",
    "vdr_16x9.png",
    "vdr_16x10.png",
    "vdr_17x9.png",
};
