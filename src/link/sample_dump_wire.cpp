#include "link/sample_dump_wire.h"

#include "ports/link_port.h"
#include "ports/link_transfer.h"

namespace qorv {

DumpWire::DumpWire(CallContext& ctx, const PortSettings& settings, int medium)
    : ctx_(ctx), settings_(settings), medium_(medium) {
  ClearPortRecord(ctx_, record_);
}

DumpWire::~DumpWire() { (void)CloseLinkPort(ctx_, kLinkFamilyEmax, medium_, 0, settings_, record_); } // nothing stays open

ResultRecord DumpWire::Open(int openMode) {
  openMode_ = openMode;
  return OpenLinkPort(ctx_, kLinkFamilyEmax, medium_, openMode, settings_, record_);
}

ResultRecord DumpWire::Close(ResultRecord result) {
  (void)CloseLinkPort(ctx_, kLinkFamilyEmax, medium_, 0, settings_, record_); // the dump's outcome is what counts
  return result;
}

namespace {

LinkTransferRequest DumpRequest(int medium, int openMode, const std::vector<std::uint8_t>& message, int timeoutClass,
                                int drain) {
  LinkTransferRequest t;
  t.linkFamily = kLinkFamilyEmax;
  t.medium = medium;
  t.openMode = openMode;
  t.drainFirst = drain;
  t.sendData = message.empty() ? nullptr : message.data();
  t.sendLength = static_cast<int>(message.size());
  t.timeoutClass = timeoutClass;
  t.rejectSecondMessage = 1;
  return t;
}

} // namespace

ResultRecord DumpWire::Exchange(const std::vector<std::uint8_t>& message, int answerSize, int timeoutClass, int drain,
                                std::vector<std::uint8_t>* answer) {
  std::vector<std::uint8_t> scratch;
  std::vector<std::uint8_t>& in = answer != nullptr ? *answer : scratch;
  in.assign(static_cast<std::size_t>(std::max(answerSize, 1)), 0);
  LinkTransferRequest t = DumpRequest(medium_, openMode_, message, timeoutClass, drain);
  t.receive = answerSize > 0 ? in.data() : nullptr;
  t.receiveSize = answerSize;
  return TransferLinkMessage(ctx_, settings_, record_, t);
}

ResultRecord DumpWire::ExchangeTwo(const std::vector<std::uint8_t>& message, int first, int second, int timeoutClass,
                                   std::vector<std::uint8_t>* answer) {
  answer->assign(static_cast<std::size_t>(first + second), 0);
  LinkTransferRequest t = DumpRequest(medium_, openMode_, message, timeoutClass, 0);
  t.receive = answer->data();
  t.receiveSize = first + second;
  t.secondSize = second;
  t.completionRule = 1;
  return TransferLinkMessage(ctx_, settings_, record_, t);
}

ResultRecord DumpWire::ExchangeBlock(const std::vector<std::uint8_t>& message, int answerSize, int timeoutClass, int drain,
                                     std::vector<std::uint8_t>* answer, int* received) {
  answer->assign(static_cast<std::size_t>(answerSize), 0);
  LinkTransferRequest t = DumpRequest(medium_, openMode_, message, timeoutClass, drain);
  t.receive = answer->data();
  t.receiveSize = answerSize;
  t.receiveMode = 2;
  t.totalCount = received;
  return TransferLinkMessage(ctx_, settings_, record_, t);
}

std::vector<std::uint8_t> DumpTimeoutMessage(const PortSettings& settings) {
  return {0xF0, 0x18, 0x02, 0x21, static_cast<std::uint8_t>(GetPortSetting(settings, 7) & 0xFF), 0xF7};
}

void PutSevenBitField(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 3; ++i) out.push_back(static_cast<std::uint8_t>((value >> (7 * i)) & 0x7F));
}

bool IsDumpHandshake(const std::vector<std::uint8_t>& answer, int command) {
  return answer.size() >= 4 && answer[0] == 0xF0 && answer[1] == 0x7E && answer[3] == command;
}

} // namespace qorv
