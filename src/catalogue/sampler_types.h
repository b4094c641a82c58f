// The sampler families QORV knows (SamplerType), their names, and the
// SamplerTypeInfo record of limits and capabilities that validation,
// translation, naming, reports and screens consult.
//
// SamplerType: -2 none, -1 WAV, 0 Emax-I, 1 Emax II, 2 Emulator II,
// 3 Emulator III, 4 Emulator IIIX, 5 SoundFont 2, 6 Emulator I, 7 Akai S1000,
// 8 Mirage (name only), 9 SP-12, 10 ESI, 999 construction files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

// One family's limits; -1 means no limit or not applicable unless a field
// says otherwise. All fields are signed 32-bit, in this order.
struct SamplerTypeInfo {
  std::int32_t MaxPresets = 0;
  std::int32_t MaxVoices = 0;
  std::int32_t MaxSamples = 0;
  std::int32_t MaxKeyAreasPerPreset = 0;
  std::int32_t VoiceLayers = 0;        // 2 = a primary and a secondary voice
  std::int32_t StereoMode = 0;         // 0 mono, 1 PRI+SEC, 2 stereo samples, 3 always stereo
  std::int32_t LowestKey = 0;
  std::int32_t HighestKey = 0;
  std::int32_t MaxSequences = 0;
  std::int32_t MaxSamplePoints = 0;
  std::int32_t MaxSequencerData = 0;
  std::int32_t MinSampleRate = 0;
  std::int32_t MaxSampleRate = 0;
  std::int32_t MaxNameLength = 0;
  std::int32_t MaxKeyAreasPerSound = 0;
  std::int32_t MaxSegmentSamplePoints = 0;
  std::int32_t MaxParameterBytes = 0;
  std::int32_t SampleRateCount = 0;    // size of the family's rate ladder
  std::int32_t MemoryOptionCount = 0;
  std::int32_t MaxKeySpan = 0;         // high key - low key must stay below this
  std::int32_t LowestOriginalKey = 0;
  std::int32_t HighestOriginalKey = 0;
  std::int32_t OriginalKeyRangeByRate = 0;
  std::int32_t DefaultLowSampleRate = 0;
  std::int32_t HardDiskBankSlots = 0;  // -1 not fixed (999 wide), -2 not fixed (two digits)
  std::int32_t VoiceEffectA = 0;       // 2 for SoundFont 2: present if non-zero, not if 1 asked
  std::int32_t VoiceEffectB = 0;
  std::int32_t ProcessingWeight = 0;   // percent added to a step's time estimate
  std::int32_t BitsPerSample = 0;
  std::int32_t SegmentBytes = 0;       // -1 when memory is not segmented
  std::int32_t SampleNames = 0;
  std::int32_t SampleNumbers = 0;
  std::int32_t FirstPresetNumber = 0;
  std::int32_t FirstVoiceNumber = 0;
  std::int32_t FirstSampleNumber = 0;
  std::int32_t FirstSequenceNumber = 0;
  std::int32_t FirstBankNumber = 0;
  std::int32_t LoopSupport = 0;
  std::int32_t DiskFormattable = 0;
  std::int32_t MinDiskSectors = 0;     // 512-byte sectors
  std::int32_t MaxDiskSectors = 0;
  std::int32_t DefaultDiskSectors = 0; // size a new disk is proposed with; -1 not set
  std::int32_t SharedSamples = 0;
  std::int32_t FirstHardDiskBank = 0;  // -1 without hard disks
  std::int32_t SiblingGroupSize = 0;
  std::int32_t SourcePolyphony = 0;
  std::int32_t TargetPolyphony = 0;
  std::int32_t FxEffectA = 0;
  std::int32_t FxEffectB = 0;
  std::int32_t FxEffectC = 0;
  std::int32_t HasVoiceChannels = 0;
  std::int32_t HasSubmixChannels = 0;
  std::int32_t HasMonoKeyboard = 0;
  std::int32_t SubmixChannels = 0;
  std::int32_t SubmixChannelsTurbo = 0;
  std::int32_t NamingMark1 = 0;        // target banks are named as files
  std::int32_t BankNameLength = 0;     // 0 = generated names are not fitted
  std::int32_t NamingMark2 = 0;        // a nameless bank takes its current preset's name
  std::int32_t BankRenameMode = 0;     // 1: renaming a bank renames its file
  std::int32_t TranslationParamA = 0;
  std::int32_t TranslationParamB = 0;
};

