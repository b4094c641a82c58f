/*
 * Pins the sampler type catalogue: the full capability record per type and memory option, the
 * names in their many forms, the operating system and hardware names, and the order of the type
 * lists. Record tests call GetSamplerTypeInfo and compare through a table of member pointers,
 * while name tests run rows of inputs and expected outputs. Failure tests check code, text and
 * severity, and that outputs keep their old values. Several results depend on preferences, so the
 * fixture resets the process state around each test.
 */
#include "catalogue/sampler_types.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "settings/preferences.h"
#include "app/process_state.h"

namespace qorv {
namespace {

// Tests here write to Prefs(), which outlives a test. Resetting before and after gives each test
// the defaults and keeps its changes from leaking into other fixtures of the same program.
class SamplerTypes : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

// ---- The records, field by field ---------------------------------------------

struct FieldRef {
  const char* name;
  // A pointer to member lets one loop read the same field from different records. It also requires
  // the field to be a std::int32_t.
  std::int32_t SamplerTypeInfo::*field;
};

// Takes the printed name and the pointer from one token, so a failure message cannot name a
// different field than the one compared.
#define QORV_FIELD(f) FieldRef{#f, &SamplerTypeInfo::f}
// The order ties each field to a column of the golden values. A new field needs the size raised
// here, in GoldenRecord and in ExpectRecord, and a value at the same position in each record;
// inserting it in the middle shifts what follows.
constexpr std::array<FieldRef, 60> kFields = {
    QORV_FIELD(MaxPresets),          QORV_FIELD(MaxVoices),
    QORV_FIELD(MaxSamples),          QORV_FIELD(MaxKeyAreasPerPreset),
    QORV_FIELD(VoiceLayers),         QORV_FIELD(StereoMode),
    QORV_FIELD(LowestKey),           QORV_FIELD(HighestKey),
    QORV_FIELD(MaxSequences),        QORV_FIELD(MaxSamplePoints),
    QORV_FIELD(MaxSequencerData),    QORV_FIELD(MinSampleRate),
    QORV_FIELD(MaxSampleRate),       QORV_FIELD(MaxNameLength),
    QORV_FIELD(MaxKeyAreasPerSound), QORV_FIELD(MaxSegmentSamplePoints),
    QORV_FIELD(MaxParameterBytes),   QORV_FIELD(SampleRateCount),
    QORV_FIELD(MemoryOptionCount),   QORV_FIELD(MaxKeySpan),
    QORV_FIELD(LowestOriginalKey),   QORV_FIELD(HighestOriginalKey),
    QORV_FIELD(OriginalKeyRangeByRate), QORV_FIELD(DefaultLowSampleRate),
    QORV_FIELD(HardDiskBankSlots),   QORV_FIELD(VoiceEffectA),
    QORV_FIELD(VoiceEffectB),        QORV_FIELD(ProcessingWeight),
    QORV_FIELD(BitsPerSample),       QORV_FIELD(SegmentBytes),
    QORV_FIELD(SampleNames),         QORV_FIELD(SampleNumbers),
    QORV_FIELD(FirstPresetNumber),   QORV_FIELD(FirstVoiceNumber),
    QORV_FIELD(FirstSampleNumber),   QORV_FIELD(FirstSequenceNumber),
    QORV_FIELD(FirstBankNumber),     QORV_FIELD(LoopSupport),
    QORV_FIELD(DiskFormattable),     QORV_FIELD(MinDiskSectors),
    QORV_FIELD(MaxDiskSectors),      QORV_FIELD(SharedSamples),
    QORV_FIELD(FirstHardDiskBank),   QORV_FIELD(SiblingGroupSize),
    QORV_FIELD(SourcePolyphony),     QORV_FIELD(TargetPolyphony),
    QORV_FIELD(FxEffectA),           QORV_FIELD(FxEffectB),
    QORV_FIELD(FxEffectC),           QORV_FIELD(HasVoiceChannels),
    QORV_FIELD(HasSubmixChannels),   QORV_FIELD(HasMonoKeyboard),
    QORV_FIELD(SubmixChannels),      QORV_FIELD(SubmixChannelsTurbo),
    QORV_FIELD(NamingMark1),         QORV_FIELD(BankNameLength),
    QORV_FIELD(NamingMark2),         QORV_FIELD(BankRenameMode),
    QORV_FIELD(TranslationParamA),   QORV_FIELD(TranslationParamB),
};
#undef QORV_FIELD

// One expected record with the arguments that fetch it. MaxSamplePoints follows the memory:
// Emulator IIIX option 43 has 16777216 points of 16 bits, two bytes each, which makes 32 MB.
struct GoldenRecord {
  const char* what;
  SamplerType samplerType;
  // The memory option; -1 asks for the default or largest configuration. For the Emax II that
  // equals 8 MB, for the Emulator III option 31.
  int subtype;
  std::array<std::int32_t, 60> values; // in the order of kFields
};

// Twelve values a line, in record order.
const GoldenRecord kGolden[] = {
    {"Emax-I", kSamplerEmaxI, -1,
     {100, 759, 422, 88, 2, 1, 0, 87, 50, 524288, 524288, 10000,
      44100, 12, 88, 524288, 28672, 8, 1, 88, 0, 87, 1, 10000,
      35, 1, 1, 40, 8, -1, 0, 1, 0, 0, 1, 0,
      1, 1, 0, 38895, 38895, 1, 1, 2, 8, 8, 0, 0,
      0, 1, 0, 1, 0, 0, 0, 12, 1, 0, 0, 0}},
    {"Emax II default (8 MB)", kSamplerEmaxII, -1,
     {100, 759, 422, 88, 2, 1, 0, 87, 50, 4194304, 524288, 10000,
      44100, 12, 88, 4194304, 28672, 9, 8, 88, 0, 87, 0, 10000,
      100, 1, 1, 20, 16, 524288, 0, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 2097152, 1, 0, 2, 16, 16, 0, 0,
      0, 0, 1, 1, 3, 3, 0, 12, 1, 0, 0, 0}},
    {"Emax II option 1", kSamplerEmaxII, 1,
     {100, 759, 422, 88, 2, 1, 0, 87, 50, 524288, 524288, 10000,
      44100, 12, 88, 524288, 28672, 9, 8, 88, 0, 87, 0, 10000,
      100, 1, 1, 20, 16, 524288, 0, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 2097152, 1, 0, 2, 16, 16, 0, 0,
      0, 0, 1, 1, 3, 3, 0, 12, 1, 0, 0, 0}},
    {"Emulator II", kSamplerEmulatorII, -1,
     {99, 99, 99, 61, 2, 0, 15, 75, 99, 484599, 484599, 27778,
      27778, 12, 61, 484599, 25856, 1, 1, 25, 3, 87, 0, 27778,
      -2, 0, 0, 30, 8, -1, 0, 1, 1, 1, 1, 1,
      0, 1, 0, 21974, 22100, 1, 2, 1, 8, 8, 0, 0,
      0, 1, 0, 1, 0, 0, 0, 12, 1, 0, 2, 1}},
    {"Emulator III default (option 31)", kSamplerEmulatorIII, -1,
     {100, 1056, 99, 88, 2, 2, 0, 87, 100, 4189184, 4189184, 7000,
      50000, 16, 88, 4189184, 55542, 14, 2, 88, 0, 87, 1, 22050,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 2097152, 1, 0, 3, 16, 16, 0, 0,
      0, 1, 0, 1, 0, 0, 1, 16, 0, 0, 3, 0}},
    {"Emulator III option 30", kSamplerEmulatorIII, 30,
     {100, 1056, 99, 88, 2, 2, 0, 87, 100, 2091968, 2091968, 7000,
      50000, 16, 88, 2091968, 55542, 14, 2, 88, 0, 87, 1, 22050,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 2097152, 1, 0, 3, 16, 16, 0, 0,
      0, 1, 0, 1, 0, 0, 1, 16, 0, 0, 3, 0}},
    {"Emulator IIIX 32 MB", kSamplerEmulatorIIIX, 43,
     {256, 4938, 999, 88, 2, 2, 0, 87, 0, 16777216, 16777216, 7000,
      50000, 16, 88, 16777216, 262144, 14, 11, 88, 0, 87, 0, 7000,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 8388608, 1, 0, 3, 32, 32, 0, 0,
      0, 1, 1, 1, 3, 3, 1, 16, 0, 0, 3, 0}},
    {"Emulator IIIX largest (128 MB)", kSamplerEmulatorIIIX, -1,
     {256, 4938, 999, 88, 2, 2, 0, 87, 0, 67108864, 67108864, 7000,
      50000, 16, 88, 67108864, 262144, 14, 11, 88, 0, 87, 0, 7000,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 8388608, 1, 0, 3, 32, 32, 0, 0,
      0, 1, 1, 1, 3, 3, 1, 16, 0, 0, 3, 0}},
    {"ESI 32 MB", kSamplerEsi, 103,
     {256, 4938, 999, 88, 2, 2, 0, 87, 0, 16777216, 16777216, 7000,
      50000, 16, 88, 16777216, 262144, 14, 11, 88, 0, 87, 0, 7000,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 29360129, 1, 0, 3, 64, 64, 1, 1,
      1, 1, 1, 1, 1, 3, 1, 16, 0, 0, 3, 0}},
    {"ESI 2 MB", kSamplerEsi, 104,
     {256, 4938, 999, 88, 2, 2, 0, 87, 0, 1048576, 1048576, 7000,
      50000, 16, 88, 1048576, 262144, 14, 11, 88, 0, 87, 0, 7000,
      100, 1, 1, 20, 16, -1, 1, 1, 0, 0, 1, 0,
      0, 1, 1, 513, 29360129, 1, 0, 3, 64, 64, 1, 1,
      1, 1, 1, 1, 1, 3, 1, 16, 0, 0, 3, 0}},
    {"SoundFont 2", kSamplerSoundFont, -1,
     {65535, 65535, 65535, 88, 2, 3, 0, 87, 0, -1, -1, -1,
      -1, 20, 88, -1, -1, 0, 0, 88, 0, 87, 0, -1,
      -1, 2, 0, 100, 16, -1, 1, 1, 0, 0, 0, 0,
      0, 1, 0, -1, -1, 1, -1, 1, 128, 128, 1, 0,
      1, 0, 0, 1, 0, 0, 1, 256, 0, 1, 1, 0}},
    {"Emulator I half bank", kSamplerEmulatorI, 1,
     {1, 6, 6, 6, 1, 0, 15, 38, 0, 57088, 0, 27778,
      27778, 16, 6, 57088, 512, 1, 1, 25, 15, 38, 0, 27778,
      -1, 0, 0, 20, 8, -1, 0, 1, 0, 0, 0, 0,
      0, 0, 0, -1, -1, 0, -1, 1, 8, 8, 0, 0,
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Emulator I whole bank", kSamplerEmulatorI, -1,
     {1, 12, 12, 12, 1, 0, 15, 63, 2, 114176, 3584, 27778,
      27778, 16, 6, 57088, 512, 1, 1, 25, 15, 63, 0, 27778,
      -1, 0, 0, 20, 8, -1, 0, 1, 0, 0, 0, 0,
      0, 0, 0, -1, -1, 0, -1, 1, 8, 8, 0, 0,
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Akai S1000", kSamplerAkai, -1,
     {0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 8000,
      65540, 12, 0, 0, 0, 18, 1, 0, 0, 0, 0, 0,
      0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0,
      0, 1, 0, -1, -1, 1, -1, 1, 16, 16, 0, 0,
      0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"SP-12 plain", kSamplerSp12, 1,
     {1, 32, 32, 32, 1, 0, 15, 46, 100, 32768, 8192, 26040,
      26040, 30, 32, 32768, 3522, 1, 2, 32, 0, 61, 0, 26040,
      -1, 0, 0, 20, 12, -1, 1, 1, 0, 0, 0, 0,
      0, 0, 0, -1, -1, 1, -1, 1, 8, 8, 0, 0,
      0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}},
    {"SP-12 Turbo", kSamplerSp12, -1,
     {1, 32, 32, 32, 1, 0, 15, 46, 100, 131072, 32768, 26040,
      26040, 30, 32, 65536, 3522, 1, 2, 32, 0, 61, 0, 26040,
      -1, 0, 0, 20, 12, -1, 1, 1, 0, 0, 0, 0,
      0, 0, 0, -1, -1, 1, -1, 1, 8, 8, 0, 0,
      0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}},
};

// Uses EXPECT rather than ASSERT, so one run lists the fields that differ instead of stopping at
// the first.
void ExpectRecord(const SamplerTypeInfo& info, const std::array<std::int32_t, 60>& values,
                  const std::string& what) {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    EXPECT_EQ(info.*(kFields[i].field), values[i]) << what << ": " << kFields[i].name;
}

// Compares two fetched records with each other, so it proves that they agree, not that the values
// are right; the golden records do that.
void ExpectSameRecord(const SamplerTypeInfo& a, const SamplerTypeInfo& b, const std::string& what) {
  for (const FieldRef& f : kFields) EXPECT_EQ(a.*(f.field), b.*(f.field)) << what << ": " << f.name;
}

TEST_F(SamplerTypes, EveryRecordFieldByField) {
  for (const GoldenRecord& g : kGolden) {
    // A fresh record per pass keeps values of the previous type from hiding a field that was not
    // filled.
    SamplerTypeInfo info;
    const ResultRecord r = GetSamplerTypeInfo(ctx, g.samplerType, g.subtype, &info);
    // Stops the whole test on a failed call, because the record then holds nothing worth
    // comparing.
    ASSERT_TRUE(r.ok()) << g.what << ": " << r.text;
    ExpectRecord(info, g.values, g.what);
  }
}

TEST_F(SamplerTypes, WavAndConstructionFilesBorrowTheirSubtypesRecord) {
  SamplerTypeInfo borrowed;
  SamplerTypeInfo own;
  // Subtype -1 lends the SoundFont record to both WAV and construction files.
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &own).ok());
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerWav, -1, &borrowed).ok());
  ExpectSameRecord(borrowed, own, "wav -1");
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerConstruction, -1, &borrowed).ok());
  ExpectSameRecord(borrowed, own, "qorv -1");

  // Here a sampler id is passed as the subtype, where other types expect a memory option. The Akai
  // and the Mirage cannot lend a record: the ids 7 and 8 are refused as subtypes further down.
  for (SamplerType subtype : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
                      kSamplerEmulatorI, kSamplerSp12, kSamplerEsi}) {
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, subtype, -1, &own).ok());
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerWav, subtype, &borrowed).ok());
    ExpectSameRecord(borrowed, own, "wav " + std::to_string(subtype));
  }
}

