/*
 * Starts the platform layer first; WinMain's result becomes the exit code.
 */
#include "platform/Platform.h"
#include "shell/Gvmain.h"

int main(int argc, char** argv) {
  plat::Startup(argc, argv);
  return WinMain();
}
