/*
 * Checks the translation of an internal bank to a SoundFont 2 bank and the file written from it.
 * The tests with real sound build an Emax II bank, translate it to an internal bank with WAV files
 * in Temp, translate that to SoundFont records and write the file, whose points come from those
 * WAV files. The others build an internal bank directly and look only at the presets, instruments,
 * zones and generators that result. A zone's settings are spread over its own generators, the
 * instrument's global zone and the defaults, so a helper resolves the amount that is really
 * played. The last tests cover sample records, packed item references and the creation date
 * without a full translation.
 */
#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_sample_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "internal/emax/emax_fixture.h"
#include "internal/bank_builder.h"
#include "internal/emax/emax_to_internal.h"
#include "platform/testing/faults.h"
#include "process/pitch/key_pitch_oracle.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/sf2/sf2_writer.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_transform.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

// The 16-bit points of a WAV file's data chunk.
std::vector<std::int16_t> WavPoints(const std::string& file) {
  std::vector<std::int16_t> out;
  // The first occurrence of the text "data" is taken as the chunk, without walking the chunks
  // before it. The id and the size take 8 bytes, so a file that ends sooner gives an empty list.
  const std::size_t at = file.find("data");
  if (at == std::string::npos || at + 8 > file.size()) return out;
  std::uint32_t size = 0;
  std::memcpy(&size, file.data() + at + 4, 4);
  // Both the chunk size and the file's end limit the loop. With the id at byte 36 and a size of 6,
  // the points at 44, 46 and 48 are read; a point cut off by the end of the file is dropped.
  for (std::size_t i = at + 8; i + 1 < file.size() && i < at + 8 + size; i += 2) {
    std::int16_t v = 0;
    std::memcpy(&v, file.data() + i, 2);
    out.push_back(v);
  }
  return out;
}

