// A simulated Emulator II (or DPX-1) at the far end of the COM test double:
// fifteen memory banks of 64 KB seen through 256-byte pages, the attention,
// select-bank, block write, block read, control and release messages, and
// scripted faults (silence, wrong answers, an 'A' before 'R' or 'S', a busy
// control command). Each write of the program is one message.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/comm.h"

namespace qorv::testing {

struct EiiBlockSeen {
  int bank = 0, byte = 0, page = 0, length = 0; // length 256 for a count byte of 0
  bool write = true;
};

class EiiSimPeer : public plat::testing::ComPeer {
public:
  EiiSimPeer() {
    for (auto& b : memory) b.assign(65536, 0);
  }
  std::array<std::vector<std::uint8_t>, 16> memory; // [bank]
  int bank = 1;
  // Faults.
  bool silent = false;           // no answer to anything
  bool silentAfterBlock = false; // no answer to block writes and reads
  int wrongSelectAnswers = 0;    // the next select-bank answers are 'X'
  bool ackBeforeReady = false;   // 'A' before 'R' and 'S'
  int busyControl = 0;           // 'A' answers to F9 before B0 7B 00 'A'; -1 forever
  std::vector<EiiBlockSeen> blocks;
  std::vector<std::vector<std::uint8_t>> messages;
  int controlCommands = 0;

  // The bank image offset o in bank memory (mode 0).
  std::uint8_t ImageByte(std::int32_t o) const {
    if (o < 27136) return memory[1][static_cast<std::size_t>(0x9600 + o)];
    const std::int32_t rest = o - 27136;
    return memory[static_cast<std::size_t>(rest / 32768 + 2)][static_cast<std::size_t>(0x8000 + rest % 32768)];
  }
  void SetImageByte(std::int32_t o, std::uint8_t v) {
    if (o < 27136) {
      memory[1][static_cast<std::size_t>(0x9600 + o)] = v;
      return;
    }
    const std::int32_t rest = o - 27136;
    memory[static_cast<std::size_t>(rest / 32768 + 2)][static_cast<std::size_t>(0x8000 + rest % 32768)] = v;
  }
  std::vector<std::uint8_t> Image(std::int32_t length) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
    for (std::int32_t o = 0; o < length; ++o) out[static_cast<std::size_t>(o)] = ImageByte(o);
    return out;
  }
  int CountMessages(std::uint8_t first) const {
    int n = 0;
    for (const auto& m : messages)
      if (!m.empty() && m[0] == first) ++n;
    return n;
  }

  void Received(const std::vector<std::uint8_t>& q, std::int64_t now) override {
    if (q.empty()) return;
    if (pendingData_ > 0) {
      // The data of an announced block write.
      const EiiBlockSeen& b = blocks.back();
      for (int i = 0; i < b.length && i < static_cast<int>(q.size()); ++i)
        memory[static_cast<std::size_t>(b.bank)][static_cast<std::size_t>((b.page * 256 + b.byte + i) & 0xFFFF)] = q[static_cast<std::size_t>(i)];
      pendingData_ = 0;
      messages.push_back({0x00}); // stands for a data message
      Answer({'A'}, now);
      return;
    }
    messages.push_back(q);
    const std::uint8_t c = q[0];
    if (c == 0xF0) return; // computer control on and off
    if (c == 0xFC) return Answer({'I'}, now);
    if (c == 0xFD) return Answer({'A'}, now);
    if (c == 0xFB && q.size() == 4) {
      if (wrongSelectAnswers > 0) {
        --wrongSelectAnswers;
        return Answer({'X'}, now);
      }
      bank = q[3] & 0x0F;
      return Answer({'A'}, now);
    }
    if ((c == 0xFF || c == 0xFE) && q.size() == 4) {
      EiiBlockSeen b{bank, q[1], q[2], q[3] == 0 ? 256 : q[3], c == 0xFF};
      blocks.push_back(b);
      if (silentAfterBlock) return;
      if (c == 0xFF) {
        pendingData_ = b.length;
        return Answer(ackBeforeReady ? std::vector<std::uint8_t>{'A', 'R'} : std::vector<std::uint8_t>{'R'}, now);
      }
      std::vector<std::uint8_t> a;
      if (ackBeforeReady) a.push_back('A');
      a.push_back('S');
      for (int i = 0; i < b.length; ++i)
        a.push_back(memory[static_cast<std::size_t>(bank)][static_cast<std::size_t>((b.page * 256 + b.byte + i) & 0xFFFF)]);
      return Answer(a, now);
    }
    if (c == 0xF9 && q.size() == 4) {
      ++controlCommands;
      if (busyControl != 0) {
        if (busyControl > 0) --busyControl;
        return Answer({'A'}, now);
      }
      return Answer({0xB0, 0x7B, 0x00, 'A'}, now);
    }
  }

private:
  void Answer(const std::vector<std::uint8_t>& a, std::int64_t now) {
    if (!silent) Send(a, now);
  }
  int pendingData_ = 0;
};

} // namespace qorv::testing