TEST_F(SamplerTypes, EsiFollowsTheAssumedVoiceModelAndTheDiskLimit) {
  SamplerTypeInfo info;
  // Lowers only the source side: the ESI normally has 64 voices both ways, and the target stays at
  // 64 until its own preference is set.
  Prefs().AssumedSourceVoices = 1;
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEsi, 103, &info).ok());
  EXPECT_EQ(info.SourcePolyphony, 32);
  EXPECT_EQ(info.TargetPolyphony, 64);
  Prefs().AssumedTargetVoices = 1;
  // The extra argument 1 lowers the ESI disk limit from 29360129 to 8388608 sectors, which is 4
  // GiB at 512 bytes a sector.
  ASSERT_TRUE(GetSamplerTypeInfoEx(ctx, kSamplerEsi, 103, 1, &info).ok());
  EXPECT_EQ(info.TargetPolyphony, 32);
  EXPECT_EQ(info.MaxDiskSectors, 8388608);
  // The Emulator IIIX ignores both.
  ASSERT_TRUE(GetSamplerTypeInfoEx(ctx, kSamplerEmulatorIIIX, 43, 1, &info).ok());
  EXPECT_EQ(info.SourcePolyphony, 32);
  EXPECT_EQ(info.MaxDiskSectors, 8388608);
}

