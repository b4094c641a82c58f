// A simulated sampler on the COM port and on MIDI device 0, on a fake clock,
// with the link settings of one port entry.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/program_wiring.h"
#include "base/progress_sink.h"
#include "platform/comm.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "sampler_sim.h"

namespace qorv::testing {

class SimLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    sim_ = std::make_shared<SamplerSim>();
    FillSimplePreset(*sim_);
    sim_->latencyMs = 1;
    plat::testing::SetMidiDevices({{"SIM", std::make_shared<SimMidiPeer>(sim_), -1, -1}});
    UsePort(4);
  }
  void TearDown() override {
    plat::testing::SetComPeer(settings_.portNumber, nullptr);
    plat::testing::ResetMidiDevices();
    plat::SetClock(nullptr);
    SetProcessProgressSink(nullptr);
  }
  // Port entry 0 Emax RS422, 2 Emax MIDI, 3 Emax II RS422, 4 Emax II MIDI.
  void UsePort(int index) {
    ResetPortDefaults(ctx_, index, settings_);
    // The simulator is the stored device, so the port selection shows nothing.
    if (index == 0 || index == 3) {
      settings_.portNumber = 3;
      com_ = std::make_shared<SimComPeer>(sim_);
      plat::testing::SetComPeer(3, com_);
      SetPortSetting(settings_, 12, GetNameCode(ctx_, "COM3"));
    } else {
      for (int slot = 0; slot < 2; ++slot) {
        SetPortSetting(settings_, 10 + slot, 0);
        SetPortSetting(settings_, 12 + slot, GetNameCode(ctx_, "SIM"));
      }
    }
  }
  int Requests(int manufacturer, int command) const {
    int n = 0;
    for (const auto& r : sim_->requests)
      if (r.size() > 3 && r[1] == manufacturer && r[3] == command) ++n;
    return n;
  }
  std::vector<std::vector<std::uint8_t>> Sent(int manufacturer, int command) const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& r : sim_->requests)
      if (r.size() > 3 && r[1] == manufacturer && r[3] == command) out.push_back(r);
    return out;
  }
  CallContext ctx_{.services = &ProgramServices()};
  plat::testing::FakeClock clock_;
  std::shared_ptr<SamplerSim> sim_;
  std::shared_ptr<SimComPeer> com_;
  PortSettings settings_;
};

} // namespace qorv::testing
