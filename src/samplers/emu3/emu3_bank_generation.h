// Writing Emulator III, IIIX and ESI banks as bank files: the 76-byte file
// header, the fixed header blocks, the preset area and the sample area with
// each sample's audio taken from its WAV file. Everything written follows
// from the records; a record or offset that cannot be found is a fatal
// inconsistency. A bank's whole file is made in memory and put in place of
// the old file in one step, so a failure leaves an existing file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "wav/wav_records.h"

namespace qorv {

inline constexpr std::size_t kEiiiInfoBlockSize = 32;
inline constexpr std::size_t kEiiiAddressBlockSize = 1616;
inline constexpr std::size_t kEiiiFixedBlockSize = 142;
inline constexpr std::size_t kEiiiExtendedBlockSize = 9256;
inline constexpr std::int32_t kEiiiPresetAreaStart = 1790;   // Emulator III, from the file header's end
inline constexpr std::int32_t kEiiiXPresetAreaStart = 11046; // IIIX and ESI

using EiiiBankList = std::vector<EiiiBank>;

// 142 + 4 per voicegroup + 48 per voice of the preset.
ResultRecord ComputeEiiiPresetBlockSize(CallContext& ctx, const EiiiPreset& preset, std::int32_t* size);
// Model 3 the Emulator III, any other the IIIX and ESI. Outs may be null:
// the block counts 1, preset, sample, reserve; the bytes; the disks.
ResultRecord ComputeEiiiBankSize(CallContext& ctx, const EiiiBank& bank, int model,
                                 std::array<std::int32_t, 4>* blocks, std::int64_t* total, std::int32_t* disks);

// Each fills its block (76, 32, 1616, 142, 9256 bytes) from zeros.
ResultRecord BuildEiiiFileHeader(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block);
ResultRecord BuildEiiiBankInfoBlock(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block);
ResultRecord BuildEiiiAddressBlock(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block);
ResultRecord BuildEiiiFixedBlock(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block);
ResultRecord BuildEiiiExtendedBlock(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block);

// The preset area: sampleAreaStart - presetAreaStart bytes.
ResultRecord BuildEiiiPresetArea(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> area);
ResultRecord EncodeEiiiPresetBlock(CallContext& ctx, const EiiiBank& bank, std::int32_t presetNumber,
                                   std::span<std::uint8_t> block);
ResultRecord EncodeEiiiVoicegroupEntries(CallContext& ctx, const EiiiBank& bank, std::int32_t presetNumber,
                                         std::span<std::uint8_t> entries);
ResultRecord EncodeEiiiPresetVoices(CallContext& ctx, const EiiiBank& bank, std::int32_t presetNumber,
                                    std::span<std::uint8_t> blocks);
ResultRecord EncodeEiiiVoiceBlock(CallContext& ctx, int samplerCode, EiiiVoice voice, std::span<std::uint8_t> block);

// The pitch offset of a rate against 44100 Hz in 1/64 semitones, as the
// 16-bit word of a sample header.
ResultRecord ComputeEiiiRateTuning(CallContext& ctx, std::int32_t rate, std::span<std::uint8_t, 2> out);
// `address` is the running data address of the sample; `offset` is unused.
ResultRecord BuildEiiiSampleHeader(CallContext& ctx, int samplerCode, std::int32_t offset, std::int64_t address,
                                   EiiiSample sample, std::span<std::uint8_t> header);
// Writes the header and each present channel (2 silent points, the WAV's
// audio padded or cut to the channel's length, 1 silent point and a silent
// word) into the bank image at `position`.
ResultRecord WriteEiiiSampleData(CallContext& ctx, const EiiiBank& bank, EiiiSample sample,
                                 const WavFileRecord& wav, std::size_t position,
                                 std::span<const std::uint8_t> header, std::span<std::uint8_t> image);
// The sample area of the bank image, which ends at 76 + the header's sample
// area end; the area starts zero. A sample's WAV file is the record of its
// path in `wavs`, or where the sample keeps the area of its points, that.
ResultRecord GenerateEiiiSamples(CallContext& ctx, const EiiiBank& bank, const WavRecordList& wavs,
                                 std::vector<std::uint8_t>* image);

// The header blocks and the preset area: an image of sampleAreaStart + 76.
ResultRecord AssembleEiiiBankImage(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> image);
// The whole bank file, built and then put in place of the target's file.
ResultRecord GenerateEiiiBank(CallContext& ctx, const EiiiBank& bank, LocationRecord target,
                              const WavRecordList& wavs);
// Every bank of the list to the first location of its header, in order;
// the first failure stops the list.
ResultRecord GenerateEiiiBanks(CallContext& ctx, const EiiiBankList& banks, const WavRecordList& wavs,
                               const ProgressPart& progress);

} // namespace qorv
