// Akai S1000 sample files made from Emax samples: the sample record from the
// Emax sample and the voices that play it, the 150-byte header of any sample
// record, and the file of header, sample words and padding.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/win_types.h"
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

// The steps of writing a sample file that can fail: making the temporary
// file, writing the header, writing the words (the padding too), and putting
// the file in place (flush, close, rename). Close is also the close of a
// temporary file given up after a failure.
enum class AkaiSampleFileStep { Open, Header, Words, Flush, Close, Rename };

// How a caller words a failed step, given the system's error of the step.
using AkaiSampleFileFailure = std::function<ResultRecord(AkaiSampleFileStep step, plat::DWORD error)>;

// Gives the next piece of the sample's 16-bit words, as little-endian bytes
// in their order; an empty piece ends them. A failure ends the writing.
using AkaiSampleWordSource = std::function<ResultRecord(std::vector<std::uint8_t>& words)>;

// An Akai sample file in place of the file at `fullPath`: the 150-byte
// header, the words of the source and zeros up to whole 1024-byte blocks.
// The file is made under a temporary name and renamed over the target, so
// that on any failure the target stays as it was. A failure of the source is
// the result as it comes; a failed step is worded by `failure`, and a close
// that fails after another failure is appended to it.
ResultRecord WriteAkaiSampleWords(CallContext& ctx, std::span<const std::uint8_t> header,
                                  const AkaiSampleWordSource& words, const std::string& fullPath,
                                  const AkaiSampleFileFailure& failure);

// The header, 2 x length bytes of the WAV file's data and zeros up to whole
// 1024-byte blocks as the whole file: 464 when the data cannot be read, 463
// when the file cannot be written.
ResultRecord WriteAkaiSampleFile(CallContext& ctx, std::span<const std::uint8_t> header, WavFileRecord wav,
                                 AkaiSample sample, const std::string& fullPath);

} // namespace qorv