// Supplies the chain that the sound tests run: an Emax II bank, its internal form with WAV files
// in Temp, and the naming of the target file. Tests that change the internal bank do so between
// the two translations.
class InternalToSf2Test : public EmaxBankTest {
protected:
  // An Emax II bank with two samples, the second looped, in two key areas.
  BankRecord TwoSampleBank() {
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    AddSample(bank, 1, 100, 900);
    BankSample& looped = AddSample(bank, 2, 2000, 3000);
    looped.sustainLoop = 1;
    looped.loopStart = 100;
    looped.loopLength = 600;
    BankPreset& p = AddPreset(bank, 0, "GRAND");
    AddVoice(p, 0, 1);
    AddVoice(p, 1, 2);
    AddGroup(p, 0, 0, 39, 0);
    AddGroup(p, 1, 40, 87, 1);
    return bank;
  }
  ResultRecord ToInternal(const BankRecord& bank, InternalBank& internal, WavRecordList& wavs) {
    (void)InitBankHeader(ctx, 0, &internal);
    // The translation stores the sound in temporary WAV files and names them in this list. The
    // files must remain until the SoundFont file is written, because its points are read from
    // them.
    wavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    return TranslateEmaxToInternal(ctx, bank, bank.locations[0], 0, &internal, wavs, &count, {});
  }
  TargetNamingRecord Naming() {
    TargetNamingRecord n{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
    // This is only a base name. The tests read the finished file under the name in the bank's
    // header, not under one put together here.
    n.baseName = "GRAND";
    n.folder = Win("Images\\");
    return n;
  }
  void DeleteAll(const WavRecordList& list) {
    for (const WavFileRecord& w : list) (void)DeleteTemporaryFile(ctx, w.path);
  }
};

TEST_F(InternalToSf2Test, AnEmaxBankBecomesAFileWhosePointsAreTheInternalWavs) {
  InternalBank internal;
  WavRecordList bankWavs;
  ASSERT_TRUE(ToInternal(TwoSampleBank(), internal, bankWavs).ok());
  Sf2Bank sf2 = NewSf2Bank(ctx);
  // Taken after the first translation, when the bank's own WAV files are already in Temp, so the
  // comparison at the end shows only what the SoundFont steps add.
  const std::size_t tempBefore = Names("Temp").size();
  const ResultRecord r = TranslateEmuBankToSf2(ctx, kSamplerEmulatorIII, internal, Naming(), sf2, bankWavs, {});
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(sf2.samples.size(), 2u);
  // Each sample's sound is its internal sample's range of the bank's WAV file.
  std::vector<Sf2SampleSound> sounds;
  ASSERT_TRUE(FindSf2SampleSounds(ctx, internal, sf2, bankWavs, sounds).ok());
  ASSERT_EQ(sounds.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_NE(sounds[k].file, nullptr);
    EXPECT_EQ(sounds[k].file->path, internal.samples[k].wavPath);
    // The offset is in bytes from the first point of the file. A 16-bit mono point takes 2 bytes,
    // so a sample starting at point 100 begins at byte 200.
    EXPECT_EQ(sounds[k].firstByte, 2u * static_cast<std::uint32_t>(internal.samples[k].start));
    EXPECT_EQ(sounds[k].frames, static_cast<std::uint32_t>(internal.samples[k].length));
  }
  EXPECT_EQ(sf2.outcomes[kSf2OutBank], 99);
  EXPECT_TRUE(CheckSf2BankForWriting(ctx, sf2).ok());
  ASSERT_EQ(sf2.presets.size(), 1u);
  ASSERT_EQ(sf2.instruments.size(), 1u);
  EXPECT_EQ(sf2.instruments[0].name, "GRAND-PRI");
  EXPECT_EQ(sf2.header.versionMinor, 1);
  // One zone per key area, with its keys and sample.
  std::vector<std::pair<int, int>> keys;
  std::vector<int> samples;
  for (const Sf2Zone& z : sf2.instrumentZones) {
    if (z.isGlobal == 1) continue;
    for (std::int32_t g = 0; g < z.generatorCount; ++g) {
      // The generators of all instrument zones lie in one list, and a zone owns a run of it. A key
      // range uses both amounts, low and high key, while a sample generator holds the index of the
      // sample.
      const Sf2Generator& gen = sf2.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + g)];
      if (gen.op == kSf2OpKeyRange) keys.emplace_back(gen.amount, gen.amount2);
      if (gen.op == kSf2OpSampleId) samples.push_back(gen.amount);
    }
  }
  // The Emax areas cover keys 0 to 39 and 40 to 87. Both move up by 21, so the first becomes 21 to
  // 60 and the second 61 to 108.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{21, 60}, {61, 108}}));
  EXPECT_EQ(samples, (std::vector<int>{0, 1}));
  // The second sample starts 46 points after the first (with any padding).
  EXPECT_EQ(sf2.samples[1].start, sf2.samples[0].end + 46);
  ASSERT_TRUE(WriteSf2BankFile(ctx, internal, sf2, bankWavs, {}).ok());
  const std::string file = drive_->ReadHostFile("QORV/Images/" + sf2.header.location.name);
  ASSERT_FALSE(file.empty());
  Sf2Bank read;
  // The file is read back from its bytes, so the checks below also cover the written layout and
  // not just the records in memory.
  ASSERT_TRUE(sf2test::ReadBack(ctx, std::vector<std::uint8_t>(file.begin(), file.end()), read).ok());
  ASSERT_EQ(read.samples.size(), 2u);
  const std::size_t data = read.header.sampleDataOffset;
  for (std::size_t k = 0; k < 2; ++k) {
    const InternalSample& is = internal.samples[k];
    // Dropping the 8 characters of "P:\QORV\" and turning the slashes gives the host path:
    // "P:\QORV\Temp\X.WAV" becomes "QORV/Temp/X.WAV".
    std::string host = "QORV/" + is.wavPath.substr(8);
    std::replace(host.begin(), host.end(), '\\', '/');
    const std::vector<std::int16_t> points = WavPoints(drive_->ReadHostFile(host));
    ASSERT_GE(points.size(), static_cast<std::size_t>(is.start + is.length)) << host;
    const Sf2Sample& s = read.samples[k];
    // Silent points may be added on either side of a sample. They count in its length, and its
    // first real point lies that many points after its start; the number is known only from the
    // bank that was translated, not from the file.
    const std::uint32_t lead = static_cast<std::uint32_t>(sf2.samples[k].leadingZeros);
    ASSERT_EQ(s.end - s.start, static_cast<std::uint32_t>(is.length) + lead + sf2.samples[k].trailingZeros);
    for (std::int32_t i = 0; i < is.length; ++i) {
      std::int16_t v = 0;
      // Sample starts count points in the sound data that all samples share, so the point index is
      // doubled and added to the byte offset of that data.
      std::memcpy(&v, file.data() + data + 2 * (s.start + lead + static_cast<std::uint32_t>(i)), 2);
      ASSERT_EQ(v, points[static_cast<std::size_t>(is.start + i)]) << "sample " << k << " point " << i;
    }
    for (std::uint32_t i = 0; i < 46; ++i) {
      // Starts at 1 so that the check for silence passes only if a 0 was really read. The
      // SoundFont format asks for at least 46 zero points after each sample.
      std::int16_t v = 1;
      std::memcpy(&v, file.data() + data + 2 * (s.end + i), 2);
      ASSERT_EQ(v, 0);
    }
  }
  // The looped sample loops at its loop start and for its length.
  EXPECT_EQ(read.samples[1].loopEnd - read.samples[1].loopStart, internal.samples[1].loopLength);
  // The file is written from the bank's own WAV files: Temp holds nothing more.
  EXPECT_EQ(Names("Temp").size(), tempBefore);
}

TEST_F(InternalToSf2Test, AFailedWriteOrReadLeavesNoFileOfItsOwn) {
  InternalBank internal;
  WavRecordList bankWavs;
  ASSERT_TRUE(ToInternal(TwoSampleBank(), internal, bankWavs).ok());
  const std::size_t temp = Names("Temp").size();
  const auto images = Names("Images");
  // The bank file's write, or the read of the first or the second sample's sound.
  const struct {
    plat::testing::FaultCall call;
    const char* where;
    int nth;
  } faults[] = {{plat::testing::FaultCall::WriteFile, "P:\\QORV\\Images\\*", 1},
                {plat::testing::FaultCall::ReadFile, "P:\\QORV\\Temp\\*", 1},
                {plat::testing::FaultCall::ReadFile, "P:\\QORV\\Temp\\*", 2}};
  for (const auto& f : faults) {
    // Each round translates into a new bank before the fault is set, so the fault can only strike
    // while the file is being written.
    Sf2Bank sf2 = NewSf2Bank(ctx);
    ASSERT_TRUE(TranslateEmuBankToSf2(ctx, kSamplerEmulatorIII, internal, Naming(), sf2, bankWavs, {}).ok());
    plat::testing::FailNthCall(f.call, f.where, f.nth, 112);
    const ResultRecord r = WriteSf2BankFile(ctx, internal, sf2, bankWavs, {});
    // Cleared before the checks, so a fault that was never reached cannot strike in the next
    // round.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << f.where << " " << f.nth;
    // The full name lists are compared, so a partly written bank file would show up here.
    EXPECT_EQ(Names("Images"), images) << f.where << " " << f.nth;
    EXPECT_EQ(Names("Temp").size(), temp) << f.where << " " << f.nth;
  }
}

