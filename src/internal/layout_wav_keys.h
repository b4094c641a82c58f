// Selected WAV files laid out over the key areas of the two Emulator I
// sounds, the check of a selection against the Emulator I's sample count and
// memory, and the key-area counts of a preset under construction. It is
// shared, named for the two-sound layouts, because the WAV bank builder of
// every target lays out Emulator I banks with it and may not include the
// Emulator I's folder.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "samplers/emu1/emu1_key_areas.h"
#include "wav/wav_records.h"

namespace qorv {

// One admissible division of the files over the two sounds.
struct WavAssignmentCandidate {
  std::int32_t split = 0;
  std::int32_t entry = 0;
  std::int32_t lowerSum = 0;
  std::int32_t upperSum = 0;
  std::int32_t score = 0;
  std::int32_t lowerCount = 0;
  std::int32_t upperCount = 0;
};

using EmuIWavIds = std::array<std::int32_t, 6>;

// The files of status 3 against 12 samples (6 with oneSound) and the memory
// of the bank (of one sound); stereoFlag is always 0. Changes no file.
ResultRecord CheckEmuIWavLimits(CallContext& ctx, const WavRecordList& list, int samplerCode, int oneSound,
                                int stereoFlag);

// The counts are numbers of files (-1 both for an empty list); the j-th
// identifier of a sound is the file of its key area j.
ResultRecord AssignWavsToEmulatorIKeys(CallContext& ctx, const WavRecordList& list, int oneSound, int* lowerCount,
                                       int* upperCount, EmuIWavIds* lowerIds, EmuIWavIds* upperIds);
int CompareWavAssignments(const WavAssignmentCandidate& u, const WavAssignmentCandidate& v);

// valid 1 when the preset's key map is made of Emulator I key areas with one
// area count per sound; firstFound 1 gives the first counts seen otherwise.
// counts is first reset to valid 1 and counts -1, which a failure leaves.
ResultRecord GetEmuIPresetKeyAreaCounts(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                        int firstFound, EmuIKeyAreaCounts& counts);

} // namespace qorv
