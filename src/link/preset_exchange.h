// Reading the current preset of a connected sampler: its status, the key map
// with the voices of both layers, and each key's details.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "records/sampler_link.h"

namespace qorv {

// The link and the progress of an exchange.
struct PresetExchangeLink {
  int linkFamily = kLinkFamilyEmax; // 0 Emulator II, 1 Emax family
  int medium = kPortMediumRs422;
  int progressOn = 0;
  int progressShare = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Status (with readStatus 1), key map and key details; `keys` gets the keys.
ResultRecord ExchangePresetData(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                                std::vector<SamplerKeyRecord>& keys, SamplerStatus& status, int readStatus,
                                PortRecord& record);
ResultRecord ReadSamplerStatus(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                               PortRecord& record, int drain, SamplerStatus& status);
// Makes the full key list: key numbers, key areas and both voice numbers.
ResultRecord ReadPresetKeyMap(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                              PortRecord& record, int drain, std::vector<SamplerKeyRecord>& keys);
// Fills every other field of every key.
ResultRecord ReadPresetKeyDetails(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                                  PortRecord& record, int drain, SamplerType samplerType, int osRevision,
                                  std::vector<SamplerKeyRecord>& keys);

} // namespace qorv