// The file written from the bank's WAV files holds the very bytes of one
// written from a copy of every sample's range (a channel's file first for a
// stereo WAV file), as the files were made before.
TEST_F(InternalToSf2Test, TheFileFromTheBankWavsEqualsTheFileFromCopiesOfTheirRanges) {
  const struct {
    const char* name;
    std::int32_t monoStart;   // of the first sample, shortened as much at its end
    std::int32_t stereoStart; // of the second, a stereo file
  } cases[] = {{"whole", 0, 0}, {"mono range", 5, 0}, {"stereo range", 0, 7}, {"both ranges", 11, 3}};
  for (const auto& c : cases) {
    InternalBank internal;
    WavRecordList bankWavs;
    ASSERT_TRUE(ToInternal(TwoSampleBank(), internal, bankWavs).ok()) << c.name;
    InternalSample& mono = internal.samples[0];
    mono.start = c.monoStart;
    // The length loses the start twice, once for the points skipped and once for as many at the
    // end. A start of 5 in a file of 900 points leaves points 5 to 894.
    mono.length -= 2 * c.monoStart;
    // The second sample's sound in a stereo file, its two channels apart.
    InternalSample& stereo = internal.samples[1];
    WavFileRecord file = NewWavRecord(ctx);
    file.id = static_cast<std::int32_t>(bankWavs.size());
    file.name = Format("ST%d.WAV", c.stereoStart);
    file.path = Win("Temp\\" + file.name);
    file.channels = 2;
    file.bitsPerSample = 16;
    file.sampleRate = 44100;
    // Must be computed before the sample's start and length are changed below, since the file has
    // to hold the whole range that they are then cut from.
    const std::uint32_t frames = static_cast<std::uint32_t>(stereo.start + stereo.length);
    std::vector<std::uint8_t> left(2 * frames), right(2 * frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      // The left channel rises by 37 a frame and the right one falls by 11, both wrapping at 16
      // bits. Swapped channels or a range that is off by one frame therefore give other bytes.
      const auto l = static_cast<std::uint16_t>(i * 37 + 1), r = static_cast<std::uint16_t>(60000 - i * 11);
      left[2 * i] = l & 0xFF, left[2 * i + 1] = l >> 8;
      right[2 * i] = r & 0xFF, right[2 * i + 1] = r >> 8;
    }
    ASSERT_TRUE(WriteWavFile(ctx, file, left, right, frames).ok()) << c.name;
    bankWavs.push_back(file);
    stereo.wavPath = file.path;
    stereo.channels = 2;
    stereo.start = c.stereoStart;
    stereo.length -= 2 * c.stereoStart;
    Sf2Bank sf2 = NewSf2Bank(ctx);
    ASSERT_TRUE(TranslateEmuBankToSf2(ctx, kSamplerEmulatorIII, internal, Naming(), sf2, bankWavs, {}).ok()) << c.name;
    // One sample for the mono file and two for the stereo file, one for each channel.
    ASSERT_EQ(sf2.samples.size(), 3u) << c.name;
    ASSERT_TRUE(WriteSf2BankFile(ctx, internal, sf2, bankWavs, {}).ok()) << c.name;
    const std::string direct = drive_->ReadHostFile("QORV/Images/" + sf2.header.location.name);
    // The copies, each WAV file named by its sample's number.
    WavRecordList copies;
    for (const Sf2Sample& s : sf2.samples) {
      // The first source reference holds the number of the internal sample that a SoundFont sample
      // was made from; the third tells the right channel, 2, from the left.
      const InternalSample& is = internal.samples[s.sourceRefs[0] == mono.number ? 0 : 1];
      const WavFileRecord* source = nullptr;
      for (const WavFileRecord& w : bankWavs)
        if (w.path == is.wavPath) source = &w;
      ASSERT_NE(source, nullptr) << c.name;
      WavFileRecord copy = NewWavRecord(ctx);
      copy.id = s.number;
      copy.path = Win(Format("Temp\\C%d.WAV", s.number));
      if (source->channels == 1) {
        // The last argument is the last frame to copy, not a count: start 5 and length 890 give
        // frames 5 to 894.
        ASSERT_TRUE(CopyWavFrameRange(ctx, *source, copy, is.start, is.start + is.length - 1).ok()) << c.name;
      } else {
        WavFileRecord split = NewWavRecord(ctx);
        split.path = Win(Format("Temp\\S%d.WAV", s.number));
        // A start of 0 also means that nothing was cut from the end, so the split channel is
        // already the wanted range. Otherwise the channel goes to a file of its own first and the
        // range is cut from that.
        ASSERT_TRUE(SplitStereoWav(ctx, *source, is.start == 0 ? copy : split, s.sourceRefs[2] == 2 ? 2 : 1).ok());
        if (is.start != 0) {
          ASSERT_TRUE(CopyWavFrameRange(ctx, split, copy, is.start, is.start + is.length - 1).ok()) << c.name;
        }
      }
      copy.id = s.number;
      copies.push_back(copy);
    }
    // Only the target path changes. Both files are written from the same bank records, so a
    // difference can come only from where the points were read.
    sf2.header.location.fullPath = Win("Images\\COPIES.SF2");
    ASSERT_TRUE(WriteSf2File(ctx, sf2, copies, {}).ok()) << c.name;
    const std::string fromCopies = drive_->ReadHostFile("QORV/Images/COPIES.SF2");
    ASSERT_FALSE(direct.empty()) << c.name;
    EXPECT_TRUE(direct == fromCopies) << c.name;
    // The right channel is not the left one: the test tells them apart.
    EXPECT_NE(sf2.samples[1].sourceRefs[2], sf2.samples[2].sourceRefs[2]) << c.name;
  }
}

