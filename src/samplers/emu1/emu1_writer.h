// Writing Emulator I banks made by a conversion: bank files, sound files,
// disk images and HxC images, each built whole in memory and written once;
// and the level adjustment of the samples' WAV files before that.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// Writes every bank to its first location; osPath (may be empty) fills the
// operating system area of disk and HxC images. The first failure stops.
ResultRecord ConvertBankToEmuI(CallContext& ctx, const BankPointerList& banks, ImageType imageType,
                               const std::string& osPath, const ProgressPart& progress);
ResultRecord WriteEmuIImageFile(CallContext& ctx, const BankRecord& bank, ImageType imageType, const std::string& osPath);
// Lays one sound into its 57,344 bytes; a sample that would not lie inside
// the sound, or would overlap another, is 1306 'F' and nothing is laid. A
// WAV file that can not be read or does not match leaves `out` partly laid.
ResultRecord WriteEmuISound(CallContext& ctx, const BankRecord& bank, const BankPreset& sound,
                            std::span<std::uint8_t> out);
// The mu-law codes a sound holds of a sample's points (those of its WAV
// file, between its lead and tail points), into `out`, one a point; a file
// or `out` that does not match the sample is 1306 'F'.
ResultRecord EncodeEmuISamplePoints(CallContext& ctx, const BankSample& sample, std::span<std::uint8_t> out);
// Bakes voice attenuation and the amplification preference into the WAV
// files; each voice keeps the gain its sample got.
ResultRecord AdjustEmuISampleLevels(CallContext& ctx, std::span<BankRecord> banks);
// The share of its level a voice's attenuation keeps, which its sample
// takes; with the gain the adjustment gave it, the factor of its points.
double EmuIVoiceKept(CallContext& ctx, const BankVoice& voice);
double EmuIVoicePointsFactor(CallContext& ctx, const BankVoice& voice);

} // namespace qorv
