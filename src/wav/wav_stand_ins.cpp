#include "wav/wav_stand_ins.h"

namespace qorv {

ResultRecord BuildVoiceSampleList(CallContext&, int, const BankRecord&, const BankSample&, BankSample*, int* found,
                                  std::int32_t* voiceNumber) {
  if (found != nullptr) *found = 0;
  if (voiceNumber != nullptr) *voiceNumber = -1;
  ResultRecord r;
  NotAvailableYet(r, "BuildVoiceSampleList");
  return r;
}

ResultRecord GetEiiVoiceSampleCut(CallContext&, const BankRecord&, const BankSample&, std::int32_t, std::int32_t,
                                  std::int32_t, const std::string&, SampleInfo*) {
  ResultRecord r;
  NotAvailableYet(r, "GetEiiVoiceSampleCut");
  return r;
}

ResultRecord DescribeSampleForSp12(CallContext&, const BankRecord&, int, const BankSample&, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&, SampleInfo*) {
  ResultRecord r;
  NotAvailableYet(r, "DescribeSampleForSp12");
  return r;
}

ResultRecord GetSp12SampleByteRange(CallContext&, const BankRecord&, const BankSample&, std::uint32_t*,
                                    std::uint32_t*) {
  ResultRecord r;
  NotAvailableYet(r, "GetSp12SampleByteRange");
  return r;
}

ResultRecord ReadSp12FileBytes(CallContext&, int, const LocationRecord&, std::uint32_t, std::uint32_t,
                               std::span<std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "ReadSp12FileBytes");
  return r;
}

ResultRecord TranslateEiiiSampleToInternal(CallContext&, const EiiiBank&, const EiiiSample&, std::int32_t,
                                           const std::string&, SampleInfo*) {
  ResultRecord r;
  NotAvailableYet(r, "TranslateEiiiSampleToInternal");
  return r;
}

ResultRecord BuildInternalSampleFromSf2(CallContext&, int, const Sf2Bank&, const Sf2Sample&, std::int32_t, int,
                                        const Sf2SampleZoneUsageList*, int, SampleInfo*, int* applied) {
  if (applied != nullptr) *applied = 0;
  ResultRecord r;
  NotAvailableYet(r, "BuildInternalSampleFromSf2");
  return r;
}

ResultRecord GetZoneSampleBounds(CallContext&, const Sf2Bank&, const SampleInfo&, std::int32_t, std::int32_t,
                                 std::int32_t, SampleInfo*, int*) {
  ResultRecord r;
  NotAvailableYet(r, "GetZoneSampleBounds");
  return r;
}

} // namespace qorv
