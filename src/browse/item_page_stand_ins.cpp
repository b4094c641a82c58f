#include "browse/item_page_stand_ins.h"

namespace qorv {

std::vector<BankVoice> FilterSp12Items(CallContext&, int, int, int, const std::vector<BankVoice>&, int* count,
                                       ResultRecord* result) {
  if (count != nullptr) *count = 0;
  if (result != nullptr) NotAvailableYet(*result, "FilterSp12Items", 'W');
  return {};
}

ResultRecord CollectDefinedSp12Items(CallContext&, int, const BankRecord*, std::vector<BankVoice>*, int* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r;
  NotAvailableYet(r, "CollectDefinedSp12Items", 'W');
  return r;
}

ResultRecord CollectDefinedSongs(CallContext&, const BankRecord*, std::vector<BankPreset>*, int* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r;
  NotAvailableYet(r, "CollectDefinedSongs", 'W');
  return r;
}

std::vector<BankSample> CopySampleListByFlag(CallContext&, int, const std::vector<BankSample>&, int* count,
                                             ResultRecord* result) {
  if (count != nullptr) *count = 0;
  if (result != nullptr) NotAvailableYet(*result, "CopySampleListByFlag", 'W');
  return {};
}

int GetSp12SectionSize(CallContext&, int, ResultRecord* result) {
  if (result != nullptr) NotAvailableYet(*result, "GetSp12SectionSize", 'W');
  return 0;
}

int IsEiiHardDiskOsRecord(CallContext&, const OsInfo&, ResultRecord* result) {
  if (result != nullptr) NotAvailableYet(*result, "IsEiiHardDiskOsRecord", 'W');
  return 0;
}

} // namespace qorv
