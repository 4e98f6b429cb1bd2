// Font numbers: the 22 fonts CreateFonts makes (font 21 is never made).
#pragma once

// Face names as the font service looks them up (it ignores letter case).
inline constexpr const char* GameFontFace = "Time and Space";
inline constexpr const char* HudFontFace = "Time And Space";

constexpr int FontMenuItems = 0;       // 60: items of the main, pause and game-over menus
constexpr int FontMainTitle = 1;       // 60 bold
constexpr int FontCreditsText = 2;     // CreditsTextPoints: credit lines and headings
constexpr int FontCreditsTitle = 3;    // 60 bold
constexpr int FontCreditsBack = 4;     // 46
constexpr int FontSettingsRows = 5;    // 46
constexpr int FontSettingsTitle = 6;   // 60 bold
constexpr int FontQuestion = 7;        // 46: the yes/no panel's question
constexpr int FontYesNoTitle = 8;      // 60 bold
constexpr int FontYesNo = 9;           // 60: YES and NO
constexpr int FontHelpText = 10;       // HelpTextPoints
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
constexpr int FontHud = 22;            // TileSize/4 bold: the bottom bar's numbers and mode label
// A strip's label that its font's size does not fit is drawn in this font, made for it alone at
// a smaller size (game/menus.cpp, PlaceStripText).
constexpr int FontFitted = 23;

// The body texts: the help text, the credit lines and the question. Their capitals should stand
// at least BodyCapFloor pixels tall on the smallest window, 1024x576, where a page is shown at
// 375 / 1601 of its design size and the square panels at 275 / 1030; each takes its own size
// where that reaches the floor, else the least step up that does, as far as the text still fits
// the place the layout gives it. The question's 46 points reach it (capitals of 12.7 pixels).
// The pages' cannot: the floor takes 46 points there, while the help text must end above its
// BACK item in every language within its fixed area, at a pitch grown with its size (50 at 32
// points, kept in proportion to the em: 52 at 34), which holds up to 34 points; and the credit
// lines keep their fixed pitch of 55, which holds letters with accents and descenders clear of
// the next line up to 39 points. So 34 and 39 points: capitals of 8.2 and 9.5 pixels at 576.
constexpr int BodyCapFloor = 11;
constexpr int HelpTextPoints = 34;
constexpr int HelpLinePitch = 52;
constexpr int CreditsTextPoints = 39;

// Every font CreateFonts makes, by number: its size in points (FontHud's follows TileSize and is
// 0 here) and whether it is bold. The titles and the bar's numbers are set in the bold face.
struct FontSpec {
  int Font;
  int Points;
  bool Bold;
};
inline constexpr FontSpec FontSpecs[] = {
    {FontHud, 0, true},                     {FontMainTitle, 60, true},
    {FontMenuItems, 60, false},             {FontGameOverTitle, 60, true},
    {FontGameOverLines, 60, false},         {FontPauseTitle, 60, true},
    {FontPauseMeasure, 60, false},          {FontSizeTitle, 60, true},
    {FontSizeItems, 60, false},             {FontModeTitle, 60, true},
    {FontModeItems, 60, false},             {FontSettingsTitle, 60, true},
    {FontSettingsRows, 46, false},          {FontCreditsTitle, 60, true},
    {FontCreditsText, CreditsTextPoints, false}, {FontCreditsBack, 46, false},
    {FontHelpTitle, 60, true},              {FontHelpText, HelpTextPoints, false},
    {FontHelpBack, 46, false},              {FontYesNoTitle, 60, true},
    {FontQuestion, 46, false},              {FontYesNo, 60, false},
};

