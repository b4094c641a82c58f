// A simulated SP-12 behind the link table: each exchange of a dialogue takes
// the next scripted reply, which it delivers as the link engine would (main
// and trailing areas, end conditions, quiet silence, the time-out 1046).
// Every message the system sends is kept, and data messages are unpacked by
// the simulator's own unpacker. Waits count on a virtual clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "base/format.h"
#include "base/service_registry.h"
#include "link/sp12/sp12_link_calls.h"
#include "ports/port_record.h"

namespace qorv::sp12sim {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
  Bytes main;
  Bytes trailing;
  bool timeout = false; // nothing within the time-out: 1046
};

inline Bytes Short(std::uint8_t command) { return {0xF0, 0x18, 0x01, command, 0xF7}; }
inline Bytes Ready() { return Short(0x00); }
inline Bytes EndMessage() { return Short(0x01); }
inline Bytes BlockAck() { return Short(0x05); }
inline Bytes Request(int start, int count) {
  return {0xF0, 0x18, 0x01, 0x04, static_cast<std::uint8_t>(start / 256), static_cast<std::uint8_t>(start % 256),
          static_cast<std::uint8_t>(count), 0xF7};
}
inline Bytes Count(int total, int blocks) {
  return {0xF0, 0x18, 0x01, 0x03, static_cast<std::uint8_t>(total / 256), static_cast<std::uint8_t>(total % 256),
          static_cast<std::uint8_t>(blocks), 0xF7};
}

// The simulator's own packing, written from the wire rules: 36 groups of 7
// bytes give 8 bytes each, the last 4 bytes give 5 with the filler bits 010.
inline Bytes PackBlock(const std::uint8_t* b) {
  Bytes out;
  auto group = [&](const std::uint8_t* in, int n) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 7; ++i) bits = bits << 8 | (i < n ? in[i] : 0);
    const int outputs = n == 7 ? 8 : 5;
    for (int j = 0; j < outputs; ++j) out.push_back(static_cast<std::uint8_t>((bits >> (49 - 7 * j)) & 0x7F));
  };
  for (int g = 0; g < 36; ++g) group(b + 7 * g, 7);
  group(b + 252, 4);
  out.back() = static_cast<std::uint8_t>((out.back() & 0x78) | 0x02);
  return out;
}
inline Bytes UnpackBlock(const std::uint8_t* p) {
  Bytes out;
  auto group = [&](const std::uint8_t* in, int n, int keep) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 7 | (i < n ? (in[i] & 0x7F) : 0);
    for (int j = 0; j < keep; ++j) out.push_back(static_cast<std::uint8_t>((bits >> (48 - 8 * j)) & 0xFF));
  };
  for (int g = 0; g < 36; ++g) group(p + 8 * g, 8, 7);
  group(p + 288, 5, 4);
  return out;
}
// A SAVE data message of the given 256-byte blocks.
inline Bytes DataMessage(const Bytes& data, int firstBlock, int blocks) {
  Bytes m = {0xF0, 0x18, 0x01, 0x06};
  for (int i = 0; i < blocks; ++i) {
    Bytes block(256, 0);
    for (int k = 0; k < 256; ++k) {
      const std::size_t at = static_cast<std::size_t>(firstBlock + i) * 256 + static_cast<std::size_t>(k);
      block[static_cast<std::size_t>(k)] = at < data.size() ? data[at] : 0;
    }
    const Bytes packed = PackBlock(block.data());
    m.insert(m.end(), packed.begin(), packed.end());
  }
  m.push_back(0xF7);
  return m;
}

class DrumMachine {
public:
  // Stands behind the link of `ctx` until it goes; the services `ctx` had
  // before come back then.
  explicit DrumMachine(CallContext& ctx) : ctx_(ctx), before_(ctx.services) {
    Sp12LinkCalls calls = RealSp12LinkCalls();
    calls.OpenLinkPort = [this](CallContext&, int, int, int, const PortSettings&, PortRecord& p) {
      ++opens;
      if (openFails) return MakeResult(1040, 'E', "Opening MIDI port for communication with SP-12 failed.");
      p.midiInOpen = p.midiOutOpen = 1;
      return InitResultRecord();
    };
    calls.CloseLinkPort = [this](CallContext&, int, int, int keep, const PortSettings&, PortRecord& p) {
      if (keep != 1) {
        ++closes;
        p.midiInOpen = p.midiOutOpen = 0;
      }
      return InitResultRecord();
    };
    calls.TransferLinkMessage = [this](CallContext&, const PortSettings&, PortRecord&, const LinkTransferRequest& q) {
      return Exchange(q);
    };
    calls.WaitMilliseconds = [this](std::uint32_t ms) { clock += ms; };
    if (before_ != nullptr) services_ = *before_;
    services_.Put(calls);
    ctx.services = &services_;
  }
  ~DrumMachine() { ctx_.services = before_; }
  DrumMachine(const DrumMachine&) = delete;
  DrumMachine& operator=(const DrumMachine&) = delete;

