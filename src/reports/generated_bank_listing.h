// The listing of one preset of a generated bank: its key areas and, for
// each voice slot, the WAV file or SP-12 sound that ended up sounding there.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_object.h"

namespace qorv {

// The source kinds of a listing.
inline constexpr int kListingSourceWav = -1;
inline constexpr int kListingSourceConstruction = 999;
inline constexpr int kListingSourceSp12 = 9;

// What the listing of one generated preset reads: the source kind (-1 WAV
// files, 9 SP-12), whether it writes its own header, the preset and its
// 0-based position, the internal bank and the first given generated bank.
struct GeneratedBankListing {
  int sourceKind = -1;
  int headerFlag = 0;
  std::int32_t presetNumber = 0;
  std::int32_t presetIndex = 0;
  const InternalBank* bank = nullptr;
  const BankRecord* diskBank = nullptr;
  const EiiiBank* eiiiBank = nullptr;
  const Sf2Bank* sf2Bank = nullptr;
};

// The key areas of one generated preset with the source item sounding in
// each voice slot, appended to the empty container `lines`. A generated
// bank that does not match itself or the internal bank is a fatal
// inconsistency (1308..1311, 1833); a listing given no generated bank is
// 1833 as well.
ResultRecord ListGeneratedBank(CallContext& ctx, const GeneratedBankListing& listing, EventObject& lines);

} // namespace qorv
