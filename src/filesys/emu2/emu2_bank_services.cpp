#include "filesys/emu2/emu2_bank_services.h"

namespace qorv {

namespace {

EiiBankServices& BankServices() {
  static EiiBankServices services;
  return services;
}

} // namespace

void SetEiiBankServices(const EiiBankServices& services) { BankServices() = services; }
const EiiBankServices& GetEiiBankServices() { return BankServices(); }

int CallCheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                             const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                             std::int32_t* sequenceStart) {
  // Without the check no bank is loaded fast.
  if (BankServices().checkFastLoad == nullptr) return 0;
  return BankServices().checkFastLoad(ctx, context, headerOnly, imageType, data, length, sampleEnd, sequenceStart);
}

int CallCheckEiiCurrentPresetBlock(const std::uint8_t* data, std::size_t length) {
  // Without the check no sector is taken for the start of a bank.
  if (BankServices().checkCurrentPreset == nullptr) return 1;
  return BankServices().checkCurrentPreset(data, length);
}

ResultRecord CallBuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size) {
  if (BankServices().buildNullPresetImage == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "BuildNullPresetBankImage");
    return r;
  }
  return BankServices().buildNullPresetImage(ctx, buffer, size);
}

int CallGetEmptyBankDetectionMode(CallContext& ctx, int force, int* mustVerify) {
  if (BankServices().emptyBankMode == nullptr) {
    if (mustVerify != nullptr) *mustVerify = 0;
    return 2;
  }
  return BankServices().emptyBankMode(ctx, force, mustVerify);
}

ResultRecord CallDetectEmptyEiiBank(CallContext& ctx, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                    BankReadingContext* reading, int* answer) {
  if (answer != nullptr) *answer = 0;
  if (BankServices().detectEmptyBank == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "DetectEmptyEiiBank");
    return r;
  }
  return BankServices().detectEmptyBank(ctx, force, bankNumber, meta, reading, answer);
}

} // namespace qorv
