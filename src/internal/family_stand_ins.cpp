#include "internal/family_stand_ins.h"

namespace qorv {

namespace {

void Clear(std::int64_t* size) {
  if (size != nullptr) *size = 0;
}

} // namespace

ResultRecord ComputeEmuISampleSize(CallContext&, const SampleInfo&, int, std::int32_t, int, int, std::int64_t* size) {
  Clear(size);
  ResultRecord r;
  NotAvailableYet(r, "ComputeEmuISampleSize");
  return r;
}

ResultRecord FitSampleToSp12Rate(CallContext&, const SampleInfo&, int, std::int32_t, int, int, std::int64_t* size) {
  Clear(size);
  ResultRecord r;
  NotAvailableYet(r, "FitSampleToSp12Rate");
  return r;
}

ResultRecord PackSp12Memory(CallContext&, int, int, const InternalBank&, const std::vector<std::int32_t>&,
                            const std::vector<std::int32_t>&, int, std::vector<std::int32_t>* placed, int,
                            std::int32_t* placedCount) {
  if (placed != nullptr) placed->clear();
  if (placedCount != nullptr) *placedCount = 0;
  ResultRecord r;
  NotAvailableYet(r, "PackSp12Memory");
  return r;
}

ResultRecord CountSf2StereoExtras(CallContext&, const InternalBank&, std::int32_t* extraSamples,
                                  std::int32_t* extraVoices) {
  if (extraSamples != nullptr) *extraSamples = 0;
  if (extraVoices != nullptr) *extraVoices = 0;
  ResultRecord r;
  NotAvailableYet(r, "CountSf2StereoExtras");
  return r;
}

} // namespace qorv