// A SoundFont player sounds nothing of a sample of one point (it counts
// the end as the last point played): such a sample is written with a silent
// point after it, so that its point is heard as the bank plays it. Longer
// samples keep their points.
TEST_F(InternalToSf2Test, ASampleOfOnePointIsHeard) {
  namespace po = pitchoracle;
  // Length 1 needs the added silent point, 2 is the shortest that must not get one, and 600 stands
  // for ordinary samples.
  for (const std::int32_t length : {1, 2, 600}) {
    SCOPED_TRACE(length);
    InternalBank internal;
    WavRecordList bankWavs;
    ASSERT_TRUE(ToInternal(TwoSampleBank(), internal, bankWavs).ok());
    // Only the range is shortened. The WAV file still holds more points after it, so a writer that
    // read too far would put sound where silence is expected.
    internal.samples[0].length = length;
    Sf2Bank sf2 = NewSf2Bank(ctx);
    ASSERT_TRUE(TranslateEmuBankToSf2(ctx, kSamplerEmulatorIII, internal, Naming(), sf2, bankWavs, {}).ok());
    ASSERT_TRUE(WriteSf2BankFile(ctx, internal, sf2, bankWavs, {}).ok());
    const std::string text = drive_->ReadHostFile("QORV/Images/" + sf2.header.location.name);
    const po::Bytes bytes(text.begin(), text.end());
    const po::Sf2Records f = po::ReadSf2Records(bytes, po::kSound);
    ASSERT_TRUE(f.ok);
    ASSERT_FALSE(f.samples.empty());
    const po::Sf2Records::Sample& x = f.samples[0];
    // Its points as the bank's WAV file holds them, then the silent one.
    std::string host = "QORV/" + internal.samples[0].wavPath.substr(8);
    std::replace(host.begin(), host.end(), '\\', '/');
    const std::vector<std::int16_t> own = WavPoints(drive_->ReadHostFile(host));
    const auto first = static_cast<std::size_t>(internal.samples[0].start);
    ASSERT_GE(own.size(), first + static_cast<std::size_t>(length));
    std::vector<std::int16_t> want(own.begin() + static_cast<std::ptrdiff_t>(first), own.begin() + static_cast<std::ptrdiff_t>(first) + length);
    if (length == 1) want.push_back(0);
    std::vector<std::int16_t> got;
    for (std::uint32_t i = x.start; i < x.end; ++i) got.push_back(static_cast<std::int16_t>(po::Le(bytes, f.pointsAt + 2 * i, 2)));
    EXPECT_EQ(got, want);
    // For a sample of one point the played span is 2, its own point and the silent one; for the
    // other lengths it equals the length.
    const po::PlayedPoints heard = po::PlayedOf(x.start, x.end, x.start, x.end, x.loopStart, x.loopEnd, false);
    EXPECT_EQ(heard.last - heard.first, static_cast<std::int64_t>(want.size()));
    // Every round makes its own set of temporary WAV files, so they are removed before the next
    // one starts.
    DeleteAll(bankWavs);
  }
}

TEST_F(InternalToSf2Test, ABankWithNothingValidIsRefused) {
  InternalBank internal;
  (void)InitBankHeader(ctx, 0, &internal);
  internal.name = "EMPTY";
  internal.status = kItemUnused;
  Sf2Bank sf2 = NewSf2Bank(ctx);
  const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, internal, sf2, Naming(), {});
  EXPECT_EQ(r.code, 1824);
  EXPECT_NE(r.text.find("Bank EMPTY can not be translated"), std::string::npos) << r.text;
  // The refusal has to come before any preset is added, so the target bank stays empty.
  EXPECT_TRUE(sf2.presets.empty());
}

TEST_F(InternalToSf2Test, SampleNamesFollowTheRules) {
  struct Case {
    // A SoundFont name holds 20 characters. When bank and sample name are joined, the bank name
    // gives way: for "Bass" it keeps 20 - 4 - 1 = 15 characters. A sample name of 20 leaves no
    // room and stands alone. Rule 5 uses the source number in place of the sample name.
    int rule;
    std::string bank, sample;
    std::int32_t source;
    int channels;
    std::string first;
  } cases[] = {
      {0, "GRAND", "Piano C3", 0, 1, "Piano C3"},
      {1, "GRAND", "Piano C3", 0, 1, "GRAND_Piano C3"},
      {2, "GRAND", "Piano C3", 0, 1, "GRAND_Piano C3"},
      {3, "GRAND", "Piano C3", 0, 1, "Piano C3_GRAND"},
      {1, "ABCDEFGHIJKLMNOPQR", "Bass", 0, 1, "ABCDEFGHIJKLMNO_Bass"},
      {1, "GRAND", "ABCDEFGHIJKLMNOPQRST", 0, 1, "ABCDEFGHIJKLMNOPQRST"},
      {5, "DRUMS", "Kick", 7, 1, "DRUMS_7"},
      {0, "GRAND", "X", 0, 2, "X-(L)"},
  };
  for (const Case& c : cases) {
    Prefs().SampleNameRule = c.rule;
    InternalBank bank;
    bank.name = c.bank;
    SampleInfo info;
    info.name = c.sample;
    info.sourceNumber = c.source;
    info.channels = c.channels;
    info.length = 800;
    Sf2Sample rec;
    int more = 0;
    ASSERT_TRUE(BuildSf2SampleRecord(ctx, 0, bank, info, rec, 0, 0, 1, &more).ok());
    EXPECT_EQ(rec.name, c.first) << c.rule << " " << c.sample;
    // Set to 1 when a right channel is still to be built, which takes a second call with the next
    // sample number and channel 2.
    EXPECT_EQ(more, c.channels == 2 ? 1 : 0);
    if (c.channels == 2) {
      Sf2Sample right;
      // The right channel starts 46 points after the left one ends: 800 + 46 = 846, and it ends at
      // 846 + 800 = 1646. The links then name each other's sample, 1 and 0.
      ASSERT_TRUE(BuildSf2SampleRecord(ctx, 0, bank, info, right, 1, rec.end + 46, 2, &more).ok());
      EXPECT_EQ(right.name, "X-(R)");
      EXPECT_EQ(rec.start, 0u);
      EXPECT_EQ(rec.end, 800u);
      EXPECT_EQ(right.start, 846u);
      EXPECT_EQ(right.end, 1646u);
      EXPECT_EQ(rec.link, 1);
      EXPECT_EQ(right.link, 0);
      EXPECT_EQ(rec.sampleType, 3);
      EXPECT_EQ(right.sampleType, 2);
    }
  }
}

