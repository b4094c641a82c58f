// How an internal preset fits the fixed key areas of the two Emulator I
// sounds: for each sound the number of areas (1, 2, 3, 4 or 6) and the
// voicegroup of each area, chosen by the user's voice selection criteria
// within the 57,088 sample points of one sound.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr std::int32_t kEmuISoundPoints = 57088;
inline constexpr std::int32_t kItemNotChosenByFitting = 513;
inline constexpr std::int32_t kItemTotalSampleSizeExceeded = 502;

// One voicegroup that could fill one area.
struct KeyAreaCandidate {
  std::int32_t voicegroup = -1;
  std::int32_t keys = 0;     // keys of the area the run covers
  std::int32_t size = 0;     // sample points on the Emulator I
  std::int32_t sample = -1;  // -1 no voice, or its voice is missing
  std::int32_t rank = -1;    // position among the area's candidates of equal keys, from 1
  std::int32_t mismatch = 0; // |area keys - keys of the whole key map on this voicegroup|
};

// One candidate (or none) per area of one layout.
struct KeyAreaCombination {
  std::int32_t id = 0;
  std::array<std::int32_t, 6> candidate{-1, -1, -1, -1, -1, -1};
  std::array<std::int32_t, 6> voicegroup{-1, -1, -1, -1, -1, -1};
  std::int32_t areaCount = 0;
  std::int32_t keptKeys = 0;
  std::int32_t distinctSamples = 0;
  std::int32_t totalSize = 0;
  std::int32_t rankSum = 0;
  std::int32_t silentGroups = 0;
  std::int32_t mismatchSum = 0;
  std::int32_t repeatFlag = 0;
};

using EmuIAreaList = std::array<std::int32_t, 6>;

// The voice selection criteria of the key-area fitting.
struct EmuISelection {
  int replication = 0;
  int primary = 0;
  int secondary = 0;
};

// What the key-area fitting chose for each sound (0 the lower, 1 the upper):
// the number of areas (0 when no combination fits), the voicegroup numbers
// of areas 1..count (-1 for an empty area and the entries past the count),
// and whether the sound's samples are resampled (1) or keep their pitch (0).
struct EmuIKeyAreaFit {
  std::array<int, 2> counts{0, 0};
  std::array<EmuIAreaList, 2> areas{};
  std::array<int, 2> resampled{1, 1};
};

// The root key FitEmuIAreaPitch fits a voicegroup's slot from on area
// `area` of `count`, in the lower sound's keys (offset 24 for the upper
// sound). A slot that does not transpose plays on every key of its run what
// the run's first key plays; a sound of the non-transpose mode plays on
// every key of an area what its original key plays: where the run begins
// below the area, at its lowest key for a voice of an Emulator I sound, or
// the slot's voice is a SoundFont zone of one pitch (whose key is its run's
// first), that key is fitted to play the run's first key.
int EmuIAreaRootKey(CallContext& ctx, const InternalPreset& preset, const InternalVoicegroup& g,
                    const std::array<std::int32_t, kVoiceSlotWords>& slot, const InternalVoice& voice, int count,
                    int area, int offset);

// statusFlag 1 also accepts the statuses an earlier marking gave (401, 513,
// 502); soundMode 2 when both sounds go into one bank. A missing or not
// accepted preset gives counts 0. The areas are sized as the copies of their
// samples that play the voices' tunings (FitEmuIAreaPitch); a sound's
// resampled entry is 0 where the samples keep their own pitch instead,
// because their copies would keep less of the preset.
ResultRecord FitEmuIKeyAreas(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int statusFlag,
                             int soundMode, const EmuISelection& selection, EmuIKeyAreaFit* fit);

// The combinations of one sound in enumeration order, as the fitting scores
// them before it sorts, with the samples at their own pitch (for checks of
// the enumeration).
ResultRecord ListEmuIKeyAreaCombinations(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                         int statusFlag, int upperSound, std::vector<KeyAreaCombination>* out);

} // namespace qorv
