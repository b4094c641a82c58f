// SoundFont zones whose samples hold fewer than 2 points, which a player
// sounds nothing of, through the translation into the internal bank and on
// into a SoundFont again: the zones are left out on their keys and noted
// there, the other zones of their presets kept as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "internal/emax/emax_fixture.h"
#include "internal/item_lookup.h"
#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_to_internal.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using namespace testing;

struct SilentCase {
  std::uint32_t points;
  bool looped;
  bool kitOrder; // the tiny zone first, over keys of their own and the sine's
};

class Sf2SilentZones : public EmaxBankTest {
protected:
  // "WITH": a sine on keys 48-59, the tiny sample on 60-64 (or first, on
  // 56-64, over the sine's top keys); "ALONE": the tiny sample alone;
  // "PLAIN": the sine on 48-72.
  Sf2Bank Bank(const SilentCase& c) {
    sf2test::BankBuilder b;
    const int sine = b.Sample("SINE", 2000, 100, 1900);
    const int tiny = b.Sample("TINY", c.points, 0, static_cast<int>(c.points));
    const std::vector<sf2test::Gen> tinyZone{
        {kSf2OpKeyRange, c.kitOrder ? 56 : 60, 64}, {kSf2OpSampleModes, c.looped ? 1 : 0}, {kSf2OpSampleId, tiny}};
    b.Instrument("WITH");
    if (c.kitOrder) b.InstrumentZone(tinyZone);
    b.InstrumentZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}});
    if (!c.kitOrder) b.InstrumentZone(tinyZone);
    b.Instrument("ALONE");
    b.InstrumentZone(tinyZone);
    b.Instrument("PLAIN");
    b.InstrumentZone({{kSf2OpKeyRange, 48, 72}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}});
    for (int p = 0; p < 3; ++p) {
      b.Preset(p == 0 ? "WITH" : p == 1 ? "ALONE" : "PLAIN", p);
      b.PresetZone({{kSf2OpInstrument, p}});
    }
    return b.Finish(ctx);
  }
  // The source sample each key of the preset plays (-1: none), keys 21-108.
  std::vector<std::int32_t> KeySamples(const InternalBank& bank, const InternalPreset& p) {
    std::vector<std::int32_t> out(88, -1);
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::int32_t group = p.keyMap[k];
      for (const InternalVoicegroup& g : p.voicegroups) {
        if (g.number != group || g.status != kItemValid || g.priVoice == -1) continue;
        const InternalVoice* v = FindVoice(ctx, bank, g.priVoice, -1, -1);
        if (v == nullptr || v->status != kItemValid) continue;
        const InternalSample* s = FindSample(ctx, bank, v->parameters[kVoiceSampleNumber]);
        std::int32_t first = -1, second = -1;
        if (s != nullptr && DecodeItemRef(ctx, &first, &second, s->sourceNumber).ok()) out[k] = first;
      }
    }
    return out;
  }
};

TEST_F(Sf2SilentZones, AreLeftOutOnTheirKeysAndTheRestKept) {
  for (const std::uint32_t points : {0u, 1u})
    for (const bool looped : {false, true})
      for (const bool kitOrder : {false, true}) {
        const SilentCase c{points, looped, kitOrder};
        SCOPED_TRACE(::testing::Message() << points << " points, looped " << looped << ", tiny zone first " << kitOrder);
        const Sf2Bank bank = Bank(c);
        InternalBank internal;
        (void)InitBankHeader(ctx, 0, &internal);
        Sf2SampleZoneUsageList usage;
        Sf2SampleRefList sorted;
        const ResultRecord r = TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, internal, usage, sorted, {});
        ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
        ASSERT_EQ(internal.presets.size(), 3u);
        const InternalPreset& with = *internal.presets[0].preset;
        const InternalPreset& alone = *internal.presets[1].preset;
        const InternalPreset& plain = *internal.presets[2].preset;
        EXPECT_EQ(with.status, kItemValid);
        EXPECT_EQ(plain.status, kItemValid);
        // ALONE plays no key (the families name it as an empty one).
        for (const std::int32_t sample : KeySamples(internal, alone)) EXPECT_EQ(sample, -1);
        // WITH plays the sine on 48-59 and nothing on the tiny zone's own keys.
        const std::vector<std::int32_t> keys = KeySamples(internal, with);
        for (int k = 21; k <= 108; ++k)
          EXPECT_EQ(keys[static_cast<std::size_t>(k - 21)], k >= 48 && k <= 59 ? 0 : -1) << "key " << k;
        const std::vector<std::int32_t> plainKeys = KeySamples(internal, plain);
        for (int k = 48; k <= 72; ++k) EXPECT_EQ(plainKeys[static_cast<std::size_t>(k - 21)], 0) << "key " << k;
        // The tiny zone's keys note its sample as left out, each once.
        std::vector<std::int32_t> noted;
        for (const LeftOutLayer& l : with.leftOutLayers) {
          std::int32_t first = -1, second = -1;
          ASSERT_TRUE(DecodeItemRef(ctx, &first, &second, l.sampleSource).ok());
          EXPECT_EQ(first, 1);
          noted.push_back(l.key + 21);
        }
        std::vector<std::int32_t> expected;
        for (int k = kitOrder ? 56 : 60; k <= 64; ++k) expected.push_back(k);
        EXPECT_EQ(noted, expected);
        // No valid voice plays the tiny sample.
        for (const InternalVoice& v : internal.voices) {
          if (v.status != kItemValid) continue;
          const InternalSample* s = FindSample(ctx, internal, v.parameters[kVoiceSampleNumber]);
          ASSERT_NE(s, nullptr);
          std::int32_t first = -1, second = -1;
          ASSERT_TRUE(DecodeItemRef(ctx, &first, &second, s->sourceNumber).ok());
          EXPECT_EQ(first, 0);
        }
        // And on into a SoundFont: its zones are the sine's, on their keys.
        TargetNamingRecord naming{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
        naming.baseName = "TINY";
        naming.folder = Win("Images\\");
        Sf2Bank back = NewSf2Bank(ctx);
        ASSERT_TRUE(TranslateInternalBankToSf2(ctx, 0, internal, back, naming, {}).ok());
        EXPECT_EQ(back.presets.size(), 3u);
        ASSERT_EQ(back.samples.size(), 1u);
        EXPECT_EQ(back.samples[0].end - back.samples[0].start, 2000u);
        int zones = 0;
        for (const Sf2Zone& z : back.instrumentZones) {
          if (z.isGlobal == 1) continue;
          ResultRecord found = InitResultRecord();
          const Sf2Sample* s = FindSf2ZoneSample(back, z.number, found);
          ASSERT_NE(s, nullptr) << found.text;
          EXPECT_GE(static_cast<std::int64_t>(s->end) - s->start, 2);
          ++zones;
        }
        EXPECT_EQ(zones, 2);
      }
}

} // namespace
} // namespace qorv
