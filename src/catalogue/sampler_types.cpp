/*
 * Supplies the names and technical limits of the supported sampler families, looked up from a type
 * number and a subtype that stands for a memory option. The name path picks the family names, lets
 * a helper turn an option into a memory size or back, then applies wording, case and punctuation.
 * The limits path resolves the subtype to a number of sample points or a variant flag and hands it
 * to one Fill function, which writes a whole record. Results reach the caller's pointers only
 * after success, and each of these pointers may be null. Nothing is remembered between calls.
 */
#include "catalogue/sampler_types.h"

#include <utility>

#include "base/format.h"
#include "catalogue/emu3/emu3_esi_memory.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"
#include "catalogue/emu2/emu2_bank_area_extent.h"

namespace qorv {

namespace {

// ---- Records by family ------------------------------------------------------

void FillEmaxI(SamplerTypeInfo& info) {
  // Like the other Fill functions, this one assigns the same 61 fields in the same order. A field
  // added to SamplerTypeInfo therefore needs a line in all nine of them, or it keeps its initial
  // value in the families left out.
  info.MaxPresets = 100;
  info.MaxVoices = 759;
  info.MaxSamples = 422;
  info.MaxKeyAreasPerPreset = 88;
  info.VoiceLayers = 2;
  info.StereoMode = 1;
  info.LowestKey = 0;
  info.HighestKey = 87;
  info.MaxSequences = 50;
  // At 8 bits a point takes one byte, so 524288 points are 512 KB, the size GetSamplerTypeNameEx
  // reports for this family.
  info.MaxSamplePoints = 524288;
  info.MaxSequencerData = 524288;
  info.MinSampleRate = 10000;
  info.MaxSampleRate = 44100;
  info.MaxNameLength = 12;
  info.MaxKeyAreasPerSound = 88;
  info.MaxSegmentSamplePoints = 524288;
  info.MaxParameterBytes = 28672;
  info.SampleRateCount = 8;
  info.MemoryOptionCount = 1;
  info.MaxKeySpan = 88;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 1;
  info.DefaultLowSampleRate = 10000;
  info.HardDiskBankSlots = 35;
  info.VoiceEffectA = 1;
  info.VoiceEffectB = 1;
  info.ProcessingWeight = 40;
  info.BitsPerSample = 8;
  info.SegmentBytes = -1;
  info.SampleNames = 0;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 1;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 1;
  info.LoopSupport = 1;
  info.DiskFormattable = 0;
  // Minimum, maximum and default are the same number, so the disk has one fixed size, in line with
  // DiskFormattable being 0.
  info.MinDiskSectors = 38895;
  info.MaxDiskSectors = 38895;
  info.DefaultDiskSectors = 38895;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = 1;
  info.SiblingGroupSize = 2;
  info.SourcePolyphony = 8;
  info.TargetPolyphony = 8;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 0;
  info.BankNameLength = 12;
  info.NamingMark2 = 1;
  info.BankRenameMode = 0;
  info.TranslationParamA = 0;
  info.TranslationParamB = 0;
}

// points is the whole sample memory in 16-bit points. The caller passes 524288 for each megabyte,
// so option 4 arrives here as 2097152. The same number also bounds a single segment.
void FillEmaxII(SamplerTypeInfo& info, int points) {
  info.MaxPresets = 100;
  info.MaxVoices = 759;
  info.MaxSamples = 422;
  info.MaxKeyAreasPerPreset = 88;
  info.VoiceLayers = 2;
  info.StereoMode = 1;
  info.LowestKey = 0;
  info.HighestKey = 87;
  info.MaxSequences = 50;
  info.MaxSamplePoints = points;
  info.MaxSequencerData = 524288;
  info.MinSampleRate = 10000;
  info.MaxSampleRate = 44100;
  info.MaxNameLength = 12;
  info.MaxKeyAreasPerSound = 88;
  info.MaxSegmentSamplePoints = points;
  info.MaxParameterBytes = 28672;
  info.SampleRateCount = 9;
  // Agrees with the subtypes 1 to 8 that GetSamplerTypeInfoEx and NameEmaxIIMemory accept; a new
  // option has to be added in all three places.
  info.MemoryOptionCount = 8;
  info.MaxKeySpan = 88;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 10000;
  info.HardDiskBankSlots = 100;
  info.VoiceEffectA = 1;
  info.VoiceEffectB = 1;
  info.ProcessingWeight = 20;
  info.BitsPerSample = 16;
  info.SegmentBytes = 524288;
  info.SampleNames = 0;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 1;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 1;
  info.MinDiskSectors = 513;
  info.MaxDiskSectors = 2097152;
  info.DefaultDiskSectors = 1843200;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = 0;
  info.SiblingGroupSize = 2;
  info.SourcePolyphony = 16;
  info.TargetPolyphony = 16;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 0;
  info.HasSubmixChannels = 1;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 3;
  info.SubmixChannelsTurbo = 3;
  info.NamingMark1 = 0;
  info.BankNameLength = 12;
  info.NamingMark2 = 1;
  info.BankRenameMode = 0;
  info.TranslationParamA = 0;
  info.TranslationParamB = 0;
}

// The sector limits are arguments because they come from bank offsets that the caller has to look
// up. Both are -1 when that lookup failed, so a reader of the record must be ready for it.
void FillEmulatorII(SamplerTypeInfo& info, int eiiMinDiskSectors, int eiiMaxDiskSectors) {
  info.MaxPresets = 99;
  info.MaxVoices = 99;
  info.MaxSamples = 99;
  info.MaxKeyAreasPerPreset = 61;
  info.VoiceLayers = 2;
  info.StereoMode = 0;
  // Keys 15 to 75 inclusive are 61 keys, which is also the key area limit per preset and per
  // sound. A single area is held to 25 of them by MaxKeySpan.
  info.LowestKey = 15;
  info.HighestKey = 75;
  info.MaxSequences = 99;
  info.MaxSamplePoints = 484599;
  info.MaxSequencerData = 484599;
  info.MinSampleRate = 27778;
  info.MaxSampleRate = 27778;
  info.MaxNameLength = 12;
  info.MaxKeyAreasPerSound = 61;
  info.MaxSegmentSamplePoints = 484599;
  info.MaxParameterBytes = 25856;
  info.SampleRateCount = 1;
  info.MemoryOptionCount = 1;
  info.MaxKeySpan = 25;
  // The original key may lie outside the keyboard: the range 3 to 87 reaches 12 keys beyond 15 and
  // 75 at either end.
  info.LowestOriginalKey = 3;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 27778;
  info.HardDiskBankSlots = -2;
  info.VoiceEffectA = 0;
  info.VoiceEffectB = 0;
  info.ProcessingWeight = 30;
  info.BitsPerSample = 8;
  info.SegmentBytes = -1;
  info.SampleNames = 0;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 1;
  info.FirstVoiceNumber = 1;
  info.FirstSampleNumber = 1;
  info.FirstSequenceNumber = 1;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 0;
  info.MinDiskSectors = eiiMinDiskSectors;
  info.MaxDiskSectors = eiiMaxDiskSectors;
  info.DefaultDiskSectors = -1;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = 2;
  info.SiblingGroupSize = 1;
  info.SourcePolyphony = 8;
  info.TargetPolyphony = 8;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 0;
  info.BankNameLength = 12;
  info.NamingMark2 = 1;
  info.BankRenameMode = 0;
  info.TranslationParamA = 2;
  info.TranslationParamB = 1;
}

// points is the installed memory less the sampler's own share, so it is not a round power of two.
// It bounds all samples together, one segment, and the sequencer data alike.
void FillEmulatorIII(SamplerTypeInfo& info, int points) {
  info.MaxPresets = 100;
  info.MaxVoices = 1056;
  info.MaxSamples = 99;
  info.MaxKeyAreasPerPreset = 88;
  info.VoiceLayers = 2;
  info.StereoMode = 2;
  info.LowestKey = 0;
  info.HighestKey = 87;
  info.MaxSequences = 100;
  info.MaxSamplePoints = points;
  info.MaxSequencerData = points;
  info.MinSampleRate = 7000;
  info.MaxSampleRate = 50000;
  info.MaxNameLength = 16;
  info.MaxKeyAreasPerSound = 88;
  info.MaxSegmentSamplePoints = points;
  info.MaxParameterBytes = 55542;
  info.SampleRateCount = 14;
  // The two options are the subtypes 30 and 31.
  info.MemoryOptionCount = 2;
  info.MaxKeySpan = 88;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 1;
  info.DefaultLowSampleRate = 22050;
  info.HardDiskBankSlots = 100;
  info.VoiceEffectA = 1;
  info.VoiceEffectB = 1;
  info.ProcessingWeight = 20;
  info.BitsPerSample = 16;
  info.SegmentBytes = -1;
  info.SampleNames = 1;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 1;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 1;
  info.MinDiskSectors = 513;
  info.MaxDiskSectors = 2097152;
  info.DefaultDiskSectors = 1843200;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = 0;
  info.SiblingGroupSize = 3;
  info.SourcePolyphony = 16;
  info.TargetPolyphony = 16;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 1;
  info.BankNameLength = 16;
  info.NamingMark2 = 0;
  info.BankRenameMode = 0;
  info.TranslationParamA = 3;
  info.TranslationParamB = 0;
}

// Serves two families whose records differ only where esi is tested: the largest disk, both
// polyphony figures, the three Fx fields and SubmixChannels. GetSamplerTypeInfoEx may lower the
// ESI polyphony and disk limit afterwards, so those overrides have to follow this call, which
// would overwrite them.
void FillEmulatorIIIXFamily(SamplerTypeInfo& info, bool esi, int points) {
  info.MaxPresets = 256;
  info.MaxVoices = 4938;
  info.MaxSamples = 999;
  info.MaxKeyAreasPerPreset = 88;
  info.VoiceLayers = 2;
  info.StereoMode = 2;
  info.LowestKey = 0;
  info.HighestKey = 87;
  info.MaxSequences = 0;
  info.MaxSamplePoints = points;
  info.MaxSequencerData = points;
  info.MinSampleRate = 7000;
  info.MaxSampleRate = 50000;
  info.MaxNameLength = 16;
  info.MaxKeyAreasPerSound = 88;
  info.MaxSegmentSamplePoints = points;
  info.MaxParameterBytes = 262144;
  info.SampleRateCount = 14;
  // Matches the range check in GetSamplerTypeInfoEx, where the last option index is 10, and the 11
  // it passes when it looks for the largest configuration.
  info.MemoryOptionCount = 11;
  info.MaxKeySpan = 88;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 7000;
  info.HardDiskBankSlots = 100;
  info.VoiceEffectA = 1;
  info.VoiceEffectB = 1;
  info.ProcessingWeight = 20;
  info.BitsPerSample = 16;
  info.SegmentBytes = -1;
  info.SampleNames = 1;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 1;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 1;
  info.MinDiskSectors = 513;
  info.MaxDiskSectors = esi ? 29360129 : 8388608;
  info.DefaultDiskSectors = 1843200;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = 0;
  info.SiblingGroupSize = 3;
  info.SourcePolyphony = esi ? 64 : 32;
  info.TargetPolyphony = esi ? 64 : 32;
  info.FxEffectA = esi ? 1 : 0;
  info.FxEffectB = esi ? 1 : 0;
  info.FxEffectC = esi ? 1 : 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 1;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = esi ? 1 : 3;
  info.SubmixChannelsTurbo = 3;
  info.NamingMark1 = 1;
  info.BankNameLength = 16;
  info.NamingMark2 = 0;
  info.BankRenameMode = 0;
  info.TranslationParamA = 3;
  info.TranslationParamB = 0;
}

// This is a file format and not a machine, so memory, sample rate and disk fields hold -1 for want
// of a figure. Code that compares against these limits must test for -1 first, because as a plain
// number it lies below every real size.
void FillSoundFont2(SamplerTypeInfo& info) {
  info.MaxPresets = 65535;
  info.MaxVoices = 65535;
  info.MaxSamples = 65535;
  info.MaxKeyAreasPerPreset = 88;
  info.VoiceLayers = 2;
  info.StereoMode = 3;
  info.LowestKey = 0;
  info.HighestKey = 87;
  info.MaxSequences = 0;
  info.MaxSamplePoints = -1;
  info.MaxSequencerData = -1;
  info.MinSampleRate = -1;
  info.MaxSampleRate = -1;
  info.MaxNameLength = 20;
  info.MaxKeyAreasPerSound = 88;
  info.MaxSegmentSamplePoints = -1;
  info.MaxParameterBytes = -1;
  info.SampleRateCount = 0;
  info.MemoryOptionCount = 0;
  info.MaxKeySpan = 88;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 87;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = -1;
  info.HardDiskBankSlots = -1;
  info.VoiceEffectA = 2;
  info.VoiceEffectB = 0;
  info.ProcessingWeight = 100;
  info.BitsPerSample = 16;
  info.SegmentBytes = -1;
  info.SampleNames = 1;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 0;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 0;
  info.MinDiskSectors = -1;
  info.MaxDiskSectors = -1;
  info.DefaultDiskSectors = -1;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = -1;
  info.SiblingGroupSize = 1;
  info.SourcePolyphony = 128;
  info.TargetPolyphony = 128;
  info.FxEffectA = 1;
  info.FxEffectB = 0;
  info.FxEffectC = 1;
  info.HasVoiceChannels = 0;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 1;
  info.BankNameLength = 256;
  info.NamingMark2 = 0;
  info.BankRenameMode = 1;
  info.TranslationParamA = 1;
  info.TranslationParamB = 0;
}

// whole selects the full machine, otherwise the record covers one half. Voices, samples and key
// areas go from 6 to 12 and the points from 57088 to 114176. The keyboard grows from keys 15 to 38
// (24 keys) to keys 15 to 63 (49 keys), and sequences exist only in the full machine.
void FillEmulatorI(SamplerTypeInfo& info, bool whole) {
  info.MaxPresets = 1;
  info.MaxVoices = whole ? 12 : 6;
  info.MaxSamples = whole ? 12 : 6;
  info.MaxKeyAreasPerPreset = whole ? 12 : 6;
  info.VoiceLayers = 1;
  info.StereoMode = 0;
  info.LowestKey = 15;
  info.HighestKey = whole ? 63 : 38;
  info.MaxSequences = whole ? 2 : 0;
  info.MaxSamplePoints = whole ? 114176 : 57088;
  info.MaxSequencerData = whole ? 3584 : 0;
  info.MinSampleRate = 27778;
  info.MaxSampleRate = 27778;
  info.MaxNameLength = 16;
  info.MaxKeyAreasPerSound = 6;
  // Stays at 57088 for the full machine too, so one segment can take no more than half of the
  // 114176 points.
  info.MaxSegmentSamplePoints = 57088;
  info.MaxParameterBytes = 512;
  info.SampleRateCount = 1;
  info.MemoryOptionCount = 1;
  info.MaxKeySpan = 25;
  info.LowestOriginalKey = 15;
  info.HighestOriginalKey = whole ? 63 : 38;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 27778;
  info.HardDiskBankSlots = -1;
  info.VoiceEffectA = 0;
  info.VoiceEffectB = 0;
  info.ProcessingWeight = 20;
  info.BitsPerSample = 8;
  info.SegmentBytes = -1;
  info.SampleNames = 0;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 0;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 0;
  info.DiskFormattable = 0;
  info.MinDiskSectors = -1;
  info.MaxDiskSectors = -1;
  info.DefaultDiskSectors = -1;
  info.SharedSamples = 0;
  info.FirstHardDiskBank = -1;
  info.SiblingGroupSize = 1;
  info.SourcePolyphony = 8;
  info.TargetPolyphony = 8;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 0;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 1;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 0;
  info.BankNameLength = 0;
  info.NamingMark2 = 0;
  info.BankRenameMode = 0;
  info.TranslationParamA = 0;
  info.TranslationParamB = 0;
}

// The preset, voice, key area and memory limits are zero in this record, whereas the SoundFont one
// marks its absent sizes with -1. The figures that carry information are mostly about single
// samples: their number, rate range and name length.
void FillAkaiS1000(SamplerTypeInfo& info) {
  info.MaxPresets = 0;
  info.MaxVoices = 0;
  info.MaxSamples = 64;
  info.MaxKeyAreasPerPreset = 0;
  info.VoiceLayers = 0;
  info.StereoMode = 0;
  info.LowestKey = 0;
  info.HighestKey = 0;
  info.MaxSequences = 0;
  info.MaxSamplePoints = 0;
  info.MaxSequencerData = 0;
  info.MinSampleRate = 8000;
  info.MaxSampleRate = 65540;
  info.MaxNameLength = 12;
  info.MaxKeyAreasPerSound = 0;
  info.MaxSegmentSamplePoints = 0;
  info.MaxParameterBytes = 0;
  info.SampleRateCount = 18;
  info.MemoryOptionCount = 1;
  info.MaxKeySpan = 0;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 0;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 0;
  info.HardDiskBankSlots = 0;
  info.VoiceEffectA = 0;
  info.VoiceEffectB = 1;
  info.ProcessingWeight = 0;
  info.BitsPerSample = 0;
  info.SegmentBytes = 0;
  info.SampleNames = 1;
  info.SampleNumbers = 0;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 0;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 1;
  info.DiskFormattable = 0;
  info.MinDiskSectors = -1;
  info.MaxDiskSectors = -1;
  info.DefaultDiskSectors = -1;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = -1;
  info.SiblingGroupSize = 1;
  info.SourcePolyphony = 16;
  info.TargetPolyphony = 16;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 1;
  info.HasMonoKeyboard = 0;
  info.SubmixChannels = 1;
  info.SubmixChannelsTurbo = 1;
  info.NamingMark1 = 0;
  info.BankNameLength = 0;
  info.NamingMark2 = 0;
  info.BankRenameMode = 0;
  info.TranslationParamA = 1;
  info.TranslationParamB = 0;
}

// A 12-bit point takes one and a half bytes, so 32768 points are 48 KB and 131072 points are 192
// KB. These are the two sizes NameSp12Memory knows, and the figures should be kept in step.
void FillSp12(SamplerTypeInfo& info, bool turbo) {
  info.MaxPresets = 1;
  info.MaxVoices = 32;
  info.MaxSamples = 32;
  info.MaxKeyAreasPerPreset = 32;
  info.VoiceLayers = 1;
  info.StereoMode = 0;
  info.LowestKey = 15;
  // Keys 15 to 46 inclusive are 32 keys, as many as there are samples, voices and key areas.
  info.HighestKey = 46;
  info.MaxSequences = 100;
  info.MaxSamplePoints = turbo ? 131072 : 32768;
  info.MaxSequencerData = turbo ? 32768 : 8192;
  info.MinSampleRate = 26040;
  info.MaxSampleRate = 26040;
  info.MaxNameLength = 30;
  info.MaxKeyAreasPerSound = 32;
  // With turbo a segment may fill only half of the 131072 points; without it one segment may take
  // the entire memory.
  info.MaxSegmentSamplePoints = turbo ? 65536 : 32768;
  info.MaxParameterBytes = 3522;
  info.SampleRateCount = 1;
  info.MemoryOptionCount = 2;
  info.MaxKeySpan = 32;
  info.LowestOriginalKey = 0;
  info.HighestOriginalKey = 61;
  info.OriginalKeyRangeByRate = 0;
  info.DefaultLowSampleRate = 26040;
  info.HardDiskBankSlots = -1;
  info.VoiceEffectA = 0;
  info.VoiceEffectB = 0;
  info.ProcessingWeight = 20;
  info.BitsPerSample = 12;
  info.SegmentBytes = -1;
  info.SampleNames = 1;
  info.SampleNumbers = 1;
  info.FirstPresetNumber = 0;
  info.FirstVoiceNumber = 0;
  info.FirstSampleNumber = 0;
  info.FirstSequenceNumber = 0;
  info.FirstBankNumber = 0;
  info.LoopSupport = 0;
  info.DiskFormattable = 0;
  info.MinDiskSectors = -1;
  info.MaxDiskSectors = -1;
  info.DefaultDiskSectors = -1;
  info.SharedSamples = 1;
  info.FirstHardDiskBank = -1;
  info.SiblingGroupSize = 1;
  info.SourcePolyphony = 8;
  info.TargetPolyphony = 8;
  info.FxEffectA = 0;
  info.FxEffectB = 0;
  info.FxEffectC = 0;
  info.HasVoiceChannels = 1;
  info.HasSubmixChannels = 0;
  info.HasMonoKeyboard = 0;
  info.SubmixChannels = 0;
  info.SubmixChannelsTurbo = 0;
  info.NamingMark1 = 0;
  info.BankNameLength = 0;
  info.NamingMark2 = 0;
  info.BankRenameMode = 0;
  info.TranslationParamA = 2;
  info.TranslationParamB = 1;
}

// ---- Names --------------------------------------------------------------------

struct FamilyNames {
  // The form of the wording picks one of the three: 0 takes shortName, 1 takes longName and any
  // other value takes tag. A record left unset gives empty strings, which is how kSamplerNone
  // succeeds without a name.
  std::string shortName;
  std::string longName;
  std::string tag;
};


// Hyphens go in every case, blanks only on request, and a slash can be turned into an underscore.
// With both flags set "emulator-III/X/esi" becomes "emulatorIII_X_esi"; with neither, "emax-II
// 4MB" becomes "emaxII 4MB".
std::string RemoveChars(const std::string& text, bool blanksToo, bool slashToUnderscore) {
  std::string out;
  for (char c : text) {
    if (c == '-' || (blanksToo && c == ' ')) continue;
    out += (slashToUnderscore && c == '/') ? '_' : c;
  }
  return out;
}

// Hardware model of an Emulator IIIX or ESI configuration from its three
// availability flags; for the ESI the Emulator IIIX flag does not count.
int HardwareModelOfConfiguration(SamplerType samplerType, const int* flags) {
  // The results are model numbers of GetHardwareSamplerName. Flags 1, 1, 1 give 0 for an Emulator
  // IIIX but 3 for an ESI; 0, 1, 0 gives 1 and 0, 0, 1 gives 2. An Emulator IIIX configuration
  // without its own flag is therefore named after an ESI model.
  const bool onEiiix = samplerType == kSamplerEmulatorIIIX && flags[0] == 1;
  if (onEiiix) return 0;
  if (flags[1] == 1 && flags[2] == 1) return 3;
  // Without flags[1] the answer is 2 whatever flags[2] holds, so the last return is reached only
  // when flags[1] is 1 and flags[2] is not.
  if (flags[1] != 1) return 2;
  return 1;
}

// Common failure of the memory helpers and of the default case in GetSamplerTypeNameEx. The value
// is reported as the caller gave it, so the message may show an option or a size in KB.
ResultRecord UnsupportedSubtype(int value, SamplerType samplerType) {
  return MakeResult(
      kSamplerSubtypeUnsupported, Format(kSamplerSubtypeUnsupportedText, value, samplerType.value()));
}

// The memory names of a subtype, and its memory size (from an option) or
// its option (from a memory size).
struct SamplerMemoryNaming {
  std::string shortName;
  std::string longName;
  // The converse of what was asked: KB for an option, an option for KB. It stays -1 when no value
  // was given or the family has no memory conversion.
  int value = -1;
};

// Works in both directions: option 3 gives 3072 KB, and 3072 KB gives option 3. Both branches
// leave the megabytes in option, so the names come out the same either way. On failure mem is left
// untouched.
ResultRecord NameEmaxIIMemory(int value, bool isMemory, SamplerMemoryNaming& mem) {
  int option = 0;
  if (!isMemory) {
    if (value < 1 || value > 8) return UnsupportedSubtype(value, kSamplerEmaxII);
    option = value;
    mem.value = value * 1024;
  } else {
    // The remainder test keeps the division below exact. Without it 1500 KB would pass as option 1
    // and be named as 1 MB.
    if (value < 1024 || value > 8192 || value % 1024 != 0)
      return UnsupportedSubtype(value, kSamplerEmaxII);
    option = value / 1024;
    mem.value = option;
  }
  mem.shortName = Format("emaxII %dMB", option);
  mem.longName = Format("emax-II %dMB", option);
  return InitResultRecord();
}

// Option 30 stands for 4096 KB and 31 for 8192 KB; nothing between the two is accepted. The option
// is settled first in either direction, and the megabytes in the names are derived from it.
ResultRecord NameEmulatorIIIMemory(int value, bool isMemory, SamplerMemoryNaming& mem) {
  int option = 0;
  if (!isMemory) {
    if (value != 30 && value != 31) return UnsupportedSubtype(value, kSamplerEmulatorIII);
    option = value;
    mem.value = value == 30 ? 4096 : 8192;
  } else {
    if (value != 4096 && value != 8192) return UnsupportedSubtype(value, kSamplerEmulatorIII);
    option = value == 4096 ? 30 : 31;
    mem.value = option;
  }
  const int mb = option == 30 ? 4 : 8;
  mem.shortName = Format("eIII %dMB", mb);
  mem.longName = Format("emulator-III %dMB", mb);
  return InitResultRecord();
}

// Emulator IIIX and ESI: the configuration table decides, the names are
// those of the hardware model with the size.
ResultRecord NameEsiMemory(CallContext& ctx, SamplerType samplerType, int value, bool isMemory, SamplerMemoryNaming& mem) {
  // One record carries both the question and the answer. With 0 as its third argument the lookup
  // goes from subtype to memory, with 1 from memory to subtype, and the result is read back from
  // the other field.
  EsiMemoryConfiguration config{.subtype = value};
  ResultRecord r;
  if (!isMemory) {
    r = GetEsiMemoryConfiguration(ctx, samplerType, 0, 2, config);
    if (!r.ok()) return r;
    mem.value = config.memoryBytes / 1024;
  } else {
    // The upper bound, 2097151, is the largest KB figure whose product with 1024 still fits a
    // 32-bit int. The check must come before the multiplication, since signed overflow is
    // undefined.
    if (value < 0 || value > 0x7FFFFFFF / 1024) return UnsupportedSubtype(value, samplerType);
    config.memoryBytes = value * 1024;
    r = GetEsiMemoryConfiguration(ctx, samplerType, 1, 2, config);
    if (!r.ok()) return r;
    mem.value = config.subtype;
  }
  std::string hwShort;
  std::string hwLong;
  const int model = HardwareModelOfConfiguration(samplerType, config.flags.data());
  // The hardware names are fetched with case mode 0, in their plain spelling, because
  // GetSamplerTypeNameEx applies the requested case to the finished memory name. The first failure
  // of the two calls is the one returned.
  r = GetHardwareSamplerName(ctx, model, 0, 0, &hwShort);
  if (r.ok()) r = GetHardwareSamplerName(ctx, model, 0, 1, &hwLong);
  if (!r.ok()) return r;
  // Whole megabytes only: 33554432 bytes give "32MB", and any remainder is dropped from the name
  // but not from mem.value.
  const int mb = config.memoryBytes / 1048576;
  mem.shortName = Format("%s %dMB", hwShort.c_str(), mb);
  mem.longName = Format("%s %dMB", hwLong.c_str(), mb);
  return InitResultRecord();
}

// Option 1 pairs with 48 KB and option 2 with 192 KB. The names tell the two apart by the word
// turbo and carry no size, unlike those of the other memory helpers.
ResultRecord NameSp12Memory(int value, bool isMemory, SamplerMemoryNaming& mem) {
  int option = 0;
  if (!isMemory) {
    if (value != 1 && value != 2) return UnsupportedSubtype(value, kSamplerSp12);
    option = value;
    mem.value = value == 1 ? 48 : 192;
  } else {
    if (value != 48 && value != 192) return UnsupportedSubtype(value, kSamplerSp12);
    option = value == 48 ? 1 : 2;
    mem.value = option;
  }
  mem.shortName = option == 1 ? "sp12" : "sp12 turbo";
  mem.longName = option == 1 ? "sp-12" : "sp-12 turbo";
  return InitResultRecord();
}

// A family variant names the Emax or Emulator III family as a whole.
void ApplyFamilyVariantNames(SamplerType samplerType, int familyVariant, FamilyNames& names) {
  // Any non-zero variant merges the two Emax families under one name. For the others, variant 2
  // leaves the ESI out of the name, so Emulator III becomes "eIII/X"; an ESI asked for with
  // variant 2 still gets the name that includes it.
  if ((samplerType == kSamplerEmaxI || samplerType == kSamplerEmaxII) && familyVariant != 0) {
    names = {"emax", "emax", "emax"};
  } else if (samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi) {
    if (familyVariant == 2 && samplerType != kSamplerEsi)
      names = {"eIII/X", "emulator-III/X", "e3/3x"};
    else if (familyVariant != 0)
      names = {"eIII/X/esi", "emulator-III/X/esi", "e3esi"};
  }
}

} // namespace

// Passes 0 as the ESI variant, so through this entry an ESI is named "esi-v3"; plain "esi" needs
// GetSamplerTypeNameEx with variant 1.
ResultRecord GetSamplerTypeName(CallContext& ctx, SamplerType samplerType, const SamplerNameQuery& query,
                                int* memoryOrOption, std::string* name, std::string* memoryName) {
  return GetSamplerTypeNameEx(ctx, samplerType, 0, query.value, query.valueIsMemory, query.wantNames, query.wording,
                              memoryOrOption, name, memoryName);
}

// The result record is dropped on purpose: a type that cannot be named leaves name as it was
// created, so the caller receives an empty string and no error.
std::string SamplerLongName(CallContext& ctx, SamplerType samplerType) {
  std::string name;
  (void)GetSamplerTypeName(ctx, samplerType,
                           {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                        .keepPunctuation = kKeepPunctuation}},
                           nullptr, &name, nullptr); // unnamed types stay empty
  return name;
}

