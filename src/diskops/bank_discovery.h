// Which banks lie on a medium: one bank of a bank file or floppy, or the
// banks of a sampler hard disk in bank-number order, corrupt ones kept with
// their reason; and the banks and slots of a target medium.
#pragma once

#include <cstdint>
#include <span>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/location.h"

namespace qorv {

// The banks of the location, of one sampler type (-2: any). `floppyData`
// serves the Emax floppy disk (image type 2); layouts (may be null) receive
// the Emulator III bank layouts. *count (may be null) is set on success, and
// when a bank check is still to come: its banks are then listed as the index
// describes them and the result is the warning (4991 'W').
ResultRecord FindBanks(CallContext& ctx, LocationRecord location, SamplerType samplerTypeFilter, BankList* banks, int* count,
                       std::span<const std::uint8_t> floppyData, EiiiBankLayoutList* layouts);

// The banks of a target medium with its bank capacity and slots.
struct TargetBanks {
  BankList banks;
  int capacity = 0;
  int slots = 0;
};

// Sets the whole record on success only; else leaves it as handed in.
ResultRecord FindTargetBanks(CallContext& ctx, LocationRecord location, TargetBanks& out);

// The last byte of the start-up preset's name: how much of an Emax or
// Emulator II bank is read to show its name.
ResultRecord GetCurrentPresetNameEnd(CallContext& ctx, BankHeader header, std::int32_t* end);

} // namespace qorv
