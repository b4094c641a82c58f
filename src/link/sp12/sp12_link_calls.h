// The four link operations that the SP-12 MIDI dialogues use, reached
// through one table that the context hands down, so that a harness can put a
// drum machine behind them; the program hands down the real ones.
#pragma once

#include <cstdint>
#include <functional>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/link_transfer.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

struct Sp12LinkCalls {
  std::function<ResultRecord(CallContext&, int linkFamily, int medium, int openMode, const PortSettings&, PortRecord&)>
      OpenLinkPort;
  std::function<ResultRecord(CallContext&, int linkFamily, int medium, int keep, const PortSettings&, PortRecord&)>
      CloseLinkPort;
  std::function<ResultRecord(CallContext&, const PortSettings&, PortRecord&, const LinkTransferRequest&)>
      TransferLinkMessage;
  std::function<void(std::uint32_t milliseconds)> WaitMilliseconds;
};

// The real operations.
Sp12LinkCalls RealSp12LinkCalls();
// The table the context hands down; the real one without it.
const Sp12LinkCalls& Sp12Link(const CallContext& ctx);

// The SP-12's MIDI port: entry 5 of the port table.
inline constexpr int kSp12MidiPortEntry = 5;

} // namespace qorv
