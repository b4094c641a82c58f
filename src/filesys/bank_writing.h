// Writing a bank onto a sampler floppy, hard disk, partition, image or bank
// file: preparing the target (room, sector size, registration in a hard
// disk's index, the text of emaxutil files) and writing a range of the
// bank's address space into the clusters of its chain, in whole sectors.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "filesys/hd_save.h"
#include "media/disk_access.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// What a registration hands on to SaveBankToHdFileSystem.
struct SavingArgs {
  int backedUp = 0;
  const std::uint8_t* osInfo = nullptr;
  int osInfoKind = 0;
  int osInfoLength = 0;
};

// Where WriteBankToDisk puts what it did; every output may be null. `fill`
// receives the target's index as it now is; *entriesMade / *chainMade say
// whether its lists were made here.
struct BankDiskWriteOutputs {
  BankReadingContext* fill = nullptr;
  std::int64_t* firstCluster = nullptr;
  int* entriesMade = nullptr;
  int* chainMade = nullptr;
  // When given, an Emax II or Emulator III hard disk's registration is only
  // planned: the filled context holds the lists as they will be, and the
  // caller writes the plan (WriteHdIndexPlan) once the bank's data stand in
  // their clusters. A bank that fits only on clusters of the bank it
  // replaces is refused there as not fitting (55). On other disks the plan
  // comes back not planned and the registration is written at once.
  HdIndexPlan* plan = nullptr;
};

// Prepares the target for the bank (first 0) or checks its registration (a
// later part). `given` is required; with its indexLoaded 1 its index and open
// medium are the working ones, and the index work is done only with
// updateIndex 1. On a hard disk a bank already in the slot is replaced in
// the same rewrite; a failure leaves the disk's index as it was.
ResultRecord WriteBankToDisk(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                             std::uint32_t first, BankReadingContext* given, int updateIndex,
                             const SavingArgs& saving, const BankDiskWriteOutputs& out = {});

// Writes the name, fitted to 16 characters, into bytes 16..31 and 76..91 of
// a bank's raw data. Data too short is left alone.
void WriteBankNameFields(CallContext& ctx, std::span<std::uint8_t> data, std::string_view name);
// How far into the header the name fields reach.
inline constexpr std::uint64_t kBankNameFieldsEnd = 92;

// The bytes WriteBankClusters writes and how it finds the bank.
struct BankClusterWrite {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::span<const std::uint8_t> data{};
  ProgressPart progress{}; // progressShare: the total the write fills
  int updateIndex = 0;
  int mode = 0;
};

// Writes bytes first..last of the bank's address space from `data`. mode 0
// prepares the target through WriteBankToDisk; mode 1 finds the bank in the
// index the context holds. Bytes of a touched sector outside the range keep
// what the medium held, except behind the bank's last byte (blanks).
ResultRecord WriteBankClusters(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                               const BankClusterWrite& req, BankReadingContext* context, const SavingArgs& saving);

} // namespace qorv
