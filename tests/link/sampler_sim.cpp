/*
 * Plays the sampler's side of the line: it gathers incoming bytes into requests and sends back the
 * answers a sampler in the configured state would give. The COM and MIDI peers pass what they
 * receive to Feed, which cuts it into whole messages, logs them, has Answer build the reply and
 * applies the faults asked for. The reply goes back through the peer's Send with the time at which
 * it is due. An unfinished message stays in pending_, so a request may arrive in several pieces.
 */
#include "sampler_sim.h"

#include <functional>

namespace qorv::testing {

namespace {

// Splits a value into seven-bit bytes, lowest first: 1000 in three bytes becomes 0x68, 0x07, 0x00.
// Bits beyond the given bytes are lost, so three bytes reach up to 2097151.
void PutSeven(std::vector<std::uint8_t>& out, int value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
    value >>= 7;
  }
}

} // namespace

SamplerSim::SamplerSim() {
  // 0x7F lies beyond the eight voices made below, so an unassigned key is answered from a default
  // SimVoice.
  for (auto& layer : voiceMap) layer.fill(0x7F);
  keyAreaByte.fill(0);
  voices.resize(8);
}

void FillSimplePreset(SamplerSim& sim) {
  sim.voiceMap[0].fill(1);
  sim.voiceMap[1].fill(2);
  // Names need six characters, because Answer reads positions 0 to 5 without checking the length.
  sim.voices[1].name = "PIANOL";
  sim.voices[2].name = "PIANOR";
}

std::vector<std::uint8_t> SamplerSim::Answer(const std::vector<std::uint8_t>& q) {
  std::vector<std::uint8_t> a;
  // An empty result means silence, which a negative setting asks for.
  if (q.size() == 1 && q[0] == 0xFC) return answerFc < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFc)};
  if (q.size() == 4 && q[0] == 0xFB) return answerFb < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFb)};
  if (!q.empty() && q[0] == 0xFD) return answerFd < 0 ? a : std::vector<std::uint8_t>{static_cast<std::uint8_t>(answerFd)};
  if (q.size() < 5 || q[0] != 0xF0 || q[1] != 0x18 || q[2] != 0x02) return a;
  const int command = q[3];
  a = {0xF0, 0x18, 0x02, static_cast<std::uint8_t>(command + 0x30)};
  // Short requests carry no key or layer. In a five-byte status request q[4] is already the
  // closing F7, so 0 is used instead.
  const int key = q.size() > 5 ? q[4] : 0;
  const int layer = q.size() > 6 ? q[5] & 1 : 0;
  const int voiceNumber = key < 88 ? voiceMap[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)] : 0x7F;
  const SimVoice v = voiceNumber < static_cast<int>(voices.size()) ? voices[static_cast<std::size_t>(voiceNumber)] : SimVoice{};
  switch (command) {
  case 0x02: {
    a.push_back(static_cast<std::uint8_t>(currentPreset));
    a.push_back(0);
    a.push_back(0);
    PutSeven(a, freeSample, 3);
    PutSeven(a, freePreset, 3);
    std::string name = osName;
    // The name field is always 16 characters, padded with spaces or cut.
    name.resize(16, ' ');
    for (char c : name) a.push_back(static_cast<std::uint8_t>(c));
    break;
  }
  case 0x01: {
    const int parameter = q[5];
    a.push_back(0x7F);
    a.push_back(static_cast<std::uint8_t>(parameter));
    int value = 0;
    // Even parameters 0 to 22 ask for the twelve name characters, so parameter 6 gives character
    // 3. Odd ones answer 0.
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
    // Voice name characters travel as six-bit codes counted from the space: P, 0x50, becomes 0x30.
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
    PutSeven(a, v.length, 3);
    for (int loop : v.loops) PutSeven(a, loop, 3);
    a.push_back(static_cast<std::uint8_t>(v.flags));
    break;
  default:
    // The reply header already begun is dropped, so an unknown command gets no answer.
    return {};
  }
  a.push_back(0xF7);
  return a;
}

void SamplerSim::Feed(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs,
                      const std::function<void(const std::vector<std::uint8_t>&, std::int64_t)>& send) {
  for (std::uint8_t b : bytes) {
    // Raw handshake bytes of the Emulator II stand alone.
    if (pending_.empty() && (b == 0xFC || b == 0xFB || b == 0xFD)) pending_.push_back(b);
    else if (!pending_.empty() || b == 0xF0) pending_.push_back(b);
    // Raw commands have no end byte and are whole by their length, while a SysEx message ends at
    // F7.
    const bool raw = !pending_.empty() && pending_[0] != 0xF0;
    const bool whole = raw ? (pending_[0] == 0xFC || (pending_[0] == 0xFB && pending_.size() == 4) ||
                              (pending_[0] == 0xFD && (osName == "dpx-1" || pending_.size() == 4)))
                           : (!pending_.empty() && b == 0xF7);
    if (!whole) continue;
    // Logged before any fault applies, so tests also count requests whose answer is dropped.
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
      // A SysEx answer keeps its length and its F7 but no longer carries the expected 0x18.
      answer[1] = 0x19;
    }
    // Ten bits per byte, in whole milliseconds: a status answer of 30 bytes at 31250 baud takes 9.
    const std::int64_t wire = static_cast<std::int64_t>(answer.size()) * 10 * 1000 / std::max(1, baud);
    send(answer, nowMs + latencyMs + extraDelayMs + wire);
  }
}

void SimComPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

void SimMidiPeer::Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
  sim->Feed(bytes, nowMs, [this](const std::vector<std::uint8_t>& a, std::int64_t at) { Send(a, at); });
}

} // namespace qorv::testing
