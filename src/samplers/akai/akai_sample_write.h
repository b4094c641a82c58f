// Akai S1000 sample files made from Emax samples: the sample record from the
// Emax sample and the voices that play it, the 150-byte header of any sample
// record, and the file of header, sample words and padding.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_sample.h"
#include "wav/wav_records.h"

namespace qorv {

// Rates and positions come from the fitted sample, the points outside the
// sound from the unfitted one; n counts from 1. Status and the rest of the
// record stay. Fails only with the sound location's failure.
ResultRecord MakeAkaiSampleFromBankSample(CallContext& ctx, BankSample fitted, BankSample unfitted,
                                          const BankRecord& bank, const std::string& prefix, std::int32_t n,
                                          AkaiSample* out);

// All 150 bytes. A rate above the 16-bit field is stored as 65535. Always
// succeeds.
ResultRecord BuildAkaiSampleHeader(CallContext& ctx, AkaiSample sample, std::span<std::uint8_t> header);

// The header, 2 x length bytes of the WAV file's data and zeros up to whole
// 1024-byte blocks as the whole file: 464 when the data cannot be read, 463
// when the file cannot be written.
ResultRecord WriteAkaiSampleFile(CallContext& ctx, std::span<const std::uint8_t> header, WavFileRecord wav,
                                 AkaiSample sample, const std::string& fullPath);

} // namespace qorv
