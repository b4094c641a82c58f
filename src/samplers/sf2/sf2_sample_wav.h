// One sample of a loaded SoundFont 2 bank as a 16-bit WAV file: as it lies
// in the bank or as one of its zones plays it, mono or, for a left or right
// sample with a proper partner, stereo.
#pragma once

#include <cstdint>
#include <memory>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "wav/wav_records.h"

namespace qorv {

class WavSourceFile;

// Stereo outcomes.
inline constexpr int kSf2Mono = 0;
inline constexpr int kSf2Stereo = 1;
inline constexpr int kSf2StereoWantedMonoMade = 2;
inline constexpr int kSf2SampleRefused = 3;
inline constexpr int kSf2StereoTooLarge = 4;

// How ExtractSf2SampleToWav takes a sample: zones, loops, stereo and the look-ups it is handed.
struct Sf2SampleExtraction {
  int zoneFlag = 0;
  int loopFlag = 0;
  const Sf2SampleZoneUsageList* usage = nullptr;
  int usageCount = 0;
  const Sf2SampleRefList* sortedRefs = nullptr;
  int sortedCount = 0;
  int stereoFlag = 0;
  int progressShare = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
  // The bank file held open for all the extractions of a run (may be null).
  const WavSourceFile* bankSource = nullptr;
};

// The bank file opened once for a run of extractions: a mono range that a
// WAV file held in memory takes where it lies then needs no open of the
// bank file of its own. Where it can not be opened, file() is null and each
// extraction opens the bank file itself, with that open's messages.
class Sf2BankSource {
public:
  Sf2BankSource(CallContext& ctx, const Sf2Bank& bank);
  ~Sf2BankSource();
  Sf2BankSource(const Sf2BankSource&) = delete;
  Sf2BankSource& operator=(const Sf2BankSource&) = delete;
  const WavSourceFile* file() const { return file_.get(); }

private:
  std::unique_ptr<WavSourceFile> file_;
};

// The zone usage of the bank's samples and the sorted sample references are
// handed on to the zone choice (the usage to the sample's own settings too).
// The optional places (info, source, outcome) are written on every path.
ResultRecord ExtractSf2SampleToWav(CallContext& ctx, const Sf2Bank& bank, Sf2Sample sample,
                                   const Sf2SampleExtraction& extraction, WavFileRecord& record, SampleInfo* info,
                                   int* source, int* outcome);

// The file of the chosen settings: the play range of `left` (and of `right`
// for a stereo file, which interleaves them) from the bank file, with the
// settings' loop when writeLoops is 1. reasons are those of the zone choice.
ResultRecord WriteSf2SampleData(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& left,
                                const Sf2Sample* right, const SampleInfo& settings,
                                int writeLoops, const int* reasons, WavFileRecord& record, int* outcome,
                                const ProgressPart& progress);

} // namespace qorv
