// The fixed layout of Emulator I data: the key-area counts (the table itself
// is in bank/layout_key_areas; the file sizes in catalogue/emu1_file_sizes),
// the sizes and offsets of sounds, sample headers and the sequence area, the
// positions in the bank records where the parser and the writer keep
// Emulator I values, and the names of the sounds.
#pragma once

#include <cstdint>
#include <string>

#include "bank/layout_key_areas.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/emu1/emu1_file_sizes.h"
#include "catalogue/sampler_types.h"

namespace qorv {

inline constexpr SamplerType kEmuISamplerType = kSamplerEmulatorI;
inline constexpr std::int8_t kEmuISamplerCode = 6;
inline constexpr std::int32_t kEmuISampleRate = 27778;

inline constexpr std::int32_t kEmuISequenceOffset = 114688; // within the bank
inline constexpr std::int32_t kEmuISequenceSize = 3584;
inline constexpr std::int32_t kEmuIHeaderAreaSize = 256;    // the part of a sound the parser decodes

// Sample data areas: multi-sample sounds from byte 256, single-sample ones
// from byte 16; addresses see the sound at 0x2000.
inline constexpr std::int32_t kEmuIAddressBase = 8192;
inline constexpr std::int32_t kEmuIMultiDataStart = 256;
inline constexpr std::int32_t kEmuISingleDataStart = 16;
inline constexpr std::int32_t kEmuIMultiMaxPoints = 57088;
inline constexpr std::int32_t kEmuISingleMaxPoints = 57328;
inline constexpr std::int32_t kEmuITuningTableAddress = 0x20C0; // byte 192
inline constexpr std::int32_t kEmuITuningTableBytes = 50;       // keys 15..39
inline constexpr std::int32_t kEmuILowestKey = 15;
inline constexpr std::int32_t kEmuIKeyAboveLastArea = 39;
inline constexpr std::int32_t kEmuIUpperShift = 24;

// Where the Emulator I keeps its values in the shared bank records.
// BankPreset::params of a sound:
inline constexpr int kEmuISoundMultiSample = 0;
inline constexpr int kEmuISoundMode = 1;
inline constexpr int kEmuISoundNaturalRelease = 2;
inline constexpr int kEmuISoundAreaCount = 3;
inline constexpr int kEmuISoundVoiceCount = 4;
inline constexpr int kEmuISoundAreaCountAgain = 5;
// BankVoice::params of a voice:
inline constexpr int kEmuIVoiceTuning = 0;      // cents
inline constexpr int kEmuIVoiceCutoff = 1;      // 0 closed .. 7 open
inline constexpr int kEmuIVoiceAttenuation = 2; // dB
inline constexpr int kEmuIVoiceOriginalKey = 3;
inline constexpr int kEmuIVoiceSample = 4;      // 255 none
// Of a converted voice, which no file keeps: its attenuation in centibels,
// which the samples take where it lies within the whole dB, and the gain in
// thousandths that the amplification gave its sample.
inline constexpr int kEmuIVoiceAttenuationCb = 5;
inline constexpr int kEmuIVoiceGain = 6;
// Of a converted voice too: the rate its sample's points were taken at
// before they were resampled to the Emulator I's (their own, or moved by
// the area's transposition); 1 or less where unknown.
inline constexpr int kEmuIVoiceTakenRate = 7;
// BankVoiceGroup::values of a key area:
inline constexpr int kEmuIAreaLowKey = 0;
inline constexpr int kEmuIAreaHighKey = 1;
inline constexpr int kEmuIAreaVoice = 5;        // 255 none
inline constexpr int kEmuIAreaOriginalKey = 7;
// On a key area a conversion made (no file keeps them): bits from its low
// key of the keys the source gives another sample or pitch than the area
// plays, those of them that play the same sample at another pitch, and 1
// once both were judged (a record without them names its whole area).
inline constexpr int kEmuIAreaOffKeys = 8;
inline constexpr int kEmuIAreaOffPitchKeys = 9;
inline constexpr int kEmuIAreaOffJudged = 10;
inline constexpr std::int32_t kEmuINone = 255;

// A count of 1, 2, 3, 4 or 6 key areas.
bool IsEmuIAreaCount(int count);
// The keys per area stored at byte 32 of a multi-sample sound: 25, 12, 8,
// 6, 4; 0 for any other count.
int GetEmuIKeysPerArea(int count);

// A key range as a key area: area (1-based) of a layout of count areas,
// upper 1 in the upper sound; found 0 (and all 0) when it is none.
struct EmuIKeyAreaSplit {
  int count = 0;
  int area = 0;
  int upper = 0;
  int found = 0;
};

// Which key area a key range is; the upper sound's range is taken down by
// 24, its top key 63 standing for 38. Always sets the whole split.
ResultRecord FindEmuIKeyAreaSplit(CallContext& ctx, int lowKey, int highKey, EmuIKeyAreaSplit& split);

// code 0 lower, 1 upper, 2 lower and upper, 3 upper and lower.
void FormatEmuISoundName(CallContext& ctx, int code, int longForm, int swap, std::string* out);

} // namespace qorv
