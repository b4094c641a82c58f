/*
 * Listens on the SP-12 MIDI link for the drum machine's ready message, and sends the abort
 * message. The caller owns the PortRecord and passes the same one to each poll, so an open port is
 * carried from call to call while nothing arrives. A failure or an arriving message closes the
 * port before the call returns.
 */
#include "link/sp12/sp12_midi_poll.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "link/sp12/sp12_link_calls.h"
#include "ports/link_port.h"
#include "ports/sysex.h"

namespace qorv {

std::string Sp12DeviceName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerSp12, 0, &name, &ok);
  return ok == 1 && !name.empty() ? name : std::string("SP-12");
}

void SendSp12AbortMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record) {
  LinkTransferRequest q;
  q.linkFamily = kLinkFamilySp12;
  q.medium = kPortMediumMidi;
  q.timeoutClass = 2;
  q.sendData = kSp12AbortMessage;
  q.sendLength = static_cast<int>(sizeof kSp12AbortMessage);
  (void)Sp12Link(ctx).TransferLinkMessage(ctx, settings, record, q); // the failure already held is what counts
}

ResultRecord PollSp12MidiRequest(CallContext& ctx, PortSettings settings, PortRecord& record, int closeFlag,
                                 int* status, std::string* text) {
  if (status) *status = 0;
  if (text) text->clear();
  int got = 0;
  ResultRecord r = InitResultRecord();
  auto close = [&] {
    (void)Sp12Link(ctx).CloseLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record); // not reported
  };
  if (closeFlag == 1) {
    close();
    return r;
  }
  r = Sp12Link(ctx).OpenLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record);
  if (!r.ok()) {
    close();
    return r;
  }
  std::vector<std::uint8_t> buffer(5, 0);
  LinkTransferRequest q;
  q.linkFamily = kLinkFamilySp12;
  q.medium = kPortMediumMidi;
  q.receive = buffer.data();
  q.receiveSize = static_cast<int>(buffer.size());
  q.timeoutClass = 3;
  q.receiveMode = 0;
  int total = 0;
  q.totalCount = &total;
  r = Sp12Link(ctx).TransferLinkMessage(ctx, settings, record, q);
  if (!r.ok()) {
    close();
    return r;
  }
  // One above the buffer size is kept as the mark of a message that is too long: a total of nine
  // gives got = 6, so the status is 2 and the text shows the first five bytes followed by "...".
  got = std::clamp(total, 0, static_cast<int>(buffer.size()) + 1);
  int s = 0;
  if (got > 0)
    s = got == 5 && std::memcmp(buffer.data(), kSp12ReadyMessage, 5) == 0 ? 1 : 2;
  if (text) {
    for (int i = 0; i < std::min(got, 5); ++i) {
      std::string hex;
      FormatHexByte(ctx, buffer[static_cast<std::size_t>(i)], &hex);
      if (i > 0) *text += " ";
      *text += hex;
    }
    if (got > 5) *text += "...";
  }
  if (status) *status = s;
  // Once a message has come the port is released, since the dialogue that follows, such as
  // ReceiveSp12MidiSave, opens it with a record of its own.
  if (s != 0) close();
  return r;
}

} // namespace qorv
