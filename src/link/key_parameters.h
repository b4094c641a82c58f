// What a connected sampler holds for one key and layer of its current
// preset: key area, voice, sample and the stereo test of the two layers.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "records/sampler_link.h"

namespace qorv {

struct KeyParameterRead {
  int linkFamily = kLinkFamilyEmax; // 0 Emulator II, 1 Emax family
  int medium = kPortMediumRs422;
  int drain = 0;       // drop waiting input before the first request
  SamplerType samplerType{};   // of the status: kSamplerEmaxI or kSamplerEmaxII
  int osRevision = -1; // of the status
  int keyArea = 0;
  int stereoTest = 0;
  int voice = 0;
  int sample = 0;
  int keyNumber = 0;
  int layer = 0; // 0 primary, 1 secondary; Emax stereo test halves 2 and 3
  // Emulator II: the received parameter area from address 0, or none.
  const std::vector<std::uint8_t>* bankData = nullptr;
  int progressOn = 0;
  int progressShare = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

ResultRecord ReadKeyParameters(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                               const KeyParameterRead& read, SamplerKeyRecord& key);

// Hz of an Emax sample rate code; 27778 for codes not in the list.
int EmaxLinkSampleRate(int code);

// One Emax family request and its checked answer: `answer` receives the
// bytes, `expected` long.
struct EmaxExchange {
  int linkFamily = kLinkFamilyEmax;
  int medium = kPortMediumRs422;
  int drain = 0;
  int receiveMode = 0;
  int expected = 0;
  int command = 0;    // the answer's command byte
  int requireEnd = 1; // the last byte of the expected length must be F7
};
ResultRecord ExchangeEmaxRequest(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                 const EmaxExchange& exchange, const std::string& requestText,
                                 std::vector<std::uint8_t>* answer);

} // namespace qorv
