// Timings of the SoundFont 2 translation into the internal bank (without its
// WAV files): banks of 500 and 1,000 samples played by 100 zones per preset,
// so that a pass that grows with the square of the items shows in the ratio.
#include <cstdlib>
#include <memory>

#include "base/format.h"
#include "bench/bench.h"
#include "internal/sf2/sf2_to_internal.h"
#include "tests/samplers/sf2/sf2_test_bank.h"

namespace {

using namespace qorv;
using qorv::bench::BenchCase;
using sf2test::BankBuilder;

struct TranslationInputs {
  CallContext ctx;
  Sf2Bank half, full;
  InternalBank out;
};

Sf2Bank MakeBank(CallContext& ctx, int samples) {
  BankBuilder b;
  for (int i = 0; i < samples; ++i) b.Sample(Format("S%d", i), 1000, 100, 900);
  for (int i = 0; i < samples / 100; ++i) {
    b.Instrument(Format("I%d", i));
    for (int k = 0; k < 100; ++k) b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpSampleId, i * 100 + k}});
    b.Preset(Format("P%d", i), i);
    b.PresetZone({{kSf2OpInstrument, i}});
  }
  b.Finish(ctx);
  return b.bank;
}

TranslationInputs& Inputs() {
  static TranslationInputs in = [] {
    TranslationInputs t;
    t.half = MakeBank(t.ctx, 500);
    t.full = MakeBank(t.ctx, 1000);
    return t;
  }();
  return in;
}

void Translate(const Sf2Bank& bank) {
  TranslationInputs& in = Inputs();
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList sorted;
  (void)InitBankHeader(in.ctx, 0, &in.out);
  if (!TranslateSf2BankRecords(in.ctx, bank, bank.header.location, 0, in.out, usage, sorted, 0, 0, 0, 0).ok())
    std::abort();
}

void AddTranslationCases(std::vector<BenchCase>& cases) {
  cases.push_back({"sf2 to internal, 500 samples", 500u * 2000u, [] { Translate(Inputs().half); },
                   [] { return !Inputs().out.voices.empty(); }, ""});
  cases.push_back({"sf2 to internal, 1000 samples", 1000u * 2000u, [] { Translate(Inputs().full); },
                   [] { return !Inputs().out.samples.empty(); }, "sf2 to internal, 500 samples"});
}

const qorv::bench::Registrar kSf2Translation(AddTranslationCases);

} // namespace
