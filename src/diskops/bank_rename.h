// Changing bank names where they are stored: in the bank index of a sampler
// hard disk or image, in the header of an Emulator III family bank, and in
// the INFO name of a SoundFont 2 file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// One requested change of a bank name. Defaults equal InitBankRenameRequest.
struct BankRenameRequest {
  LocationRecord location;       // the disk, image or file that holds the bank
  std::int32_t bankNumber = -1;  // -1 for a bank file or SoundFont file
  SamplerType samplerType{};
  std::int32_t changeRequested = 0; // 1: the new name differs from the current one
  std::string currentName;       // as listed (at most 260 characters)
  std::string newName;           // as typed (at most 260 characters)
  BankHeader bank;               // the listed bank
  LocationList locations;        // copy of the bank's location list
  Sf2InfoHeader sf2Header;       // a listed SoundFont file's header (its RIFF size as read)
};

void InitBankRenameRequest(CallContext& ctx, BankRenameRequest* request);
// `count` fresh requests; none for a count below 1.
std::vector<BankRenameRequest> NewBankRenameRequests(CallContext& ctx, int count);
// Frees the requests' location lists and the array (nothing below 1).
void FreeBankRenameRequests(CallContext& ctx, std::vector<BankRenameRequest>& requests, int count);

// The label of a bank on a hard disk: "B" and the number zero-padded to the
// digits of the sampler type's highest bank number, then a blank.
std::string FormatHdBankLabel(CallContext& ctx, SamplerType samplerType, int bankNumber);

// Applies the requests whose changeRequested is 1, in order. sameImage 1:
// all lie on the first applied request's hard disk or image, whose index is
// read once and rewritten once (names in the index) or once per bank (names
// in the bank header). Otherwise file by file. *applied (may be null) counts
// the requests applied. `requests` holds `count` requests or is null.
ResultRecord RenameBanks(CallContext& ctx, int sameImage, int count, const BankRenameRequest* requests,
                         int* applied, const ProgressPart& progress);

// Renames the first entry of the context's index with the bank number, a
// kind compatible with the sampler code and the current name (trailing blanks
// ignored). In memory only. No context or no current name: nothing.
ResultRecord RenameIndexEntry(CallContext& ctx, std::int32_t bankNumber, int samplerCode,
                              std::string_view currentName, std::string_view newName,
                              BankReadingContext* context);

// Renames one bank of an Emulator III family disk, image or bank file, or a
// SoundFont 2 file; the context holds the index of the request's location.
ResultRecord RenameBankInImage(CallContext& ctx, BankRenameRequest request, BankReadingContext* context);

} // namespace qorv
