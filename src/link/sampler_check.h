// Whether a connected sampler still holds what the system read from it: its
// status and, for the key about to be transferred, key area, voices and
// samples.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "records/sampler_link.h"

namespace qorv {

struct SamplerCheck {
  int linkFamily = kLinkFamilyEmax; // 0 Emulator II, 1 Emax family
  int medium = kPortMediumRs422;
  int layerSelection = 0; // 0 primary, 1 secondary, 2 both
  // Emulator II: the bank data received from the sampler; none for the Emax family.
  const std::vector<std::uint8_t>* bankData = nullptr;
  int progressOn = 0;
  int divisor = 0;
  int share = 0;
  int level = 0;
  int step = 0;
};

// *change: 0 nothing changed, 1 the status, 2 the key.
ResultRecord CheckSamplerUnchanged(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                   const SamplerCheck& check, const SamplerStatus& known, const SamplerKeyRecord& key,
                                   int* change);
ResultRecord CompareSamplerStatus(CallContext& ctx, const SamplerStatus& a, const SamplerStatus& b, int* equal);
ResultRecord CompareKeyRecords(CallContext& ctx, const SamplerKeyRecord& a, const SamplerKeyRecord& b, int layerSelection,
                               int* equal);

} // namespace qorv
