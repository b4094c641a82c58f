// A simulated Emax or Emax II (and the release handshake of an Emulator II or
// dpx-1) at the far end of a COM or MIDI test peer: a request is in once its
// bytes have had their wire time at the line's rate; it answers the requests
// of the current preset dialogues after a latency plus the answer's wire time,
// records what it got, and on command drops, delays or corrupts an answer. Header only: the link and the shell tests both use it.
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

  // Sample dumps. The sample of a key and layer as 16-bit values; a dump
  // received is decoded into it (and kept as a .sds image), a dump request is
  // answered from it.
  std::array<std::array<std::vector<std::int16_t>, 2>, 88> samples{};
  std::vector<std::vector<std::uint8_t>> sdsFiles; // one per dump received: header and data packets
  std::vector<int> sdsRates;                        // Hz of each
  std::vector<std::uint8_t> receivedBank;
  std::vector<std::uint8_t> bankToSend;             // what a bank dump request gets
  int packetsReceived = 0;
  // Faults, by data packet number counted from 0 in the dump.
  int nakPacket = -1, nakTimes = 0;      // upload: NAK packet k that many times
  int cancelPacket = -1;                 // upload: CANCEL instead of the answer to packet k (-2: the announcement)
  int badChecksumPacket = -1;            // download: packet k with a wrong checksum
  int wrongNumberPacket = -1;            // download: packet k with another number
  int silentPacket = -1;                 // download: no packet k (and nothing after)
  int otherMessagePacket = -1;           // download: an ACK in place of packet k
  int stopAfterPackets = -1;             // download: send only this many packets (-1 all the sample has)
  int extraSamplePoints = 0;             // download: points beyond the reported length

  // The Emulator II's memory, for its block writes (FF o p n, then n bytes)
  // and block reads (FE o p n) in the memory bank selected last; off unless
  // asked for. By bank, page and byte; the bytes a bank image holds at an
  // offset are found through EiiImageAt.
  bool eiiMemoryOn = false;
  std::vector<std::uint8_t> eiiMemory = std::vector<std::uint8_t>(16 * 65536, 0);
  int eiiBlocksWritten = 0, eiiBlocksRead = 0;
  static std::size_t EiiImageAt(std::size_t offset);

private:
  std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);
  // Dump messages: true when the request was one (answers sent through `send`).
  bool AnswerDump(const std::vector<std::uint8_t>& request, std::int64_t at,
                  const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send);
  void StoreDump();
  std::vector<std::uint8_t> DumpPacket(int index) const;
  // True when the byte belongs to an Emulator II block command or its data.
  bool EiiMemoryByte(std::uint8_t b, std::int64_t arrivedMs,
                     const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send);
  int eiiBlockLeft_ = 0;
  std::size_t eiiBlockAt_ = 0;
  std::vector<std::uint8_t> pending_;
  std::int64_t inLineFreeUs_ = 0; // when the last byte received so far was in
  // The dump under way: 0 none, 1 receiving, 2 sending.
  int dumpState_ = 0;
  int dumpKey_ = 0, dumpLayer_ = 0, dumpFormat_ = 0, dumpMidi_ = 0, dumpRate_ = 0;
  std::int64_t dumpBytes_ = 0;
  std::vector<std::uint8_t> dumpData_;
  int nextPacket_ = 0;
  int nakCount_ = 0;
  int sendPackets_ = 0;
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
// Sample points for every key's layers, as many as the layer's voice is long
// (a rising ramp on the primary layer, a falling one on the secondary), so
// that a sample dump of any key brings what its voice says.
void FillSimpleSamples(SamplerSim& sim);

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

