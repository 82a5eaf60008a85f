// velmor: the windowed emulator.
#include "platform/app.h"
#include "win/frontend.h"

int main(int argc, char** argv)
{
  return plat::RunProgram(argc, argv, WinMain);
}
