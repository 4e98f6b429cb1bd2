// The screens without items: the splash, the intro and play, whose click is the pause button's.
#include "game/hover.h"
#include "game/menu_screens.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/state.h"

// The pause button's own box, tested here and not read from the hover step: the click works
// during a drag and during the fade alike.
static void PlayClick(int x, int y) {
  if (GameRunning == 0) return;
  if (InsidePauseButton(x, y)) {
    PlayClickSound();
    ShowMenuAfresh(StatePauseMenu);
  }
}

// A drag in progress stays: the next button release decides what becomes of it.
static void PlayEscape() { ShowMenuAfresh(StatePauseMenu); }

// No items, no clicks, no Escape.
const MenuScreen SplashScreen = {.Layer = LayerSplash, .Music = MusicMenu};
const MenuScreen IntroScreen = {.Layer = LayerIntro, .Music = MusicMenu};

const MenuScreen PlayScreen = {.Layer = LayerBoard, .PointerStep = PauseButtonHover, .Click = PlayClick,
                               .Escape = PlayEscape, .Music = MusicGame};
