// The bank data of a new Emax bank file after its parameter block: the
// sample memory from the samples' WAV files, the SE sample areas from an SE
// data file, and the sequence data from a sequence file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "base/unset_where_grown.h"
#include "catalogue/type_kinds.h"
#include "records/location.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

// Receives the bytes of the sample memory from a position on.
using SampleDataSink = std::function<ResultRecord(std::int64_t position, std::span<const std::uint8_t> bytes)>;

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                 const WavRecordList& wavs, const std::string& sePath);
ResultRecord WriteSeData(CallContext& ctx, BankHeader header, LocationRecord location, BankSample sample,
                         const std::string& sePath);
ResultRecord WriteSequenceData(CallContext& ctx, BankHeader header, LocationRecord location,
                               const std::string& sequencePath);
// The same writes handed to a sink, by their positions in the sample memory,
// for a bank file of the image type (the refusals are the type's).
ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, ImageType imageType,
                                 const WavRecordList& wavs, const std::string& sePath, const SampleDataSink& sink);
// A bank file's bytes: its sound is made where it lies, so zeroing them
// first was a pass of its own over every bank's memory.
using BankFileBytes = std::vector<std::uint8_t, UnsetWhereGrown<std::uint8_t>>;

// The sample memory laid out in `bytes` from `offset` on: the same writes
// made in place, the sound read straight into it. With `planned`, the files
// of `wavs` are only planned: each one's data is made by the plan where the
// sound goes, and no file is made or read.
struct SampleMemory {
  BankFileBytes* bytes = nullptr;
  std::size_t offset = 0;
};
ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, ImageType imageType,
                                 const WavRecordList& wavs, const std::string& sePath, const SampleMemory& memory,
                                 const PlannedWavFiles* planned = nullptr);
ResultRecord WriteSequenceData(CallContext& ctx, const BankHeader& header, ImageType imageType,
                               const std::string& sequencePath, const SampleDataSink& sink);

// The points of one sample, read from its WAV file and handed on in blocks of
// at most 0x40000 points: the lead zeros, the sound (16-bit words for Emax II,
// delta codes for Emax-I) and the tail zeros, laid out once.
ResultRecord StreamSampleData(CallContext& ctx, const BankHeader& header, const BankSample& sample,
                              const WavFileRecord& wav, const SampleDataSink& sink);
// The bytes of SE or sequence data in the bank: as they are for Emax-I, each
// byte after a 0x05 for Emax II.
std::vector<std::uint8_t> ComposeSeBytes(int samplerCode, std::span<const std::uint8_t> source);

} // namespace qorv
