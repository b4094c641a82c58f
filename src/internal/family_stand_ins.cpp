#include "internal/family_stand_ins.h"

namespace qorv {

namespace {

ResultRecord Pending(const char* name) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, name);
  return r;
}

void Clear(std::int64_t* size) {
  if (size != nullptr) *size = 0;
}

} // namespace

ResultRecord ComputeTargetSampleSize(CallContext&, const SampleInfo&, int, std::int32_t, int, int,
                                     std::int64_t* size) {
  Clear(size);
  return Pending("ComputeTargetSampleSize");
}

ResultRecord ComputeEiiiSampleSize(CallContext&, const SampleInfo&, std::int32_t, int, int, int, int, int,
                                   std::int64_t* size) {
  Clear(size);
  return Pending("ComputeEiiiSampleSize");
}

ResultRecord ComputeEmuISampleSize(CallContext&, const SampleInfo&, int, std::int32_t, int, int, std::int64_t* size) {
  Clear(size);
  return Pending("ComputeEmuISampleSize");
}

ResultRecord FitSampleToSp12Rate(CallContext&, const SampleInfo&, int, std::int32_t, int, int, std::int64_t* size) {
  Clear(size);
  return Pending("FitSampleToSp12Rate");
}

ResultRecord PackSp12Memory(CallContext&, int, int, const InternalBank&, const std::vector<std::int32_t>&,
                            const std::vector<std::int32_t>&, int, std::vector<std::int32_t>* placed, int,
                            std::int32_t* placedCount) {
  if (placed != nullptr) placed->clear();
  if (placedCount != nullptr) *placedCount = 0;
  return Pending("PackSp12Memory");
}

ResultRecord CountSf2StereoExtras(CallContext&, const InternalBank&, std::int32_t* extraSamples,
                                  std::int32_t* extraVoices) {
  if (extraSamples != nullptr) *extraSamples = 0;
  if (extraVoices != nullptr) *extraVoices = 0;
  return Pending("CountSf2StereoExtras");
}

} // namespace qorv
