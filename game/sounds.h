// The sounds: their numbers, and the data pack's sound entries in the one list that the game loads
// them by, the build makes and packs them by (cmake/data.cmake reads every quoted ".ogg" name of
// this file, in the order written, so no other line may hold one) and the sound maker
// (tools/assets/sounds_main.cpp) finds its recipe by.
#pragma once

constexpr int MusicMenu = 0;        // the menus' track (StateSplash to StateQuitMenu)
constexpr int MusicGame = 1;        // the board's track (StatePlay to StateGameOver)
constexpr int SfxReject = 2;        // a drop that does not fit
constexpr int SfxPlace = 3;         // a shape placed
constexpr int SfxLinesCleared = 4;  // one or more lines cleared
constexpr int SfxGameOver = 5;      // game over without a new best
constexpr int SfxClick = 6;         // a menu click
constexpr int SfxNewBest = 7;       // game over with a new best score

// A sound of the pack: its number and its entry.
struct SoundEntry {
  int Sound;
  const char* Entry;
};
// Every sound, in the order the game loads them.
inline constexpr SoundEntry SoundEntries[] = {
    {MusicMenu, "music1.ogg"},
    {MusicGame, "music2.ogg"},
    {SfxLinesCleared, "chime_bell_positive_ring_01.ogg"},
    {SfxReject, "collect_item_hurry_out_of_time_01.ogg"},
    {SfxGameOver, "game_over_dark_bell_chime_01.ogg"},
    {SfxNewBest, "points_ticker_bonus_score_reward_single_05.ogg"},
    {SfxPlace, "coin_ring_quarnel_item_02.ogg"},
    {SfxClick, "ui_menu_popup_01.ogg"},
};
constexpr int SoundCount = static_cast<int>(sizeof SoundEntries / sizeof SoundEntries[0]);

// Every number from 0 to SoundCount - 1 has its entry, once.
constexpr bool EverySoundListedOnce() {
  for (int sound = 0; sound < SoundCount; sound++) {
    int found = 0;
    for (const SoundEntry& e : SoundEntries) found += e.Sound == sound ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}
static_assert(EverySoundListedOnce(), "each sound number has one entry");
