#include "browse/item_page_stand_ins.h"

namespace qorv {
namespace {

ResultRecord ItemPageMissing(const char* name) {
  ResultRecord r = InitResultRecord();
  NotAvailableYetWarning(r, name);
  return r;
}

} // namespace

std::vector<BankVoice> FilterSp12Items(CallContext&, int, int, int, const std::vector<BankVoice>&, int* count,
                                       ResultRecord* result) {
  if (count != nullptr) *count = 0;
  if (result != nullptr) *result = ItemPageMissing("FilterSp12Items");
  return {};
}

ResultRecord CollectDefinedSp12Items(CallContext&, int, const BankRecord*, std::vector<BankVoice>*, int* count) {
  if (count != nullptr) *count = 0;
  return ItemPageMissing("CollectDefinedSp12Items");
}

ResultRecord CollectDefinedSongs(CallContext&, const BankRecord*, std::vector<BankPreset>*, int* count) {
  if (count != nullptr) *count = 0;
  return ItemPageMissing("CollectDefinedSongs");
}

std::vector<BankSample> CopySampleListByFlag(CallContext&, int, const std::vector<BankSample>&, int* count,
                                             ResultRecord* result) {
  if (count != nullptr) *count = 0;
  if (result != nullptr) *result = ItemPageMissing("CopySampleListByFlag");
  return {};
}

int GetSp12SectionSize(CallContext&, int, ResultRecord* result) {
  if (result != nullptr) *result = ItemPageMissing("GetSp12SectionSize");
  return 0;
}

ResultRecord ReadEiiOperatingSystem(CallContext&, OsInfo*) { return ItemPageMissing("ReadEiiOperatingSystem"); }

int IsEiiHardDiskOsRecord(CallContext&, const OsInfo&, ResultRecord* result) {
  if (result != nullptr) *result = ItemPageMissing("IsEiiHardDiskOsRecord");
  return 0;
}

} // namespace qorv