inline void FillSimpleSamples(SamplerSim& sim) {
  for (std::size_t key = 0; key < 88; ++key)
    for (std::size_t layer = 0; layer < 2; ++layer) {
      const int voice = sim.voiceMap[layer][key];
      std::vector<std::int16_t>& points = sim.samples[key][layer];
      points.clear();
      if (voice >= static_cast<int>(sim.voices.size())) continue;
      const int length = sim.voices[static_cast<std::size_t>(voice)].length;
      for (int i = 0; i < length; ++i) {
        const int ramp = (i * 97) % 20000 - 10000;
        points.push_back(static_cast<std::int16_t>(layer == 0 ? ramp : -ramp));
      }
    }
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


namespace sim_detail {

inline std::vector<std::int16_t> DecodeDump(const std::vector<std::uint8_t>& d, int format, int midi, std::int64_t words) {
  std::vector<std::int16_t> out;
  for (std::int64_t i = 0; i < words; ++i) {
    int v = 0;
    if (midi && format == 2) {
      const std::size_t at = static_cast<std::size_t>(i * 3);
      if (at + 2 >= d.size()) break;
      v = ((d[at] & 0x7F) << 9 | (d[at + 1] & 0x7F) << 2 | (d[at + 2] & 0x7F) >> 5) - 32768;
    } else if (midi) {
      const std::size_t at = static_cast<std::size_t>(i * 2);
      if (at + 1 >= d.size()) break;
      v = (((d[at] & 0x7F) << 5 | (d[at + 1] & 0x7F) >> 2) << 4) - 32768;
    } else if (format == 2) {
      const std::size_t at = static_cast<std::size_t>(i * 2);
      if (at + 1 >= d.size()) break;
      v = static_cast<std::int16_t>(d[at] | d[at + 1] << 8);
    } else {
      const std::size_t at = static_cast<std::size_t>(i / 2 * 3);
      if (at + 1 >= d.size()) break;
      const int b0 = d[at], b1 = d[at + 1], b2 = at + 2 < d.size() ? d[at + 2] : 0;
      v = i % 2 == 0 ? (b0 | (b1 & 0x0F) << 8) : (b2 << 4 | b1 >> 4);
      v = static_cast<std::int16_t>(v << 4);
    }
    out.push_back(static_cast<std::int16_t>(v));
  }
  return out;
}

inline std::vector<std::uint8_t> EncodeDump(const std::vector<std::int16_t>& s, int format, int midi) {
  std::vector<std::uint8_t> d;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int u = s[i] + 32768;
    if (midi && format == 2) {
      d.push_back(static_cast<std::uint8_t>(u >> 9 & 0x7F));
      d.push_back(static_cast<std::uint8_t>(u >> 2 & 0x7F));
      d.push_back(static_cast<std::uint8_t>(u << 5 & 0x60));
    } else if (midi) {
      const int w = u >> 4;
      d.push_back(static_cast<std::uint8_t>(w >> 5 & 0x7F));
      d.push_back(static_cast<std::uint8_t>(w << 2 & 0x7C));
    } else if (format == 2) {
      d.push_back(static_cast<std::uint8_t>(s[i] & 0xFF));
      d.push_back(static_cast<std::uint8_t>(s[i] >> 8 & 0xFF));
    } else {
      const int w = (s[i] >> 4) & 0xFFF;
      if (i % 2 == 0) {
        d.push_back(static_cast<std::uint8_t>(w & 0xFF));
        d.push_back(static_cast<std::uint8_t>(w >> 8));
      } else {
        d.back() = static_cast<std::uint8_t>(d.back() | (w & 0x0F) << 4);
        d.push_back(static_cast<std::uint8_t>(w >> 4));
      }
    }
  }
  return d;
}

inline std::vector<std::uint8_t> Handshake(int command, int number, int channel = 0) {
  return {0xF0, 0x7E, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(number & 0x7F), 0xF7};
}

} // namespace sim_detail

inline std::vector<std::uint8_t> SamplerSim::DumpPacket(int index) const {
  std::vector<std::uint8_t> p(127, 0);
  p[0] = 0xF0, p[1] = 0x7E, p[2] = 0, p[3] = 0x02, p[4] = static_cast<std::uint8_t>(index % 128);
  for (int i = 0; i < 120; ++i) {
    const std::size_t at = static_cast<std::size_t>(index) * 120 + static_cast<std::size_t>(i);
    if (at < dumpData_.size()) p[static_cast<std::size_t>(5 + i)] = dumpData_[at];
  }
  if (index == wrongNumberPacket) p[4] = static_cast<std::uint8_t>((index + 5) % 128);
  std::uint8_t x = 0;
  for (int i = 1; i <= 124; ++i) x ^= p[static_cast<std::size_t>(i)];
  p[125] = x;
  p[126] = 0xF7;
  if (index == badChecksumPacket) p[125] ^= 1;
  return p;
}

