// A simulated Emax or Emax II (and the release handshake of an Emulator II or
// dpx-1) at the far end of a COM or MIDI test peer: it answers the requests
// of the current preset dialogues after a latency plus the wire time at the
// port's rate, records what it got, and on command drops, delays, corrupts or
// repeats an answer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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

} // namespace qorv::testing
