// The two banks that fill Emulator II hard-disk slots: the init preset bank
// of a freshly formatted slot and the NULL PRESET bank of an empty one, the
// tests that recognise a NULL PRESET bank, and the filling of a new disk.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/pref_records.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// mixedCase 1 names the bank "Null Preset ", else "NULL PRESET ".
void InitNullPresetBank(CallContext& ctx, int mixedCase, const LocationRecord& location, BankRecord* bank);

ResultRecord IsNullPreset(CallContext& ctx, const BankPreset& preset, int ignoreCase, int* answer);
ResultRecord IsNullPresetBank(CallContext& ctx, int checkPreset, int ignoreCase, const BankRecord* bank, int* answer);

// Init preset banks for slots 0 .. count - 1 of the location's disk.
void BuildInitPresetBankRecords(CallContext& ctx, int count, const LocationRecord& location,
                                std::vector<BankHeader>* banks);

// What the bank removal that writes the slots is handed on.
struct EiiRemovalPassThrough {
  int reinitOnly = 1;
  int progressTotal = 0;
  int progressStart = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};
// Writes an init preset bank into every slot that fits the configuration.
ResultRecord AddInitPresetBanks(CallContext& ctx, const LocationRecord& location, int slotsAsked,
                                PhysicalConfiguration configuration, const std::uint64_t* diskSize,
                                const EiiRemovalPassThrough& removal, int* slotCount, int* written);

} // namespace qorv