// The switch sets the family names and, if value is not -1, converts it through the family's
// helper. valueIsMemory equal to 1 means value is a size in KB; otherwise it is an option. A
// failed conversion returns at once, before any output is written.
ResultRecord GetSamplerTypeNameEx(CallContext& ctx, SamplerType samplerType, int esiVariant, int value, int valueIsMemory,
                                  int wantNames, const SamplerNameWording& wording, int* memoryOrOption,
                                  std::string* name, std::string* memoryName) {
  const int form = wording.form, caseMode = wording.caseMode, keepPunctuation = wording.keepPunctuation,
            familyVariant = wording.familyVariant;
  const bool haveValue = value != -1;
  const bool isMemory = valueIsMemory == 1;
  FamilyNames names;
  SamplerMemoryNaming mem;
  bool namesAsMemoryNames = true; // families with a single memory size
  ResultRecord r;

  switch (samplerType) {
    // No type is a valid request: it succeeds with empty names instead of running into the default
    // error.
    case kSamplerNone: namesAsMemoryNames = false; break;
    case kSamplerWav: names = {"wav", "wav", "wav"}; break;
    case kSamplerEmaxI:
      names = {"emax-I", "emax-I", "emax1"};
      if (haveValue) mem.value = isMemory ? 0 : 512;
      break;
    case kSamplerEmaxII:
      names = {"emax-II", "emax-II", "emax2"};
      if (!haveValue) break;
      r = NameEmaxIIMemory(value, isMemory, mem);
      if (!r.ok()) return r;
      // The helper has filled in names that include the size, so the copy of the plain family
      // names after the switch must be held back or it would overwrite them.
      namesAsMemoryNames = false;
      break;
    case kSamplerEmulatorII:
      names = {"emu-II", "emulator-II", "eII"};
      if (haveValue) mem.value = isMemory ? 0 : 512;
      break;
    case kSamplerEmulatorIII:
      names = {"emu-III", "emulator-III", "eIII"};
      if (!haveValue) break;
      r = NameEmulatorIIIMemory(value, isMemory, mem);
      if (!r.ok()) return r;
      namesAsMemoryNames = false;
      break;
    case kSamplerEmulatorIIIX:
    case kSamplerEsi:
      if (samplerType == kSamplerEmulatorIIIX)
        names = {"emu-IIIX", "emulator-IIIX", "eiiix"};
      else if (esiVariant == 1)
        names = {"esi", "esi", "esi"};
      else
        names = {"esi-v3", "esi-v3", "esi3"};
      if (!haveValue) break;
      r = NameEsiMemory(ctx, samplerType, value, isMemory, mem);
      if (!r.ok()) return r;
      namesAsMemoryNames = false;
      break;
    case kSamplerSoundFont: names = {"sf2", "soundfont2", "sf2"}; break;
    case kSamplerEmulatorI:
      names = {"emu-I", "emulator-I", "eI"};
      if (haveValue) mem.value = isMemory ? 0 : 128;
      break;
    case kSamplerAkai: names = {"akai", "akai s1000", "akai"}; break;
    case kSamplerMirage: names = {"mirage", "mirage", "mir"}; break;
    case kSamplerSp12:
      names = {"sp-12", "sp-12", "sp12"};
      if (!haveValue) break;
      r = NameSp12Memory(value, isMemory, mem);
      if (!r.ok()) return r;
      namesAsMemoryNames = false;
      break;
    case kSamplerConstruction: names = {"qorv", "qorv construction", "qorv"}; break;
    default: return UnsupportedSubtype(value, samplerType);
  }

  // This copy has to come before the family variant is applied. An Emax-I asked for with a variant
  // is then called "emax", while its memory name still says "emax-I".
  if (namesAsMemoryNames) {
    mem.shortName = names.shortName;
    mem.longName = names.longName;
  }
  ApplyFamilyVariantNames(samplerType, familyVariant, names);

  // Written before the test of wantNames, so a caller can use this method purely to convert
  // between option and memory size.
  if (memoryOrOption != nullptr) *memoryOrOption = mem.value;
  if (wantNames != 1) return InitResultRecord();

  std::string text = form == 0 ? names.shortName : form == 1 ? names.longName : names.tag;
  std::string memText;
  // Without a value the memory name is returned empty, even for families with a single size. The
  // tag form has no memory name of its own and falls back to the short one.
  if (haveValue) memText = form == 1 ? mem.longName : mem.shortName;
  if (caseMode == 1) {
    text = UpperCaseCopy(text);
    memText = UpperCaseCopy(memText);
  } else if (caseMode == 2) {
    text = UpperCaseFirst(text);
    memText = UpperCaseFirst(memText);
  }
  // The two texts are stripped differently. The family name loses hyphens and blanks and gets
  // underscores for slashes, while the memory name loses only hyphens, so the blank before the
  // size survives: "emulator-III 8MB" becomes "emulatorIII 8MB".
  if (keepPunctuation == 0) {
    text = RemoveChars(text, true, true);
    memText = RemoveChars(memText, false, false);
  }
  // Capitals by word come last and so work on the text as it stands after the removal. With
  // punctuation dropped, "akai s1000" has already become the single word "akais1000" at this
  // point.
  if (caseMode == 3) {
    text = UpperCaseWords(text);
    memText = UpperCaseWords(memText);
  }
  if (name != nullptr) *name = text;
  if (memoryName != nullptr) *memoryName = memText;
  return InitResultRecord();
}

