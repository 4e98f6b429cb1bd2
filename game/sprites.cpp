// The sprite catalogue: the gem picture arrays, filled by the asset loading.
#include "game/sprites.h"

int GemSprites[ShapeCount + 1];
int GemFxSprites[ShapeCount + 1];
int BackdropGemSprites[ShapeCount + 1];
int ShapeSprites[ShapeCount + 1];
int ShapeIconSprites[ShapeCount + 1];