TEST_F(SamplerTypes, LargestConfigurationFollowsTheMemorySwitch) {
  SamplerTypeInfo info;
  // With the switch at 1, subtype -1 picks a smaller Emulator IIIX: 16777216 points (32 MB)
  // instead of 67108864 (128 MB). The ESI keeps its 128 MB.
  Prefs().EiiixMemorySwitch = 1; // only what the model offers
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEmulatorIIIX, -1, &info).ok());
  EXPECT_EQ(info.MaxSamplePoints, 16777216);
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEsi, -1, &info).ok());
  EXPECT_EQ(info.MaxSamplePoints, 67108864);
}

TEST_F(SamplerTypes, UnsupportedTypesAndSubtypes) {
  struct Case {
    SamplerType type;
    int subtype;
    int code;
    const char* text;
  };
  // An unknown type fails with 2601 and a known type with a bad option with 1370. Many options sit
  // just past a valid one: the Emax II takes 1 and 8 but not 0 or 9, the Emulator III 30 and 31
  // but not 32, the ESI 110 but not 111. A null text leaves the wording unchecked.
  const Case cases[] = {
      {kSamplerNone, -1, 2601, "Sampler type not supported. Reasoncode is -2. QORV can not continue."},
      {kSamplerMirage, -1, 2601, "Sampler type not supported. Reasoncode is 8. QORV can not continue."},
      {SamplerType{11}, -1, 2601, nullptr},
      {SamplerType{998}, -1, 2601, nullptr},
      {SamplerType{1000}, -1, 2601, nullptr},
      {SamplerType{-3}, -1, 2601, nullptr},
      {kSamplerWav, 7, 1370,
       "Sampler subtype 7 is not supported for sampler type -1. QORV can not continue."},
      {kSamplerConstruction, 8, 1370, nullptr},
      {kSamplerEmulatorIIIX, 51, 1370,
       "Sampler subtype 51 is not supported for sampler type 4. QORV can not continue."},
      {kSamplerEmulatorIIIX, 39, 1370, nullptr},
      {kSamplerEsi, 111, 1370, nullptr},
      {kSamplerEmaxII, 0, 1370, nullptr},
      {kSamplerEmaxII, 9, 1370, nullptr},
      {kSamplerEmulatorIII, 32, 1370, nullptr},
      {kSamplerEmulatorI, 3, 1370, nullptr},
  };
  for (const Case& c : cases) {
    SamplerTypeInfo info;
    // No expected record has this limit, so a write made before the failure would show below.
    info.MaxPresets = 12345;
    const ResultRecord r = GetSamplerTypeInfo(ctx, c.type, c.subtype, &info);
    EXPECT_EQ(r.code, c.code) << c.type << "/" << c.subtype;
    EXPECT_EQ(r.severity, 'F');
    if (c.text != nullptr) {
      EXPECT_EQ(r.text, c.text);
    }
    EXPECT_EQ(info.MaxPresets, 12345) << "a failing call leaves the record";
  }
}