// How a sampler type's name is written: its form, case, punctuation and
// family variant, as GetSamplerTypeName takes them.
struct SamplerNameWording {
  int form = kMediumName;
  int caseMode = kAsWritten;
  int keepPunctuation = kBlankPunctuation;
  int familyVariant = kFirstFamilyVariant;
};

// The wording of most names in headings and messages: long, in capitals,
// punctuation kept.
inline constexpr SamplerNameWording kLongCapitalsWording{
    .form = kLongName, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation};

// What a sampler type's name is asked with. `value` is an option (subtype)
// or, with valueIsMemory kValueIsMemory, a memory size in KB; kNoOption none.
// The name texts come only with wantNames kWithNames.
struct SamplerNameQuery {
  int value = kNoOption;
  int valueIsMemory = kValueIsOption;
  int wantNames = kWithNames;
  SamplerNameWording wording;
};

// Names of a sampler type. Form 0 short, 1 long, other tag. Case mode 0 as
// is, 1 all upper, 2 first character upper, 3 first character and every
// character after a blank upper. With keepPunctuation 0 '-' and blanks leave
// the name and '/' becomes '_'; '-' leaves the memory name. Each out (may be
// null) is written only for a supported type. catalogue/name_flags.h names
// the flags.
ResultRecord GetSamplerTypeName(CallContext& ctx, SamplerType samplerType, const SamplerNameQuery& query,
                                int* memoryOrOption, std::string* name, std::string* memoryName);
// The long name with its first character in upper case ("Emax-II"); empty for
// a type without one.
std::string SamplerLongName(CallContext& ctx, SamplerType samplerType);
// As GetSamplerTypeName; esiVariant 1 names the ESI "esi" instead of "esi-v3".
ResultRecord GetSamplerTypeNameEx(CallContext& ctx, SamplerType samplerType, int esiVariant, int value, int valueIsMemory,
                                  int wantNames, const SamplerNameWording& wording, int* memoryOrOption,
                                  std::string* name, std::string* memoryName);

// The record of a sampler type and subtype (-1: the default option; for the
// Emulator IIIX and ESI the largest configuration). WAV and construction
// files take the record of the type given as their subtype, SoundFont 2's for
// -1. limitedEsi 1 gives the ESI's smaller disk limit.
ResultRecord GetSamplerTypeInfo(CallContext& ctx, SamplerType samplerType, int subtype,
                                SamplerTypeInfo* info);
ResultRecord GetSamplerTypeInfoEx(CallContext& ctx, SamplerType samplerType, int subtype, int limitedEsi,
                                  SamplerTypeInfo* info);

// Model text, family name and sampler type of an operating-system type 0..11,
// or with osType -1 of a sampler menu index 0..6.
ResultRecord GetOsTypeName(CallContext& ctx, int familyIndex, int osType, std::string* model,
                           int caseMode, std::string* familyName, SamplerType* samplerType);

// Hardware model 0..4 of the Emulator IIIX and ESI memory configurations:
// 0 "eIIIX", 1 "esi32", 2 "esi4k", 3 "esi", 4 "eIII/X/esi" (longFlag 1: long
// names). Case mode 1 all upper, 2 first character upper.
ResultRecord GetHardwareSamplerName(CallContext& ctx, int model, int caseMode, int longFlag,
                                    std::string* out);

// Index of a sampler type in per-sampler-type tables: 999 -> 0, else type + 2.
int GetIndexOfSamplerType(CallContext& ctx, SamplerType samplerType);
// The inverse for the indexes in use; any other index -> -2.
SamplerType GetSamplerTypeOfIndex(CallContext& ctx, int index);

// The sampler types the bank overview screens know, in their order: 0, 1,
// 6, 2, 3, 4, 10, 5, 7, and with includeExtra also -1 (WAV) and 999
// (construction files). Returns their number.
int ListBankOverviewSamplerTypes(CallContext& ctx, int includeExtra, std::vector<int>* out);

} // namespace qorv
