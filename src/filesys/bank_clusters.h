// Reading a byte range of a bank on an E-mu disk or image: the range is
// turned into the clusters of the bank's chain that hold it, clusters that
// follow each other on the medium are read as one run, and the bytes arrive
// in the buffer in bank order. Either on its own (reading the index and
// opening the medium itself) or through a held bank-reading context.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// A range of a bank's address space to read, bytes first..last (inclusive)
// into the start of the buffer, and the progress step that reports it.
struct BankDataRead {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::span<std::uint8_t> buffer{};
  ProgressPart progress{}; // progressShare: the total the read fills
};

// Copies bytes first..last (inclusive) of the bank's address space into the
// start of the buffer. bankNumber counts on hard disks only. With a progress
// share other than 0 and progressOn set, step progressStep + 1 of the level
// reports the work (progressStart is not used). A context whose indexLoaded
// is 1 lends its index and open medium; its medium state (position) is kept
// in it afterwards.
ResultRecord ReadBankClusters(CallContext& ctx, std::int32_t bankNumber, const LocationRecord& location,
                              const BankDataRead& read, BankReadingContext* context);

// The same for sample data: first and last count from the bank's sample
// memory, which lies at GetSampleAreaOffset of the location's image type.
ResultRecord ReadBankDataByImageType(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                                     const BankDataRead& read, BankReadingContext* context);

// Where the sample memory of a bank begins within the bank, by the image type
// of its location.
std::uint32_t GetSampleAreaOffset(ImageType imageType);

} // namespace qorv