TEST_F(SamplerTypes, SubtypesOnlyTheFamiliesWithOptionsCheck) {
  // SP-12: 1 is the plain machine, everything else the Turbo.
  SamplerTypeInfo info;
  // The record lookup takes 7 as the Turbo, but the name lookup is stricter and refuses option 3
  // of the SP-12 with code 1217.
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerSp12, 7, &info).ok());
  EXPECT_EQ(info.MaxSamplePoints, 131072);
  // Emulator I: 0 and 2 are the whole bank.
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEmulatorI, 2, &info).ok());
  // The half bank, option 1, has 6 voices.
  EXPECT_EQ(info.MaxVoices, 12);
  // Families with a single memory ignore the subtype.
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerAkai, 55, &info).ok());
}

// ---- Names ------------------------------------------------------------------

struct NameCase {
  SamplerType type;
  // With 1 the version drops out of the ESI name: "esi" instead of "esi3".
  int esiVariant;
  // A memory option or a size, depending on valueIsMemory. With -1 neither is given, so no memory
  // name is expected and memoryOrOption is -1.
  int value;
  // With 1 the value is a size in KB and the option comes back; with 0 it is the reverse. For the
  // Emax II, 1024 as memory gives option 1, and option 8 gives 8192.
  int valueIsMemory;
  // 0 is the short name, 1 the long one and 2 the tersest: "emu-III" and "emulator-III" for the
  // first two, and "esi3" or "mir" for the last.
  int form;
  // 0 keeps the wording as stored, 1 raises all letters and 2 the first one. 3 also raises a
  // letter after a blank, giving "Akai S1000"; once the blank is removed the s stays small, as in
  // "Akais1000".
  int caseMode;
  // With 0 hyphens and blanks vanish from the name and slashes become underscores, as in
  // "eIII_X_esi". The blank before the memory size stays: "emaxII 8MB".
  int keepPunctuation;
  // Nonzero values can replace the model by a name for related types, such as "emax" or
  // "eIII/X/esi". The memory name still tells the exact model: "emax" goes with "emaxII 8MB".
  int familyVariant;
  const char* name;
  const char* memoryName;
  // The counterpart of value: KB when an option was given, an option when KB were given, and -1
  // when there is neither.
  int memoryOrOption;
};

