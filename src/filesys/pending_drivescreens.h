// Stand-ins for services of the drives issue that the drive screens call
// until they land.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/drive_info.h"
#include "records/partition_records.h"

namespace qorv {

struct BankReadingContext;

// The disk in a probed drive: volume, write protection, size, sampler type
// and class. Fails through NotAvailableYet until the drives issue lands.
ResultRecord GetDiskInformation(CallContext& ctx, int imageType, int samplerType, int checkSampler, int keepWarning,
                                const AddressScheme& addressScheme, int reuse, int checkSize, int sectorSizeCheck,
                                DriveInfo* drive, std::uint8_t* sampleArea, BankReadingContext* readingContext,
                                std::int32_t* status);

} // namespace qorv
