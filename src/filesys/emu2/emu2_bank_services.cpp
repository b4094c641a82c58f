/*
 * Forwards each bank request to a function pointer from the service table found in the context.
 * The table is looked up anew on every call, and each pointer is tested before use, so a table may
 * be filled in part. A missing pointer gives a neutral answer or a not-available result.
 */
#include "filesys/emu2/emu2_bank_services.h"

#include "base/service_registry.h"

namespace qorv {

namespace {

// The services the context hands down; an empty table without them.
const EiiBankServices& BankServices(const CallContext& ctx) {
  // The shared fallback has null in every pointer, so callers test one pointer and never the table
  // itself.
  static const EiiBankServices none;
  const EiiBankServices* services = FindService<EiiBankServices>(ctx);
  return services != nullptr ? *services : none;
}

} // namespace

int CallCheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                             const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                             std::int32_t* sequenceStart) {
  // Without the check no bank is loaded fast.
  if (BankServices(ctx).checkFastLoad == nullptr) return 0;
  return BankServices(ctx).checkFastLoad(ctx, context, headerOnly, imageType, data, length, sampleEnd, sequenceStart);
}

int CallCheckEiiCurrentPresetBlock(CallContext& ctx, const std::uint8_t* data, std::size_t length) {
  // Without the check no sector is taken for the start of a bank.
  if (BankServices(ctx).checkCurrentPreset == nullptr) return 1;
  return BankServices(ctx).checkCurrentPreset(data, length);
}

ResultRecord CallBuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size) {
  if (BankServices(ctx).buildNullPresetImage == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "BuildNullPresetBankImage");
    return r;
  }
  return BankServices(ctx).buildNullPresetImage(ctx, buffer, size);
}

int CallGetEmptyBankDetectionMode(CallContext& ctx, int force, int* mustVerify) {
  if (BankServices(ctx).emptyBankMode == nullptr) {
    // Cleared here because no service runs that could set it; mode 2 asks for no verification.
    if (mustVerify != nullptr) *mustVerify = 0;
    return 2;
  }
  return BankServices(ctx).emptyBankMode(ctx, force, mustVerify);
}

ResultRecord CallDetectEmptyEiiBank(CallContext& ctx, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                    BankReadingContext* reading, int* answer) {
  // Cleared before the service test, so a caller that ignores the result record reads "not empty"
  // and does not take the slot for a free one.
  if (answer != nullptr) *answer = 0;
  if (BankServices(ctx).detectEmptyBank == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "DetectEmptyEiiBank");
    return r;
  }
  return BankServices(ctx).detectEmptyBank(ctx, force, bankNumber, meta, reading, answer);
}

} // namespace qorv
