// A preset line's note of a transposition problem names the keys that play
// off for it, read from the bank's bytes, and no key between them that
// plays in tune: a zone over the whole keyboard whose sample the family
// plays in tune only near its root, on every family whose preset lines
// carry the note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "reports/translation_report_frame.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A zone's MIDI keys and root.
struct NoteZone {
  int low, high, root;
};
struct NoteCase {
  const char* name;
  SamplerType type;
  std::vector<NoteZone> zones;
};
void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

// The sine copy of a bank of one looped sample at 22,050 Hz, in the zones.
po::Bytes WideFont(CallContext& ctx, const NoteCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 6000, 1000, 6000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 22050;
  b.Instrument("WIDE");
  for (const NoteZone& z : c.zones)
    b.InstrumentZone({{kSf2OpKeyRange, z.low, z.high}, {kSf2OpOverridingRootKey, z.root}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("WIDE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes font = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  EXPECT_TRUE(records.ok);
  return po::SineCopy(records, {"WIDE"});
}

class TranspositionNote : public GmAcceptanceTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(TranspositionNote, NamesOnlyKeysThatPlayOff) {
  const NoteCase& c = GetParam();
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) { return x.type == c.type; });
  const po::Bytes font = WideFont(app.ctx, c);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const Converted made = Convert(font, t);
  const auto zones = po::SourceKeys(records, 0, po::kPitch, &font);
  std::array<std::vector<po::Layer>, 88> keys;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    for (const auto& [number, played] : PlayedBy(t, po::Bytes(text.begin(), text.end()), made.names, bank, po::kPitch)) {
      const testing::ListedItem* item = made.names.Item(bank, number);
      if (item == nullptr || item->source != 0) continue;
      for (std::size_t k = 0; k < 88; ++k)
        if (keys[k].empty()) keys[k] = played[k];
    }
  }
  std::string inTune, off;
  int named = 0;
  const auto found = made.names.named.find(0);
  for (int k = t.lowKey; k <= t.highKey; ++k) {
    const auto& got = keys[static_cast<std::size_t>(k - 21)];
    const auto& want = zones[static_cast<std::size_t>(k)];
    if (got.empty() || want.empty()) continue;
    const bool isNamed = found != made.names.named.end() &&
                         std::any_of(found->second.begin(), found->second.end(), [&](const testing::NamedRange& n) {
                           return (n.kinds & testing::kNamedPitch) != 0 && n.low <= k && k <= n.high;
                         });
    const bool plays = po::KeyPlaysOff(got, want, kPitchNamedCents);
    if (isNamed && !plays) inTune += Format(" %d", k);
    if (!isNamed && plays) off += Format(" %d", k);
    named += isNamed ? 1 : 0;
  }
  EXPECT_GT(named, 0) << made.reportText;
  if (std::getenv("QORV_NOTE_REPORT")) std::printf("%s", made.reportText.c_str());
  EXPECT_EQ(inTune, "") << c.name << ": keys named for their transposition that play in tune\n" << made.reportText;
  EXPECT_EQ(off, "") << c.name << ": keys off and not named\n" << made.reportText;
}

// The Emax-I and the Emulator III reach only so far from a sample's rate:
// a sample at 22,050 Hz plays in tune near its root, off far above (and,
// on the Emulator III, far below) it: a zone over every key, and two zones
// each off at its top.
INSTANTIATE_TEST_SUITE_P(
    Families, TranspositionNote,
    ::testing::Values(NoteCase{"EmaxIOneZone", kSamplerEmaxI, {{0, 127, 60}}},
                      NoteCase{"EmaxITwoZones", kSamplerEmaxI, {{0, 63, 40}, {64, 127, 80}}},
                      NoteCase{"EmulatorIIIOneZone", kSamplerEmulatorIII, {{0, 127, 60}}},
                      NoteCase{"EmulatorIIITwoZones", kSamplerEmulatorIII, {{0, 63, 21}, {64, 127, 64}}}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