// The exclusive classes of each preset's instrument zones, in zone order.
std::vector<std::vector<std::int32_t>> ClassesByPreset(const Sf2Bank& sf2) {
  std::vector<std::vector<std::int32_t>> out;
  for (const Sf2Preset& p : sf2.presets) {
    // Added before the zones are searched, so a preset without any exclusive class still has an
    // empty list at its own position.
    std::vector<std::int32_t>& classes = out.emplace_back();
    for (const Sf2Zone& z : sf2.instrumentZones) {
      if (z.internalPreset != p.internalPreset) continue;
      for (std::int32_t g = 0; g < z.generatorCount; ++g) {
        const Sf2Generator& gen = sf2.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + g)];
        if (gen.op == kSf2OpExclusiveClass) classes.push_back(gen.amount);
      }
    }
  }
  return out;
}

// Mono voices get free classes of the bank, preset by preset, never class 0
// (which is none); a class that a single output channel gives is skipped.
TEST_F(InternalToSf2Test, MonoVoicesOfEachPresetGetAFreeExclusiveClass) {
  BankBuilder b(ctx);
  b.bank.name = "MONO";
  for (int n = 0; n < 3; ++n) {
    b.Sample(n);
    b.Voice(n, n).parameters[52] = n == 2 ? 0 : 1; // voice 2 is not mono
  }
  InternalPreset& first = b.Preset(0, {{2, -1}, {0, -1}});
  first.voicegroups[0].priSlot[2] = first.voicegroups[0].priSlot[3] = 1; // a single channel
  // An area sounds only on keys that are mapped to it, so each area needs a range of its own here
  // to get a zone.
  MapKeys(first, 10, 20, 0);
  MapKeys(first, 21, 30, 1);
  MapKeys(b.Preset(1, {{1, -1}}), 10, 20, 0);
  for (PresetNode& node : b.bank.presets) node.preset->name = "P" + std::to_string(node.preset->number);
  Sf2Bank sf2 = NewSf2Bank(ctx);
  const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
  ASSERT_TRUE(r.ok()) << r.text;
  // In preset 0 the first area is not mono, but its single output channel gives it class 1. Mono
  // voice 0 then skips 1 and takes 2. The classes are shared by the whole bank, so the mono voice
  // of preset 1 goes on with 3.
  EXPECT_EQ(ClassesByPreset(sf2), (std::vector<std::vector<std::int32_t>>{{1, 2}, {3}}));
}

// The amount that a zone plays for an operator: its own generator, else the
// global zone's, else the default.
std::int32_t Played(CallContext& ctx, const Sf2Bank& sf2, const Sf2Zone& zone, int op) {
  Sf2GeneratorList own;
  EXPECT_TRUE(GetSf2ZoneGenerators(ctx, own, sf2, zone.number, 'I', 'I', 0).ok());
  // The list is indexed by operator. A number of -1 marks an operator that the zone does not set,
  // and its amount is then the default, which must not be taken before the global zone has been
  // asked.
  if (own[static_cast<std::size_t>(op)].number != -1) return own[static_cast<std::size_t>(op)].amount;
  for (const Sf2Instrument& ins : sf2.instruments) {
    // An instrument owns the zones from its first up to, but not including, first plus count. Its
    // global zone, if it has one, is the first of them.
    if (zone.number < ins.firstZone || zone.number >= ins.firstZone + ins.zoneCount || ins.hasGlobalZone != 1) continue;
    Sf2GeneratorList global;
    EXPECT_TRUE(GetSf2ZoneGenerators(ctx, global, sf2, ins.firstZone, 'I', 'I', 0).ok());
    return global[static_cast<std::size_t>(op)].amount;
  }
  return own[static_cast<std::size_t>(op)].amount;
}

