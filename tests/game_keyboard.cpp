// Keyboard commands on the real program, run headless through input scripts: Escape on every
// screen, held and during a drag, and F2's screenshot file and log line.
#include <regex>

#include "game/keyboard.h"
#include "tests/game_script_harness.h"

namespace {


using Keyboard = GameRun;

// A script that starts a game from the main menu: an easy game on an empty small board.
Script ToAnEmptySmallBoard(const Geometry& g) {
  Script s;
  s.Click(g.MainItem(1));
  s.Click(g.SizeOrModeItem(1));
  s.Click(g.SizeOrModeItem(1));
  return s;
}

// Each Escape leads where its screen's back item leads, without the click sound; the click that
// follows it proves the screen it reached (only the main menu's QUICK GAME switches to the game
// music, only the pause menu has RESUME and QUIT there, only play has the pause button).
TEST_F(Keyboard, EscapeGoesBackOneScreenOnEveryScreen) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  std::vector<std::string> music = {MusicOp(0, "play", MusicMenu)};
  s.Add(50, "key ESCAPE");   // the splash
  s.Add(160, "key ESCAPE");  // the intro

  s.Click(g.MainItem(1));  // the mode menu
  s.Key("ESCAPE");
  ToGameMusic(music, s.Click(g.MainItem(2)));
  s.Key("ESCAPE");             // play: the pause menu
  s.Click(g.PauseItem(1));     // RESUME
  s.Key("ESCAPE");             // the pause menu ...
  s.Key("ESCAPE");             // ... and back to play
  s.Click(g.pauseButton);      // the pause menu
  s.Click(g.PauseItem(3));     // the abandon question
  s.Key("ESCAPE");             // the pause menu
  s.Click(g.PauseItem(3));
  ToMenuMusic(music, s.Click(g.YesNo(true, true)));

  s.Click(g.MainItem(1));
  s.Click(g.SizeOrModeItem(1));  // the size menu
  s.Key("ESCAPE");               // the mode menu: its item 1 leads to the size menu again
  s.Click(g.SizeOrModeItem(1));
  ToGameMusic(music, s.Click(g.SizeOrModeItem(1)));
  s.Key("ESCAPE");
  s.Click(g.PauseItem(3));
  ToMenuMusic(music, s.Click(g.YesNo(true, true)));

  for (int item : {3, 4, 5, 6}) {  // SETTINGS, HELP, CREDITS, QUIT
    s.Click(g.MainItem(item));
    s.Key("ESCAPE");
    ToGameMusic(music, s.Click(g.MainItem(2)));
    s.Key("ESCAPE");
    s.Click(g.PauseItem(3));
    ToMenuMusic(music, s.Click(g.YesNo(true, true)));
  }
  const long quit = s.Key("ESCAPE");  // the main menu: the program ends

  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), s.clicks) << "click sounds: none for Escape";
  EXPECT_EQ(MusicOps(ops), music);
  EXPECT_LE(ops.back().frame, quit) << "the program ended in the pass of the Escape";
  EXPECT_TRUE(fs::exists(game / "Lumivex.scores")) << "the normal end saved the best scores";
  EXPECT_NE(ReadAll(game / "Lumivex.prefs").find("Music = 1"), std::string::npos);
}

// Held down, Escape does nothing; its release moves back one screen only.
TEST_F(Keyboard, EscapeActsOnceOnRelease) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  s.Add(s.frame, "keydown ESCAPE");  // on the main menu
  s.frame += 10;
  s.Click(g.MainItem(4));  // HELP, while Escape is held: the game still runs
  s.frame += 20;
  s.Add(s.frame, "keyup ESCAPE");  // back to the main menu, not further
  s.frame += 5;
  const long start = s.Click(g.MainItem(2));
  ASSERT_EQ(Run(s.Text(s.frame + 30)), 2) << "the game ran on until the script's limit";
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), s.clicks);
  EXPECT_EQ(FramesOf(ops, "play", MusicGame), std::vector<long>{start}) << "QUICK GAME on the main menu";
}

