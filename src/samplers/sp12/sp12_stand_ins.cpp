/*
 * Answers each of these SP-12 calls with a result filled by NotAvailableYet under the function's
 * own name. The inputs are not examined, apart from firstKey, which one function hands back. Some
 * outputs get a neutral value first, and pointers may be null where they are written.
 */
#include "samplers/sp12/sp12_stand_ins.h"

namespace qorv {

ResultRecord DescribeSampleForSp12(CallContext&, const BankRecord&, int, const BankSample&, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&, SampleInfo*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "DescribeSampleForSp12");
  return r;
}

ResultRecord AnalyseSp12Bank(CallContext&, const BankRecord*, int, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "AnalyseSp12Bank");
  return r;
}

// The two tuning limits are not written, so with ok at 0 the caller must not read them.
ResultRecord ChooseSp12KeyAreaRoot(CallContext&, int, int, int, int* rootKey, int*, int*, int* ok) {
  if (rootKey != nullptr) *rootKey = 0;
  if (ok != nullptr) *ok = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ChooseSp12KeyAreaRoot");
  return r;
}

ResultRecord CheckSp12KeyArea(CallContext&, int, int, int*, int*, int*, int* ok) {
  if (ok != nullptr) *ok = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CheckSp12KeyArea");
  return r;
}

// No output is touched here; the caller's variables keep the values they had.
ResultRecord MapSp12SoundsToKeys(CallContext&, int, int, int, int, int, int, int, int*, int*, int*, int*, int*, int*,
                                 int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "MapSp12SoundsToKeys");
  return r;
}

// The key becomes firstKey, so it still names a key the caller passed in.
ResultRecord FindSp12RangeSoundKey(CallContext&, int, std::int32_t, int firstKey, int, int* key) {
  if (key != nullptr) *key = firstKey;
  ResultRecord r;
  NotAvailableYet(r, "FindSp12RangeSoundKey");
  return r;
}

ResultRecord GetSp12KeySoundName(CallContext&, int, std::int32_t, int, std::string* name) {
  if (name != nullptr) name->clear();
  ResultRecord r;
  NotAvailableYet(r, "GetSp12KeySoundName");
  return r;
}

} // namespace qorv
