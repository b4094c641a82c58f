// The Emulator I bank records of a conversion: for each valid internal
// preset one bank with its lower and/or upper sound, their key areas and
// voices, one sample per voice, and one 27,778 Hz mono WAV file per sample in
// the temporary folder; and the names of the target files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/target_names.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// What AssembleEmuIBanks makes of the bank, and its share of progress.
struct EmuIAssemblyRequest {
  EmuISelection selection{};
  int soundMode = 0;
  ImageType writtenImageType = kImageTypeEmuIBank; // what the banks are written as
  int progressShare = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Status letters of the items made.
inline constexpr std::uint8_t kEmuIClampedAndMismatched = 96; // '`'
inline constexpr std::uint8_t kEmuIClamped = 97;              // 'a'
inline constexpr std::uint8_t kEmuIMismatched = 98;           // 'b'

// What a conversion into Emulator I banks made: banks and WAV files,
// tuningFlag 0 when a tuning was held to the Emulator I's range.
struct EmuIConversionCounts {
  std::int32_t bankCount = 0;
  std::int32_t wavCount = 0;
  int tuningFlag = 1;
};

// Sound mode 0 both sounds in a bank file (27), 1 the lower sound (28), 2
// the upper sound (28), 3 each sound in a file of its own (28), 4 both in a
// disk image (29 or 44). Banks are appended to *banks, WAV records to wavs
// (a first record without a path is filled first). `counts` is reset first.
// After a failure the counts are 0, no file is named and the WAV files made
// are deleted again.
ResultRecord AssembleEmuIBanks(CallContext& ctx, const InternalBank& bank, const TargetNamingRecord& naming,
                               const EmuIAssemblyRequest& request, BankPointerList* banks, WavRecordList& wavs,
                               EmuIConversionCounts& counts);

// The voices a sound was built of, in order, with the key area of each
// (-1 past the count) and the semitones by which each voice's sample is
// resampled to play its tuning at its area's original key.
struct EmuISoundVoices {
  std::array<std::int32_t, 6> numbers{-1, -1, -1, -1, -1, -1};
  std::array<std::int32_t, 6> areaVoices{-1, -1, -1, -1, -1, -1};
  std::array<int, 6> semitones{};
  // The rate each voice's sample's points are taken at, where a loop needs
  // one to come to whole points; 0 for their own moved by the semitones.
  std::array<std::int32_t, 6> takenAt{};
  std::int32_t count = 0;
};

ResultRecord BuildEmuISound(CallContext& ctx, const InternalBank& bank, const EmuISelection& selection,
                            int soundNumber, int soundIndex, int bothInOne, std::int32_t firstSample,
                            const InternalPreset& preset, BankPreset* sound, EmuISoundVoices& voices);

// The WAV file is made from the source's frames S.start .. S.start +
// S.length - 1, sounding `semitones` higher than they do, or taken at the
// rate `takenAt` where it is not 0; *size is what the sample occupies in the
// sound.
ResultRecord ConvertSampleForEmuI(CallContext& ctx, std::int32_t sampleNumber, std::int32_t startAddress,
                                  const std::string& nameBase, SampleInfo settings, BankSample* sample,
                                  WavFileRecord* wav, std::int32_t* size, int semitones = 0, std::int32_t takenAt = 0);

void CutoffToEmuIFilter(CallContext& ctx, std::int32_t cutoff, std::int32_t* setting);
void EmuIFilterToCutoff(CallContext& ctx, std::int32_t setting, std::int32_t* cutoff);

} // namespace qorv
