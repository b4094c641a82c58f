// A simulated Emax or Emax II (and the release handshake of an Emulator II or
// dpx-1) at the far end of a COM or MIDI test peer: it answers the requests
// of the current preset dialogues after a latency plus the wire time at the
// port's rate, records what it got, and on command drops, delays or corrupts
// an answer. Header only: the link and the shell tests both use it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/comm.h"
#include "platform/midi.h"

namespace qorv::testing {

struct SimVoice {
  std::string name = "VOICE1"; // six characters
  int originalKey = 39;
  int outputFrom = 0;
  int outputTo = 0;
  int pan = 8;
  int rateCode = 7;
  int length = 1000;
  std::array<int, 4> loops{0, 0, 0, 0};
  int flags = 0;
};

class SamplerSim {
public:
  SamplerSim();
  // Sampler model as its operating system names it.
  std::string osName = "EMAX II REV 2.14";
  int currentPreset = 7;
  std::string presetName = "GRAND PIANO ";
  int midiChannel = 2;
  int freeSample = 123456;
  int freePreset = 2000;
  std::array<std::array<int, 88>, 2> voiceMap{}; // 0x7F: none
  std::array<int, 88> keyAreaByte{};
  std::vector<SimVoice> voices; // by voice number
  int shortKeyArea = 0;         // 1: a 9-byte key-area answer
  int latencyMs = 2;
  int baud = 31250;
  // Faults of the next answers.
  int dropAnswers = 0;
  int corruptAnswers = 0;
  int extraDelayMs = 0;
  // The Emulator II release handshake: answers to FC, FB 6B 00 01, FD...
  int answerFc = 'I';
  int answerFb = 'A';
  int answerFd = 'A'; // -1: no answer

  std::vector<std::vector<std::uint8_t>> requests; // whole messages received
  // What the program sent is fed here; answers go to `send` with their time.
  void Feed(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs,
            const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send);

private:
  std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);
  std::vector<std::uint8_t> pending_;
};

class SimComPeer : public plat::testing::ComPeer {
public:
  explicit SimComPeer(std::shared_ptr<SamplerSim> sim) : sim(std::move(sim)) {}
  void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) override;
  std::shared_ptr<SamplerSim> sim;
};

class SimMidiPeer : public plat::testing::MidiPeer {
public:
  explicit SimMidiPeer(std::shared_ptr<SamplerSim> sim) : sim(std::move(sim)) {}
  void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) override;
  std::shared_ptr<SamplerSim> sim;
};

// A preset whose 88 keys play voice 1 on the primary and voice 2 on the
// secondary layer.
void FillSimplePreset(SamplerSim& sim);

// ---- implementation ----


namespace sim_detail {

inline void PutSeven(std::vector<std::uint8_t>& out, int value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
    value >>= 7;
  }
}

} // namespace sim_detail

inline SamplerSim::SamplerSim() {
  for (auto& layer : voiceMap) layer.fill(0x7F);
  keyAreaByte.fill(0);
  voices.resize(8);
}

inline void FillSimplePreset(SamplerSim& sim) {
  sim.voiceMap[0].fill(1);
  sim.voiceMap[1].fill(2);
  sim.voices[1].name = "PIANOL";
  sim.voices[2].name = "PIANOR";
}