// Voice settings become the generators of their zone in SoundFont 2 units.
TEST_F(InternalToSf2Test, VoiceSettingsBecomeGeneratorsInSoundFontUnits) {
  // Cutoffs and LFO rates are in cents above 8.176 Hz, and times are in cents of a second. 25,000
  // Hz would be about 13,894 and stops at the format's highest cutoff, 13,500. An LFO period of
  // 200 ms is 5 Hz, and 1200 x log2(5 / 8.176) is -851. An attack of -1 means the longest one,
  // 7973, or about 100 seconds.
  struct Case {
    const char* what;
    std::size_t parameter;
    std::int32_t value;
    // The operator selects which generator is checked, so one setting can have two cases: a tuning
    // of -250 cents is split into -2 semitones and -50 cents. For the LFO depth 300 gives 480; at
    // that ratio -700 would be -1120, so it stops at -960.
    int op;
    std::int32_t expected;
  } cases[] = {
      {"cutoff above the range", 19, 25000, 8, 13500},
      {"cutoff below the range", 19, 10, 8, 1549},
      {"longest attack", 0, -1, 34, 7973},
      {"longest hold", 1, -1, 35, 5186},
      {"attack of 0 ms", 0, 0, 34, -12000},
      {"attack of 1 ms", 0, 1, 34, -12000},
      {"LFO period 0", 15, 0, 24, 4335},
      {"LFO period 200 ms", 15, 200, 24, -851},
      {"LFO depth to volume down", 21, -700, 13, -960},
      {"LFO depth to volume up", 21, 300, 13, 480},
      {"tuning down, coarse", 26, -250, 51, -2},
      {"tuning down, fine", 26, -250, 52, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankBuilder b(ctx);
    b.bank.name = "UNITS";
    b.Sample(0);
    // The bank is built anew for each case and differs from the builder's voice in this one
    // parameter.
    b.Voice(0, 0).parameters[c.parameter] = c.value;
    InternalPreset& p = b.Preset(0, {{0, -1}});
    p.name = "U";
    MapKeys(p, 10, 20, 0);
    Sf2Bank sf2 = NewSf2Bank(ctx);
    const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
    ASSERT_TRUE(r.ok()) << r.text;
    const Sf2Zone* zone = nullptr;
    for (const Sf2Zone& z : sf2.instrumentZones)
      if (z.isGlobal != 1) zone = &z;
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(Played(ctx, sf2, *zone, c.op), c.expected);
  }
}

// A sample that its voices play with one loop has that loop in its header
// and no loop offsets in its zones; loops that differ stay in the zones.
// Either way every zone plays its voice's loop.
TEST_F(InternalToSf2Test, ASampleLoopedOneWayHasTheLoopInItsHeader) {
  struct Loop {
    std::int32_t start, length;
  };
  struct Case {
    const char* what;
    Loop sample;               // the sample's own loop (not played)
    std::vector<Loop> voices;  // each voice's own loop, played
    Loop header;
  } cases[] = {
      {"one voice", {0, 3000}, {{600, 1800}}, {600, 1800}},
      {"two voices alike", {0, 3000}, {{600, 1800}, {600, 1800}}, {600, 1800}},
      {"a sample without a loop of its own", {0, 0}, {{600, 1800}}, {600, 1800}},
      {"two voices apart", {0, 3000}, {{600, 1800}, {700, 1300}}, {0, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankBuilder b(ctx);
    b.bank.name = "LOOPS";
    InternalSample& sample = b.Sample(0, 1, 3000, 27778);
    sample.loopStart = c.sample.start;
    sample.loopLength = c.sample.length;
    std::vector<std::pair<std::int32_t, std::int32_t>> groups;
    for (std::size_t v = 0; v < c.voices.size(); ++v) {
      InternalVoice& voice = b.Voice(static_cast<std::int32_t>(v), 0);
      // Makes the voice play the loop of its own sample settings. Without it the loops set below
      // would have no effect and the sample's loop would count.
      voice.parameters[kVoiceOwnSampleUsed] = 1;
      voice.ownSample = sample;
      voice.ownSample.loopStart = c.voices[v].start;
      voice.ownSample.loopLength = c.voices[v].length;
      voice.ownSample.loopOn = 1;
      groups.push_back({static_cast<std::int32_t>(v), -1});
    }
    InternalPreset& p = b.Preset(0, groups);
    p.name = "L";
    // Voice 0 gets keys 10 to 19 and voice 1 gets 20 to 29. The zones then follow the order of the
    // voices, which the comparison by index at the end depends on.
    for (std::size_t v = 0; v < c.voices.size(); ++v)
      MapKeys(p, 10 + 10 * static_cast<int>(v), 19 + 10 * static_cast<int>(v), static_cast<std::int32_t>(v));
    Sf2Bank sf2 = NewSf2Bank(ctx);
    const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(sf2.samples.size(), 1u);
    const Sf2Sample& header = sf2.samples[0];
    EXPECT_EQ(header.loopStart, c.header.start);
    // The end is the point after the loop: 600 + 1800 = 2400.
    EXPECT_EQ(header.loopEnd, c.header.start + c.header.length);
    std::vector<Loop> played;
    for (const Sf2Zone& z : sf2.instrumentZones) {
      if (z.isGlobal == 1) continue;
      // A zone moves the header's loop by a coarse offset in steps of 32,768 points plus a fine
      // one. With voices apart the header has 0 to 3000, so the second voice, which loops from 700
      // to 2000, needs offsets of 700 and -1000.
      const std::int32_t start = header.loopStart + 32768 * Played(ctx, sf2, z, kSf2OpStartLoopCoarseOffset) +
                                 Played(ctx, sf2, z, kSf2OpStartLoopOffset);
      const std::int32_t end = header.loopEnd + 32768 * Played(ctx, sf2, z, kSf2OpEndLoopCoarseOffset) +
                               Played(ctx, sf2, z, kSf2OpEndLoopOffset);
      played.push_back({start, end - start});
      // The expected header start is 600 where the voices' loop went into the header and 0 only in
      // the case with differing loops, which needs its offsets.
      if (c.header.start != 0) {
        EXPECT_EQ(start, header.loopStart) << "no loop offsets";
        EXPECT_EQ(end, header.loopEnd) << "no loop offsets";
      }
    }
    ASSERT_EQ(played.size(), c.voices.size());
    for (std::size_t v = 0; v < played.size(); ++v) {
      EXPECT_EQ(played[v].start, c.voices[v].start) << v;
      EXPECT_EQ(played[v].length, c.voices[v].length) << v;
    }
  }
}

// A loop of a single point holds no sound: the zone plays its points
// through, as the sampler does; a loop of 2 points loops.
TEST_F(InternalToSf2Test, ALoopOfOnePointIsPlayedThrough) {
  struct Case {
    std::int32_t loopLength;
    bool looped;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{0, false}, Case{600, true}}) {
    SCOPED_TRACE(c.loopLength);
    BankBuilder b(ctx);
    b.bank.name = "LOOPS";
    InternalSample& sample = b.Sample(0, 1, 3000, 27778);
    InternalVoice& voice = b.Voice(0, 0);
    voice.parameters[kVoiceOwnSampleUsed] = 1;
    voice.ownSample = sample;
    voice.ownSample.loopStart = 2000;
    voice.ownSample.loopLength = c.loopLength;
    // The loop is switched on in every case, so its length alone decides whether the zone loops.
    voice.ownSample.loopOn = 1;
    InternalPreset& p = b.Preset(0, {{0, -1}});
    p.name = "L";
    MapKeys(p, 10, 19, 0);
    Sf2Bank sf2 = NewSf2Bank(ctx);
    const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
    ASSERT_TRUE(r.ok()) << r.text;
    int zones = 0;
    for (const Sf2Zone& z : sf2.instrumentZones) {
      if (z.isGlobal == 1) continue;
      ++zones;
      // Compared with 0 only, so the test does not depend on which of the looping modes is chosen.
      EXPECT_EQ(Played(ctx, sf2, z, kSf2OpSampleModes) != 0, c.looped);
    }
    // Without this count a translation that made no zone would pass, as the loop above would check
    // nothing.
    EXPECT_EQ(zones, 1);
  }
}

// A velocity switch splits the key area's layers at the preset's switch
// point; the upper layer takes the velocities from the point on.
TEST_F(InternalToSf2Test, AVelocitySwitchSplitsTheLayersAtTheSwitchPoint) {
  // At 0 the first layer is the upper one and at 1 the second layer is. With the switch point at
  // 64 the upper layer gets velocities 64 to 127 and the other 0 to 63.
  for (const std::int32_t upper : {0, 1}) {
    SCOPED_TRACE(upper);
    BankBuilder b(ctx);
    b.bank.name = "SWITCH";
    b.Sample(0);
    b.Sample(1);
    b.Voice(0, 0);
    b.Voice(1, 1);
    InternalPreset& p = b.Preset(0, {{0, 1}});
    p.name = "V";
    p.parameters[47] = 64;
    p.voicegroups[0].crossfadeType = 2;
    p.voicegroups[0].crossfadeDirection = upper;
    MapKeys(p, 10, 20, 0);
    Sf2Bank sf2 = NewSf2Bank(ctx);
    const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges; // PRI zone, then SEC zone
    for (const Sf2Zone& z : sf2.instrumentZones) {
      if (z.isGlobal == 1) continue;
      Sf2GeneratorList own;
      // Only the zone's own generators are read here, so each layer must carry its velocity range
      // itself.
      ASSERT_TRUE(GetSf2ZoneGenerators(ctx, own, sf2, z.number, 'I', 'I', 0).ok());
      ranges.emplace_back(own[kSf2OpVelRange].amount, own[kSf2OpVelRange].amount2);
    }
    const std::pair<std::int32_t, std::int32_t> high{64, 127}, low{0, 63};
    EXPECT_EQ(ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{upper == 0 ? high : low,
                                                                           upper == 0 ? low : high}));
  }
}

// The layers of a preset's key areas decide its instruments and zones.
TEST_F(InternalToSf2Test, KeyAreaLayersDecideTheInstrumentsAndTheirZones) {
  struct Case {
    const char* what;
    // The voice numbers of the two layers, -1 for an empty one. A voice mode of 1 joins both
    // voices as a pair in a single instrument with two zones. Otherwise each layer has its own
    // instrument, and a stereo sample gives that instrument two zones, one for each channel.
    std::int32_t pri, sec, voiceMode, secChannels;
    std::vector<std::string> instruments;
    std::vector<std::vector<int>> kinds; // per instrument
  } cases[] = {
      {"PRI only", 0, -1, 0, 1, {"K-PRI"}, {{0}}},
      {"SEC only", -1, 1, 0, 1, {"K-SEC"}, {{0}}},
      {"PRI and SEC", 0, 1, 0, 1, {"K-PRI", "K-SEC"}, {{0}, {0}}},
      {"matched pair", 0, 1, 1, 1, {"K-PRI"}, {{1, 1}}},
      {"stereo SEC", 0, 1, 0, 2, {"K-PRI", "K-SEC"}, {{0}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankBuilder b(ctx);
    b.bank.name = "LAYERS";
    b.Sample(0);
    b.Sample(1, c.secChannels);
    b.Voice(0, 0);
    b.Voice(1, 1);
    InternalPreset& p = b.Preset(0, {{c.pri, c.sec}});
    p.name = "K";
    p.voicegroups[0].voiceMode = c.voiceMode;
    MapKeys(p, 10, 20, 0);
    Sf2Bank sf2 = NewSf2Bank(ctx);
    const ResultRecord r = TranslateInternalBankToSf2(ctx, 0, b.bank, sf2, Naming(), {});
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::string> names;
    std::vector<std::vector<int>> kinds;
    for (const Sf2Instrument& ins : sf2.instruments) {
      names.push_back(ins.name);
      std::vector<int>& k = kinds.emplace_back();
      for (std::int32_t z = 0; z < ins.zoneCount; ++z) {
        const Sf2Zone& zone = sf2.instrumentZones[static_cast<std::size_t>(ins.firstZone + z)];
        if (zone.isGlobal != 1) k.push_back(zone.zoneKind);
      }
    }
    EXPECT_EQ(names, c.instruments);
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_EQ(sf2.presets.size(), 1u);
    // The preset has one zone for each instrument that it plays, so an extra or a missing layer
    // also shows here.
    EXPECT_EQ(sf2.presets[0].zoneCount, static_cast<std::int32_t>(c.instruments.size()));
  }
}

// Only a loop inside its sample reaches the sample record; a bank's empty
// loop, or one past the sample's end, leaves the whole sample.
TEST(Sf2SampleRecords, TheLoopLiesInsideTheSample) {
  CallContext ctx;
  struct Case {
    // 100 + 600 = 700 lies within 800 points and is kept. 700 + 200 = 900 runs past the end, -4
    // lies before the start and a length of 0 is empty, so these give the whole sample. A loop may
    // end exactly at the sample's end.
    std::int32_t length, loopStart, loopLength, wantStart, wantEnd;
  } cases[] = {{58, 0, 0, 0, 58},     {58, 58, 0, 0, 58},    {800, 100, 600, 100, 700},
               {800, 700, 200, 0, 800}, {800, -4, 10, 0, 800}, {800, 0, 800, 0, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << " " << c.loopStart << "+" << c.loopLength);
    InternalBank bank;
    bank.name = "GRAND";
    SampleInfo info;
    info.name = "Piano";
    info.channels = 1;
    info.length = c.length;
    info.loopStart = c.loopStart;
    info.loopLength = c.loopLength;
    info.loopOn = 1;
    Sf2Sample rec;
    int more = 0;
    ASSERT_TRUE(BuildSf2SampleRecord(ctx, 0, bank, info, rec, 0, 0, 1, &more).ok());
    EXPECT_EQ(rec.loopStart, c.wantStart);
    EXPECT_EQ(rec.loopEnd, c.wantEnd);
    EXPECT_LT(rec.loopStart, rec.loopEnd);
    EXPECT_LE(rec.loopEnd, static_cast<std::int32_t>(rec.end - rec.start));
  }
}

TEST(Sf2ItemRefs, PackAndUnpack) {
  CallContext ctx;
  struct Case {
    // Both parts are stored one higher, so that 0 can mean none: 5 alone gives 6, and 5 with 2
    // gives 3 x 100,000 + 6 = 300,006. Two absent parts give 0.
    std::int32_t a, b, ref;
  } cases[] = {{5, -1, 6}, {5, 2, 300006}, {0, 0, 100001}, {-1, -1, 0}};
  for (const Case& c : cases) {
    // -7 is not an expected result in any case, so an output that was never written is noticed.
    std::int32_t ref = -7, a = -7, b = -7;
    ASSERT_TRUE(EncodeItemRef(ctx, c.a, c.b, &ref).ok());
    EXPECT_EQ(ref, c.ref);
    ASSERT_TRUE(DecodeItemRef(ctx, &a, &b, c.ref).ok());
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  EXPECT_EQ(Sf2ZoneBase(0), 10);
  // The base is the first power of ten above the zone count, and at least 10. A count of 10 needs
  // 100, since a zone number has to stay below the base.
  EXPECT_EQ(Sf2ZoneBase(9), 10);
  EXPECT_EQ(Sf2ZoneBase(10), 100);
  EXPECT_EQ(Sf2ZoneBase(100), 1000);
  Sf2Bank bank;
  bank.header.presetZoneCount = 10;
  bank.header.instrumentZoneCount = 999;
  std::int32_t first = 0, second = 0;
  // 10 preset zones give base 100, so 12 and 34 become 1234. 999 instrument zones give base 1000,
  // so 3 and 215 become 3215.
  ASSERT_TRUE(EncodeScaledRef(ctx, bank, 12, 34, 3, 215, &first, &second).ok());
  EXPECT_EQ(first, 1234);
  EXPECT_EQ(second, 3215);
  Sf2ScaledRef ref;
  // Decoding takes the bases from the same header counts, so these may not change in between: with
  // 9 preset zones the base would be 10 and 1234 would come apart as 123 and 4.
  ASSERT_TRUE(DecodeScaledRef(ctx, bank, ref, first, second).ok());
  EXPECT_EQ(ref.preset, 12);
  EXPECT_EQ(ref.presetZone, 34);
  EXPECT_EQ(ref.instrument, 3);
  EXPECT_EQ(ref.instrumentZone, 215);
}

TEST(Sf2CreationDate, EnglishMonthDayYear) {
  EXPECT_EQ(FormatSf2CreationDate(2024, 3, 5), "March 5, 2024");
  // Month 13 does not exist; the name falls back to January and the year is not advanced.
  EXPECT_EQ(FormatSf2CreationDate(2024, 13, 1), "January 1, 2024");
}

} // namespace
} // namespace qorv