inline void SamplerSim::StoreDump() {
  dumpState_ = 0;
  if (dumpFormat_ == 0) {
    receivedBank.assign(dumpData_.begin(), dumpData_.begin() + std::min<std::int64_t>(dumpBytes_, static_cast<std::int64_t>(dumpData_.size())));
    return;
  }
  const std::int64_t words = dumpMidi_ ? (dumpFormat_ == 2 ? dumpBytes_ / 3 : dumpBytes_ / 2)
                                       : (dumpFormat_ == 2 ? dumpBytes_ / 2 : dumpBytes_ * 8 / 12);
  std::vector<std::int16_t> s = sim_detail::DecodeDump(dumpData_, dumpFormat_, dumpMidi_, words);
  samples[static_cast<std::size_t>(dumpKey_ % 88)][static_cast<std::size_t>(dumpLayer_ & 1)] = s;
  const int voice = voiceMap[static_cast<std::size_t>(dumpLayer_ & 1)][static_cast<std::size_t>(dumpKey_ % 88)];
  if (voice < static_cast<int>(voices.size())) voices[static_cast<std::size_t>(voice)].length = static_cast<int>(s.size());
  // The canonical file of the dump: 16-bit words left-justified in three 7-bit bytes.
  std::vector<std::uint8_t> file = {0xF0, 0x7E, 0x00, 0x01, 0x00, 0x00, 16};
  const int period = dumpRate_ > 0 ? 1000000000 / dumpRate_ : 22675;
  sim_detail::PutSeven(file, period, 3);
  sim_detail::PutSeven(file, static_cast<int>(s.size()), 3);
  sim_detail::PutSeven(file, 0, 3);
  sim_detail::PutSeven(file, 0, 3);
  file.push_back(0x7F);
  file.push_back(0xF7);
  const std::vector<std::uint8_t> data = sim_detail::EncodeDump(s, 2, 1);
  for (std::size_t at = 0, n = 0; at < data.size(); at += 120, ++n) {
    std::vector<std::uint8_t> p = {0xF0, 0x7E, 0x00, 0x02, static_cast<std::uint8_t>(n % 128)};
    for (std::size_t i = 0; i < 120; ++i) p.push_back(at + i < data.size() ? data[at + i] : 0);
    std::uint8_t x = 0;
    for (std::size_t i = 1; i < p.size(); ++i) x ^= p[i];
    p.push_back(x & 0x7F);
    p.push_back(0xF7);
    file.insert(file.end(), p.begin(), p.end());
  }
  sdsFiles.push_back(file);
  sdsRates.push_back(dumpRate_);
}

