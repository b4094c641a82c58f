/*
 * Takes construction records through the whole file path: a record becomes a byte stream, the
 * stream is cut into 508-byte pieces, and these are packed into 512-byte blocks that end in a
 * check. Reading goes the other way and puts its verdict in header.version, where 1 means valid
 * and other values name the reason, while the call itself still returns ok. Files live on a
 * temporary drive T:, and several tests damage a stream or its blocks on purpose. Where the damage
 * is done decides which verdict is expected: a stream changed before packing gets matching checks,
 * a block changed afterwards does not.
 */
#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "internal/construction_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "internal/bank_fields.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"
#include "prefs/folder_prefs.h"

namespace qorv {
namespace {

class ConstructionFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process state is shared by all tests of the program, so it is reset before and after each
    // one and nothing carries over in either direction.
    ResetProcessStateForTest();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive->MakeHostFolder("work"));
  }
  void TearDown() override {
    // Released here and not left to the fixture's destructor, so the drive is gone before the
    // process state is reset.
    drive.reset();
    ResetProcessStateForTest();
  }

  // One preset with one voicegroup, one voice and one sample.
  std::unique_ptr<ConstructionRecord> OneOfEach() {
    // Holds the smallest record that has an entry of each kind. The values are chosen to be
    // recognisable after a round trip, such as the 400 milliseconds or the source number 7 beside
    // the number 0.
    auto record = NewConstructionRecord(ctx);
    record->header.targetSamplerType = kSamplerEmaxII;
    record->header.settings[5] = 0;
    record->header.times[2] = plat::SystemTime{2024, 5, 1, 3, 10, 20, 30, 400};
    record->bank = NewInternalBank(ctx);
    InternalBank& bank = *record->bank;
    bank.name = "MY BANK";
    bank.backupFlag = 3;
    InternalSample s = NewInternalSample(ctx);
    s.number = 0;
    s.name = "PIANO";
    s.status = kItemValid;
    s.channels = 2;
    s.length = 1000;
    s.sampleRate = 44100;
    s.loopOn = 1;
    s.wavPath = "T:\\wav\\PIANO_C3.WAV";
    bank.samples.push_back(s);
    InternalVoice v = NewInternalVoice(ctx);
    v.number = 0;
    v.name = "VOICE A";
    v.parameters[kVoiceSampleNumber] = 0;
    v.ownSample.wavPath = "T:\\wav\\OWN.WAV";
    bank.voices.push_back(v);
    PresetNode node;
    node.preset.emplace();
    node.preset->number = 0;
    node.preset->sourceNumber = 7;
    node.preset->name = "GRAND";
    // Every key points at voicegroup 0, the only one there is, so the key map has no dangling
    // entry.
    node.preset->keyMap.fill(0);
    InternalVoicegroup g;
    g.priVoice = 0;
    g.priSlot[1] = 60;
    node.preset->voicegroups.push_back(g);
    bank.presets.push_back(std::move(node));
    return record;
  }

  // Gives the bytes of a scrambled file without writing it. The checks come last because they
  // cover the packed bytes, not the stream.
  std::vector<std::uint8_t> FileOf(const ConstructionRecord& record) {
    std::vector<std::uint8_t> stream;
    std::uint32_t length = 0, file = 0;
    EXPECT_TRUE(BuildConstructionStream(ctx, record, &stream, &length, &file).ok());
    std::vector<std::uint8_t> blocks = PackConstructionBlocks(stream, file);
    WriteBlockChecks(blocks, file, 0);
    return blocks;
  }
  // A file written from a stream, with fresh checks.
  static std::vector<std::uint8_t> Blocks(const std::vector<std::uint8_t>& stream, std::uint32_t file, int plain) {
    std::vector<std::uint8_t> blocks(file, 0);
    if (plain == 1) {
      // Each block takes 508 stream bytes and leaves its last four for the check, so a file of
      // 3072 bytes needs a stream of at least 6 * 508 = 3048 bytes.
      for (std::size_t b = 0; b < file / 512; ++b)
        for (std::size_t i = 0; i < 508; ++i) blocks[b * 512 + i] = stream[b * 508 + i];
    } else {
      blocks = PackConstructionBlocks(stream, file);
    }
    WriteBlockChecks(blocks, file, plain);
    return blocks;
  }
  // Writes the bytes to the work folder and returns a location that points at them. Status 1 marks
  // it as available; with another status, such as 5, the reader does not open the file.
  LocationRecord Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(drive->WriteHostFile("work/" + name, std::string(bytes.begin(), bytes.end())));
    LocationRecord l = NewLocation(ctx);
    InitLocationForImageType(ctx, kImageTypeConstruction, &l);
    l.status = 1;
    l.name = name;
    l.fullPath = drive->Win("work\\" + name);
    return l;
  }
  // Returns the verdict, not the result: a damaged file must still give an ok result, so a failure
  // there is reported separately. The same file name is overwritten by each call.
  std::int32_t StatusOf(const std::vector<std::uint8_t>& bytes, bool whole = true) {
    auto record = NewConstructionRecord(ctx);
    const LocationRecord l = Put("X.QORV", bytes);
    const ResultRecord r = whole ? ReadConstructionFile(ctx, l, record.get())
                                 : ReadConstructionFileHeader(ctx, l, record.get(), nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    return record->header.version;
  }

  CallContext ctx{.services = &ProgramServices()};
  std::unique_ptr<plat::testing::TempDrive> drive;
};

