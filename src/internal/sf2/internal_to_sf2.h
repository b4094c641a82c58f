// An internal bank as a SoundFont 2 bank: presets with one or two
// instruments (the PRI and SEC layers of the key areas), instrument zones
// per voice and key run, sample records, global zones, the INFO header and
// the mono WAV files the writer takes the sample data from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/item_lookup.h"
#include "internal/target_names.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "wav/wav_records.h"

namespace qorv {

// sourceType is a sampler type, or 999 for a bank built from a
// construction file. Every valid SoundFont sample's sound is found in
// `bankWavs` (FindSf2SampleSounds), which WriteSf2BankFile writes the file from.
ResultRecord TranslateEmuBankToSf2(CallContext& ctx, SamplerType sourceType, InternalBank& bank,
                                   const TargetNamingRecord& naming, Sf2Bank& sf2, const WavRecordList& bankWavs,
                                   const ProgressPart& progress);

// With `stereoPairs` (a family that plays a key area's matched pair of mono
// samples as one stereo voice) those samples are linked as its sides.
ResultRecord TranslateInternalBankToSf2(CallContext& ctx, int ownSampleNames, const InternalBank& bank, Sf2Bank& sf2,
                                        const TargetNamingRecord& naming, const ProgressPart& progress,
                                        bool stereoPairs = false);

// What one preset's records appended to a SoundFont bank.
struct Sf2PresetRecordCounts {
  std::int32_t instrumentCount = 0;
  std::int32_t presetZoneCount = 0;
  std::int32_t instrumentZoneCount = 0;
  std::int32_t presetGeneratorCount = 0;
};

// One preset's SoundFont preset, instruments, preset zones and generators
// and its instrument zone frames, appended to the bank's lists. `counts` is
// zeroed first and set once all is appended. `places`, when given, finds the
// bank's voices and samples for a pass over all presets.
ResultRecord BuildSf2PresetRecords(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                   Sf2Bank& sf2, std::int32_t presetIndex, Sf2PresetRecordCounts& counts,
                                   const ItemsByNumber* places = nullptr);

// One sample record (part 1, then 2 for the right half of a stereo sample
// while *more comes back 1).
ResultRecord BuildSf2SampleRecord(CallContext& ctx, int ownSampleNames, const InternalBank& bank,
                                  const SampleInfo& info, Sf2Sample& record, std::int32_t number,
                                  std::uint32_t position, int part, int* more);

// The header: INFO texts, file location, bank name, counts and layout; its
// status 100..108 when a count exceeds the file format.
ResultRecord BuildSf2Header(CallContext& ctx, const InternalBank& bank, Sf2Bank& sf2, const TargetNamingRecord& naming);

// "%s %d, %d" of an English month, day and year.
std::string FormatSf2CreationDate(int year, int month, int day);

} // namespace qorv