inline bool SamplerSim::AnswerDump(const std::vector<std::uint8_t>& q, std::int64_t at,
                                   const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send0) {
  auto send = [&](const std::vector<std::uint8_t>& a) {
    const std::int64_t wire = static_cast<std::int64_t>(a.size()) * 10 * 1000 / std::max(1, baud);
    send0(a, at + wire);
  };
  static const int kRates[] = {10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100, 39063};
  if (q.size() < 4 || q[0] != 0xF0) return false;
  const bool emu = q[1] == 0x18 && q[2] == 0x02;
  const bool sds = q[1] == 0x7E;
  const int c = q[3];
  auto ack38 = [&] { send({0xF0, 0x18, 0x02, 0x38, 0xF7}); };
  auto beginReceive = [&](int key, int layer, int format, int midi, std::int64_t words, int rate, bool isNew) {
    dumpKey_ = key, dumpLayer_ = layer, dumpFormat_ = format, dumpMidi_ = midi, dumpRate_ = rate;
    dumpBytes_ = format == 0 ? words : midi ? words * (format == 2 ? 3 : 2) : (format == 2 ? words * 2 : (words * 12 + 7) / 8);
    dumpData_.clear();
    nextPacket_ = 0;
    nakCount_ = 0;
    dumpState_ = 1;
    if (isNew && words > freeSample) return std::vector<std::uint8_t>(sim_detail::Handshake(0x7D, 0));
    if (cancelPacket == -2) return std::vector<std::uint8_t>(sim_detail::Handshake(0x7D, 0));
    return std::vector<std::uint8_t>(sim_detail::Handshake(0x7F, 0));
  };
  auto beginSend = [&](int key, int layer, int format, int midi) {
    dumpKey_ = key, dumpLayer_ = layer, dumpFormat_ = format, dumpMidi_ = midi;
    if (format == 0) {
      dumpData_ = bankToSend;
    } else {
      std::vector<std::int16_t> s = samples[static_cast<std::size_t>(key % 88)][static_cast<std::size_t>(layer & 1)];
      s.resize(s.size() + static_cast<std::size_t>(extraSamplePoints), 0);
      dumpData_ = sim_detail::EncodeDump(s, format, midi);
    }
    sendPackets_ = static_cast<int>((dumpData_.size() + 119) / 120);
    if (stopAfterPackets >= 0) sendPackets_ = std::min(sendPackets_, stopAfterPackets);
    nextPacket_ = 0;
    dumpState_ = 2;
  };
  if (emu && (c == 0x1C || c == 0x1F || c == 0x20 || c == 0x12 || c == 0x14 || c == 0x1A || c == 0x21)) {
    const int key = q.size() > 4 ? q[4] % 88 : 0;
    const int layer = q.size() > 5 ? q[5] & 1 : 0;
    if (c == 0x1C && q.size() == 21) {
      const int voice = voiceMap[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)];
      if (voice < static_cast<int>(voices.size())) {
        SimVoice& v = voices[static_cast<std::size_t>(voice)];
        v.rateCode = q[6];
        for (int i = 0; i < 4; ++i) v.loops[static_cast<std::size_t>(i)] = q[7 + 3 * i] | q[8 + 3 * i] << 7 | q[9 + 3 * i] << 14;
        v.flags = q[19];
      }
    }
    if ((c == 0x1F || c == 0x20) && q.size() == 10) {
      const int voice = voiceMap[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)];
      const int n = (q[6] | q[7] << 7 | q[8] << 14) / (osName.find("II") != std::string::npos ? 2 : 1);
      if (voice < static_cast<int>(voices.size())) voices[static_cast<std::size_t>(voice)].length += c == 0x20 ? n : -n;
    }
    if (c == 0x1A && q.size() == 10) {
      const int voice = voiceMap[static_cast<std::size_t>(q[6] & 1)][static_cast<std::size_t>(key)];
      if (voice < static_cast<int>(voices.size())) voices[static_cast<std::size_t>(voice)].pan = q[8];
    }
    ack38();
    return true;
  }
  if (emu && (c == 0x18 || c == 0x0B) && q.size() == 12) {
    const std::int64_t words = q[8] | q[9] << 7 | q[10] << 14;
    send(beginReceive(q[4], q[6], c == 0x0B ? 2 : 1, 0, words, kRates[q[7] % 9], true));
    return true;
  }
  if (emu && (c == 0x19 || c == 0x0C) && q.size() == 7) {
    const auto& cur = samples[static_cast<std::size_t>(q[4] % 88)][static_cast<std::size_t>(q[5] & 1)];
    const int voice = voiceMap[static_cast<std::size_t>(q[5] & 1)][static_cast<std::size_t>(q[4] % 88)];
    const std::int64_t words = voice < static_cast<int>(voices.size()) ? voices[static_cast<std::size_t>(voice)].length : static_cast<std::int64_t>(cur.size());
    send(beginReceive(q[4], q[5], c == 0x0C ? 2 : 1, 0, words, 0, false));
    return true;
  }
  if (emu && c == 0x0F && q.size() == 5) {
    send(beginReceive(0, 0, 0, 0, 553080, 0, false));
    return true;
  }
  if (emu && (c == 0x07 || c == 0x0A || c == 0x09)) {
    if (c == 0x09) {
      beginSend(0, 0, 0, 0);
      send({0xF0, 0x18, 0x02, 0x0F, 0xF7});
    } else {
      beginSend(q[4], q[5], c == 0x0A ? 2 : 1, 0);
      send({0xF0, 0x18, 0x02, static_cast<std::uint8_t>(c == 0x0A ? 0x39 : 0x37), q[4], q[5], 0, 0, 0, 0xF7});
    }
    return true;
  }
  if (!sds) return false;
  const int channel = q[2];
  if (c == 0x01 && q.size() == 21) {
    const std::int64_t words = q[10] | q[11] << 7 | q[12] << 14;
    const int period = q[7] | q[8] << 7 | q[9] << 14;
    send(sim_detail::Handshake(0x7C, 0, channel));
    at += 5;
    send(beginReceive(q[4], q[5], q[6] == 16 ? 2 : 1, 1, words, period > 0 ? static_cast<int>((1000000000LL + period / 2) / period) : 0, true));
    return true;
  }
  if (c == 0x03 && q.size() == 7) {
    const bool emaxII = osName.find("II") != std::string::npos;
    beginSend(q[4], q[5], emaxII ? 2 : 1, 1);
    std::vector<std::uint8_t> h = {0xF0, 0x7E, static_cast<std::uint8_t>(channel), 0x01, q[4], q[5], static_cast<std::uint8_t>(emaxII ? 16 : 12)};
    sim_detail::PutSeven(h, 22675, 3);
    sim_detail::PutSeven(h, static_cast<int>(samples[static_cast<std::size_t>(q[4] % 88)][static_cast<std::size_t>(q[5] & 1)].size()), 3);
    for (int i = 0; i < 6; ++i) h.push_back(0);
    h.push_back(0);
    h.push_back(0xF7);
    send(h);
    return true;
  }
  if (c == 0x02 && q.size() == 127 && dumpState_ == 1) {
    std::uint8_t x = 0;
    for (int i = 1; i <= 124; ++i) x ^= q[static_cast<std::size_t>(i)];
    const int index = nextPacket_;
    if (cancelPacket == index) {
      dumpState_ = 0;
      send(sim_detail::Handshake(0x7D, q[4], channel));
      return true;
    }
    if (x != q[125] || (index == nakPacket && nakCount_ < nakTimes)) {
      if (index == nakPacket) ++nakCount_;
      send(sim_detail::Handshake(0x7E, q[4], channel));
      return true;
    }
    dumpData_.insert(dumpData_.end(), q.begin() + 5, q.begin() + 125);
    ++packetsReceived;
    ++nextPacket_;
    nakCount_ = 0;
    send(sim_detail::Handshake(0x7F, q[4], channel));
    if (static_cast<std::int64_t>(dumpData_.size()) >= dumpBytes_) StoreDump();
    return true;
  }
  if ((c == 0x7F || c == 0x7E) && q.size() == 6 && dumpState_ == 2) {
    // ACK asks for the next packet, NAK for the one named again.
    int index = c == 0x7F ? nextPacket_ : nextPacket_ - 1 + ((q[4] - (nextPacket_ - 1)) % 128 == 0 ? 0 : 1);
    if (c == 0x7E) index = nextPacket_ > 0 && (q[4] == (nextPacket_ - 1) % 128) ? nextPacket_ - 1 : nextPacket_;
    if (index >= sendPackets_ || index == silentPacket) {
      if (index >= sendPackets_) dumpState_ = 0;
      return true;
    }
    if (index == otherMessagePacket) {
      send(sim_detail::Handshake(0x7F, 0, 0));
      return true;
    }
    send(DumpPacket(index));
    if (index == nextPacket_) ++nextPacket_;
    return true;
  }
  if (c == 0x7D && q.size() == 6) {
    dumpState_ = 0;
    return true;
  }
  return dumpState_ != 0 && (c == 0x7F || c == 0x7E);
}

