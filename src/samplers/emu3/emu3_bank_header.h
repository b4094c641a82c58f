// The header of an Emulator III, IIIX or ESI bank: the family text, the disk
// and information values, the bank name, and where the presets and samples
// lie (the bank layout), checked with their reasons; for one bank, for a bank
// file, and for every bank file of an overview.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/emu3/emu3_records.h"
#include "records/image_details_record.h"
#include "records/location.h"

namespace qorv {

// The bank file header and the headers of the models.
inline constexpr std::uint32_t kEiiiFileHeaderSize = 76;
inline constexpr std::uint32_t kEiiiHeaderSize = 1866;
inline constexpr std::uint32_t kEiiiXHeaderSize = 11122;
// The header of the disk variant is this much longer, its tables as far on.
inline constexpr std::uint32_t kEiiiDiskVariantShift = 436;
inline constexpr std::uint32_t kEiiiPresetAddressBase = 0x1A000;
inline constexpr std::uint32_t kEiiiSampleAddressBase = 0x400000;

// 1 for the image types whose banks have the plain layout (the family's hard
// disks, their images and its bank files).
int IsEiiiPlainLayoutType(ImageType imageType);

// Fills the header and the layout of one bank. inMemory 1 takes the bytes
// from `data` (a shorter span reads as zeros past its end), 0 reads them from
// the location's medium. A failed check gives 513..519 'E' with the reason
// in the header's status.
ResultRecord CheckEiiiBankHeader(CallContext& ctx, LocationRecord location, BankHeader* header,
                                 EiiiBankLayout* layout, int inMemory, std::span<const std::uint8_t> data,
                                 DiskIndexEntry entry);
// The same for a bank file (image types 21, 39, 58).
ResultRecord ReadEiiiBankHeader(CallContext& ctx, LocationRecord location, BankHeader* header,
                                EiiiBankLayout* layout);
// A bank file shorter than the bank its header describes (a copy that
// stopped): 1484 'W' naming the file, the bytes missing and the samples
// that reach into them; code 0 for a whole file. The file stays readable:
// what is whole is still of use.
ResultRecord CheckEiiiBankFileLength(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                     const EiiiBankLayout& layout, std::uint64_t fileSize);
// Sets the status of every record of an overview whose status is 1 from its
// header check (30..36, 9 when it cannot be opened, 25 with the warning above
// as its failure for a bank file cut short) and fills its bank; a
// hard disk or image that cannot be read keeps its failure with the status
// kImageReadFailed and the walk goes on. The layouts, when asked for, get
// one entry per record examined, in order.
ResultRecord GetEiiiBankDetails(CallContext& ctx, int mode, std::vector<ImageDetails>& list,
                                EiiiBankLayoutList* layouts, const ProgressPart& progress);

// The n-th layout of the list counted from 1 (1 or less: the first); null and
// found 0 beyond its end.
const EiiiBankLayout* GetNthEiiiListNode(CallContext& ctx, const EiiiBankLayoutList& list, int n, int* found);

} // namespace qorv