  DrumMachine& Then(Bytes main, Bytes trailing = {}) {
    replies.push_back({std::move(main), std::move(trailing), false});
    return *this;
  }
  DrumMachine& Silence() {
    replies.push_back({{}, {}, false});
    return *this;
  }
  DrumMachine& TimesOut() {
    replies.push_back({{}, {}, true});
    return *this;
  }
  // A LOAD of blocks from..from+count-1: the request, then one block
  // acknowledgement per block.
  DrumMachine& Load(int from, int count) {
    Then(Request(from, count));
    for (int i = 0; i < count; ++i) Then(BlockAck());
    return *this;
  }

  // The blocks the system sent as data messages, unpacked.
  std::vector<Bytes> Blocks() const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent)
      if (m.size() == 298 && m[3] == 0x06) out.push_back(UnpackBlock(m.data() + 4));
    return out;
  }
  int CountSent(const Bytes& message) const {
    return static_cast<int>(std::count(sent.begin(), sent.end(), message));
  }

  std::deque<Reply> replies;
  std::vector<Bytes> sent;
  std::vector<LinkTransferRequest> waits; // each receive's request, as asked
  std::function<void()> afterExchange; // runs after each receive, e.g. to type a key
  bool openFails = false;
  int opens = 0, closes = 0;
  std::uint64_t clock = 0;

private:
  CallContext& ctx_;
  const ServiceRegistry* before_;
  ServiceRegistry services_;

  ResultRecord Exchange(const LinkTransferRequest& q) {
    if (q.sendLength > 0 && q.sendData != nullptr) sent.emplace_back(q.sendData, q.sendData + q.sendLength);
    if (q.totalCount) *q.totalCount = 0;
    if (q.mainCount) *q.mainCount = 0;
    if (q.secondCount) *q.secondCount = 0;
    if (q.shareUsed) *q.shareUsed = q.progressShare;
    if (q.receiveSize <= 0 || q.receive == nullptr) return InitResultRecord();
    waits.push_back(q);
    struct After {
      std::function<void()>& hook;
      ~After() {
        if (hook) hook();
      }
    } after{afterExchange};
    std::memset(q.receive, 0, static_cast<std::size_t>(q.receiveSize));
    const ResultRecord timeout = MakeResult(
        1046, 'E', "Reading data from SP-12 via MIDI failed - the timeout and retrial limits have been reached.");
    if (replies.empty()) return timeout;
    const Reply r = replies.front();
    replies.pop_front();
    if (r.timeout) return timeout;
    if (r.main.empty()) {
      // Silence ends a wait only where the wait allows it.
      if (q.stopOnSilence == 1 || q.timeoutClass == 3) return InitResultRecord();
      return timeout;
    }
    const int mainSize = q.receiveSize - q.secondSize;
    const int mainCount = std::min(static_cast<int>(r.main.size()), mainSize);
    std::copy_n(r.main.begin(), mainCount, q.receive);
    const int secondCount = std::min(static_cast<int>(r.trailing.size()), q.secondSize);
    std::copy_n(r.trailing.begin(), secondCount, q.receive + mainSize);
    if (q.mainCount) *q.mainCount = mainCount;
    if (q.secondCount) *q.secondCount = secondCount;
    if (q.totalCount) *q.totalCount = mainCount + secondCount;
    if (q.estimateShare && q.progressOn == 1 && q.estimateMode != 0 && q.shareUsed) {
      CallContext ctx;
      const int share = q.estimateShare(ctx, q.estimateMode, q.progressShare, q.receive, mainCount);
      *q.shareUsed = share >= 0 ? share : q.progressShare;
    }
    return InitResultRecord();
  }
};

} // namespace qorv::sp12sim
