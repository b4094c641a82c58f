// The Emulator II bank services that the file systems call. The family's
// bank code lies above the file systems (samplers/emu2), so it hands them in
// here when the program starts; until then each call answers 4991.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"

namespace qorv {

struct EiiBankServices {
  // The fast-load answer (0, 1 or 2) of raw bank data with its end of sample
  // memory and start of sequence memory.
  int (*checkFastLoad)(CallContext&, int context, int headerOnly, ImageType imageType,
                       const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                       std::int32_t* sequenceStart) = nullptr;
  // The raw bank of the NULL PRESET bank and its encoded size.
  ResultRecord (*buildNullPresetImage)(CallContext&, std::vector<std::uint8_t>* buffer,
                                       std::int32_t* size) = nullptr;
  // 0 when the bytes begin with a valid current-preset block.
  int (*checkCurrentPreset)(const std::uint8_t* data, std::size_t length) = nullptr;
};

void SetEiiBankServices(const EiiBankServices& services);

// 0 while the family has not handed in its check.
int CallCheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                             const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                             std::int32_t* sequenceStart);
// 1 (not a preset block) while the family has not handed in its check.
int CallCheckEiiCurrentPresetBlock(const std::uint8_t* data, std::size_t length);
ResultRecord CallBuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size);

} // namespace qorv
