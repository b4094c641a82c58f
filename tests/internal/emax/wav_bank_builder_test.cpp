/*
 * Hands lists of WAV records to the bank builder and checks which file each key of the new bank
 * plays, or that a request is refused before anything is added. Most tests make up the records
 * without files on disk; the format test writes real files and reads them first. A bank for the
 * Emax II needs the settings of the construction header, so those tests ask for them separately
 * and settle for the matching error code when they are not available.
 */
#include "app/program_wiring.h"
#include "internal/emax/wav_bank_builder.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "internal/construction_history.h"
#include "internal/preset_operations.h"
#include "platform/testing/temp_drive.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

// The records describe 16-bit mono files with 200 bytes of sound, which is 100 frames. The data
// end is the last byte itself, hence the -1: 44 to 243.
WavRecordList SmallWavFiles(int n) {
  WavRecordList list;
  for (int i = 0; i < n; ++i) {
    WavFileRecord w;
    w.id = i;
    w.name = Format("F%d.WAV", i + 1);
    w.path = Format("C:\\W\\F%d.WAV", i + 1);
    w.status = 3;
    w.channels = 1;
    w.bitsPerSample = 16;
    w.sampleRate = 44100;
    w.dataStart = 44;
    w.dataEnd = 44 + 200 - 1;
    list.push_back(w);
  }
  return list;
}

// Mode 0 spreads the files over new presets, one key each; mode 1 puts a single file across the
// keyboard of the current preset.
WavBankRequest For(SamplerType type, int mode = 0) {
  WavBankRequest r;
  r.targetSamplerType = type;
  r.sampleRate = 44100;
  r.stereoHandling = 1;
  r.bankName = "WAVS";
  r.mode = mode;
  return r;
}

// The construction header's settings are set up by a service of its own;
// while that answers "not available", so does the bank built on it.
bool SettingsAvailable(CallContext& ctx, SamplerType type, ResultRecord* why) {
  // Makes the same kind of header the builder depends on and looks at that one code alone. Any
  // other error still counts as available, so the test goes on and reports it.
  ConstructionFileHeader header;
  *why = InitConstructionFileHeader(ctx, 1, 0, type, &header);
  return why->code != 4991;
}

std::string WavOnKey(CallContext& ctx, const InternalBank& bank, int preset, int key) {
  KeyLayerItems items;
  // A failed lookup and a key without a sample both give an empty string, so a silent key can be
  // compared like any other.
  if (!GetKeyLayerItems(ctx, bank, preset, 0, key, &items).ok() || items.sampleFound != 1) return "";
  return items.sample.secondPath;
}

TEST(WavBankBuilder, OneKeyPerFileFromKey15OnePresetPerKeyboardFull) {
  CallContext ctx{.services = &ProgramServices()};
  const WavRecordList files = SmallWavFiles(100);
  InternalBank bank;
  ResultRecord report, why;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), files, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    EXPECT_TRUE(bank.presets.empty());
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok()) << report.text;
  ASSERT_EQ(bank.presets.size(), 2U);
  EXPECT_EQ(bank.name, "WAVS");
  for (int f = 0; f < 100; ++f) {
    // Sixty-one keys make a keyboard full. File 60 lands on key 75 of preset 0, file 61 on key 15
    // of preset 1, and the last, file 99, on key 15 + 38 = 53. That is why key 54 of preset 1 is
    // checked to be silent, as is key 14 below the first.
    const int preset = f / 61, key = 15 + f % 61;
    EXPECT_EQ(WavOnKey(ctx, bank, preset, key), files[static_cast<std::size_t>(f)].path) << f;
  }
  EXPECT_EQ(WavOnKey(ctx, bank, 1, 54), "");
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 14), "");
  EXPECT_EQ(bank.samples.size(), 100U);
}

TEST(WavBankBuilder, MoreFilesThanTheTargetHoldsAreRefused) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report;
  // One file over the limit. The refusal is expected whether or not the construction settings are
  // available, so the count has to be checked before the header is made.
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxI), SmallWavFiles(6101), &report);
  EXPECT_EQ(r.code, 1872);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find(" is 6100, while 6101 "), std::string::npos) << r.text;
  EXPECT_TRUE(bank.presets.empty());
}

TEST(WavBankBuilder, OneFileForTheCurrentPresetSpansTheKeyboardFromKey15) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report, why;
  // This mode takes exactly one file, so two are refused. The same bank is used again below and
  // must then have one preset, which means the refused call may leave nothing behind.
  EXPECT_EQ(AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII, 1), SmallWavFiles(2), &report).code, 1873);
  const WavRecordList one = SmallWavFiles(1);
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII, 1), one, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(bank.presets.size(), 1U);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 15), one[0].path);
  // Key 87 plays the same file as key 15, so the one file fills the range instead of sitting on a
  // single key.
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 87), one[0].path);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 14), "");
}

TEST(WavBankBuilder, NoFilesGiveAnEmptyValidatedBank) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report, why;
  // An empty list is not an error: the result and the report are both good, and the bank simply
  // has no presets and no samples.
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), {}, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(bank.presets.empty());
  EXPECT_TRUE(bank.samples.empty());
}

