/*
 * Widens a disk index summary into 64-bit access values and manages the life of a reading context,
 * which starts with its medium handle initialised and is closed and emptied when freed.
 */
#include "media/disk_access.h"

namespace qorv {

DiskAccessContext MakeDiskAccessContext(CallContext&, const DiskIndexData& d) {
  DiskAccessContext c;
  c.family = d.mediumModel;
  c.location = d.location;
  // The high half is widened before the shift so that its bits are kept: halves 1 and 0x10 give
  // 0x100000010.
  c.dataSize = (static_cast<std::uint64_t>(d.dataSizeHigh) << 32) | d.dataSizeLow;
  c.area1Offset = d.nameTableStart;
  c.area2Offset = d.bankIndexStart;
  c.clusterMapOffset = d.clusterMapStart;
  c.clusterSize = d.clusterSize;
  c.clusterCount = d.clusterCount;
  c.dataStart = d.dataStart;
  c.osAreaSize = d.osAreaSize;
  c.block = d.eiiSystemBlock;
  c.mediumSize = d.mediumSize;
  c.geometry = d.driveGeometry;
  c.bankSlots = static_cast<std::uint32_t>(d.bankSlots);
  c.bankSlots2 = static_cast<std::uint32_t>(d.bankSlotsSecond);
  return c;
}

BankReadingContext NewBankReadingContext(CallContext& ctx) {
  BankReadingContext context;
  InitMediumHandle(ctx, &context.medium);
  return context;
}

void DropChainCursor(BankReadingContext& context) { context.chainCursor = BankChainCursor{}; }

int IsContextMediumOpen(const BankReadingContext& context) {
  return context.osHandle != 0 && context.osHandle != plat::INVALID_HANDLE_VALUE ? 1 : 0;
}

void FreeBankReadingContext(CallContext& ctx, BankReadingContext* context) {
  if (context == nullptr) return;
  // The close needs both osHandle and medium, so it comes before either is reset. With osHandle
  // then 0, a second call finds nothing open and closes nothing.
  if (IsContextMediumOpen(*context) == 1)
    (void)CloseMedium(ctx, context->osHandle, &context->medium); // dropped: nothing is left to tell
  context->osHandle = 0;
  context->indexLoaded = 0;
  context->entries.clear();
  context->clusters.clear();
  DropChainCursor(*context);
  InitMediumHandle(ctx, &context->medium);
}

} // namespace qorv
