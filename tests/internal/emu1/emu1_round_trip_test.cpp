#include <gtest/gtest.h>

#include <set>

#include "internal/emu1/emu1_to_internal.h"
#include "internal/emu1/internal_to_emu1.h"
#include "internal/emu1/emu1_fixture.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_writer.h"

namespace qorv {
namespace {

using namespace testing;

struct TripCase {
  const char* what;
  std::vector<Emu1Area> lower;
  std::vector<Emu1Area> upper;
  int lowerMode = 0, upperMode = 0, release = 0, preference = 0;
};

class Emu1RoundTrip : public Emu1TranslationTest {
protected:
  // Source bank → internal bank → Emulator I bank file OUT.EIB, parsed.
  BankRecord Trip(const TripCase& c, InternalBank* internal, WavRecordList* sourceWavs, WavRecordList* targetWavs,
                  bool image = false) {
    const std::vector<std::uint8_t> bytes =
        MakeEmu1Bank(Sound(c.lower, c.lowerMode, c.release, 1), Sound(c.upper, c.upperMode, c.release, 2));
    const ImageType type = image ? kImageTypeEmuIFloppyImage : kImageTypeEmuIBank;
    const std::string source = image ? "SRC.EMUFD" : "SRC.EIB", target = image ? "OUT.EMUFD" : "OUT.EIB";
    source_ = Load(image ? MakeEmu1Image(bytes, MakeEmu1Os(0x0123)) : bytes, type, source);
    std::int32_t count = 0;
    ResultRecord r =
        GenerateEmulatorIBank(ctx, source_, Location(source, type), 0, 0, internal, *sourceWavs, &count, {});
    EXPECT_TRUE(r.ok()) << r.text;
    TargetNamingRecord naming{.firstNumber = 1, .targetImageType = kImageTypeEmuIBank};
    naming.baseName = "OUT";
    naming.folder = Win("Images\\");
    naming.extension = image ? "EMUFD" : "EIB";
    BankPointerList banks;
    WavRecordList temp;
    EmuIConversionCounts counts{.tuningFlag = -1};
    r = ConvertBankToEmulatorI(ctx, *internal, naming, {.soundMode = image ? 4 : 0, .writtenImageType = type}, &banks,
                               temp, *targetWavs, counts);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(counts.bankCount, 1);
    EXPECT_EQ(counts.tuningFlag, 1) << "no tuning had to be held";
    EXPECT_TRUE(temp.empty());
    if (image) banks.front().locations.front().imageType = type;
    r = ConvertBankToEmuI(ctx, banks, type, "", {});
    EXPECT_TRUE(r.ok()) << r.text;
    return Load(File(target), type, target);
  }
  BankRecord source_;
};

TEST_F(Emu1RoundTrip, BanksComeBackAsTheyWere) {
  const std::vector<TripCase> cases = {
      {"one area each", {{900, true, 0, 7}}, {{700, false, 0, 3}}},
      {"two and three areas, tunings, loops on and off",
       {{600, true, 30, 0}, {500, false, -40, 5}},
       {{400, true, 150, 1}, {300, false, 0, 2}, {800, true, -160, 6}}},
      {"four and six areas",
       {{300, true, 0, 4}, {320, true, 10, 4}, {340, false, 0, 4}, {360, true, -10, 4}},
       {{200, true, 0, 0}, {210, false, 0, 1}, {220, true, 0, 2}, {230, true, 20, 3}, {240, false, 0, 5}, {250, true, 0, 6}}},
      {"solo, non-transpose and natural release", {{500, true, 0, 7}, {500, true, 0, 7}}, {{600, true, 0, 7}}, 1, 2, 1, 1},
      {"natural release, not converted into an envelope", {{500, true, 0, 7}}, {{600, false, 0, 7}}, 0, 0, 1, 0},
  };
  for (const TripCase& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs().NaturalReleaseConversion = c.preference;
    InternalBank internal;
    WavRecordList sourceWavs(1), targetWavs(1);
    const BankRecord out = Trip(c, &internal, &sourceWavs, &targetWavs);
    ASSERT_EQ(out.presets.size(), 2u);
    const std::vector<std::uint8_t> a = File("SRC.EIB"), b = File("OUT.EIB");
    for (std::size_t s = 0; s < 2; ++s) {
      SCOPED_TRACE(s);
      const BankPreset& x = source_.presets[s];
      const BankPreset& y = out.presets[s];
      EXPECT_EQ(y.status, kStatusValid);
      for (int p : {kEmuISoundAreaCount, kEmuISoundMode, kEmuISoundNaturalRelease, kEmuISoundVoiceCount})
        EXPECT_EQ(y.params[static_cast<std::size_t>(p)], x.params[static_cast<std::size_t>(p)]) << p;
      EXPECT_EQ(y.keyMap, x.keyMap);
      const std::size_t at = s * kEmuISoundSize;
      EXPECT_TRUE(std::equal(a.begin() + static_cast<long>(at + 192), a.begin() + static_cast<long>(at + 242),
                             b.begin() + static_cast<long>(at + 192)))
          << "tuning words";
      ASSERT_EQ(y.voices.size(), x.voices.size());
      for (std::size_t v = 0; v < x.voices.size(); ++v) {
        for (int p : {kEmuIVoiceTuning, kEmuIVoiceCutoff, kEmuIVoiceOriginalKey})
          EXPECT_EQ(y.voices[v].params[static_cast<std::size_t>(p)], x.voices[v].params[static_cast<std::size_t>(p)])
              << "voice " << v << " parameter " << p;
      }
      for (std::size_t g = 0; g < x.voiceGroups.size(); ++g)
        EXPECT_EQ(y.voiceGroups[g].values[kEmuIAreaVoice], x.voiceGroups[g].values[kEmuIAreaVoice]);
    }
    ASSERT_EQ(out.samples.size(), source_.samples.size());
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
      SCOPED_TRACE(i);
      const BankSample& x = source_.samples[i];
      const BankSample& y = out.samples[i];
      EXPECT_EQ(y.sustainLoop, x.sustainLoop);
      const std::size_t sx = (x.number < source_.voiceCount ? 0 : kEmuISoundSize) + 256 + static_cast<std::size_t>(x.start);
      const std::size_t sy = (y.number < out.voiceCount ? 0 : kEmuISoundSize) + 256 + static_cast<std::size_t>(y.start);
      const int points = x.end - x.start - 4;
      EXPECT_EQ(y.end - y.start - y.leadPoints - 4, points) << "the sound and its 4 tail points, looped or not";
      EXPECT_TRUE(std::equal(a.begin() + static_cast<long>(sx), a.begin() + static_cast<long>(sx) + points,
                             b.begin() + static_cast<long>(sy)))
          << "decoded audio";
      if (x.sustainLoop == 1) {
        EXPECT_EQ(y.loopStart, x.loopStart);
        EXPECT_EQ(y.loopLength, x.loopLength);
      }
    }
    // Temp holds the files of the two lists and nothing else.
    std::set<std::string> listed;
    for (const WavRecordList* l : {&sourceWavs, &targetWavs})
      for (const WavFileRecord& w : *l) listed.insert(w.name);
    const std::vector<std::string> names = TempNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), listed);
    for (const std::string& n : names) ASSERT_TRUE(plat::DeleteFileA(Win("Temp\\" + n))) << n;
  }
}