inline std::size_t SamplerSim::EiiImageAt(std::size_t o) {
  // The header and parameters lie in pages 150 on of bank 1, every further
  // 32768 bytes in pages 128 to 255 of the next bank.
  const std::size_t bank = o < 27136 ? 1 : (o - 27136) / 32768 + 2;
  const std::size_t page = bank == 1 ? o / 256 + 150 : ((o - 27136) - (bank - 2) * 32768) / 256 + 128;
  return bank * 65536 + page * 256 + o % 256;
}

inline bool SamplerSim::EiiMemoryByte(std::uint8_t b, std::int64_t arrivedMs,
                                      const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send) {
  if (!eiiMemoryOn) return false;
  const std::int64_t at = arrivedMs + latencyMs + extraDelayMs;
  if (eiiBlockLeft_ > 0) {
    if (eiiBlockAt_ < eiiMemory.size()) eiiMemory[eiiBlockAt_] = b;
    ++eiiBlockAt_;
    if (--eiiBlockLeft_ == 0) {
      ++eiiBlocksWritten;
      send({'A'}, at);
    }
    return true;
  }
  if (pending_.empty() && b != 0xFF && b != 0xFE) return false;
  if (!pending_.empty() && pending_[0] != 0xFF && pending_[0] != 0xFE) return false;
  pending_.push_back(b);
  if (pending_.size() < 4) return true;
  requests.push_back(pending_);
  int bank = 1;
  for (auto r = requests.rbegin(); r != requests.rend(); ++r)
    if (r->size() == 4 && (*r)[0] == 0xFB) {
      bank = (*r)[3];
      break;
    }
  const int n = pending_[3] == 0 ? 256 : pending_[3];
  const std::size_t from = static_cast<std::size_t>(bank) * 65536 + pending_[2] * 256u + pending_[1];
  if (pending_[0] == 0xFF) {
    eiiBlockLeft_ = n;
    eiiBlockAt_ = from;
    send({'R'}, at);
  } else {
    std::vector<std::uint8_t> answer{'S'};
    for (int i = 0; i < n; ++i) answer.push_back(from + i < eiiMemory.size() ? eiiMemory[from + static_cast<std::size_t>(i)] : 0);
    ++eiiBlocksRead;
    send(answer, at + static_cast<std::int64_t>(answer.size()) * 10 * 1000 / std::max(1, baud));
  }
  pending_.clear();
  return true;
}

