// QORV's program entry: starts the console and waits for a key until the
// application shell takes over.
#include "platform/base.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

int main() {
  using namespace qorv::plat;
  SetErrorMode(0);
  StartTerminalConsole(); // without a terminal, output goes to stdout
  ConsoleClear();
  ConsolePrintf("QORV\n\nPress a key...");
  ReadKeyByte();
  ConsoleClear();
  ExitProcess(0);
}
