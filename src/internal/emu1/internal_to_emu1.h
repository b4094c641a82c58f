// An internal bank as Emulator I banks: the passes that decide which voices
// and key areas survive (each item left out keeps its reason), the stereo
// passes, the assembly of the bank records with their WAV files and the
// level adjustment of those files.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "internal/emu1/emu1_assembly.h"
#include "internal/layout_voice_choice.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

inline constexpr std::int32_t kItemNotInRequestedSound = 515;

// The fitting's sound mode of a request's sound mode: 2 for 0 and 4, 1 for
// 2, else 0.
int GetEmuIFittingSoundMode(int soundMode);

// Which voices a conversion keeps, what it assembles and its share of progress.
struct EmuIConversionRequest {
  int layerMode = 0;  // 0..3 which voice of a voicegroup is kept
  int stereoMode = 0; // 1 keeps both voices of a stereo pair
  EmuISelection selection{};
  int soundMode = 0;
  ImageType writtenImageType = kImageTypeEmuIBank; // what the banks are written as
  int progressShare = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// tempFiles takes the working files of the stereo passes, wavs the files of
// the target banks; the caller deletes both. `counts` is reset first and
// set once the banks are assembled.
ResultRecord ConvertBankToEmulatorI(CallContext& ctx, InternalBank& bank, const TargetNamingRecord& naming,
                                    const EmuIConversionRequest& request, BankPointerList* banks,
                                    WavRecordList& tempFiles, WavRecordList& wavs, EmuIConversionCounts& counts);

ResultRecord MarkEmuIFittingItems(CallContext& ctx, InternalBank& bank, int fittingSoundMode,
                                  const EmuISelection& selection, const ProgressPart& progress);
// Only for sound modes 1 and 2: what the one produced sound does not use
// gets 515. firstBank is where the produced banks begin in the list; the
// selection is the one the banks were assembled with.
ResultRecord MarkItemsOfRequestedSound(CallContext& ctx, InternalBank& bank, const BankPointerList& banks,
                                       std::size_t firstBank, std::int32_t bankCount, int soundMode,
                                       const EmuISelection& selection);

} // namespace qorv