TEST_F(SamplerTypes, NamesInEveryForm) {
  // The memory name can name another model than the type. Emulator IIIX option 44 gives "esi-32
  // 2MB", and 18432 KB, which is 18 MB, resolves to option 46 as "esi4k 18MB", while the plain
  // name stays that of the IIIX.
  const NameCase cases[] = {
      {kSamplerNone, 0, -1, 0, 0, 0, 1, 0, "", "", -1},
      {kSamplerWav, 0, -1, 0, 1, 0, 1, 0, "wav", "", -1},
      {kSamplerEmaxI, 0, -1, 0, 2, 0, 1, 0, "emax1", "", -1},
      {kSamplerEmaxI, 0, 3, 0, 0, 0, 1, 0, "emax-I", "emax-I", 512},
      {kSamplerEmaxI, 0, -1, 0, 1, 0, 1, 1, "emax", "", -1},
      {kSamplerEmaxII, 0, 8, 0, 1, 0, 0, 0, "emaxII", "emaxII 8MB", 8192},
      {kSamplerEmaxII, 0, 1, 0, 0, 0, 1, 0, "emax-II", "emaxII 1MB", 1024},
      {kSamplerEmaxII, 0, 1024, 1, 1, 0, 1, 0, "emax-II", "emax-II 1MB", 1},
      {kSamplerEmaxII, 0, 8, 0, 2, 0, 1, 3, "emax", "emaxII 8MB", 8192},
      {kSamplerEmulatorII, 0, 0, 0, 1, 0, 1, 0, "emulator-II", "emulator-II", 512},
      {kSamplerEmulatorIII, 0, 30, 0, 1, 0, 1, 0, "emulator-III", "emulator-III 4MB", 4096},
      {kSamplerEmulatorIII, 0, 8192, 1, 0, 0, 1, 0, "emu-III", "eIII 8MB", 31},
      {kSamplerEmulatorIII, 0, -1, 0, 1, 0, 1, 2, "emulator-III/X", "", -1},
      {kSamplerEmulatorIII, 0, -1, 0, 2, 0, 1, 2, "e3/3x", "", -1},
      {kSamplerEmulatorIIIX, 0, -1, 0, 0, 0, 1, 2, "eIII/X", "", -1},
      {kSamplerEmulatorIIIX, 0, -1, 0, 0, 0, 1, 1, "eIII/X/esi", "", -1},
      {kSamplerEsi, 0, -1, 0, 0, 0, 1, 2, "eIII/X/esi", "", -1},
      {kSamplerEsi, 0, -1, 0, 0, 0, 0, 2, "eIII_X_esi", "", -1},
      {kSamplerEsi, 0, -1, 0, 2, 0, 1, 5, "e3esi", "", -1},
      {kSamplerEmulatorIIIX, 0, 43, 0, 0, 0, 1, 0, "emu-IIIX", "eIIIX 32MB", 32768},
      {kSamplerEmulatorIIIX, 0, 44, 0, 1, 0, 1, 0, "emulator-IIIX", "esi-32 2MB", 2048},
      {kSamplerEmulatorIIIX, 0, 18432, 1, 0, 0, 1, 0, "emu-IIIX", "esi4k 18MB", 46},
      {kSamplerEsi, 0, 103, 0, 0, 0, 1, 0, "esi-v3", "esi 32MB", 32768},
      {kSamplerEsi, 0, 104, 0, 2, 0, 1, 0, "esi3", "esi32 2MB", 2048},
      {kSamplerEsi, 0, 110, 0, 1, 1, 1, 0, "ESI-V3", "ESI2000/4000 128MB", 131072},
      {kSamplerEsi, 1, -1, 0, 2, 0, 1, 0, "esi", "", -1},
      {kSamplerSoundFont, 0, 0, 0, 1, 0, 1, 0, "soundfont2", "soundfont2", -1},
      {kSamplerEmulatorI, 0, 1, 0, 1, 2, 1, 0, "Emulator-I", "Emulator-I", 128},
      {kSamplerAkai, 0, -1, 0, 1, 3, 1, 0, "Akai S1000", "", -1},
      {kSamplerAkai, 0, -1, 0, 1, 3, 0, 0, "Akais1000", "", -1},
      {kSamplerMirage, 0, -1, 0, 2, 0, 1, 0, "mir", "", -1},
      {kSamplerSp12, 0, -1, 0, 0, 1, 0, 0, "SP12", "", -1},
      {kSamplerSp12, 0, 2, 0, 1, 1, 0, 0, "SP12", "SP12 TURBO", 192},
      {kSamplerSp12, 0, 48, 1, 1, 3, 1, 0, "Sp-12", "Sp-12", 1},
      {kSamplerConstruction, 0, -1, 0, 1, 0, 1, 0, "qorv construction", "", -1},
      {kSamplerConstruction, 0, -1, 0, 1, 0, 0, 0, "qorvconstruction", "", -1},
  };
  for (const NameCase& c : cases) {
    // No row expects 777 or "x", so an output that the call leaves unwritten fails, also where a
    // row expects nothing to be found.
    int memory = 777;
    std::string name = "x";
    std::string memoryName = "x";
    const ResultRecord r =
        GetSamplerTypeNameEx(ctx, c.type, c.esiVariant, c.value, c.valueIsMemory, 1,
                             {.form = c.form,
                              .caseMode = c.caseMode,
                              .keepPunctuation = c.keepPunctuation,
                              .familyVariant = c.familyVariant},
                             &memory, &name, &memoryName);
    ASSERT_TRUE(r.ok()) << c.type << ": " << r.text;
    EXPECT_EQ(name, c.name) << c.type << "/" << c.value;
    EXPECT_EQ(memoryName, c.memoryName) << c.type << "/" << c.value;
    EXPECT_EQ(memory, c.memoryOrOption) << c.type << "/" << c.value;
  }
}

