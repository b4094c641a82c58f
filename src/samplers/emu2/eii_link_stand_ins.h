// Services of the Emulator II link transfer engine that the sampler link
// calls before that engine is built.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// One read of the Emulator II's memory.
struct EiiBankDataRead {
  std::int32_t startAddress = 0;
  std::int32_t length = 0;
  int addressingMode = 0; // 0 the bank memory, 1 the software revision text at 0x220
  int progressOn = 0;
  int divisor = 1;
  int share = 0;
  int level = 0;
  int step = 0;
};

// Receives `read.length` bytes of the sampler's memory into `buffer` over the
// open link. Not built yet.
ResultRecord ReceiveEiiBankData(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                const EiiBankDataRead& read, std::uint8_t* buffer);

} // namespace qorv