TEST_F(ConstructionFileTest, StreamAndFileLengths) {
  EXPECT_EQ(GetConstructionStreamLength(0, 0, 0, 0), 848u);
  // 848 bytes need two pieces of 508, hence two blocks of 512. In the same way 2975 bytes need six
  // blocks, or 3072 bytes.
  EXPECT_EQ(GetConstructionFileLength(848), 1024u);
  EXPECT_EQ(GetConstructionStreamLength(1, 1, 1, 1), 2975u);
  EXPECT_EQ(GetConstructionFileLength(2975), 3072u);
  // 1016 is exactly 2 * 508 and still fits two blocks; one byte more opens a third.
  EXPECT_EQ(GetConstructionFileLength(1016), 1024u);
  EXPECT_EQ(GetConstructionFileLength(1017), 1536u);
  auto empty = NewConstructionRecord(ctx);
  empty->bank = NewInternalBank(ctx);
  EXPECT_EQ(FileOf(*empty).size(), 1024u);
  EXPECT_EQ(FileOf(*OneOfEach()).size(), 3072u);
}

TEST_F(ConstructionFileTest, ReservedBytesKeepTheFillPattern) {
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *OneOfEach(), &stream, &length, &file).ok());
  ASSERT_EQ(length, 2975u);
  // The pattern depends on the position in the stream and falls from 255 to 128 before it starts
  // again, so byte 29 holds 226 and byte 128 holds 255.
  auto fill = [](std::size_t i) { return static_cast<std::uint8_t>(255 - (i % 128)); };
  EXPECT_EQ(stream[28], 17);
  for (std::size_t i = 29; i < 40; ++i) EXPECT_EQ(stream[i], fill(i)) << i;
  for (std::size_t i = 714 + 114; i < 848; ++i) EXPECT_EQ(stream[i], fill(i)) << i;
  // The first preset record starts at 848, right behind the header, so these are bytes 365 to 376
  // of that record.
  for (std::size_t i = 848 + 365; i < 848 + 377; ++i) EXPECT_EQ(stream[i], fill(i)) << i;
  // Padding behind the last record shows the pattern as well, not zeros.
  for (std::size_t i = length; i < stream.size(); ++i) EXPECT_EQ(stream[i], fill(i)) << i;
}