TEST_F(SamplerTypes, LongNameForMessages) {
  // This helper returns bare text in the long form with a leading capital. It has no result record
  // to carry an error, so an unknown type such as 11 gives an empty name.
  const std::pair<SamplerType, const char*> cases[] = {
      {kSamplerEmaxII, "Emax-II"}, {kSamplerEmulatorII, "Emulator-II"}, {kSamplerSp12, "Sp-12"}, {SamplerType{11}, ""},
      {kSamplerNone, ""}};
  for (const auto& [type, name] : cases) EXPECT_EQ(SamplerLongName(ctx, type), name) << type;
}

TEST_F(SamplerTypes, NameFailures) {
  constexpr SamplerType kNoSuchSampler = SamplerType{11};
  int memory = 777;
  std::string name = "untouched";
  // Sizes must match exactly: 1024 KB would be option 1, but 1000 is not rounded to it. The
  // message quotes the value as passed, in KB, although it calls it a subtype.
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmaxII,
                                      {.value = 1000, .valueIsMemory = kValueIsMemory,
                                       .wording = {.keepPunctuation = kKeepPunctuation}},
                                      &memory, &name, nullptr);
  EXPECT_EQ(r.code, 1217);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Sampler subtype 1000 of samplertype 1 not supported");
  // A failed call must leave the outputs as they were, so callers keep their earlier values.
  EXPECT_EQ(memory, 777);
  EXPECT_EQ(name, "untouched");

  // 9 is one past the last Emax II option. The outputs are null here and below, which the call has
  // to accept.
  EXPECT_EQ(GetSamplerTypeName(ctx, kSamplerEmaxII, {.value = 9, .wording = {.keepPunctuation = kKeepPunctuation}},
                               nullptr, nullptr, nullptr)
                .code,
            1217);
  // Again no rounding: option 30 is 4096 KB, not 4000.
  EXPECT_EQ(GetSamplerTypeName(ctx, kSamplerEmulatorIII,
                               {.value = 4000, .valueIsMemory = kValueIsMemory,
                                .wording = {.keepPunctuation = kKeepPunctuation}},
                               nullptr, nullptr, nullptr)
                .code,
            1217);
  EXPECT_EQ(GetSamplerTypeName(ctx, kSamplerSp12, {.value = 3, .wording = {.keepPunctuation = kKeepPunctuation}},
                               nullptr, nullptr, nullptr)
                .code,
            1217);
  EXPECT_EQ(GetSamplerTypeName(ctx, kNoSuchSampler, {.wording = {.keepPunctuation = kKeepPunctuation}}, nullptr,
                               nullptr, nullptr)
                .code,
            1217);
  // A configuration that does not resolve returns the configuration's record.
  r = GetSamplerTypeName(ctx, kSamplerEmulatorIIIX, {.value = 51, .wording = {.keepPunctuation = kKeepPunctuation}},
                         nullptr, nullptr, nullptr);
  // The same option 51 gives 1370 from GetSamplerTypeInfo, so callers that test codes must know
  // which lookup failed.
  EXPECT_EQ(r.code, 2525);
  r = GetSamplerTypeName(ctx, kSamplerEsi,
                         {.value = 20480, .valueIsMemory = kValueIsMemory,
                          .wording = {.keepPunctuation = kKeepPunctuation}},
                         nullptr, nullptr, nullptr);
  EXPECT_EQ(r.code, 2525); // 20 MB is no configuration
}