// Escape during a drag shows the pause menu and keeps the shape in hand: the release there drops
// nothing, and the release after the way back to play drops it without a new pick-up.
TEST_F(Keyboard, EscapeDuringADragKeepsTheDrag) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s = ToAnEmptySmallBoard(g);
  const Point cell = g.Cell(8, 3, 3);
  s.Add(s.frame, Script::Move(g.slots[0]));
  s.Add(s.frame + 1, "down");
  s.Add(s.frame + 2, Script::Move(cell));
  s.frame += 3;
  s.Key("ESCAPE");  // the pause menu
  const long upInPause = s.frame;
  s.Add(s.frame, "up");
  s.frame += 2;
  s.Key("ESCAPE");  // play again, the shape still in hand
  s.Add(s.frame, "down");
  const long drop = s.frame + 1;
  s.Add(drop, "up");
  s.frame += 3;
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), s.clicks);
  std::vector<long> drops = FramesOf(ops, "play", SfxPlace, upInPause);
  for (long f : FramesOf(ops, "play", SfxReject, upInPause)) drops.push_back(f);
  EXPECT_EQ(drops, std::vector<long>{drop}) << "one drop, at the release in play";
}

// Escape on the game-over screen does what MENU does: the menu music and the main menu.
TEST_F(Keyboard, EscapeOnGameOverReturnsToTheMainMenu) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  s.Click(g.MainItem(1));
  s.Click(g.SizeOrModeItem(2));
  const long start = s.Click(g.SizeOrModeItem(1));
  const long end = PlayToTheEnd(s, g);
  const long escape = s.Key("ESCAPE");
  const long again = s.Click(g.MainItem(2));
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  ASSERT_EQ(GameEndFrame(Trace(), start), end) << "the game did not end";
  std::vector<std::string> music = {MusicOp(0, "play", MusicMenu)};
  ToGameMusic(music, start);
  ToMenuMusic(music, escape);
  ToGameMusic(music, again);
  EXPECT_EQ(MusicOps(Trace()), music);
  EXPECT_EQ(FramesOf(Trace(), "play", SfxClick, end), std::vector<long>{again}) << "no click sound for Escape";
}

// M and N are spent on the settings screen: released there they do nothing, neither there nor on
// the screen that follows, also when Escape leaves the settings screen in the frame of their release.
TEST_F(Keyboard, MAndNReleasedOnTheSettingsScreenDoNothing) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  // Pressed on the main menu, released on the settings screen.
  s.Add(s.frame, "keydown M");
  s.Add(s.frame, "keydown N");
  s.frame += 3;
  const long settings = s.Click(g.MainItem(3));
  s.Add(s.frame, "keyup M");
  s.Add(s.frame, "keyup N");
  s.frame += 3;
  s.Key("ESCAPE");
  s.frame += 5;
  // Released together with Escape, which comes after them.
  const long again = s.Click(g.MainItem(3));
  for (const char* key : {"M", "N", "ESCAPE"}) {
    s.Add(s.frame, std::string("keydown ") + key);
    s.Add(s.frame + 1, std::string("keyup ") + key);
  }
  s.frame += 5;
  const long help = s.Click(g.MainItem(4));  // back on the main menu, the effects still on
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(MusicOps(ops), std::vector<std::string>{MusicOp(0, "play", MusicMenu)});
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), (std::vector<long>{settings, again, help}));
}

// --- Screenshots ---

std::vector<fs::path> Screenshots(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".bmp") found.push_back(e.path());
  return found;
}

