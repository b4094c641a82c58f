// One run of the process engine: what the copy and conversion run or the
// generation run gathered for the loop over the selected items, and what the
// loop hands back for the report.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/call_context.h"
#include "prefs/default_folders.h"
#include "process/item_names.h"
#include "process/process_records.h"
#include "records/location.h"
#include "records/source_sampler_table.h"
#include "records/target_choice.h"
#include "screen/event_object.h"

namespace qorv {

using RunTargetSpecs = std::vector<TargetImageSpec>; // one per target sampler type 0..29

struct ProcessRunRecord {
  EventObject* sourceScreen = nullptr; // not owned
  std::int32_t selectedCount = 0;
  const TargetChoice* target = nullptr; // the run's (not owned); its sampler type kSamplerNone when the items go to several types
  std::int32_t autoPartialFiles = 0;
  std::int32_t autoTargetLocations = 0;
  std::int32_t autoProblems = 0;
  std::int32_t commonImageTypeFlag = 0; // every item on a physical floppy disk of one type
  ImageType commonImageType{};
  std::optional<SourceSamplerTable> typeTable; // none reads as -1 everywhere
  RunTargetSpecs targetSpecs;            // empty: initialised per type by the loop
  std::vector<std::int32_t> itemParts;   // per item: -1 whole, 0 lower, 1 upper; empty: all whole
  LocationList sourceLocations;
  ItemNameList itemNames;
  std::int32_t preparation = 0; // 1: the run only prepares target files for another operation
  // Results.
  std::int32_t processedWithRelated = 0;
  std::int32_t processed = 0;
  std::int32_t selected = 0;
  std::int32_t count = 0;
  RequestList requests;
  RunTargetSpecs updatedSpecs;
};

std::unique_ptr<ProcessRunRecord> NewProcessRunRecord(CallContext& ctx);
void InitProcessRunRecord(CallContext& ctx, ProcessRunRecord* record);
// Releases everything the record owns and the record; null does nothing.
void FreeProcessRunRecord(CallContext& ctx, std::unique_ptr<ProcessRunRecord>& record);

} // namespace qorv