inline std::vector<std::uint8_t> SamplerSim::Answer(const std::vector<std::uint8_t>& q) {
  std::vector<std::uint8_t> a;
  if (q.size() == 1 && q[0] == 0xFC) return answerFc < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFc)};
  if (q.size() == 4 && q[0] == 0xFB) return answerFb < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFb)};
  if (!q.empty() && q[0] == 0xFD) return answerFd < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFd)};
  if (q.size() < 5 || q[0] != 0xF0 || q[1] != 0x18 || q[2] != 0x02) return a;
  const int command = q[3];
  a = {0xF0, 0x18, 0x02, static_cast<std::uint8_t>(command + 0x30)};
  const int key = q.size() > 5 ? q[4] : 0;
  const int layer = q.size() > 6 ? q[5] & 1 : 0;
  const int voiceNumber = key < 88 ? voiceMap[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)] : 0x7F;
  const SimVoice v = voiceNumber < static_cast<int>(voices.size()) ? voices[static_cast<std::size_t>(voiceNumber)] : SimVoice{};
  switch (command) {
  case 0x02: {
    a.push_back(static_cast<std::uint8_t>(currentPreset));
    a.push_back(0);
    a.push_back(0);
    sim_detail::PutSeven(a, freeSample, 3);
    sim_detail::PutSeven(a, freePreset, 3);
    std::string name = osName;
    name.resize(16, ' ');
    for (char c : name) a.push_back(static_cast<std::uint8_t>(c));
    break;
  }
  case 0x01: {
    const int parameter = q[5];
    a.push_back(0x7F);
    a.push_back(static_cast<std::uint8_t>(parameter));
    int value = 0;
    if (parameter == 0x20) value = midiChannel;
    else if (parameter % 2 == 0 && parameter / 2 < 12) value = static_cast<unsigned char>(presetName[static_cast<std::size_t>(parameter / 2)]);
    a.push_back(static_cast<std::uint8_t>(value & 0x7F));
    break;
  }
  case 0x05:
  case 0x06:
    for (int k = 0; k < 88; ++k) a.push_back(static_cast<std::uint8_t>(voiceMap[static_cast<std::size_t>(command - 5)][static_cast<std::size_t>(k)]));
    break;
  case 0x04:
    a.push_back(static_cast<std::uint8_t>(key));
    a.push_back(static_cast<std::uint8_t>(keyAreaByte[static_cast<std::size_t>(key % 88)]));
    for (int i = 0; i < (shortKeyArea ? 2 : 4); ++i) a.push_back(0);
    break;
  case 0x00: {
    const int parameter = q[6];
    int value = 0;
    if (parameter >= 0x36 && parameter <= 0x3B) value = (static_cast<unsigned char>(v.name[static_cast<std::size_t>(parameter - 0x36)]) - 0x20) & 0x3F;
    else if (parameter == 0x1C) value = v.originalKey;
    else if (parameter == 0x1D) value = v.outputFrom;
    else if (parameter == 0x1E) value = v.outputTo;
    else if (parameter == 0x30) value = v.pan;
    a.push_back(static_cast<std::uint8_t>(key));
    a.push_back(static_cast<std::uint8_t>(layer));
    a.push_back(static_cast<std::uint8_t>(parameter));
    a.push_back(static_cast<std::uint8_t>(value));
    break;
  }
  case 0x03:
    a.push_back(static_cast<std::uint8_t>(key));
    a.push_back(static_cast<std::uint8_t>(layer));
    a.push_back(static_cast<std::uint8_t>(v.rateCode));
    sim_detail::PutSeven(a, v.length, 3);
    for (int loop : v.loops) sim_detail::PutSeven(a, loop, 3);
    a.push_back(static_cast<std::uint8_t>(v.flags));
    break;
  default:
    return {};
  }
  a.push_back(0xF7);
  return a;
}

inline void SamplerSim::Feed(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs,
                      const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send) {
  for (std::uint8_t b : bytes) {
    // Raw handshake bytes of the Emulator II stand alone.
    if (pending_.empty() && (b == 0xFC || b == 0xFB || b == 0xFD)) pending_.push_back(b);
    else if (!pending_.empty() || b == 0xF0) pending_.push_back(b);
    const bool raw = !pending_.empty() && pending_[0] != 0xF0;
    const bool whole = raw ? (pending_[0] == 0xFC || (pending_[0] == 0xFB && pending_.size() == 4) ||
                              (pending_[0] == 0xFD && (osName == "dpx-1" || pending_.size() == 4)))
                           : (!pending_.empty() && b == 0xF7);
    if (!whole) continue;
    requests.push_back(pending_);
    std::vector<std::uint8_t> answer = Answer(pending_);
    pending_.clear();
    if (answer.empty()) continue;
    if (dropAnswers > 0) {
      --dropAnswers;
      continue;
    }
    if (corruptAnswers > 0) {
      --corruptAnswers;
      answer[1] = 0x19;
    }
    const std::int64_t wire = static_cast<std::int64_t>(answer.size()) * 10 * 1000 / std::max(1, baud);
    send(answer, nowMs + latencyMs + extraDelayMs + wire);
  }
}

inline void SimComPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

inline void SimMidiPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

} // namespace qorv::testing
