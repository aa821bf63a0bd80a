#include "CVendrakeApp.h"

// wx's own main is not used: --help and --version must work without a display, so the
// application object is made once the command line has been read.
int main(int argc, char** argv)
{
    return vendrake::VendrakeMain(argc, argv);
}
