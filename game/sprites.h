// The sprite catalogue: fixed sprite numbers 1 to 18 and 83 to 111, where the menus' item pictures
// begin, and the gem picture arrays.
#pragma once

#include "game/shapes.h"

// --- Fixed sprite numbers ---
// The F2 grab; nothing else uses it, and it is kept until the next screenshot or a screen re-open.
constexpr int SpriteScreenshot = 0;
constexpr int SpriteShadow = 1;            // "shadow.png", W x H: under the overlay menus
constexpr int SpriteSplash = 2;            // the studio splash; freed when the splash ends
constexpr int SpriteLogo = 3;              // "logo.png"
constexpr int SpritePointer = 4;           // "pointer.png": the full-screen pointer
constexpr int SpriteGradient = 5;          // the board screen's background, W x H
constexpr int SpriteMainPanel = 6;         // copy of SpriteMainTemplate
constexpr int SpriteMainTemplate = 7;      // "mainmenu.png"
constexpr int SpriteSettingsPanel = 8;     // copy of SpriteSettingsTemplate
constexpr int SpriteSettingsTemplate = 9;  // "settings.png"
constexpr int SpriteCreditsPanel = 10;     // copy of SpriteCreditsTemplate
constexpr int SpriteCreditsTemplate = 11;  // "credits.png": credits and help panels
constexpr int SpriteHelpPanel = 12;        // copy of SpriteCreditsTemplate
constexpr int SpriteYesNoPanel = 13;       // copy of SpriteSquareTemplate: quit and abandon questions
constexpr int SpriteSquareTemplate = 14;   // "quit.png": the square panels
constexpr int SpritePausePanel = 15;       // copy of SpriteSquareTemplate
constexpr int SpriteGameOverPanel = 16;    // copy of SpriteSquareTemplate
constexpr int SpriteSizePanel = 17;        // copy of SpriteSquareTemplate
constexpr int SpriteModePanel = 18;        // copy of SpriteSquareTemplate
constexpr int SpriteMenuStrip = 83;        // "menu_template.png"
constexpr int SpriteSettingsStrip = 84;    // "settings_template.png"
constexpr int SpriteCreditsStrip = 85;     // "credits_template.png"
constexpr int SpriteFrameLeft = 86;        // "frame_left.png": drawn at the board's right edge
constexpr int SpriteFrameRight = 87;       // "frame_right.png": drawn at the board's left edge
constexpr int SpriteFrameTop = 88;         // "frame_top.png"
constexpr int SpriteFrameBottom = 89;      // "frame_bottom.png"
constexpr int SpriteDecorTopLeft = 90;     // board and tray corners, 2T x 2T
constexpr int SpriteDecorTopRight = 91;
constexpr int SpriteDecorBottomLeft = 92;
constexpr int SpriteDecorBottomRight = 93;
constexpr int SpriteTrayTop = 94;          // copy of SpriteFrameTop, 3R x T
constexpr int SpriteTrayRight = 95;        // copy of SpriteFrameLeft, T x R
constexpr int SpriteTrayLeft = 96;         // copy of SpriteFrameRight, T x R
constexpr int SpriteEmptySlot = 97;        // R x R in ColourBackground
constexpr int SpriteModeLabel = 98;        // (5T/2 - 2) x (T/2 - 2)
constexpr int SpriteScoreBox = 99;         // (3T/2 - 2) x (T/2 - 2)
constexpr int SpriteBestBox = 100;         // (3T/2 - 2) x (T/2 - 2)
constexpr int SpritePauseTopEdge = 101;    // copy of SpriteFrameTop, T/2 x T/2
constexpr int SpritePauseBottomEdge = 102; // copy of SpriteFrameBottom, T/2 x T/2
constexpr int SpriteScoreTopEdge = 103;    // copy of SpriteFrameTop, 3T/2 x T/2 (score and best)
constexpr int SpriteScoreBottomEdge = 104; // copy of SpriteFrameBottom, 3T/2 x T/2
constexpr int SpriteModeTopEdge = 105;     // copy of SpriteFrameTop, 5T/2 x T/2
constexpr int SpriteModeBottomEdge = 106;  // copy of SpriteFrameBottom, 5T/2 x T/2
constexpr int SpriteCapLeft = 107;         // "gui_complex_left.png", T x 3T/2
constexpr int SpriteCapRight = 108;        // "gui_complex_right.png", T x 3T/2
constexpr int SpritePauseButton = 109;     // "gui_quit.png", (T/2 - 2) square
constexpr int SpritePauseButtonLit = 110;  // "gui_quit_active.png"
// T/2 x T/2 in ColourBackground: laid along a bottom-bar box behind its content, so the rim
// between the content and the box's edges shows no background.
constexpr int SpriteBarBack = 111;
// The menus' item pictures, each a normal one n and a highlighted one n + 1, from here on: the
// screen table gives each screen its run of numbers from its item table (FirstItemSprite,
// game/screen_table.h), so none is numbered here.
constexpr int SpriteFirstItem = 112;

// --- Gem pictures (numbers chosen by the sprite service) ---
// [0] the empty board cell, [k] the gem of shape k (board cells and the menu background).
extern int GemSprites[ShapeCount + 1];
// [k] the fading gem of shape k (1 to ShapeCount).
extern int GemFxSprites[ShapeCount + 1];
// [k] the gem of shape k as the menu background shows it: toned down (BackdropSaturation %
// of its colour, BackdropBrightness % of its light), so that the moving wall of gems stays
// behind the panels (1 to ShapeCount; made with the generated sprites).
extern int BackdropGemSprites[ShapeCount + 1];
constexpr int BackdropSaturation = 55;
constexpr int BackdropBrightness = 55;
// [k] shape k's dragged picture at its box size in tiles (1 to ShapeCount).
extern int ShapeSprites[ShapeCount + 1];
// [k] shape k's slot icon, R x R, loaded without alpha (1 to ShapeCount).
extern int ShapeIconSprites[ShapeCount + 1];
