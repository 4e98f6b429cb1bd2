// The screen state that the main loop and the screens share.
#include "game/state.h"

int GameState = StateSplash;
int QuitRequested = 0;
int Event = 0;
int IntroFrames = 0;
int UseScreenMouse = 0;
uint8_t ClickArmed = 1;
int ScreenChanged = 0;

int LogoX = 0;
int LogoY = 0;
int LogoStep = 0;
int LogoBottom = 0;