TEST(WavBankBuilder, AnSp12TargetTakesTheFilesOnItsKeys) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report;
  // This target has no way out for missing settings: the build must succeed whatever the settings
  // service answers.
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerSp12), SmallWavFiles(3), &report);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok()) << report.text;
  EXPECT_FALSE(bank.presets.empty());
}


// A WAV file of 120 frames of one channel in the format given, byte by byte;
// an extensible format chunk (tag 0xFFFE) names PCM as its sub-format.
std::string WavOfFormat(std::uint16_t tag, std::uint16_t bits) {
  // Bytes are appended low byte first, as RIFF wants them, whatever the byte order of the machine.
  std::string b;
  const auto le16 = [&b](std::uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto le32 = [&](std::uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  // The extensible chunk adds 24 bytes to the plain 16: three fields of 2, 4 and 2 bytes after the
  // 2-byte extension size, and 14 more. Any change to the fields below must keep this sum.
  const std::uint32_t fmtSize = tag == 0xFFFE ? 40 : 16;
  const std::uint32_t data = 120u * (bits / 8u);
  b += "RIFF";
  // The RIFF size leaves out its own 8-byte header. For 16-bit sound the data is 240 bytes, so the
  // field says 4 + 8 + 16 + 8 + 240 = 276 and the file is 284 bytes long.
  le32(4 + 8 + fmtSize + 8 + data);
  b += "WAVEfmt ";
  le32(fmtSize);
  le16(tag);
  le16(1);
  le32(44100);
  le32(44100u * (bits / 8u));
  le16(bits / 8u);
  le16(bits);
  if (tag == 0xFFFE) {
    le16(22);
    le16(bits);
    le32(4);
    le16(1); // PCM
    // The length is given because the string has zero bytes in it, and without it the append would
    // stop at the first.
    b.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  b += "data";
  le32(data);
  for (std::uint32_t i = 0; i < data; ++i) b += static_cast<char>((i * 29) & 0xFF);
  return b;
}

struct OtherFormatCase {
  const char* name;
  std::uint16_t tag;
  std::uint16_t bits;
  const char* reason;
};

// Files that are not 16-bit PCM are refused before a bank is built from
// them, each with its name and the reason the WAV lists give.
TEST(WavBankBuilder, FilesThatAreNot16BitPcmAreRefusedWithTheirNameAndReason) {
  CallContext ctx{.services = &ProgramServices()};
  plat::testing::TempDrive drive('W');
  const OtherFormatCase cases[] = {
      {"EIGHT.WAV", 1, 8, "This is not a 16-bit sound file (resolution is 8 bits)."},
      {"TWENTY4.WAV", 1, 24, "This is not a 16-bit sound file (resolution is 24 bits)."},
      {"THIRTY2.WAV", 1, 32, "This is not a 16-bit sound file (resolution is 32 bits)."},
      {"FLOAT.WAV", 3, 32, "This is not raw PCM sound file (it has been encoded)."},
      {"WIDE24.WAV", 0xFFFE, 24, "This is not raw PCM sound file (it has been encoded)."},
  };
  // A file that passes goes first in each list, so a refusal has to come from the second one, and
  // the builder must look beyond the first file.
  ASSERT_TRUE(drive.WriteHostFile("GOOD.WAV", WavOfFormat(1, 16)));
  WavFileRecord good;
  good.name = "GOOD.WAV";
  good.path = drive.Win("GOOD.WAV");
  ASSERT_TRUE(ReadWavFile(ctx, 0, good).ok());
  ASSERT_EQ(good.status, kWavValid);
  for (const OtherFormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(drive.WriteHostFile(c.name, WavOfFormat(c.tag, c.bits)));
    WavFileRecord w;
    w.id = 1;
    w.name = c.name;
    w.path = drive.Win(c.name);
    // Reading succeeds even for a format that cannot be used; the verdict is in the status of the
    // record, not in the result.
    ASSERT_TRUE(ReadWavFile(ctx, 0, w).ok());
    // As the conversion of selected files hands them on, and as read.
    for (const std::int8_t status : {w.status, kWavSelected}) {
      // Each file is tried with the status the reader gave it and again as selected. The second
      // run shows that marking a file as selected does not get it past the check, because the
      // resolution in the record still gives it away.
      WavFileRecord given = w;
      given.status = status;
      if (status == kWavSelected && c.tag != 1) continue; // the read stopped before the resolution
      const WavRecordList files{good, given};
      InternalBank bank;
      ResultRecord report;
      const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), files, &report);
      EXPECT_EQ(r.code, 4926);
      EXPECT_EQ(r.severity, 'E');
      EXPECT_NE(r.text.find(c.name), std::string::npos) << r.text;
      EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
      // The valid first file must not have been added either: the whole list is checked before the
      // bank is touched.
      EXPECT_TRUE(bank.presets.empty());
      EXPECT_TRUE(bank.samples.empty());
    }
  }
  // The 16-bit file alone goes on to its key.
  InternalBank bank;
  ResultRecord report, why;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), {good}, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) return;
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(bank.samples.size(), 1U);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 15), good.path);
}

} // namespace
} // namespace qorv
