// Keeping the index structures of an Emax-I, Emax II or Emulator III hard
// disk (or image) in step with the index held in a bank-reading context: one
// change to the context's entries and cluster map, then every structure
// (master index, cluster map, name table or bank map, bank index) rebuilt
// from them and written whole. An Emulator III disk of several folders keeps
// the other folders' name-table entries and bank-index sectors: a save goes
// into the first folder, a removal or renaming changes only the bank's own
// record, and what cannot be done so is refused before anything is written.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"

namespace qorv {

inline constexpr int kHdRemove = 0;
inline constexpr int kHdSave = 1;
inline constexpr int kHdRewrite = 2;

// Operation 0 frees the bank's entry and releases its clusters, 1 gives it
// an entry and clusters (first fit), 2 only rewrites. backedUp 1 saves with
// state 0x80. The information bytes (kind 1, 16 bytes) belong to the Emax-I
// operating system. The context's lists change only when the disk was
// written; a failure leaves them, and the disk, as they were.
ResultRecord SaveBankToHdFileSystem(CallContext& ctx, int operation, const BankHeader& bank,
                                    BankReadingContext* context, int backedUp, const std::uint8_t* osInfo,
                                    int osInfoKind, int osInfoLength);

// Removes `old` (null: nothing) and saves `bank` in one rewrite, so that the
// disk never shows the slot empty. The new bank takes clusters of the old
// chain only when the others do not suffice.
ResultRecord ReplaceBankOnHdFileSystem(CallContext& ctx, const BankHeader* old, const BankHeader& bank,
                                       BankReadingContext* context, int backedUp, const std::uint8_t* osInfo,
                                       int osInfoKind, int osInfoLength);

// A change of the index structures of an Emax II or Emulator III disk
// worked out before anything is written, so that a writer can put a bank's
// data into free clusters first and the index last: the one span of the
// disk that changes, as it will stand and as it stands, and the context's
// lists as they will be. A disk of another family is not planned (planned
// false): its index is written at once by SaveBankToHdFileSystem.
struct HdIndexPlan {
  bool planned = false;
  std::uint64_t at = 0;
  std::vector<std::uint8_t> bytes;  // empty: the disk already holds the change
  std::vector<std::uint8_t> before;
  DiskIndexEntryList entries;
  ClusterChain clusters;
};
// Operation 0 removes `old`, 1 saves `bank` (after removing `old`, when
// given, in the same change), 2 rewrites; the context stays as it is.
ResultRecord PlanBankOnHdFileSystem(CallContext& ctx, int operation, const BankHeader* old, const BankHeader* bank,
                                    BankReadingContext* context, int backedUp, HdIndexPlan* plan);
// Writes the span in one write (a failed write puts back what it may have
// written), then the context takes the planned lists.
ResultRecord WriteHdIndexPlan(CallContext& ctx, BankReadingContext* context, const HdIndexPlan& plan);

// The areas of the index structures that a save, removal or rewrite writes,
// as the disk holds them: a writer that registers a bank before its data
// puts them back when the data then fails, so that the index is as before.
struct HdIndexBytes {
  struct Area {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Area> areas;
};
// Both go through the context's open medium, or one opened here; the
// context's indexData names the disk (Emax-I, Emax II or Emulator III).
ResultRecord ReadHdIndexBytes(CallContext& ctx, BankReadingContext* context, HdIndexBytes* out);
// Writes back only the areas that differ from what the disk now holds.
ResultRecord PutBackHdIndexBytes(CallContext& ctx, BankReadingContext* context, const HdIndexBytes& saved);

// An Emax II, Emulator III or Emulator II hard-disk image shorter than the
// size its file system is formatted to has lost what lay at its end: a
// change would take its missing clusters as free or list a bank on bytes
// that are not there. Refused with the physical-size message (482 'E').
ResultRecord CheckHdImageComplete(CallContext& ctx, const DiskIndexData& summary);

// The bytes a bank takes on an Emax II or Emulator III disk: the larger of
// its parameter and sample data and its total (Emax II), its total (Emulator
// III), or the size of the operating-system part it stands for.
std::uint64_t GetHdBankBytes(CallContext& ctx, const BankHeader& bank, std::uint8_t model);
// Free clusters that a bank of that number may take: outside the reserved
// areas of other parts.
ResultRecord CountFreeClusters(CallContext& ctx, const DiskIndexData& summary, const ClusterChain& clusters,
                               std::int32_t number, std::uint64_t* count);

// The clusters of a chain from `first`, at most `count`, stopping at an end
// mark or at a number outside the map.
std::vector<std::uint32_t> ListChainClusters(const ClusterChain& clusters, std::uint32_t first, std::uint32_t count);

} // namespace qorv
