// Copying one Emax bank between images, converting it between Emax-I and
// Emax II and between sample rates on the way, gathering the parts of a bank
// from several source images or dividing it over several targets.
#pragma once

#include <cstdint>
#include <span>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// The bank's 28672 bytes of parameter data, at their place on the image type.
ResultRecord ReadBankParameterData(CallContext& ctx, BankHeader bank, LocationRecord location,
                                   std::span<std::uint8_t> buffer, const ProgressPart& progress,
                                   BankReadingContext* context);
ResultRecord WriteBankParameterData(CallContext& ctx, BankHeader bank, LocationRecord location,
                                    std::span<const std::uint8_t> buffer, const ProgressPart& progress,
                                    BankReadingContext* context);
// Sample-memory addresses first..last written into the bank's clusters (the
// cluster writer of a copy; the writer of WAV sample data is
// WriteBankSampleData of bank/bank_sample_writing).
ResultRecord WriteBankSampleClusters(CallContext& ctx, BankHeader bank, LocationRecord location,
                                     std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> buffer,
                                     const ProgressPart& progress, BankReadingContext* context);

// The part of a merge or split a call of CopyConvertBanks does, and its progress.
struct BankCopyConversionRequest {
  int partNumber = 0;
  int partCount = 0;
  const std::uint8_t* givenParameterData = nullptr;
  int pairVoices = 0;
  ProgressPart progress{};
};

// The state of a merge or split that the caller keeps between calls; each may be null.
struct BankCopyConversionRun {
  std::int32_t* sourceImageNumber = nullptr;
  std::int32_t* targetImageNumber = nullptr;
  std::int32_t* morePending = nullptr;
  std::int32_t* state = nullptr;
  LocationRecord* temporaryLocation = nullptr;
  std::int32_t* temporaryExists = nullptr;
};

// One call per source image of a merge and per target image of a split;
// the caller starts a bank with *state 0, both image numbers 1, and calls
// again while *morePending is 1. After a failure, or when done, the caller
// deletes *temporaryLocation when *temporaryExists is 1.
ResultRecord CopyConvertBanks(CallContext& ctx, BankRecord sourceBank, BankRecord targetBank,
                              const BankCopyConversionRequest& req, const BankCopyConversionRun& run = {});

} // namespace qorv