// F2 in play: the screen's picture in the game folder under the date's name, and the log line.
TEST_F(Keyboard, ScreenshotSavesTheFrame) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s = ToAnEmptySmallBoard(g);
  s.Add(s.frame, "move 5 5");
  s.frame += 5;
  s.Key("F2");
  s.Key("ESCAPE");
  s.Key("ESCAPE");  // the game goes on: play again
  s.Click(g.pauseButton);
  const int64_t before = GetCurrentDate();
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  const int64_t after = GetCurrentDate();
  EXPECT_EQ(FramesOf(Trace(), "play", SfxClick), s.clicks);

  const std::vector<fs::path> shots = Screenshots(game);
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  std::set<std::string> names;
  for (int64_t t = before; t <= after; t++) names.insert("Lumivex " + FormatDateText("%dd-%mm-%yyyy %hh-%ii-%ss", t) + ".bmp");
  EXPECT_TRUE(names.count(name)) << name;
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(Lumivex \d\d-\d\d-\d{4} \d\d-\d\d-\d\d\.bmp)"))) << name;

  Screenshot bmp;
  ASSERT_TRUE(bmp.Read(shots[0])) << "a 32-bit BMP";
  EXPECT_EQ(bmp.width, ScreenW);
  EXPECT_EQ(bmp.height, ScreenH);
  // Every empty cell of the board shows the same picture, which is not the screen's background.
  const uint32_t cell = bmp.Pixel(g.CellCentre(8, 0, 0).x, g.CellCentre(8, 0, 0).y);
  for (auto [c, r] : {std::pair{7, 0}, {0, 7}, {7, 7}, {3, 4}})
    EXPECT_EQ(bmp.Pixel(g.CellCentre(8, c, r).x, g.CellCentre(8, c, r).y), cell) << c << "," << r;
  EXPECT_NE(bmp.Pixel(g.CellCentre(8, 0, 0).x - g.tile, g.CellCentre(8, 0, 0).y), cell) << "left of the board";
  EXPECT_NE(Log().find("Saving screenshot:\t\tOK"), std::string::npos) << Log();
}

// Held, F2 takes nothing; its release takes one screenshot, of the frame of the release: a shape
// placed while the key is down is in the picture.
TEST_F(Keyboard, ScreenshotIsTakenOnceAtTheRelease) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s = ToAnEmptySmallBoard(g);
  s.Add(s.frame, "keydown F2");
  s.frame += 10;
  // Held there, any shape's corner falls into a snap box of the middle of the board, where it fits.
  const Point middle = {ScreenW / 2 - g.tile / 8, g.boardTop + 4 * g.tile - g.tile / 8};
  const long drop = s.Drag(g.slots[0], middle);
  s.frame += 10;
  s.Add(s.frame, "keyup F2");
  s.frame += 10;
  ASSERT_EQ(Run(s.Text(s.frame)), 2);
  ASSERT_EQ(FramesOf(Trace(), "play", SfxPlace), std::vector<long>{drop}) << "the shape was placed while F2 was down";

  const std::string log = Log();
  size_t lines = 0;
  for (size_t at = log.find("Saving screenshot:"); at != std::string::npos; at = log.find("Saving screenshot:", at + 1))
    lines++;
  EXPECT_EQ(lines, 1u) << log;
  const std::vector<fs::path> shots = Screenshots(game);
  ASSERT_EQ(shots.size(), 1u);
  Screenshot bmp;
  ASSERT_TRUE(bmp.Read(shots[0]));
  // The corner cells stay empty; some cell of the middle shows the placed shape's gem.
  const uint32_t empty = bmp.Pixel(g.CellCentre(8, 0, 0).x, g.CellCentre(8, 0, 0).y);
  EXPECT_EQ(bmp.Pixel(g.CellCentre(8, 7, 7).x, g.CellCentre(8, 7, 7).y), empty);
  int filled = 0;
  for (int c = 2; c <= 5; c++)
    for (int r = 2; r <= 5; r++) filled += bmp.Pixel(g.CellCentre(8, c, r).x, g.CellCentre(8, c, r).y) != empty ? 1 : 0;
  EXPECT_GT(filled, 0) << "the picture is of the release, after the drop";
}

// A screenshot that cannot be written is logged as FAILED, and the game goes on.
TEST_F(Keyboard, ScreenshotThatCannotBeSavedIsLoggedAsFailed) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  // Every name the next minutes could give is taken by a folder, which no file replaces.
  SaveDir = game.string() + "/";
  const int64_t now = GetCurrentDate();
  for (int64_t t = now; t < now + 180; t++) fs::create_directory(ScreenshotPath(t));
  Script s;
  s.Key("F2");
  const long start = s.Click(g.MainItem(2));
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  ASSERT_LT(GetCurrentDate(), now + 180);
  EXPECT_EQ(FramesOf(Trace(), "play", MusicGame), std::vector<long>{start}) << "the game went on";
  EXPECT_NE(Log().find("Saving screenshot:\t\tFAILED"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Saving screenshot:\t\tOK"), std::string::npos);
}

}  // namespace
