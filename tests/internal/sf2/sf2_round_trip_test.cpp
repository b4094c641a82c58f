/*
 * Checks that an Emax II bank written out as a SoundFont 2 file and translated back keeps its
 * preset, key map, loops, tuning and sample points. The fixture builds that bank, sends it through
 * the internal bank into a file on the test drive and parses the bytes again; the tests then
 * translate the parsed bank back and compare it with the first internal bank. Other tests feed
 * hand-built banks straight to the return translation, for its refusals and for a bank without
 * presets. Temporary WAV files are shared state, so tests compare the number of names in Temp
 * before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "catalogue/sampler_type_names.h"
#include "internal/emax/emax_fixture.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_sample_sounds.h"
#include "internal/sf2/sf2_to_internal.h"
#include "platform/testing/faults.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/sf2/sf2_writer.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

// Returns the 16-bit points after the first "data" tag in a WAV file's bytes. The tag's four bytes
// are followed by a 32-bit byte count, then the points, so a count of 200 gives 100 points.
// Without a tag, or without room for the count, the result is empty.
std::vector<std::int16_t> Points(const std::string& file) {
  std::vector<std::int16_t> out;
  const std::size_t at = file.find("data");
  if (at == std::string::npos || at + 8 > file.size()) return out;
  std::uint32_t size = 0;
  std::memcpy(&size, file.data() + at + 4, 4);
  // The file size bounds the loop as well as the stated count, so a file cut short gives just the
  // whole points it holds.
  for (std::size_t i = at + 8; i + 1 < file.size() && i < at + 8 + size; i += 2) {
    std::int16_t v = 0;
    std::memcpy(&v, file.data() + i, 2);
    out.push_back(v);
  }
  return out;
}

class Sf2RoundTrip : public EmaxBankTest {
protected:
  // Turns a path on the test drive into the name ReadHostFile takes. The 8 characters dropped are
  // the prefix P:\QORV\, so P:\QORV\Temp\a.wav becomes QORV/Temp/a.wav. A path shorter than 8
  // characters makes substr throw.
  std::string Host(const std::string& path) {
    std::string host = "QORV/" + path.substr(8);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
  }
  void DeleteAll(const WavRecordList& list) {
    for (const WavFileRecord& w : list)
      if (!w.path.empty()) (void)DeleteTemporaryFile(ctx, w.path);
  }
  // An Emax II bank through the internal bank into a SoundFont 2 file, read
  // back as the model a loaded file gives.
  void MakeSoundFont(InternalBank& internal, WavRecordList& bankWavs, Sf2Bank& read, bool firstVoiceMono = false) {
    // The ASSERT macros below leave only this helper when they fail, so a caller has to check
    // HasFailure() before it uses the banks.
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    AddSample(bank, 1, 100, 900);
    BankSample& looped = AddSample(bank, 2, 2000, 3000);
    looped.sustainLoop = 1;
    looped.loopStart = 100;
    looped.loopLength = 600;
    BankPreset& p = AddPreset(bank, 0, "GRAND");
    AddVoice(p, 0, 1);
    AddVoice(p, 1, 2);
    // Groups count keys from 0, which is MIDI key 21: 0 to 39 are keys 21 to 60, and 40 to 87 are
    // keys 61 to 108.
    AddGroup(p, 0, 0, 39, 0);
    AddGroup(p, 1, 40, 87, 1);
    (void)InitBankHeader(ctx, 0, &internal);
    bankWavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    ASSERT_TRUE(TranslateEmaxToInternal(ctx, bank, bank.locations[0], 0, &internal, bankWavs, &count, {}).ok());
    // The flag has to be set between the two translations, since the SoundFont is made from this
    // internal bank.
    if (firstVoiceMono) internal.voices[0].parameters[52] = 1;
    TargetNamingRecord naming{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
    naming.baseName = "GRAND";
    naming.folder = Win("Images\\");
    Sf2Bank sf2 = NewSf2Bank(ctx);
    ASSERT_TRUE(TranslateEmuBankToSf2(ctx, kSamplerEmulatorIII, internal, naming, sf2, bankWavs, {}).ok());
    ASSERT_TRUE(WriteSf2BankFile(ctx, internal, sf2, bankWavs, {}).ok());
    const std::string file = drive_->ReadHostFile("QORV/Images/" + sf2.header.location.name);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(sf2test::ReadBack(ctx, std::vector<std::uint8_t>(file.begin(), file.end()), read).ok());
    // ReadBack gets bare bytes, so the location is carried over from the written bank for the
    // tests to pass on as the source.
    read.header.location = sf2.header.location;
  }
};

TEST_F(Sf2RoundTrip, AnInternalBankComesBackWithItsKeysLoopsAndPoints) {
  InternalBank original;
  WavRecordList originalWavs;
  Sf2Bank read;
  MakeSoundFont(original, originalWavs, read);
  ASSERT_FALSE(HasFailure());
  // Counted after MakeSoundFont, so that files it left in Temp belong to the baseline.
  const std::size_t tempBefore = Names("Temp").size();

  InternalBank back;
  (void)InitBankHeader(ctx, 0, &back);
  WavRecordList wavs = {NewWavRecord(ctx)};
  // Starts at -1 so that a count the translation never set can't pass for a real one.
  int files = -1;
  const ResultRecord r =
      TranslateSf2ToEmuBank(ctx, read, read.header.location, 0, back, wavs, &files, 0, {.progressShare = 100});
  ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
  ASSERT_EQ(back.presets.size(), 1u);
  const InternalPreset& preset = *back.presets[0].preset;
  EXPECT_EQ(preset.status, kItemValid);
  EXPECT_EQ(preset.name, "GRAND");
  // Keys 21..60 play one voicegroup, 61..108 another, each with one voice.
  ASSERT_EQ(preset.voicegroups.size(), 2u);
  for (int k = 0; k < 88; ++k) EXPECT_EQ(preset.keyMap[static_cast<std::size_t>(k)], k < 40 ? 0 : 1) << k;
  ASSERT_EQ(back.voices.size(), 2u);
  // A voicegroup names its voice by number, not by its position in the list.
  EXPECT_EQ(preset.voicegroups[0].priVoice, back.voices[0].number);
  EXPECT_EQ(preset.voicegroups[1].priVoice, back.voices[1].number);
  EXPECT_EQ(preset.voicegroups[0].secVoice, -1);
  ASSERT_EQ(back.samples.size(), 2u);
  ASSERT_EQ(files, 2);
  for (std::size_t k = 0; k < 2; ++k) {
    const InternalSample& before = original.samples[k];
    const InternalVoice& voice = back.voices[k];
    EXPECT_EQ(voice.status, kItemValid) << k;
    EXPECT_EQ(voice.parameters[kVoiceSampleNumber], back.samples[k].number);
    // The voice's own settings: the zone's offsets take the padding off again.
    EXPECT_EQ(voice.ownSample.length, before.length) << k;
    EXPECT_EQ(voice.ownSample.loopOn, before.loopOn) << k;
    // Loop bounds are compared only where the source sample loops.
    if (before.loopOn == 1) {
      EXPECT_EQ(voice.ownSample.loopStart, before.loopStart);
      EXPECT_EQ(voice.ownSample.loopLength, before.loopLength);
    }
    const std::vector<std::int16_t> was = Points(drive_->ReadHostFile(Host(before.wavPath)));
    const std::vector<std::int16_t> now = Points(drive_->ReadHostFile(Host(wavs[k].path)));
    // The file may hold more points than the voice plays, so this asks for at least start plus
    // length, which also keeps the indexing below in range.
    ASSERT_GE(now.size(), static_cast<std::size_t>(voice.ownSample.start + voice.ownSample.length));
    // Each side is read from its own start, as the same point may lie at different offsets in the
    // two files.
    for (std::int32_t i = 0; i < before.length; ++i)
      ASSERT_EQ(now[static_cast<std::size_t>(voice.ownSample.start + i)],
                was[static_cast<std::size_t>(before.start + i)])
          << "sample " << k << " point " << i;
  }
  // Root keys and tuning come back.
  const InternalPreset& was = *original.presets[0].preset;
  for (std::size_t g = 0; g < 2; ++g) EXPECT_EQ(preset.voicegroups[g].priSlot[1], was.voicegroups[g].priSlot[1]) << g;
  for (std::size_t v = 0; v < 2; ++v) EXPECT_EQ(back.voices[v].parameters[26], original.voices[v].parameters[26]) << v;
  EXPECT_EQ(back.sampleCount, 2);
  EXPECT_EQ(back.voiceCount, 2);
  DeleteAll(wavs);
  // Passes only if the records list each temporary file the translation left behind.
  EXPECT_EQ(Names("Temp").size(), tempBefore);
}

// A mono voice goes out as an exclusive class of its own and comes back mono.
TEST_F(Sf2RoundTrip, AMonoVoiceComesBackMono) {
  InternalBank original;
  WavRecordList originalWavs;
  Sf2Bank read;
  MakeSoundFont(original, originalWavs, read, true);
  ASSERT_FALSE(HasFailure());
  InternalBank back;
  (void)InitBankHeader(ctx, 0, &back);
  WavRecordList wavs = {NewWavRecord(ctx)};
  int files = -1;
  const ResultRecord r =
      TranslateSf2ToEmuBank(ctx, read, read.header.location, 0, back, wavs, &files, 0, {.progressShare = 100});
  ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
  ASSERT_EQ(back.voices.size(), 2u);
  EXPECT_EQ(back.voices[0].parameters[52], 1);
  // The second voice was never made mono, so the flag must not spread to it.
  EXPECT_EQ(back.voices[1].parameters[52], 0);
  DeleteAll(wavs);
}

TEST_F(Sf2RoundTrip, AFailedWavWriteLeavesTempAsItWas) {
  InternalBank original;
  WavRecordList originalWavs;
  Sf2Bank read;
  MakeSoundFont(original, originalWavs, read);
  ASSERT_FALSE(HasFailure());
  const std::size_t before = Names("Temp").size();
  // The first round fails the first write into Temp; the second lets one write succeed before the
  // failure, so there is already output to clear away.
  for (int nth = 1; nth <= 2; ++nth) {
    InternalBank back;
    (void)InitBankHeader(ctx, 0, &back);
    WavRecordList wavs = {NewWavRecord(ctx)};
    int files = -1;
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    const ResultRecord r =
        TranslateSf2ToEmuBank(ctx, read, read.header.location, 0, back, wavs, &files, 0);
    // Reset straight after the call, so that the fault can't reach the checks or the next round.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << nth;
    EXPECT_TRUE(back.presets.empty() && back.voices.empty() && back.samples.empty());
    EXPECT_EQ(Names("Temp").size(), before) << nth;
  }
}

TEST_F(Sf2RoundTrip, RefusalsComeInTheirOrder) {
  sf2test::BankBuilder b;
  b.Sample("Rom", 100, 0, 50, 1, 0, 1);
  Sf2Bank bank = b.Finish(ctx);
  InternalBank back;
  WavRecordList wavs;
  // A refusal leaves the caller's file count alone.
  int files = 7;
  EXPECT_EQ(TranslateSf2ToEmuBank(ctx, bank, bank.header.location, 0, back, wavs, &files, 0).code, 895);
  EXPECT_EQ(files, 7);
  // The ROM sample is still there, yet the code changes from 895 to 875: the bank's outcome is
  // checked before its samples.
  bank.outcomes[kSf2OutBank] = 0;
  EXPECT_EQ(TranslateSf2ToEmuBank(ctx, bank, bank.header.location, 0, back, wavs, &files, 0).code, 875);
  EXPECT_EQ(files, 7);
  // An invalid ROM sample is no refusal.
  bank.outcomes[kSf2OutBank] = 1;
  // The outcome is back at 1 by now, otherwise 875 would answer before the sample's status
  // counted.
  bank.samples[0].status = 12;
  EXPECT_TRUE(TranslateSf2ToEmuBank(ctx, bank, bank.header.location, 0, back, wavs, &files, 0).ok());
  // Past the refusals the count starts at 0, whatever fails later: here the
  // naming rules, for a source that is no known image type.
  files = 7;
  // Changes a copy, so the bank keeps its own location and only the source argument is unknown.
  LocationRecord unknown = bank.header.location;
  unknown.imageType = ImageType{9};
  EXPECT_FALSE(TranslateSf2ToEmuBank(ctx, bank, unknown, 0, back, wavs, &files, 0).ok());
  EXPECT_EQ(files, 0);
}

// A bank without presets: no preset, voice or sample, no WAV file, and the
// header names the bank by its SoundFont name without the trailing blanks.
TEST_F(Sf2RoundTrip, ABankWithoutPresetsGivesAnEmptyBank) {
  sf2test::BankBuilder b;
  // The bank does hold a sample, so the zero counts below show that a sample no preset plays is
  // not brought over.
  b.Sample("Alone", 100, 0, 50);
  b.bank.header.name = "Grand   ";
  Sf2Bank bank = b.Finish(ctx);
  InternalBank back;
  (void)InitBankHeader(ctx, 0, &back);
  WavRecordList wavs = {NewWavRecord(ctx)};
  int files = -1;
  const ResultRecord r =
      TranslateSf2ToEmuBank(ctx, bank, bank.header.location, 7, back, wavs, &files, 0, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
  EXPECT_TRUE(back.presets.empty());
  EXPECT_TRUE(back.voices.empty());
  EXPECT_TRUE(back.samples.empty());
  EXPECT_EQ(files, 0);
  // The 7 is the bank number passed to the translation, which replaces the 0 given to
  // InitBankHeader.
  EXPECT_EQ(back.number, 7);
  EXPECT_EQ(back.sourceName, "Grand");
  EXPECT_EQ(back.presetCount, 0);
  EXPECT_EQ(back.voiceCount, 0);
  EXPECT_EQ(back.sampleCount, 0);
  EXPECT_EQ(back.totalSampleLength, 0);
  EXPECT_EQ(back.status, kItemValid);
}

} // namespace
} // namespace qorv