// Without names the option is still resolved, 4 giving 4 * 1024 = 4096 KB, while a name output
// that was passed in stays untouched.
TEST_F(SamplerTypes, NamesOnlyWhenAsked) {
  int memory = 0;
  std::string name = "untouched";
  ASSERT_TRUE(GetSamplerTypeName(ctx, kSamplerEmaxII,
                                 {.value = 4, .wantNames = kWithoutNames,
                                  .wording = {.keepPunctuation = kKeepPunctuation}},
                                 &memory, &name, nullptr)
                  .ok());
  EXPECT_EQ(memory, 4096);
  EXPECT_EQ(name, "untouched");
}

TEST_F(SamplerTypes, OperatingSystemNames) {
  std::string model;
  std::string family;
  SamplerType type = kSamplerEmaxI;
  // A given OS type decides by itself: 9 yields the Emulator II although the menu family is 0. The
  // case mode shapes only the family name, so the model is in capitals even with mode 0.
  ASSERT_TRUE(GetOsTypeName(ctx, 0, 9, &model, 0, &family, &type).ok());
  EXPECT_EQ(model, "EMU-II HD");
  EXPECT_EQ(family, "emu-II");
  EXPECT_EQ(type, kSamplerEmulatorII);
  ASSERT_TRUE(GetOsTypeName(ctx, 5, 3, &model, 1, &family, &type).ok());
  EXPECT_EQ(model, "EMAX HD-SE");
  EXPECT_EQ(family, "EMAX-I");
  EXPECT_EQ(type, kSamplerEmaxI);
  // OS type -1 goes by the menu family.
  ASSERT_TRUE(GetOsTypeName(ctx, 2, -1, &model, 0, &family, &type).ok());
  EXPECT_EQ(model, "AKAI S1000");
  EXPECT_EQ(family, "akai");
  EXPECT_EQ(type, kSamplerAkai);
  // Case mode 2 capitalises the first letter of the family name, "Emu-IIIX", where mode 1 above
  // raised it all.
  ASSERT_TRUE(GetOsTypeName(ctx, 6, -1, &model, 2, &family, &type).ok());
  EXPECT_EQ(model, "EMU-IIIX");
  EXPECT_EQ(family, "Emu-IIIX");
  EXPECT_EQ(type, kSamplerEmulatorIIIX);

  ResultRecord r = GetOsTypeName(ctx, 0, 12, &model, 0, nullptr, nullptr);
  EXPECT_EQ(r.code, 1409);
  EXPECT_EQ(r.text, "OS Type 12 not supported. QORV can not continue.");
  // Menu family 7 is the unknown part, but the message quotes the OS type that was passed, -1.
  r = GetOsTypeName(ctx, 7, -1, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(r.code, 1409);
  EXPECT_EQ(r.text, "OS Type -1 not supported. QORV can not continue.");
}

TEST_F(SamplerTypes, HardwareNames) {
  struct Case {
    // 0 is the Emulator IIIX, 1 to 3 are ESI models and 4 is the joint name of the family. 5 is
    // the first number refused, as checked after the loop.
    int model;
    int caseMode;
    // The long form is not always the short one spelled out: model 2 is "esi4k" in short but
    // "esi2000/4000" in long.
    int longFlag;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "eIIIX"},        {0, 0, 1, "emulator-IIIX"}, {1, 0, 1, "esi-32"},
      {2, 0, 0, "esi4k"},        {2, 0, 1, "esi2000/4000"},  {3, 0, 1, "esi"},
      {4, 0, 0, "eIII/X/esi"},   {4, 0, 1, "emulator-III/X/esi"}, {0, 1, 0, "EIIIX"},
      {1, 2, 0, "Esi32"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(GetHardwareSamplerName(ctx, c.model, c.caseMode, c.longFlag, &text).ok());
    EXPECT_EQ(text, c.text);
  }
  const ResultRecord r = GetHardwareSamplerName(ctx, 5, 0, 0, nullptr);
  EXPECT_EQ(r.code, 2535);
  EXPECT_EQ(r.text,
            "Internal error. Hardware sampler type not supported. Reasoncode is 5. QORV can not "
            "continue");
}

TEST_F(SamplerTypes, TableIndexes) {
  // Construction files come first and WAV second, ahead of the samplers. The Mirage keeps a gap at
  // index 10 instead of later entries moving up, so the ESI stays at 12. A gap or an index outside
  // the table reads as kSamplerNone.
  EXPECT_EQ(GetIndexOfSamplerType(ctx, kSamplerConstruction), 0);
  EXPECT_EQ(GetIndexOfSamplerType(ctx, kSamplerWav), 1);
  EXPECT_EQ(GetIndexOfSamplerType(ctx, kSamplerEsi), 12);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 0), kSamplerConstruction);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 1), kSamplerWav);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 9), kSamplerAkai);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 10), kSamplerNone); // the Mirage has no table entry
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 12), kSamplerEsi);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, 13), kSamplerNone);
  EXPECT_EQ(GetSamplerTypeOfIndex(ctx, -1), kSamplerNone);
}

