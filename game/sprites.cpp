// The sprite catalogue: the gem picture arrays, filled by the asset loading.
#include "game/sprites.h"

int GemSprites[12];
int GemFxSprites[12];
int ShapeSprites[12];
int ShapeIconSprites[12];
