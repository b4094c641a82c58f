// The 28672-byte parameter block of an Emax bank: the header as written, the
// presets with their key areas and voices, and the sample entries; read into
// a loaded bank with every value checked, and written back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/byte_access.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kParameterBlockSize = 28672;
inline constexpr int kSampleEntrySize = 32;
inline constexpr int kVoiceEntrySize = 32;
inline constexpr int kPresetFixedSize = 124; // name, parameters and key map

// Bits low..high (1 = least significant) of a value, shifted down.
std::uint32_t GetBitField(std::uint32_t value, int low, int high);
// The name of an Emax preset begins at its first byte.
int GetEmaxPresetNameOffset();

// Range checks; a value out of range fails with 318, 320 or 321 'E'.
ResultRecord ReportPresetParameter(CallContext& ctx, int presetNumber, int index, std::int32_t value);
ResultRecord ReportVoiceParameter(CallContext& ctx, int presetNumber, int voiceNumber,
                                  const std::vector<BankSample>& samples, int index, std::int32_t value);

// Reads the parameter block of the bank whose header Part of the record is
// `header` (from the location, or from `data` when dataGiven is 1) into
// `out`: the header with its locations and the presets and samples.
ResultRecord ValidateBankParameters(CallContext& ctx, LocationRecord location, BankHeader header, BankRecord* out,
                                    int dataGiven, std::span<const std::uint8_t> data);

// The per-record readers. The preset reader keeps every read inside
// presetAddress..areaEnd-1 (the preset area of the block).
ResultRecord DecodeEmaxSample(CallContext& ctx, ByteReader& data, int sampleNumber, std::size_t offset,
                              BankSample* out, const BankHeader& header);
ResultRecord DecodeEmaxPreset(CallContext& ctx, ByteReader& data, int presetNumber, int presetAddress,
                              const std::vector<BankSample>& samples, BankPreset* out, int areaEnd);
ResultRecord DecodeEmaxKeyArea(CallContext& ctx, ByteReader& data, int number, std::size_t offset, BankKeyArea* out);
ResultRecord DecodeEmaxVoice(CallContext& ctx, ByteReader& data, int voiceNumber, std::size_t offset, BankVoice* out,
                             const std::vector<BankSample>& samples, int presetNumber);

// The writers. `out` of EncodeBankParameters holds at least 28672 bytes.
ResultRecord EncodeBankParameters(CallContext& ctx, const BankRecord& bank, std::span<std::uint8_t> out);
void EncodeEmaxHeader(const BankHeader& header, std::span<std::uint8_t> out);
// The encoded length of a preset (124 + 4 key areas + 32 per voice slot).
int GetEncodedPresetSize(const BankPreset& preset);
ResultRecord EncodeEmaxPreset(CallContext& ctx, const BankPreset& preset, std::span<std::uint8_t> out,
                              int slotSize);
void EncodeEmaxVoice(const BankVoice& voice, std::span<std::uint8_t> out);
void EncodeEmaxSample(CallContext& ctx, const BankSample& sample, std::span<std::uint8_t> out);

// The parameter block of an empty bank of the sampler code; none does nothing.
ResultRecord BuildEmptyBankData(CallContext& ctx, int samplerCode, std::span<std::uint8_t> out);

} // namespace qorv
