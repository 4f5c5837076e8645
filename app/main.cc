// Entry point: the game's command line is the program's arguments without its name.
#include "app/rungame.h"
#include "foundation/core/debug.h"

int main(int argc, char** argv) {
    // Normally done already by the first allocation of static initialisation.
    SystemSetup();
    RunGame(MakeCommandLineText(argc, argv));
}
