// The fixed layout: the screen size, its aspect class and every position that ComputeLayout sets.
#include "game/layout.h"

int ScreenWidth = 0;
int ScreenHeight = 0;
int AspectCode = 0;

int TileSize = 0;
int BoardTop = 0;
int ButtonSize = 0;

int PauseButtonX, PauseButtonY;
int PauseButtonTopEdgeX, PauseButtonTopEdgeY;
int PauseButtonBottomEdgeX, PauseButtonBottomEdgeY;
int PauseButtonLeftCapX, PauseButtonLeftCapY;
int PauseButtonRightCapX, PauseButtonRightCapY;
int ModeBoxX, ModeBoxY;
int ModeBoxTopEdgeX, ModeBoxTopEdgeY;
int ModeBoxBottomEdgeX, ModeBoxBottomEdgeY;
int ModeBoxLeftCapX, ModeBoxLeftCapY;
int ModeBoxRightCapX, ModeBoxRightCapY;
int ScoreBoxX, ScoreBoxY;
int ScoreBoxTopEdgeX, ScoreBoxTopEdgeY;
int ScoreBoxBottomEdgeX, ScoreBoxBottomEdgeY;
int ScoreBoxLeftCapX, ScoreBoxLeftCapY;
int ScoreBoxRightCapX, ScoreBoxRightCapY;
int BestBoxX, BestBoxY;
int BestBoxTopEdgeX, BestBoxTopEdgeY;
int BestBoxBottomEdgeX, BestBoxBottomEdgeY;
int BestBoxLeftCapX, BestBoxLeftCapY;
int BestBoxRightCapX, BestBoxRightCapY;
int PauseButtonX2, PauseButtonY2;

SlotRect Slots[3];

int TrayTopEdgeX, TrayTopEdgeY;
int TrayLeftEdgeX, TrayLeftEdgeY;
int TrayRightEdgeX, TrayRightEdgeY;
int TrayCornerLeftX, TrayCornerLeftY;
int TrayCornerRightX, TrayCornerRightY;