TEST_F(ConstructionFileTest, TheHeadBlocksStandAlone) {
  // The step of 97 shares no factor with 508, so the lengths end at many different places within a
  // block.
  for (std::uint32_t length = 848; length <= 20000; length += 97) {
    const std::uint32_t file = static_cast<std::uint32_t>(GetConstructionFileLength(length));
    std::vector<std::uint8_t> stream(file);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7 + length);
    // In the plain form byte 28 is 17. The scrambled form has to show another value there,
    // whatever the length, or the two could not be told apart by this byte.
    stream[28] = 17;
    const std::vector<std::uint8_t> blocks = PackConstructionBlocks(stream, file);
    ASSERT_EQ(blocks.size(), file);
    EXPECT_NE(blocks[28], 17) << length;
    const std::vector<std::uint8_t> head(blocks.begin(), blocks.begin() + 1024);
    // Two blocks are enough to get the first 1016 stream bytes, which cover the 848-byte header.
    // The length of the whole file must be passed even so, not the length of the part.
    const std::vector<std::uint8_t> front = UnpackConstructionBlocks(head, file, 0);
    ASSERT_EQ(front.size(), 1016u);
    EXPECT_TRUE(std::equal(front.begin(), front.end(), stream.begin())) << length;
    const std::vector<std::uint8_t> whole = UnpackConstructionBlocks(blocks, file, 0);
    // The division comes first: whole blocks times 508, which is the padded stream and not the
    // length of its records.
    ASSERT_EQ(whole.size(), file / 512 * 508);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), stream.begin())) << length;
  }
}

TEST_F(ConstructionFileTest, WrittenFileReadsBackAsItWas) {
  auto record = OneOfEach();
  record->header.filePath = drive->Win("work\\OLDNAME.QORV");
  record->header.fileName = "OLDNAME.QORV";
  ASSERT_TRUE(WriteConstructionFile(ctx, 0, record.get()).ok());
  // OneOfEach set only times[2] to 2024, so this year came into times[3] during the write, and
  // into the caller's record, not just the file.
  EXPECT_EQ(record->header.times[3].wYear, 2024);
  LocationRecord l = NewLocation(ctx);
  InitLocationForImageType(ctx, kImageTypeConstruction, &l);
  l.status = 1;
  l.name = "OLDNAME.QORV";
  l.fullPath = drive->Win("work\\OLDNAME.QORV");
  auto read = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, l, read.get()).ok());
  ASSERT_EQ(read->header.version, 1);
  EXPECT_EQ(read->header.targetSamplerType, kSamplerEmaxII);
  EXPECT_EQ(read->header.settings, record->header.settings);
  EXPECT_EQ(read->header.times[2].wMilliseconds, 400);
  EXPECT_EQ(read->header.times[3].wSecond, read->header.times[2].wSecond);
  EXPECT_EQ(read->header.fileName, l.name);
  EXPECT_EQ(read->header.filePath, l.fullPath);
  ASSERT_TRUE(read->bank);
  EXPECT_EQ(read->bank->name, "MY BANK");
  // The source name was never set; reading fills it from the bank's stored name.
  EXPECT_EQ(read->bank->sourceName, "MY BANK");
  EXPECT_EQ(read->bank->backupFlag, 3);
  ASSERT_EQ(read->bank->presets.size(), 1u);
  const InternalPreset& p = *read->bank->presets[0].preset;
  EXPECT_EQ(p.name, "GRAND");
  EXPECT_EQ(p.sourceNumber, 7);
  EXPECT_EQ(p.keyMap, record->bank->presets[0].preset->keyMap);
  ASSERT_EQ(p.voicegroups.size(), 1u);
  EXPECT_EQ(p.voicegroups[0].priSlot[1], 60);
  ASSERT_EQ(read->bank->voices.size(), 1u);
  EXPECT_EQ(read->bank->voices[0].name, "VOICE A");
  // Only wavPath was set before the write. Reading also puts the stored path into secondPath, here
  // for the voice's own sample and below for the bank's sample.
  EXPECT_EQ(read->bank->voices[0].ownSample.secondPath, "T:\\wav\\OWN.WAV");
  ASSERT_EQ(read->bank->samples.size(), 1u);
  const InternalSample& s = read->bank->samples[0];
  EXPECT_EQ(s.wavPath, "T:\\wav\\PIANO_C3.WAV");
  EXPECT_EQ(s.secondPath, s.wavPath);
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_EQ(s.loopOn, 1);
  EXPECT_EQ(s.channels, 2);
}

