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
struct EventObject;

// The disk in a probed drive: volume, write protection, size, sampler type
// and class. Fails through NotAvailableYet until the drives issue lands.
ResultRecord GetDiskInformation(CallContext& ctx, int imageType, int samplerType, int checkSampler, int keepWarning,
                                const AddressScheme& addressScheme, int reuse, int checkSize, int sectorSizeCheck,
                                DriveInfo* drive, std::uint8_t* sampleArea, BankReadingContext* readingContext,
                                std::int32_t* status);

// Every drive of the drive map probed (with disk information when asked),
// a partitioned disk replaced by its partitions. Fails through
// NotAvailableYet until the drives issue lands.
ResultRecord ScanDrives(CallContext& ctx, int singleDrive, char letter, int withDiskInfo, int imageType,
                        int samplerType, int partitionedList, char partitionLetter, int partitionType, int profileId,
                        int partitionImageType, DriveInfoList* outDrives, DriveGroupList* outGroups, int* outCount,
                        int progressShare, int withProgress, int progressLevel, int progressStep);

// The partition profiles of a partition type for choice (mode 1 switch
// scanning on, 4 choose). *status 1 chosen, 0 cancelled, 2 a failure
// (shown). Answers the warning NotAvailableYet until the disk-management
// screens land.
EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int reserved,
                                      int partitionType, int imageType, int profileIndex, int reserved2,
                                      int* chosenProfile, int reserved3, int* status);

} // namespace qorv
