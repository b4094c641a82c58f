// Zones that loop (nearly) all of their sample, from its first point (or
// their own first point) to a point or two before its end, beside a zone of
// the same sample that loops the sample's own loop, converted through the
// screens to every target: each key plays at its zone's pitch as the bank's
// bytes give it. Where a target keeps points after a loop (the Emulator II
// reads 4), such a loop can not move back over the points before it: the
// room after it must be kept, not the loop cut (a loop of 38 points played
// as 36 is 94 cents sharp).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample: its points and rate; the loop of its header, played by the
// keys from `key`; the whole loop (and the start) of the zone on the next
// two keys. The sine of each sample's copy (its period a whole part of the
// header's loop) fills the whole loop with whole periods as well.
struct FirstPointLoopSample {
  std::uint32_t points, rate;
  int headerFrom, headerTo;
  int start, from, to;
  int key;
};
const std::vector<FirstPointLoopSample>& FirstPointLoops() {
  static const std::vector<FirstPointLoopSample> loops{
      {40, 27778, 10, 29, 0, 0, 38, 48},   // 2 before its end, from its first point: 6 periods of 6.33
      {40, 27778, 10, 29, 0, 2, 40, 52},   // to its end
      {50, 27778, 20, 39, 10, 10, 48, 56}, // from the zone's own first point: 4 of 9.5
      {200, 27778, 50, 83, 0, 0, 198, 60}, // 6 of 33
      {60, 44100, 15, 44, 0, 0, 58, 64},   // taken to the bank's rate: 6 of 9.67
      {90, 32000, 20, 42, 0, 0, 88, 68},   // 4 of 22
  };
  return loops;
}

po::Bytes FirstPointLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("WHOLE");
  for (const FirstPointLoopSample& l : FirstPointLoops()) {
    const int s = b.Sample(Format("W%d", l.key), l.points, l.headerFrom, l.headerTo);
    Sf2Sample& sample = b.bank.samples[static_cast<std::size_t>(s)];
    sample.rate = l.rate;
    sample.rootKey = static_cast<std::uint8_t>(l.key);
    b.InstrumentZone({{kSf2OpKeyRange, l.key, l.key + 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
    std::vector<sf2test::Gen> whole{{kSf2OpKeyRange, l.key + 2, l.key + 3}};
    if (l.start != 0) whole.push_back({kSf2OpStartOffset, l.start});
    whole.push_back({kSf2OpStartLoopOffset, l.from - l.headerFrom});
    whole.push_back({kSf2OpEndLoopOffset, l.to - l.headerTo});
    whole.push_back({kSf2OpSampleModes, 1});
    whole.push_back({kSf2OpSampleId, s});
    b.InstrumentZone(whole);
  }
  b.Preset("WHOLE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // Sample minimums would move the loops: the points as they are.
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sf2test::TestSound(), file).ok());
  return po::SineCopy(po::ReadSf2Records(file, po::kPitch), {"WHOLE"});
}

class FirstPointLoop : public GmReadBackTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FirstPointLoop, EveryKeyPlaysItsZonesPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = FirstPointLoopFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  std::string off;
  for (const Violation& v : violations)
    if (!v.named) off += Format(" key %d %s: %.1f cents\n", v.key, FaultName(v.fault), v.got);
  EXPECT_EQ(off, "") << t.name << "\n" << report;
}

// And each held loop passes as often a second as its zone's loop.
TEST_P(FirstPointLoop, HeldLoopsKeepTheirPassesOrAreNamed) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = FirstPointLoopFont(app.ctx);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(Describe(LoopsOff(t, made, banks, font)), "") << t.name << "\n" << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Targets, FirstPointLoop, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