TEST_F(ConstructionFileTest, PlainFormReads) {
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *OneOfEach(), &stream, &length, &file).ok());
  const std::vector<std::uint8_t> plain = Blocks(stream, file, 1);
  ASSERT_EQ(plain[28], 17);
  ByteReader in(plain);
  // The check of a plain block is the simple sum of its 508 bytes, stored little-endian behind
  // them. At most it is 508 * 255 = 129540, so 32 bits cannot overflow.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 508; ++i) sum += plain[i];
  ASSERT_EQ(in.GetLe32(508), sum);
  auto record = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, Put("PLAIN.QORV", plain), record.get()).ok());
  EXPECT_EQ(record->header.version, 1);
  ASSERT_EQ(record->bank->samples.size(), 1u);
  EXPECT_EQ(record->bank->samples[0].name, "PIANO");
}

// A voice of a SoundFont zone of one pitch stays one through a file, and a
// voice of an Emulator I sound one of that sound with its natural release,
// so that a bank converted from it fits its keys as before; a file of an
// older writer, whose reserved bytes hold the fill pattern, reads as voices
// that follow their keys, of no Emulator I sound.
TEST_F(ConstructionFileTest, AVoiceOfOnePitchKeepsItsMark) {
  // Falls back to an empty voice if the bank does not hold exactly one. Its fields could look like
  // valid defaults, which is why callers also compare the name.
  const auto voiceRead = [&](const std::vector<std::uint8_t>& bytes, const std::string& name) {
    auto record = NewConstructionRecord(ctx);
    EXPECT_TRUE(ReadConstructionFile(ctx, Put(name, bytes), record.get()).ok());
    EXPECT_EQ(record->header.version, 1) << name;
    return record->bank && record->bank->voices.size() == 1 ? record->bank->voices[0] : InternalVoice{};
  };
  for (const int fixed : {0, 1}) {
    for (const int release : {-1, 0, 1}) {
      auto record = OneOfEach();
      record->bank->voices[0].keyFixedPitch = fixed;
      record->bank->voices[0].naturalRelease = release;
      // The release is shifted by one to keep a minus sign out of the file name: fixed 1 with
      // release -1 becomes FIXED10.QORV.
      const InternalVoice read = voiceRead(FileOf(*record), Format("FIXED%d%d.QORV", fixed, release + 1));
      EXPECT_EQ(read.keyFixedPitch, fixed);
      EXPECT_EQ(read.naturalRelease, release) << "fixed " << fixed;
      EXPECT_EQ(read.name, "VOICE A");
    }
  }
  auto record = OneOfEach();
  // The mark is set first, so that reading 0 later shows the pattern being recognised and not just
  // a default that was there all along.
  record->bank->voices[0].keyFixedPitch = 1;
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *record, &stream, &length, &file).ok());
  // The voice record follows the header, the preset and its voicegroup.
  const std::size_t voice = 848 + 733 + 153;
  // Overwrites 48 bytes of the voice record, 333 to 380. The pattern is computed from the position
  // in the stream, not in the record, as the writer does it.
  for (std::size_t i = voice + 333; i < voice + 381; ++i) stream[i] = static_cast<std::uint8_t>(255 - (i % 128));
  const InternalVoice older = voiceRead(Blocks(stream, file, 0), "OLDER.QORV");
  EXPECT_EQ(older.keyFixedPitch, 0);
  EXPECT_EQ(older.naturalRelease, -1);
  EXPECT_EQ(older.name, "VOICE A");
  // The sample reference lies outside the overwritten bytes and must survive.
  EXPECT_EQ(VoiceSample(older), 0);
}