inline void SamplerSim::Feed(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs,
                      const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send) {
  // The bytes come one after another at the line's rate, after any still on
  // the way: a message is whole when its last byte is in.
  const std::int64_t byteUs = 10000000 / std::max(1, baud);
  for (std::uint8_t b : bytes) {
    inLineFreeUs_ = std::max(inLineFreeUs_, nowMs * 1000) + byteUs;
    if (EiiMemoryByte(b, (inLineFreeUs_ + 999) / 1000, send)) continue;
    // Raw handshake bytes of the Emulator II stand alone.
    if (pending_.empty() && (b == 0xFC || b == 0xFB || b == 0xFD)) pending_.push_back(b);
    else if (!pending_.empty() || b == 0xF0) pending_.push_back(b);
    const bool raw = !pending_.empty() && pending_[0] != 0xF0;
    const bool packet = pending_.size() >= 4 && pending_[0] == 0xF0 && pending_[1] == 0x7E && pending_[3] == 0x02;
    const bool whole = raw ? (pending_[0] == 0xFC || (pending_[0] == 0xFB && pending_.size() == 4) ||
                              (pending_[0] == 0xFD && (osName == "dpx-1" || pending_.size() == 4)))
                           : packet ? pending_.size() == 127 : (!pending_.empty() && b == 0xF7);
    if (!whole) continue;
    requests.push_back(pending_);
    const std::int64_t arrivedMs = (inLineFreeUs_ + 999) / 1000;
    if (AnswerDump(pending_, arrivedMs + latencyMs + extraDelayMs, send)) {
      pending_.clear();
      continue;
    }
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
    send(answer, arrivedMs + latencyMs + extraDelayMs + wire);
  }
}

inline void SimComPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

inline void SimMidiPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

} // namespace qorv::testing
