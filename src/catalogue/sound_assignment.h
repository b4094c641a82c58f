// The sound assignment of a conversion to the SP-12: the plan, from the
// sound assignment preferences, that turns a source's keys, key areas,
// samples or files into the 32 sounds. Shared: the conversion and naming
// flows of any source and the WAV bank builder ask it.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// The plan of a conversion to the SP-12 (MapSp12SoundsToKeys).
struct Sp12ConversionOptions {
  std::int32_t count = 0;
  std::int32_t samplesOnly = 0;
  std::int32_t keysMode = 0;
  std::int32_t sourceIsSp12 = 0;
  std::int32_t sourceKind = 0; // 1 construction file, 2 WAV files, 0 a sampler bank
  std::int32_t whiteKeysOnly = 0;
  std::int32_t keyAreasMode = 0;
  std::int32_t soundsMode = 0;
  std::int32_t priority = 3;
  std::int32_t layers = 0;
  std::int32_t stereoToMono = 0;
  std::int32_t midiSpec = 0;
  std::int32_t startAtUser = 0;
  std::int32_t userOnly = 0;
  std::int32_t lowKey = 0;
  std::int32_t highKey = 87;
  std::int32_t keepRelative = 0;
};

// What the plan is asked for. sourceType: -1 WAV files, 999 construction
// file, 9 SP-12, else another family. emulatorISelector 0 or more keeps an
// Emulator I source's whole keyboard; filesFlag 1 makes each WAV or
// construction file one sound; counts -1 for none.
struct Sp12KeyMappingRequest {
  int sourceType = 0;
  int emulatorISelector = -1;
  int filesFlag = 0;
  int pairingMode = 0;
  std::int32_t itemCount = -1;
  std::int32_t presetCount = -1;
  int midiFlag = 0;
};

// The plan; *out (may be null) is written also after a failure.
ResultRecord MapSp12SoundsToKeys(CallContext& ctx, const Sp12KeyMappingRequest& request,
                                 Sp12ConversionOptions* out);

// 1 when a conversion to sampler type 9 converts samples only; 0 for other
// types and when the plan fails. sourceKind: 1 construction file, 2 WAV
// files, other a sampler bank.
int IsSp12KeyMappingUsed(CallContext& ctx, int sourceKind, SamplerType samplerType);

} // namespace qorv