TEST_F(ConstructionFileTest, VerdictsOnDamagedFiles) {
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *OneOfEach(), &stream, &length, &file).ok());
  const std::vector<std::uint8_t> good = Blocks(stream, file, 0);
  EXPECT_EQ(StatusOf(good), 1);
  // Cut to three blocks of the plain form (whose checks do not name the
  // length): the stored length still says six.
  const std::vector<std::uint8_t> plain = Blocks(stream, file, 1);
  EXPECT_EQ(StatusOf(std::vector<std::uint8_t>(plain.begin(), plain.begin() + 1536)), 904);
  std::vector<std::uint8_t> changed = stream;
  // Bytes 20 to 23 hold the file length. 2048 contradicts the 3072 that one of each needs.
  ByteWriter(changed).PutLe32(20, 2048);
  const std::vector<std::uint8_t> wrongLength = Blocks(changed, file, 1);
  // This file has two faults, a stored length that does not fit its records and a size of 1536
  // that does not fit the stored length. 903 shows that the first is reported ahead of 904.
  EXPECT_EQ(StatusOf(std::vector<std::uint8_t>(wrongLength.begin(), wrongLength.begin() + 1536)), 903);
  EXPECT_EQ(StatusOf(Blocks(changed, file, 0)), 903);
  // Scrambled blocks name the file's length: a cut file fails their check.
  EXPECT_EQ(StatusOf(std::vector<std::uint8_t>(good.begin(), good.begin() + 1536)), 901);
  changed = stream;
  ByteWriter(changed).PutLe32(24, 1);
  EXPECT_EQ(StatusOf(Blocks(changed, file, 0)), 902);
  changed = stream;
  ByteWriter(changed).PutLe32(0, 0xFFFFFFFFu);
  EXPECT_EQ(StatusOf(Blocks(changed, file, 0)), 903);
  std::vector<std::uint8_t> flipped = good;
  // Byte 100 lies in the first block, which is needed for the header, so the verdict is 901 and
  // not the 910 of a later block.
  flipped[100] ^= 0x40;
  EXPECT_EQ(StatusOf(flipped), 901);
  flipped = good;
  // This is byte 2058, in the fifth block. Reading the header alone does not reach it, so only the
  // full read notices the damage.
  flipped[4 * 512 + 10] ^= 0x01;
  EXPECT_EQ(StatusOf(flipped, false), 1); // the header alone is fine
  EXPECT_EQ(StatusOf(flipped), 910);
  // Neither size holds the two blocks the header needs: 1000 bytes is not a whole number of
  // blocks, and 512 is just one.
  EXPECT_EQ(StatusOf(std::vector<std::uint8_t>(1000, 0)), 900);
  EXPECT_EQ(StatusOf(std::vector<std::uint8_t>(512, 0)), 900);
}

TEST_F(ConstructionFileTest, RecordsPastTheStreamAreRefused) {
  auto record = NewConstructionRecord(ctx);
  record->bank = NewInternalBank(ctx);
  PresetNode node;
  node.preset.emplace();
  node.preset->name = std::string(40, 'N');
  record->bank->presets.push_back(std::move(node));
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *record, &stream, &length, &file).ok());
  // A name field without a zero is cut to the preset's field.
  for (std::size_t i = 0; i < 65; ++i) stream[848 + 8 + i] = 'A';
  auto read = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, Put("LONG.QORV", Blocks(stream, file, 0)), read.get()).ok());
  ASSERT_EQ(read->header.version, 1);
  EXPECT_EQ(read->bank->presets[0].preset->name, std::string(kPresetNameMax, 'A'));
  // The last four bytes of the 733-byte preset record now ask for five entries, though the stream
  // was built without a voicegroup.
  ByteWriter(stream).PutLe32(848 + 729, 5);
  auto past = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, Put("PAST.QORV", Blocks(stream, file, 0)), past.get()).ok());
  EXPECT_EQ(past->header.version, kConstructionFileBadRecords);
  // A preset that cannot be read in full is not kept in part: the bank exists but stays without
  // presets.
  EXPECT_TRUE(past->bank->presets.empty());
}

