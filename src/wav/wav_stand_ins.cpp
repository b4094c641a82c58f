#include "wav/wav_stand_ins.h"

namespace qorv {

namespace {

ResultRecord Pending(const char* name) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, name);
  return r;
}

} // namespace

ResultRecord BuildVoiceSampleList(CallContext&, int, const BankRecord&, const BankSample&, BankSample*, int* found,
                                  std::int32_t* voiceNumber) {
  if (found != nullptr) *found = 0;
  if (voiceNumber != nullptr) *voiceNumber = -1;
  return Pending("BuildVoiceSampleList");
}

ResultRecord GetEiiVoiceSampleCut(CallContext&, const BankRecord&, const BankSample&, std::int32_t, std::int32_t,
                                  std::int32_t, const std::string&, SampleInfo*) {
  return Pending("GetEiiVoiceSampleCut");
}

ResultRecord DescribeSampleForSp12(CallContext&, const BankRecord&, int, const BankSample&, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&, SampleInfo*) {
  return Pending("DescribeSampleForSp12");
}

ResultRecord GetSp12SampleByteRange(CallContext&, const BankRecord&, const BankSample&, std::uint32_t*,
                                    std::uint32_t*) {
  return Pending("GetSp12SampleByteRange");
}

ResultRecord ReadSp12FileBytes(CallContext&, int, const LocationRecord&, std::uint32_t, std::uint32_t,
                               std::span<std::uint8_t>) {
  return Pending("ReadSp12FileBytes");
}

ResultRecord TranslateEiiiSampleToInternal(CallContext&, const EiiiBank&, const EiiiSample&, std::int32_t,
                                           const std::string&, SampleInfo*) {
  return Pending("TranslateEiiiSampleToInternal");
}

ResultRecord BuildInternalSampleFromSf2(CallContext&, int, const Sf2Bank&, const Sf2Sample&, std::int32_t, int,
                                        const Sf2SampleZoneUsageList*, int, SampleInfo*, int* applied) {
  if (applied != nullptr) *applied = 0;
  return Pending("BuildInternalSampleFromSf2");
}

ResultRecord GetZoneSampleBounds(CallContext&, const Sf2Bank&, const SampleInfo&, std::int32_t, std::int32_t,
                                 std::int32_t, SampleInfo*, int*) {
  return Pending("GetZoneSampleBounds");
}

} // namespace qorv