TEST_F(SamplerTypes, BankOverviewTypesInTheirOrder) {
  std::vector<int> types;
  EXPECT_EQ(ListBankOverviewSamplerTypes(ctx, 0, &types), 9);
  const std::vector<int> overview = {kSamplerEmaxI,       kSamplerEmaxII,      kSamplerEmulatorI,
                                     kSamplerEmulatorII,  kSamplerEmulatorIII, kSamplerEmulatorIIIX,
                                     kSamplerEsi,         kSamplerSoundFont,   kSamplerAkai};
  EXPECT_EQ(types, overview);
  // The vector still holds the nine types of the first call, so the comparison with eleven proves
  // that it is replaced and not appended to.
  EXPECT_EQ(ListBankOverviewSamplerTypes(ctx, 1, &types), 11);
  std::vector<int> withExtra = overview;
  withExtra.insert(withExtra.end(), {kSamplerWav, kSamplerConstruction});
  EXPECT_EQ(types, withExtra);
  // A null list is allowed and only the count is returned.
  EXPECT_EQ(ListBankOverviewSamplerTypes(ctx, 0, nullptr), 9);
}

TEST(SamplerTypeIds, TheFamilyIdsAreTheSamplersWithoutWavNoneAndConstructionFiles) {
  EXPECT_FALSE(IsSamplerFamilyId(kSamplerNone));
  EXPECT_FALSE(IsSamplerFamilyId(kSamplerWav));
  EXPECT_FALSE(IsSamplerFamilyId(kSamplerConstruction));
  // The run includes the Mirage, which counts as a family id even though it has no record.
  for (int n = kSamplerEmaxI; n <= kSamplerEsi; ++n) EXPECT_TRUE(IsSamplerFamilyId(SamplerType{n})) << n;
}

} // namespace
} // namespace qorv