TEST_F(ConstructionFileTest, UnavailableLocationsAreNotRead) {
  LocationRecord l = NewLocation(ctx);
  l.status = 5;
  l.fullPath = drive->Win("work\\MISSING.QORV");
  auto record = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, l, record.get()).ok());
  // The location's own status is handed on as the verdict, and no bank is created.
  EXPECT_EQ(record->header.version, 5);
  EXPECT_FALSE(record->bank);
}

TEST_F(ConstructionFileTest, FailedWriteKeepsTheOldFile) {
  auto record = OneOfEach();
  record->header.filePath = drive->Win("work\\KEEP.QORV");
  ASSERT_TRUE(WriteConstructionFile(ctx, 0, record.get()).ok());
  const std::string before = drive->ReadHostFile("work/KEEP.QORV");
  // The bank differs from the saved one, so an overwrite by the failing call would show in the
  // bytes.
  record->bank->name = "CHANGED";
  // The first write on T: fails as if the disk were full.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "T:", 1, plat::ERROR_DISK_FULL);
  EXPECT_FALSE(WriteConstructionFile(ctx, 0, record.get()).ok());
  // Faults stay armed until they are reset, so this comes before the file is read again.
  plat::testing::ResetFaults();
  EXPECT_EQ(drive->ReadHostFile("work/KEEP.QORV"), before);
}

TEST_F(ConstructionFileTest, DetailsOfAListAndKeepingTheValidOnes) {
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  ASSERT_TRUE(BuildConstructionStream(ctx, *OneOfEach(), &stream, &length, &file).ok());
  LocationList locations{Put("A.QORV", std::vector<std::uint8_t>(512, 0)), Put("B.QORV", Blocks(stream, file, 0))};
  ConstructionRecordList nodes;
  ASSERT_TRUE(LoadConstructionFileDetails(ctx, locations, &nodes, {.progressShare = 1000}).ok());
  // A damaged file gets a node too, so node i still belongs to location i.
  // KeepValidConstructionFiles is given both lists together.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->header.version, 900);
  EXPECT_EQ(nodes[1]->header.version, 1);
  ASSERT_TRUE(nodes[1]->bank);
  EXPECT_TRUE(nodes[1]->bank->presets.empty()); // the header only
  int count = -1;
  KeepValidConstructionFiles(ctx, locations, nodes, &count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].name, "B.QORV");
  LocationList bad{Put("C.QORV", std::vector<std::uint8_t>(10, 0))};
  ConstructionRecordList none;
  ASSERT_TRUE(LoadConstructionFileDetails(ctx, bad, &none, {.progressShare = 1000}).ok());
  KeepValidConstructionFiles(ctx, bad, none, &count);
  EXPECT_EQ(count, 0);
  // If no file is valid, both lists stay as they were. The count of 0 is what tells the caller,
  // not the list size.
  EXPECT_EQ(bad.size(), 1u);
  EXPECT_EQ(none.size(), 1u);
}

// Records how far each progress step was moved.
struct ReachedSteps : ProgressSink {
  std::vector<double> reached;
  void BeginStep(CallContext&, int, int, double, int) override {}
  // Only the amount is kept; the other overrides do nothing, since the base class calls for them.
  void Advance(CallContext&, int, int, int, double amount) override { reached.push_back(amount); }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

TEST_F(ConstructionFileTest, DetailsMoveTheBarToTheFilesDone) {
  LocationList locations{Put("A.QORV", std::vector<std::uint8_t>(512, 0)), Put("B.QORV", std::vector<std::uint8_t>(512, 0)),
                         Put("C.QORV", std::vector<std::uint8_t>(512, 0))};
  ReachedSteps sink;
  ctx.progress = &sink;
  ConstructionRecordList nodes;
  ASSERT_TRUE(LoadConstructionFileDetails(ctx, locations, &nodes, {.progressOn = 1, .progressShare = 1000}).ok());
  // The sink is a local object and ctx belongs to the fixture, so the pointer is cleared before
  // the sink goes away.
  ctx.progress = nullptr;
  // The amounts are totals and not increments, and files that turn out invalid count as done.
  EXPECT_EQ(sink.reached, (std::vector<double>{1, 2, 3}));
}

} // namespace
} // namespace qorv
