// What a conversion does differently by the record its source bank is held
// in (catalogue/conversion_source_traits.h): how many sample words the
// source has for the progress plan and what its generation weighs. One
// record per kind of source bank; the executor and the generation ask it
// instead of choosing among the kinds themselves.
#pragma once

#include <cstdint>

#include "base/result_record.h"
#include "catalogue/conversion_source_traits.h"
#include "process/copy_function_requests.h"
#include "records/bank_record.h"
#include "records/construction_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// The source banks of an item's flow, for the progress plan; each kind
// reads its own.
struct SourceSampleBanks {
  const BankRecord* bank = nullptr;
  const Sf2FileInfo* soundFont = nullptr;
  const ConstructionRecord* construction = nullptr;
};

struct SourceBankOps {
  SourceBankRecord record = SourceBankRecord::kNone;
  // The sample words of the source (0 without one); width is the source's
  // bits per sample.
  std::int64_t (*sampleWords)(const SourceSampleBanks& banks, const ConversionSourceTraits& source,
                              std::int64_t width) = nullptr;
  // The generation's weight in thousandths of the step; a source that is
  // missing or not valid fails.
  ResultRecord (*generationWeight)(const GenerationRequest& request, const ConversionSourceTraits& source,
                                   int* weight) = nullptr;
};

// The record of the kind; every kind has one.
const SourceBankOps& SourceBankOpsOf(SourceBankRecord record);

} // namespace qorv
