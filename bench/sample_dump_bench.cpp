// Sample dumps against the simulated sampler on the virtual clock: an Emax II
// sample of 100000 frames over MIDI both ways and an Emax-I bank over RS422.
// Each run prints the virtual time over what the wire needs (every byte at
// the port's rate, the waits the settings ask for and the simulator's
// latency); the goal is 1.02 at most. The wire time is a lower bound: the
// simulator counts each answer's wire time in whole milliseconds, so a ratio
// under 1 means rounding, and it can hide idle time of the same size. The
// host time is the bench's own.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench.h"
#include "link/sample_dumps.h"
#include "platform/comm.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "tests/link/sampler_sim.h"

namespace {

using qorv::bench::BenchCase;

struct DumpRun {
  qorv::CallContext ctx;
  qorv::plat::testing::FakeClock clock;
  std::shared_ptr<qorv::testing::SamplerSim> sim = std::make_shared<qorv::testing::SamplerSim>();
  qorv::PortSettings settings;
  double wireMs = 0;
  double virtualMs = 0;
  bool ok = false;
};

double WireMs(const qorv::testing::SamplerSim& sim, std::size_t answers, std::size_t answerBytes, int baud) {
  std::size_t sent = 0;
  for (const auto& m : sim.requests) sent += m.size();
  return static_cast<double>(sent + answerBytes) * 10000.0 / baud + static_cast<double>(answers) * sim.latencyMs;
}

struct DumpOutcome {
  double wireMs = 0;
  double virtualMs = 0;
  bool ok = false;
};

DumpOutcome Outcome(const DumpRun& run) { return {run.wireMs, run.virtualMs, run.ok}; }

void Report(const char* name, const DumpOutcome& run, int packets) {
  std::fprintf(stderr, "%s: virtual %.0f ms, wire at least %.0f ms (whole ms per answer), ratio %.3f, %d packets\n", name, run.virtualMs, run.wireMs,
               run.wireMs > 0 ? run.virtualMs / run.wireMs : 0.0, packets);
}

void MidiSample(DumpRun& run, bool upload) {
  run.sim->osName = "EMAX II REV 2.14";
  qorv::plat::SetClock(&run.clock);
  qorv::plat::testing::SetMidiDevices({{"SIM", std::make_shared<qorv::testing::SimMidiPeer>(run.sim), -1, -1}});
  qorv::ResetPortDefaults(run.ctx, 4, run.settings);
  std::vector<std::uint8_t> data(300000, 0x40);
  const std::uint32_t start = qorv::plat::GetTickCount();
  if (upload) {
    qorv::SampleDumpUpload u;
    u.medium = 1;
    u.dataFormat = qorv::kDumpEmaxIISamples;
    u.uploadMode = 0;
    u.sampleRate = 44100;
    u.data = data.data();
    u.byteCount = static_cast<int>(data.size());
    run.ok = qorv::UploadSampleDump(run.ctx, run.settings, u).code == 0;
  } else {
    run.sim->samples[40][0].assign(100000, 1234);
    qorv::SampleDumpDownload d;
    d.samplerType = qorv::kSamplerEmaxII;
    d.medium = 1;
    d.dataFormat = qorv::kDumpEmaxIISamples;
    d.keyNumber = 40;
    d.destination = data.data();
    d.destinationSize = d.firstPartSize = static_cast<int>(data.size());
    run.ok = qorv::DownloadSampleDump(run.ctx, run.settings, d).code == 0;
  }
  run.virtualMs = qorv::plat::GetTickCount() - start;
  const std::size_t packets = (data.size() + 119) / 120;
  const std::size_t answers = run.sim->requests.size();
  run.wireMs = WireMs(*run.sim, answers, upload ? answers * 6 + 6 : packets * 127 + 21 + 5, 31250) +
               qorv::GetPortSetting(run.settings, 18) + 2.0 * qorv::GetPortSetting(run.settings, 24);
  qorv::plat::testing::ResetMidiDevices();
  qorv::plat::SetClock(nullptr);
}

void Rs422Bank(DumpRun& run) {
  qorv::plat::SetClock(&run.clock);
  qorv::ResetPortDefaults(run.ctx, 0, run.settings);
  run.settings.portNumber = 3;
  qorv::plat::testing::SetComPeer(3, std::make_shared<qorv::testing::SimComPeer>(run.sim));
  std::vector<std::uint8_t> image(qorv::kEmaxBankDumpBytes, 0x11);
  const std::uint32_t start = qorv::plat::GetTickCount();
  run.ok = qorv::UploadBankDump(run.ctx, run.settings, image.data(), {.progressShare = 1000}).code == 0;
  run.virtualMs = qorv::plat::GetTickCount() - start;
  const std::size_t answers = run.sim->requests.size();
  run.wireMs = WireMs(*run.sim, answers, answers * 6, run.sim->baud) + qorv::GetPortSetting(run.settings, 18) +
               2.0 * qorv::GetPortSetting(run.settings, 24);
  qorv::plat::testing::SetComPeer(3, nullptr);
  qorv::plat::SetClock(nullptr);
}

void AddCases(std::vector<BenchCase>& cases) {
  auto up = std::make_shared<DumpOutcome>(), down = std::make_shared<DumpOutcome>(), bank = std::make_shared<DumpOutcome>();
  cases.push_back({"sample dump upload, Emax II 100000 frames over MIDI", 300000,
                   [up] { DumpRun run; MidiSample(run, true); *up = Outcome(run); },
                   [up] { Report("upload", *up, 2500); return up->ok; }, ""});
  cases.push_back({"sample dump download, Emax II 100000 frames over MIDI", 300000,
                   [down] { DumpRun run; MidiSample(run, false); *down = Outcome(run); },
                   [down] { Report("download", *down, 2500); return down->ok; }, ""});
  cases.push_back({"bank dump upload, Emax-I over RS422", qorv::kEmaxBankDumpBytes,
                   [bank] { DumpRun run; Rs422Bank(run); *bank = Outcome(run); },
                   [bank] { Report("bank", *bank, 4609); return bank->ok; }, ""});
}

qorv::bench::Registrar registrar(&AddCases);

} // namespace
