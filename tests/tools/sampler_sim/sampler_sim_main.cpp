// Serves the simulated sampler on a pseudo-terminal for runs by hand: map a
// COM port of the drive map onto the device it prints, then talk to it from
// the program. Ctrl-C ends it.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "link/sampler_sim.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

} // namespace

int main(int argc, char** argv) {
  auto sim = std::make_shared<qorv::testing::SamplerSim>();
  qorv::testing::FillSimplePreset(*sim);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--os=", 0) == 0) sim->osName = arg.substr(5);
    else if (arg.rfind("--latency=", 0) == 0) sim->latencyMs = std::atoi(arg.c_str() + 10);
    else if (arg == "--short-key-area") sim->shortKeyArea = 1; // the early Emax-I's 9-byte answer
    else {
      std::fprintf(stderr, "usage: %s [--os=NAME] [--latency=MS] [--short-key-area]\n", argv[0]);
      return 2;
    }
  }
  // Every key's layers have points, so that an unload can be tried by hand.
  qorv::testing::FillSimpleSamples(*sim);
  int master = -1, slave = -1;
  char name[128] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  std::printf("%s on %s\n", sim->osName.c_str(), name);
  std::fflush(stdout);
  ::signal(SIGINT, Stop);
  ::signal(SIGTERM, Stop);
  const auto start = std::chrono::steady_clock::now();
  while (g_stop == 0) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    std::uint8_t buffer[512];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) continue;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    sim->Feed(std::vector<std::uint8_t>(buffer, buffer + n), now.count(),
              [&](const std::vector<std::uint8_t>& answer, std::int64_t) {
                if (::write(master, answer.data(), answer.size()) < 0) std::perror("write");
              });
  }
  std::printf("%zu requests served\n", sim->requests.size());
  ::close(master);
  ::close(slave);
  return 0;
}
