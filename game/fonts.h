// Font numbers: the 22 fonts CreateFonts makes (font 21 is never made).
#pragma once

// Face names as the font service looks them up (it ignores letter case).
inline constexpr const char* GameFontFace = "Time and Space";
inline constexpr const char* HudFontFace = "Time And Space";

constexpr int FontMenuItems = 0;       // 60: items of the main, pause and game-over menus
constexpr int FontMainTitle = 1;       // 60 bold
constexpr int FontCreditsText = 2;     // 35: credit lines and headings
constexpr int FontCreditsTitle = 3;    // 60 bold
constexpr int FontCreditsBack = 4;     // 46
constexpr int FontSettingsRows = 5;    // 46
constexpr int FontSettingsTitle = 6;   // 60 bold
constexpr int FontQuestion = 7;        // 46: the yes/no panel's question
constexpr int FontYesNoTitle = 8;      // 60 bold
constexpr int FontYesNo = 9;           // 60: YES and NO
constexpr int FontHelpText = 10;       // 32
constexpr int FontHelpTitle = 11;      // 60 bold
constexpr int FontHelpBack = 12;       // 46
constexpr int FontPauseMeasure = 13;   // 60: measures the pause items
constexpr int FontPauseTitle = 14;     // 60 bold
constexpr int FontSizeItems = 15;      // 60
constexpr int FontSizeTitle = 16;      // 60 bold
constexpr int FontModeItems = 17;      // 60
constexpr int FontModeTitle = 18;      // 60 bold
constexpr int FontGameOverLines = 19;  // 60: score lines, measures the game-over items
constexpr int FontGameOverTitle = 20;  // 60 bold
constexpr int FontHud = 22;            // TileSize/4: the bottom bar's numbers and mode label
