// Keyboard commands: the screenshot key, the music and effect switches, Escape's way back and the
// volume keys, read once in every active frame.
#include "game/keyboard.h"

#include <cstdint>

#include "game/audio.h"
#include "game/log.h"
#include "game/menu_screens.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/system/input.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

std::string ScreenshotPath(int64_t date) {
  return SaveDir + "Lumivex " + FormatDateText(ScreenshotDateMask, date) + ".bmp";
}

void TakeScreenshot() {
  // The back buffer still holds this pass's frame: in full screen the game's own pointer is in it.
  int ok = GrabScreenToSprite(SpriteScreenshot, 0, 0, ScreenWidth, ScreenHeight);
  if (ok != 0) ok = SaveSpriteToFile(SpriteScreenshot, ScreenshotPath(GetCurrentDate()));
  WriteLog(std::string("Saving screenshot:") + Tabs(2) + (ok != 0 ? "OK" : "FAILED"));
}

// Escape's action is the current screen's record's (game/screens/); the splash and the intro have none.
void EscapeKey() {
  const MenuScreen& s = MenuScreenOf(GameState);
  if (s.Escape != nullptr) s.Escape();
}

void KeyboardStep() {
  PollKeyboard();
  // Each key acting on release is tested exactly once per active frame, whatever the state, so
  // that its memory of having been down stays in step with the polls.
  if (WasKeyReleased(KeyScreenshot) != 0) TakeScreenshot();
  if (WasKeyReleased(KeyMusicToggle) != 0 && MenuScreenOf(GameState).SoundKeys != 0) ToggleMusic();
  // Any non-zero SoundsOn counts as on (a hand-edited preferences file may hold 2): N turns it
  // off, so 1 - SoundsOn, which would leave such a value on, is not used.
  if (WasKeyReleased(KeySoundToggle) != 0 && MenuScreenOf(GameState).SoundKeys != 0)
    SoundsOn = SoundsOn != 0 ? 0 : 1;
  if (WasKeyReleased(KeyBack) != 0) EscapeKey();
  if (IsKeyDown(KeyVolumeUp) != 0) StepMusicVolume(+1);
  if (IsKeyDown(KeyVolumeDown) != 0) StepMusicVolume(-1);
}
