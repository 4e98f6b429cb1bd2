// The game program's entry: hands the command line to the platform and runs the game.
#include "game/startup.h"
#include "platform/core/system.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  GameMain();
}
