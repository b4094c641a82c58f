// The port and the exchanges of one sample dump: a port record of its own,
// opened for the Emax family, and one message out with its answer in.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include <string>

namespace qorv {

class DumpWire {
public:
  DumpWire(CallContext& ctx, const PortSettings& settings, int medium);
  ~DumpWire();
  DumpWire(const DumpWire&) = delete;
  DumpWire& operator=(const DumpWire&) = delete;

  ResultRecord Open(int openMode);
  // Closes the port and hands the result back (the closing's own result does not count).
  ResultRecord Close(ResultRecord result);
  // Sends `message` (may be empty) and reads `answerSize` bytes (0: nothing expected).
  ResultRecord Exchange(const std::vector<std::uint8_t>& message, int answerSize, int timeoutClass, int drain,
                        std::vector<std::uint8_t>* answer);
  // The answer as two messages: `first` bytes, then `second` bytes.
  ResultRecord ExchangeTwo(const std::vector<std::uint8_t>& message, int first, int second, int timeoutClass,
                           std::vector<std::uint8_t>* answer);
  // RS422 only: reads whatever comes up to `answerSize` in one block.
  ResultRecord ExchangeBlock(const std::vector<std::uint8_t>& message, int answerSize, int timeoutClass, int drain,
                             std::vector<std::uint8_t>* answer, int* received);
  PortRecord& record() { return record_; }
  int openMode() const { return openMode_; }

private:
  CallContext& ctx_;
  const PortSettings& settings_;
  int medium_;
  int openMode_ = 0;
  PortRecord record_;
};

// "EMAX": the family's short name in the dumps' messages.
std::string DumpSamplerName(CallContext& ctx);
// A sounddesigner file in the temporary folder named after the location's file.
ResultRecord MakeTemporarySounddesignerLocation(CallContext& ctx, const LocationRecord& from, LocationRecord* out);
// F0 18 02 21 tt F7 with tt link setting 7.
std::vector<std::uint8_t> DumpTimeoutMessage(const PortSettings& settings);
// Three 7-bit groups, least significant first; only the low 21 bits.
void PutSevenBitField(std::vector<std::uint8_t>& out, std::uint32_t value);
// F0 7E, any channel, the command.
bool IsDumpHandshake(const std::vector<std::uint8_t>& answer, int command);

} // namespace qorv