// Uses the full ESI disk limit; the lower one is available only through GetSamplerTypeInfoEx.
ResultRecord GetSamplerTypeInfo(CallContext& ctx, SamplerType samplerType, int subtype,
                                SamplerTypeInfo* info) {
  return GetSamplerTypeInfoEx(ctx, samplerType, subtype, 0, info);
}

// subtype -1 asks for the default of a family, which is its largest memory where there are several
// options. Emax-I, Emulator II, SoundFont and Akai have a single record and ignore the subtype.
ResultRecord GetSamplerTypeInfoEx(CallContext& ctx, SamplerType samplerType, int subtype, int limitedEsi,
                                  SamplerTypeInfo* info) {
  const auto unsupportedSubtype = [&] {
    return MakeResult(
        1370, 'F',
        Format("Sampler subtype %d is not supported for sampler type %d. QORV can not continue.",
               subtype, samplerType.value()));
  };

  // Memory of the Emulator IIIX or ESI configuration, in sample points.
  int configPoints = 0;
  // The configuration is resolved ahead of the switch because both families need the same lookup,
  // and a failure can then return before any record is built.
  if (samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi) {
    int configSubtype = subtype;
    if (subtype == -1) {
      // For -1 the search supplies the subtype of the largest configuration, which then goes
      // through the same lookup as an explicit one.
      EsiMemoryConfiguration largest;
      ResultRecord r = FindLargestMemoryConfiguration(ctx, 0, samplerType, 11, largest);
      if (!r.ok()) return r;
      configSubtype = largest.subtype;
    } else if (subtype < EsiSubtypeBase(samplerType) || subtype > EsiSubtypeOf(samplerType, 10)) {
      return unsupportedSubtype();
    }
    EsiMemoryConfiguration config{.subtype = configSubtype};
    ResultRecord r = GetEsiMemoryConfiguration(ctx, samplerType, 0, 2, config);
    if (!r.ok()) return r;
    // Two bytes make one 16-bit point, so 8388608 bytes of memory give 4194304 points.
    configPoints = config.memoryBytes / 2;
  }

  // Filled locally and copied to info at the very end, so a caller's record is never left half
  // written when a subtype is refused.
  SamplerTypeInfo record;
  switch (samplerType) {
    case kSamplerWav:
    case kSamplerConstruction:
      // For these two types the subtype is not a memory option but the number of another sampler
      // type, whose default record is returned. The call is repeated with that type and subtype
      // -1; -1 itself leads to SoundFont, and numbers not listed are refused.
      switch (subtype) {
        case -1: return GetSamplerTypeInfoEx(ctx, kSamplerSoundFont, -1, limitedEsi, info);
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 9:
        case 10: return GetSamplerTypeInfoEx(ctx, SamplerType{subtype}, -1, limitedEsi, info);
        default: return unsupportedSubtype();
      }
    case kSamplerEmaxI: FillEmaxI(record); break;
    case kSamplerEmaxII: {
      // The default is the largest option: 8 * 524288 = 4194304 points, which is 8 MB at two bytes
      // each.
      const int option = subtype == -1 ? 8 : subtype;
      if (option < 1 || option > 8) return unsupportedSubtype();
      FillEmaxII(record, option * 524288);
      break;
    }
    case kSamplerEmulatorII: {
      EiiBankOffsets offsets{.bankAreaEnd = -1, .spareEnd = -1};
      // Without the Emulator II file-system values the sectors stay unknown.
      if (!GetEiiBankOffsets(ctx, -1, 1, 1, offsets).ok()) {
        // Both offsets are set back so that a failed call cannot leave a partial value to be taken
        // for a sector limit.
        offsets.bankAreaEnd = -1;
        offsets.spareEnd = -1;
      }
      FillEmulatorII(record, offsets.bankAreaEnd, offsets.spareEnd);
      break;
    }
    case kSamplerEmulatorIII: {
      // Sample memory less what the sampler keeps for itself; the 4 MB
      // machine keeps 64 points more than the 8 MB one.
      int points = 0;
      // 8 MB hold 4194304 points, and 4189184 leaves 5120 for the sampler. 4 MB hold 2097152, and
      // 2091968 leaves 5184. These subtypes are the ones NameEmulatorIIIMemory knows.
      if (subtype == -1 || subtype == 31)
        points = 4189184;
      else if (subtype == 30)
        points = 2091968;
      else
        return unsupportedSubtype();
      FillEmulatorIII(record, points);
      break;
    }
    case kSamplerEmulatorIIIX:
    case kSamplerEsi:
      FillEmulatorIIIXFamily(record, samplerType == kSamplerEsi, configPoints);
      if (samplerType == kSamplerEsi) {
        // The preferences can only halve the ESI figures from 64 to 32, source and target
        // independently. The Emulator IIIX already stands at 32 and is not affected.
        if (Prefs().AssumedSourceVoices == 1) record.SourcePolyphony = 32;
        if (Prefs().AssumedTargetVoices == 1) record.TargetPolyphony = 32;
        // Replaces 29360129 with the limit the Emulator IIIX has.
        if (limitedEsi == 1) record.MaxDiskSectors = 8388608;
      }
      break;
    case kSamplerSoundFont: FillSoundFont2(record); break;
    case kSamplerEmulatorI:
      // Only subtype 1 selects the half machine; 0, 2 and the default -1 all mean the full one.
      if (subtype == 1)
        FillEmulatorI(record, false);
      else if (subtype == -1 || subtype == 0 || subtype == 2)
        FillEmulatorI(record, true);
      else
        return unsupportedSubtype();
      break;
    case kSamplerAkai: FillAkaiS1000(record); break;
    // Subtype 1 is the plain machine; the default -1 gives the turbo one, in keeping with the rule
    // that -1 means the largest memory.
    case kSamplerSp12: FillSp12(record, subtype != 1); break;
    // Having a name is not enough to have a record: the Mirage, for example, is known to
    // GetSamplerTypeNameEx but ends here.
    default:
      return MakeResult(
          2601, 'F',
          Format("Sampler type not supported. Reasoncode is %d. QORV can not continue.",
                 samplerType.value()));
  }
  if (info != nullptr) *info = record;
  return InitResultRecord();
}