// A floppy image with a one-shot sample before a looped one, written back
// as a floppy image: every sample keeps its place and length.
TEST_F(Emu1RoundTrip, AFloppyImageComesBackWithItsSamplesInPlace) {
  const TripCase c{"image", {{500, false, 0, 7}, {600, true, 0, 7}}, {{700, true, 0, 7}}};
  InternalBank internal;
  WavRecordList sourceWavs(1), targetWavs(1);
  const BankRecord out = Trip(c, &internal, &sourceWavs, &targetWavs, true);
  ASSERT_EQ(out.samples.size(), source_.samples.size());
  for (std::size_t i = 0; i < out.samples.size(); ++i) {
    EXPECT_EQ(out.samples[i].start, source_.samples[i].start) << i;
    EXPECT_EQ(out.samples[i].end, source_.samples[i].end) << i;
    EXPECT_EQ(out.samples[i].loopStart, source_.samples[i].loopStart) << i;
    EXPECT_EQ(out.samples[i].loopLength, source_.samples[i].loopLength) << i;
    EXPECT_EQ(out.samples[i].sustainLoop, source_.samples[i].sustainLoop) << i;
  }
  const std::vector<std::uint8_t> a = File("SRC.EMUFD"), b = File("OUT.EMUFD");
  ASSERT_EQ(b.size(), a.size());
  for (const BankSample& x : source_.samples) {
    const long at = kEmuIOsSize + (x.number < source_.voiceCount ? 0 : kEmuISoundSize) + 256 + x.start;
    EXPECT_TRUE(std::equal(a.begin() + at, a.begin() + at + (x.end - x.start - 4), b.begin() + at))
        << "the audio of sample " << x.number;
  }
}

} // namespace
} // namespace qorv
