// The simulated sampler behind a real tty: the preset dialogue runs over a
// pseudo-terminal that stands for the COM port, the simulator answering from
// a helper thread.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/preset_exchange.h"
#include "platform/config.h"
#include "prefs/port_settings.h"
#include "sampler_sim.h"
#include "support/pty_com_port.h"

namespace qorv {
namespace {

// Runs the preset dialogue with the simulated model over a tty; a byte-stream
// peer shows answers whose length the reader does not expect, which a
// per-message double hides.
void ExchangePresetOverTty(const std::string& osName, int shortKeyArea) {
  SCOPED_TRACE(osName);
  testing::PtyComPort pty;
  ASSERT_TRUE(pty.ok());
  const int master = pty.master();

  auto sim = std::make_shared<testing::SamplerSim>();
  testing::FillSimplePreset(*sim);
  sim->osName = osName;
  sim->shortKeyArea = shortKeyArea;
  sim->latencyMs = 0;
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      std::uint8_t buffer[512];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) continue;
      sim->Feed(std::vector<std::uint8_t>(buffer, buffer + n), now(),
                [&](const std::vector<std::uint8_t>& answer, std::int64_t) {
                  (void)::write(master, answer.data(), answer.size()); // the tty takes it whole
                });
    }
  });

  CallContext ctx;
  PortSettings settings;
  ResetPortDefaults(ctx, 0, settings);
  settings.portNumber = 9;
  PresetExchangeLink link;
  link.linkFamily = kLinkFamilyEmax;
  link.medium = kPortMediumRs422;
  PortRecord record;
  std::vector<SamplerKeyRecord> keys;
  SamplerStatus status;
  const ResultRecord r = ExchangePresetData(ctx, link, settings, keys, status, 1, record);
  stop = true;
  peer.join();
  pty.Close();
  std::string sent;
  for (const auto& m : sim->requests) {
    for (const std::uint8_t b : m) sent += std::to_string(b) + " ";
    sent += "| ";
  }
  ASSERT_EQ(r.code, 0) << r.text << "\n" << sent;
  EXPECT_EQ(status.currentPreset, 7);
  EXPECT_EQ(status.presetName, "GRAND PIANO ");
  ASSERT_EQ(keys.size(), 88u);
  EXPECT_EQ(keys[40].voices[0].voiceName, "PIANOL");
  EXPECT_FALSE(sim->requests.empty());
}

TEST(SamplerSimPty, AnEmaxIIPresetComesOverATty) { ExchangePresetOverTty("EMAX II REV 2.14", 0); }

// The early Emax-I answers a key area in 9 bytes.
TEST(SamplerSimPty, AnEarlyEmaxIPresetComesOverATty) { ExchangePresetOverTty("EMAX REV 3.0", 1); }

} // namespace
} // namespace qorv