// Finds a model text and its sampler type in one of two tables. An osType of -1 selects by
// familyIndex; with any other osType familyIndex is ignored. Several systems can share a type: 0
// to 4 are all Emax-I, so the way from type back to system is not unique.
ResultRecord GetOsTypeName(CallContext& ctx, int familyIndex, int osType, std::string* model,
                           int caseMode, std::string* familyName, SamplerType* samplerType) {
  // Stays null until a table entry matches, which is the only sign of success the check after the
  // switches relies on.
  const char* text = nullptr;
  SamplerType type = kSamplerNone;
  const auto pick = [&](const char* t, SamplerType s) {
    text = t;
    type = s;
  };
  if (osType == -1) {
    switch (familyIndex) {
      case 0: pick("EMAX", kSamplerEmaxI); break;
      case 1: pick("EMAX-II", kSamplerEmaxII); break;
      case 2: pick("AKAI S1000", kSamplerAkai); break;
      case 3: pick("EMU-I", kSamplerEmulatorI); break;
      case 4: pick("EMU-II", kSamplerEmulatorII); break;
      case 5: pick("EMU-III", kSamplerEmulatorIII); break;
      case 6: pick("EMU-IIIX", kSamplerEmulatorIIIX); break;
      default: break;
    }
  } else {
    switch (osType) {
      case 0: pick("EMAX", kSamplerEmaxI); break;
      case 1: pick("EMAX HD", kSamplerEmaxI); break;
      case 2: pick("EMAX SE", kSamplerEmaxI); break;
      case 3: pick("EMAX HD-SE", kSamplerEmaxI); break;
      case 4: pick("EMAX PLUS", kSamplerEmaxI); break;
      case 5: pick("EMAX-II", kSamplerEmaxII); break;
      case 6: pick("AKAI S1000", kSamplerAkai); break;
      case 7: pick("EMU-I", kSamplerEmulatorI); break;
      case 8: pick("EMU-II", kSamplerEmulatorII); break;
      case 9: pick("EMU-II HD", kSamplerEmulatorII); break;
      case 10: pick("EMU-III", kSamplerEmulatorIII); break;
      case 11: pick("EMU-IIIX", kSamplerEmulatorIIIX); break;
      default: break;
    }
  }
  if (text == nullptr)
    return MakeResult(1409, 'F',
                      Format("OS Type %d not supported. QORV can not continue.", osType));

  std::string family;
  // The name is fetched into a local before any output is written, so if the lookup fails all
  // three pointers keep their old contents.
  ResultRecord r = GetSamplerTypeName(ctx, type,
                                      {.wording = {.caseMode = caseMode, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &family, nullptr);
  if (!r.ok()) return r;
  if (model != nullptr) *model = text;
  if (familyName != nullptr) *familyName = family;
  if (samplerType != nullptr) *samplerType = type;
  return r;
}

// Names the hardware model, which is finer than the sampler type: 1, 2 and 3 are all ESI machines.
// Model 3 reads the same in both lengths, and 4 covers the whole family. Case modes other than 1
// and 2 leave the text as spelled here.
ResultRecord GetHardwareSamplerName(CallContext&, int model, int caseMode, int longFlag,
                                    std::string* out) {
  const bool longName = longFlag == 1;
  std::string text;
  switch (model) {
    case 0: text = longName ? "emulator-IIIX" : "eIIIX"; break;
    case 1: text = longName ? "esi-32" : "esi32"; break;
    case 2: text = longName ? "esi2000/4000" : "esi4k"; break;
    case 3: text = "esi"; break;
    case 4: text = longName ? "emulator-III/X/esi" : "eIII/X/esi"; break;
    default:
      return MakeResult(kHardwareSamplerUnsupported,
                        Format(kHardwareSamplerUnsupportedText,
                               model));
  }
  if (caseMode == 1)
    text = UpperCaseCopy(text);
  else if (caseMode == 2)
    text = UpperCaseFirst(text);
  if (out != nullptr) *out = text;
  return InitResultRecord();
}

// Shifts the type by two so that -1 lands on index 1, which leaves index 0 for the construction
// type. Type 7, for example, gets index 9. GetSamplerTypeOfIndex undoes this and has to keep the
// same offset.
int GetIndexOfSamplerType(CallContext&, SamplerType samplerType) {
  return samplerType == kSamplerConstruction ? 0 : samplerType + 2;
}

int ListBankOverviewSamplerTypes(CallContext&, int includeExtra, std::vector<int>* out) {
  // The order is deliberate data and not numeric: 6 stands between 1 and 2, and 10 between 4 and
  // 5. Callers receive the types in exactly this sequence.
  std::vector<int> types = {0, 1, 6, 2, 3, 4, 10, 5, 7};
  if (includeExtra != 0) {
    // The two extra entries go at the end, so the first nine positions are the same with or
    // without them and the count rises from 9 to 11.
    types.push_back(-1);
    types.push_back(999);
  }
  // Counted before the vector is moved out, since its size can no longer be relied on afterwards.
  // With a null out the method just returns the count.
  const int count = static_cast<int>(types.size());
  if (out != nullptr) *out = std::move(types);
  return count;
}

SamplerType GetSamplerTypeOfIndex(CallContext&, int index) {
  if (index == 0) return kSamplerConstruction;
  // Indexes 1 to 9 give types -1 to 7, and 11 and 12 give 9 and 10. Index 10, which would be type
  // 8, is left out and yields kSamplerNone, as do negative indexes and those above 12.
  if ((index >= 1 && index <= 9) || index == 11 || index == 12) return SamplerType{index - 2};
  return kSamplerNone;
}

} // namespace qorv
