/*
 * Runs the SoundFont file code on one small bank built in memory, either handed straight to the
 * functions or written to a temporary drive and loaded by its location. Loading is checked from
 * the size limits to the version, then the rating of a list of files, the renaming of a bank
 * inside its image, and the queries on sample references, zone usage, extraction and loops. The
 * expected numbers follow from the lengths, loop modes and links that SmallBank gives its samples,
 * so a change there moves results in several tests. Many bad inputs are valid images with a few
 * bytes altered at fixed offsets, which depend on the order of the sub-chunks in the image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/endian.h"
#include "catalogue/image_types.h"
#include "platform/testing/temp_drive.h"
#include "browse/sf2/sf2_extraction.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_queries.h"
#include "samplers/sf2/sf2_rename.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

// Three samples and four instrument zones: a linked pair of 1000 and 1200 points, and a mono
// sample of 300 points that only the instrument without a preset plays. The zones refer to samples
// 0, 1, 1 and 2, the counts the usage and reference tests expect.
Sf2Bank SmallBank(CallContext& ctx, const std::string& name = "Test bank") {
  BankBuilder b;
  b.bank.header.name = name;
  const int left = b.Sample("L", 1000, 10, 990, 3, 1);
  const int right = b.Sample("R", 1200, 10, 1190, 2, 0);
  const int mono = b.Sample("M", 300, 10, 290);
  b.Instrument("Used");
  // Mode 1 loops throughout, mode 3 only until the key is released. So the left sample counts as
  // looped and continuous, the right one as looped only.
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}});
  b.InstrumentZone({{kSf2OpSampleModes, 3}, {kSf2OpSampleId, right}});
  b.InstrumentZone({{kSf2OpSampleModes, 2}, {kSf2OpSampleId, right}});
  b.Instrument("Unused");
  // No loop mode is given, so this zone plays its sample unlooped although the sample has loop
  // points.
  b.InstrumentZone({{kSf2OpSampleId, mono}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  return b.bank;
}

// Each test gets its own context and its own temporary drive, so files of the same name in two
// tests do not meet.
struct Files : ::testing::Test {
  CallContext ctx;
  plat::testing::TempDrive drive{'T'};
  LocationRecord Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(drive.WriteHostFile(name, std::string(bytes.begin(), bytes.end())));
    return At(name);
  }
  // Describes a file without creating it, which also serves for one that does not exist. Status 1
  // is the state from which the chooser's list rates an entry.
  LocationRecord At(const std::string& name) {
    LocationRecord loc = NewLocation(ctx);
    loc.name = name;
    loc.fullPath = drive.Win(name);
    loc.imageType = kImageTypeSoundFontBank;
    loc.status = 1;
    return loc;
  }
};

TEST_F(Files, LoadingChecksTheSizeFirst) {
  Sf2InfoHeader h;
  const LocationRecord good = Put("good.sf2", sf2test::Image(ctx, SmallBank(ctx)));
  ASSERT_TRUE(LoadSf2File(ctx, good, h).ok());
  EXPECT_EQ(h.name, "Test bank");
  EXPECT_EQ(h.location.fullPath, good.fullPath);
  Sf2Bank bank;
  ASSERT_TRUE(ParseSf2Pdta(ctx, h, bank).ok());
  EXPECT_EQ(bank.outcomes[kSf2OutBank], 99);

  // 48 bytes is the smallest size let through: the zero-filled file gets as far as the structure
  // check and fails there with 798, while one byte less is already refused for its size with 1486.
  EXPECT_EQ(LoadSf2File(ctx, Put("f48.sf2", std::vector<std::uint8_t>(48)), h).code, 798);
  ResultRecord r = LoadSf2File(ctx, Put("f47.sf2", std::vector<std::uint8_t>(47)), h);
  EXPECT_EQ(r.code, 1486);
  EXPECT_EQ(r.text, "file " + drive.Win("f47.sf2") + " has an incorrect size.");
  // The file has to exist before it can be resized. Growing it to 2147483647 bytes tests the upper
  // size limit without writing that much data.
  const LocationRecord huge = Put("huge.sf2", {});
  std::filesystem::resize_file(drive.Host("huge.sf2"), 2147483647ull); // sparse
  EXPECT_EQ(LoadSf2File(ctx, huge, h).code, 1486);
}

// A version 3 file keeps its samples compressed: the refusal names the file
// and says why, under the code of an unsupported version.
TEST_F(Files, ACompressedSoundFontIsRefusedSayingItsSamplesAreCompressed) {
  std::vector<std::uint8_t> image = sf2test::Image(ctx, SmallBank(ctx));
  ASSERT_EQ(GetLe16(image.data() + 32), 2u); // ifil's major version
  PutLe16(image.data() + 32, 3);
  // The next word is the minor version, making the file 3.1.
  PutLe16(image.data() + 34, 1);
  Sf2InfoHeader h;
  const ResultRecord r = LoadSf2File(ctx, Put("piano.sf3", image), h);
  EXPECT_EQ(r.code, 796);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find(drive.Win("piano.sf3")), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("compressed samples"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("does not read"), std::string::npos) << r.text;
}

TEST_F(Files, TheChooserRatesEachFileAndGoesOn) {
  std::vector<std::uint8_t> image = sf2test::Image(ctx, SmallBank(ctx));
  std::vector<std::uint8_t> version = image;
  // Byte 34 is the low byte of the minor version; the major version stays 2.
  version[34] = 7;
  std::vector<std::uint8_t> structure = image;
  // Byte 8 starts the form type that follows the RIFF tag and size.
  structure[8] = 'x';
  std::vector<std::uint8_t> sizes = image;
  // One byte more than the RIFF header declares.
  sizes.push_back(0);
  Sf2FileList list;
  for (auto [name, bytes] : {std::pair{"a.sf2", image}, std::pair{"b.sf2", version}, std::pair{"c.sf2", structure},
                             std::pair{"d.sf2", sizes}, std::pair{"e.sf2", std::vector<std::uint8_t>(20)}}) {
    Sf2FileListEntry e = NewSf2FileListEntry(ctx);
    e.location = Put(name, bytes);
    list.push_back(e);
  }
  Sf2FileListEntry missing = NewSf2FileListEntry(ctx);
  missing.location = At("gone.sf2");
  list.push_back(missing);
  // A copy of the entry for the good file, but coming in with status 4. It shows that such an
  // entry is passed over, since rating it would give 1.
  Sf2FileListEntry passed = list[0];
  passed.location.status = 4;
  list.push_back(passed);
  ResultRecord r = GetSf2FileDetails(ctx, list, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  std::vector<int> states;
  for (const Sf2FileListEntry& e : list) states.push_back(e.location.status);
  // In list order: good, version, structure, sizes, too short, not found, and the entry passed
  // over. One bad file neither stops the run nor makes the call fail.
  EXPECT_EQ(states, (std::vector<int>{1, 71, 72, 73, 70, 9, 4}));
  EXPECT_EQ(list[0].header.name, "Test bank");
  int count = 0;
  // Only status 1 is kept, so the entry with status 4 goes too, though its file is good.
  ASSERT_TRUE(KeepValidSf2FileEntries(ctx, list, &count).ok());
  EXPECT_EQ(count, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].location.name, "a.sf2");
}

TEST_F(Files, RenameRewritesTheNameAndTheSizes) {
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, SmallBank(ctx, "Piano"));
  const auto size = static_cast<std::uint32_t>(image.size());
  std::uint32_t length = 0;
  // Same padded length: changed in place.
  std::vector<std::uint8_t> same = image;
  // Source and destination are the same buffer. That works here because "Organ" and "Piano" both
  // take 8 + 5 + 1 bytes, so nothing behind the name moves.
  ASSERT_TRUE(RenameSf2Bank(ctx, 1, "Organ", same.data(), size, same.data(), &length).ok());
  EXPECT_EQ(length, size);
  Sf2InfoHeader h;
  ASSERT_TRUE(ReadSf2File(ctx, nullptr, same.data(), length, &h, nullptr).ok());
  EXPECT_EQ(h.name, "Organ");
  // Shorter and longer names move everything behind them.
  for (const std::string name : {"Bs", "A much longer bank name"}) {
    // With 0 and no output buffer the call only reports the new length; the second call, with 1,
    // writes into a buffer of that length.
    ASSERT_TRUE(RenameSf2Bank(ctx, 0, name.c_str(), image.data(), size, nullptr, &length).ok());
    // The text takes one zero byte, or two if its length is even, so the sub-chunk stays even.
    // "Bs" makes 8 + 2 + 2 = 12 bytes against the 14 of "Piano", so the image shrinks by 2; the 23
    // letters of the long name make 32, so it grows by 18.
    const std::uint32_t chunk = 8 + static_cast<std::uint32_t>(name.size()) + (name.size() % 2 == 1 ? 1 : 2);
    EXPECT_EQ(length, size - (8 + 5 + 1) + chunk) << name;
    std::vector<std::uint8_t> out(length);
    ASSERT_TRUE(RenameSf2Bank(ctx, 1, name.c_str(), image.data(), size, out.data(), &length).ok());
    Sf2Bank read;
    ASSERT_TRUE(sf2test::ReadBack(ctx, out, read).ok()) << name;
    EXPECT_EQ(read.header.name, name);
    EXPECT_EQ(read.outcomes[kSf2OutBank], 99);
  }
  // Without INAM the new sub-chunk goes first, at offset 24.
  std::vector<std::uint8_t> nameless = image;
  std::memcpy(nameless.data() + 36 + 8 + 8, "XNAM", 4); // isng (EMU8000 + 1) comes before INAM
  ASSERT_TRUE(ReadSf2File(ctx, nullptr, nameless.data(), size, &h, nullptr).ok());
  ASSERT_EQ(h.name, "(no name)");
  ASSERT_TRUE(RenameSf2Bank(ctx, 0, "Abc", nameless.data(), size, nullptr, &length).ok());
  // The renamed tag's sub-chunk stays in place, so the whole new one is added: 12 bytes for "Abc".
  EXPECT_EQ(length, size + 8 + 3 + 1);
  std::vector<std::uint8_t> out(length);
  ASSERT_TRUE(RenameSf2Bank(ctx, 1, "Abc", nameless.data(), size, out.data(), &length).ok());
  EXPECT_EQ(std::memcmp(out.data() + 24, "INAM", 4), 0);
  ASSERT_TRUE(ReadSf2File(ctx, nullptr, out.data(), length, &h, nullptr).ok());
  EXPECT_EQ(h.name, "Abc");
  // Missing arguments change nothing; a broken image is refused.
  ASSERT_TRUE(RenameSf2Bank(ctx, 1, nullptr, image.data(), size, out.data(), &length).ok());
  EXPECT_EQ(length, size);
  std::vector<std::uint8_t> broken = image;
  broken[0] = 'X';
  EXPECT_EQ(RenameSf2Bank(ctx, 1, "A", broken.data(), size, out.data(), &length).code, 798);
}

TEST_F(Files, RenameReplacesAnOddNameWithItsPadByte) {
  // "Piano" held in a sub-chunk of size 5, its zero byte as the pad byte.
  std::vector<std::uint8_t> image = sf2test::Image(ctx, SmallBank(ctx, "Piano"));
  ASSERT_EQ(std::memcmp(image.data() + 52, "INAM", 4), 0);
  // Only the declared size changes, from 6 to 5; the bytes stay, so the image is still well
  // formed. A rename must drop 8 + 5 + 1 bytes: leaving the pad byte behind would shift the
  // sub-chunks that follow, which the creation date below would show.
  PutLe32(image.data() + 56, 5);
  const auto size = static_cast<std::uint32_t>(image.size());
  for (const std::string name : {"Organ", "Bs", "A much longer bank name"}) {
    std::uint32_t length = 0;
    ASSERT_TRUE(RenameSf2Bank(ctx, 0, name.c_str(), image.data(), size, nullptr, &length).ok());
    std::vector<std::uint8_t> out(length);
    ASSERT_TRUE(RenameSf2Bank(ctx, 1, name.c_str(), image.data(), size, out.data(), &length).ok());
    Sf2Bank read;
    ResultRecord r = sf2test::ReadBack(ctx, out, read);
    ASSERT_TRUE(r.ok()) << name << ": " << r.text;
    EXPECT_EQ(read.header.name, name);
    EXPECT_EQ(read.header.creationDate, "May 1, 2024") << name << ": the sub-chunk after it";
    EXPECT_EQ(GetLe32(out.data() + 56) % 2, 0u) << name;
  }
}

TEST_F(Files, SampleReferencesUsageAndExtraction) {
  Sf2Bank bank = SmallBank(ctx);
  Sf2SampleRefList refs(1);
  int count = 0;
  // The list comes in with one entry and must come out with one for each of the four instrument
  // zones.
  ASSERT_TRUE(GetSortedSf2SampleRefs(ctx, &bank, 0, refs, nullptr, &count).ok());
  ASSERT_EQ(count, 4);
  EXPECT_EQ(refs[3].preset, -1) << "an instrument no preset uses";
  EXPECT_EQ(refs[3].running, 3);
  Sf2SampleRefList sorted;
  // Without a bank, the references gathered by the call above are sorted into a second list, so
  // that call has to come first.
  ASSERT_TRUE(GetSortedSf2SampleRefs(ctx, nullptr, 1, refs, &sorted, nullptr).ok());
  EXPECT_EQ(sorted.front().sample, 0);
  EXPECT_EQ(sorted.back().sample, 2);

  Sf2SampleZoneUsageList usage;
  ASSERT_TRUE(CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage).ok());
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_EQ(usage[1].looped, 1);
  EXPECT_EQ(usage[1].continuous, 0);
  // Both zones of the right sample count, and one looping zone is enough to mark it as looped.
  EXPECT_EQ(usage[1].zones, 2);
  EXPECT_EQ(usage[0].continuous, 1);
  EXPECT_EQ(CollectSf2SampleZoneUsage(ctx, nullptr, 0, -1, &usage).code, 2105);
  int flag = 0;
  ASSERT_TRUE(Sf2SampleHasLoopedZone(ctx, bank, bank.samples[2], &flag).ok());
  EXPECT_EQ(flag, 0);
  ASSERT_TRUE(Sf2BankHasLoopedZones(ctx, &bank, &flag).ok());
  EXPECT_EQ(flag, 1);

  // With 1 the partner is added, 1000 + 1200 points; with 0 only the sample's own 1200 count.
  EXPECT_EQ(GetSf2ExtractLength(1, bank.samples, bank.samples[1]), 2200);
  EXPECT_EQ(GetSf2ExtractLength(0, bank.samples, bank.samples[1]), 1200);
  Sf2SampleList chosen = bank.samples;
  Sf2SampleList listed;
  Sf2ExtractionListCounts counts;
  ASSERT_TRUE(PrepareSf2ExtractionListFromBank(ctx, bank, chosen, listed, &counts).ok());
  EXPECT_EQ(counts.listed, 2); // only one side of the pair stays, and the mono sample
  EXPECT_EQ(counts.droppedAsPartners, 1);
  EXPECT_EQ(TotalSf2ExtractLength(1, bank.samples, listed), 2200 + 300);
  // No sample has the number 40. The link is broken both in the chosen list and in the bank, so
  // the two agree that the partner is missing.
  chosen[1].link = 40;
  bank.samples[1].link = 40;
  ASSERT_TRUE(PrepareSf2ExtractionListFromBank(ctx, bank, chosen, listed, &counts).ok());
  EXPECT_EQ(counts.droppedForPartners, 1);
}

TEST_F(Files, ExtractionOfAWholeFile) {
  Sf2InfoHeader h;
  ASSERT_TRUE(LoadSf2File(ctx, Put("x.sf2", sf2test::Image(ctx, SmallBank(ctx))), h).ok());
  Sf2SampleRefList refs(1);
  Sf2SampleList samples;
  Sf2SampleZoneUsageList usage;
  Sf2ExtractionCounts counts;
  int refCount = 0;
  // The header from the load is enough here: it holds the file's location, and no bank is passed.
  // The expected count must match the three samples in the file, or the call fails with 2106, as
  // below.
  ResultRecord r = CollectSf2SamplesForExtraction(ctx, {.expected = 3}, h, nullptr, &usage, refs, &refCount, samples, &counts);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(counts.total, 3);
  EXPECT_EQ(counts.usable, 3);
  EXPECT_EQ(refCount, 4);
  EXPECT_EQ(
      CollectSf2SamplesForExtraction(ctx, {.expected = 4}, h, nullptr, &usage, refs, &refCount, samples, &counts).code,
      2106);
}

TEST_F(Files, ShortLoops) {
  BankBuilder b;
  // The loop runs from 10 to 30, just 20 points, in a sample of 100.
  const int s = b.Sample("S", 100, 10, 30);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, b.bank, 0).ok());
  int flag = 0;
  ASSERT_TRUE(Sf2SampleHasShortLoop(ctx, b.bank, b.bank.samples[0], &flag).ok());
  EXPECT_EQ(flag, 1);
  ASSERT_TRUE(Sf2PresetHasShortLoop(ctx, b.bank, 0, &flag).ok());
  EXPECT_EQ(flag, 1);
  // Generator 0 is the loop mode, as the zone lists it before the sample. The minimums are fitted
  // again after the edit, and the same 20-point loop no longer counts.
  b.bank.instrumentGenerators[0].amount = 0; // played unlooped
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, b.bank, 0).ok());
  ASSERT_TRUE(Sf2InstrumentHasShortLoop(ctx, b.bank, 0, &flag).ok());
  EXPECT_EQ(flag, 0);
}

// The usage of each sample however the bank numbers them: from 0, far
// apart, below 0, twice (the first entry of a number counts its zones), in
// another order, and with more samples counted than held (their entries
// numbered on after the highest and its count) or fewer.
TEST_F(Files, SampleZoneUsageFollowsTheSampleNumbers) {
  struct Case {
    std::vector<std::int32_t> numbers; // of the bank's three samples
    std::int32_t count;                // the header's sample count
    // Expected columns of the usage list, one element for each entry in list order.
    std::vector<std::int32_t> samples, zones, looped, continuous;
  };
  // In the second case no sample is numbered 2 any more, so the mono zone is counted nowhere. In
  // the fourth, both zones of sample 1 go to the first entry and the second gets 0. With a count
  // of 5 the two extra entries become 6 and 7 and have no zones; with a count of 2 the third
  // sample has no entry.
  const std::vector<Case> cases{
      {{0, 1, 2}, 3, {0, 1, 2}, {1, 2, 1}, {1, 1, 0}, {1, 0, 0}},
      {{0, 1, 9000000}, 3, {0, 1, 9000000}, {1, 2, 0}, {1, 1, 0}, {1, 0, 0}},
      {{-4, 1, 2}, 3, {-4, 1, 2}, {0, 2, 1}, {0, 1, 0}, {0, 0, 0}},
      {{1, 1, 2}, 3, {1, 1, 2}, {2, 0, 1}, {1, 0, 0}, {0, 0, 0}},
      {{2, 0, 1}, 3, {2, 0, 1}, {1, 1, 2}, {0, 1, 1}, {0, 1, 0}},
      {{0, 1, 2}, 5, {0, 1, 2, 6, 7}, {1, 2, 1, 0, 0}, {1, 1, 0, 0, 0}, {1, 0, 0, 0, 0}},
      {{0, 1, 2}, 2, {0, 1}, {1, 2}, {1, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "numbers " << c.numbers[0] << " " << c.numbers[1] << " " << c.numbers[2]
                                      << ", count " << c.count);
    Sf2Bank bank = SmallBank(ctx);
    // Only the samples are renumbered; the zones still refer to 0, 1 and 2. In the order 2, 0, 1
    // the first entry therefore gets the unlooped mono zone.
    for (std::size_t i = 0; i < c.numbers.size(); ++i) bank.samples[i].number = c.numbers[i];
    bank.header.sampleCount = c.count;
    Sf2SampleZoneUsageList usage;
    ASSERT_TRUE(CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage).ok());
    std::vector<std::int32_t> samples, zones, looped, continuous;
    for (const Sf2SampleZoneUsage& u : usage) {
      samples.push_back(u.sample);
      zones.push_back(u.zones);
      looped.push_back(u.looped);
      continuous.push_back(u.continuous);
    }
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(zones, c.zones);
    EXPECT_EQ(looped, c.looped);
    EXPECT_EQ(continuous, c.continuous);
  }
}

} // namespace
} // namespace qorv
