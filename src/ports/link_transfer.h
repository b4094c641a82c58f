// The one exchange with a connected sampler: open the link when needed, send
// a request, gather the answer under completion rules, time-outs and retries,
// report progress, and close what was opened.
#pragma once

#include <cstdint>
#include <functional>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// The share of the progress bar that a transfer takes, estimated from the
// first data received (mode 1 or 2): -2 while too little has arrived, -1 when
// it cannot tell, else per mille.
using TransferShareEstimate = std::function<int(CallContext& ctx, int mode, int share, const std::uint8_t* data, int count)>;

struct LinkTransferRequest {
  int linkFamily = 0;
  int medium = 0;
  int openMode = 0;
  int drainFirst = 0; // RS422: drop what waits in the port before sending
  const std::uint8_t* sendData = nullptr;
  int sendLength = 0;
  std::uint8_t* receive = nullptr; // zeroed for receiveSize at entry
  int receiveSize = 0;
  int timeoutClass = 0;   // 0..4
  int receiveMode = 0;    // 0 plain, 1 one SysEx message, 2 one block, 3 ends with F7, 4 prefix anywhere
  int completionRule = 0; // 0..5
  int secondSize = 0;
  int prefixLength = 0;
  const std::uint8_t* prefix = nullptr;
  int rejectSecondMessage = 0;
  int tailLength = 0;
  int collectorPrefixLength = 0;
  const std::uint8_t* collectorPrefix = nullptr;
  int stopOnSilence = 0;
  int progressOn = 0;
  int progressShare = 0;
  int progressLevel = 0;
  int progressStep = 0;
  int progressByTime = 0;
  int estimateMode = 0;
  TransferShareEstimate estimateShare; // empty: none
  // Outputs (each may be nullptr); set to 0 at entry.
  int* totalCount = nullptr;
  int* mainCount = nullptr;
  int* secondCount = nullptr;
  int* shareUsed = nullptr;
};

ResultRecord TransferLinkMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                 const LinkTransferRequest& request);

// The estimate of the request's callable for modes 1 and 2; -1 otherwise or without one.
int GetTransferProgressShare(CallContext& ctx, const LinkTransferRequest& request, int mode, int share,
                             const std::uint8_t* receive, int receiveSize, int secondSize, int mainCount, int secondCount);

} // namespace qorv
