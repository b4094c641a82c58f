// QORV's program entry: the terminal console, then the program.
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  qorv::plat::StartTerminalConsole(); // without a terminal, output goes to stdout
  if (!qorv::plat::TerminalConsoleActive()) qorv::plat::WatchInterruptSignals(nullptr);
  qorv::plat::InstallRawDeviceHooks(); // image-backed and real drives of the drive map
  const std::vector<std::string> arguments(argv, argv + argc);
  qorv::plat::ExitProcess(qorv::RunProgram(arguments));
}
