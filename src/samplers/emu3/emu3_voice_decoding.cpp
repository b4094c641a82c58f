/*
 * Turns one voice block into a record by looking its stored codes up in ladders, roughly in byte
 * order. A small decoder holds the bytes, one shared ladder table and two stop signs: the first
 * reason why the voice is invalid, and the result of a ladder build that failed. Once either is
 * set the remaining steps do nothing, so later fields keep what the fresh record held. ESI banks
 * pack several fields differently, and those steps branch on the sampler code.
 */
#include "samplers/emu3/emu3_voice_decoding.h"

#include <array>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "samplers/emu3/emu3_ladders.h"

namespace qorv {

namespace {

constexpr int kVoiceOfEsi = 10;

class VoiceDecoder {
public:
  VoiceDecoder(CallContext& ctx, std::span<const std::uint8_t> block) : ctx_(ctx), bytes_(block) {}

  int reason = 0;
  ResultRecord failure = InitResultRecord();

  bool Going() const { return reason == 0 && failure.ok(); }
  int Byte(std::size_t offset) { return bytes_.GetU8(offset); }
  void Fail(int why) {
    if (reason == 0) reason = why;
  }
  // A 128-code ladder value of the byte, or the reason when the code is above 127.
  void Ladder128(std::size_t offset, int why, ResultRecord (*build)(CallContext&, std::span<std::int32_t>),
                 std::int32_t* out) {
    if (!Going()) return;
    const int code = Byte(offset);
    if (code > 127) return Fail(why);
    Build(build);
    if (failure.ok()) *out = table_[static_cast<std::size_t>(code)];
  }
  void Segment(std::size_t offset, char letter, int why, std::int32_t* out) {
    if (!Going()) return;
    const int code = Byte(offset);
    if (code > 127) return Fail(why);
    // The segment ladder depends on the letter as well, so it is built each time, and the table no
    // longer counts as the ladder that Build remembers.
    builtBy_ = nullptr;
    failure = BuildEnvelopeSegmentLadder(ctx_, letter, table_);
    if (failure.ok()) *out = table_[static_cast<std::size_t>(code)];
  }
  void Ladder256(std::size_t offset, ResultRecord (*build)(CallContext&, std::span<std::int32_t>), std::int32_t* out) {
    if (!Going()) return;
    Build(build);
    if (failure.ok()) *out = table_[static_cast<std::size_t>(Byte(offset))];
  }
  CallContext& ctx() { return ctx_; }
  // Written by the caller: no longer the ladder last built.
  std::array<std::int32_t, 256>& table() {
    builtBy_ = nullptr;
    return table_;
  }

private:
  // A run of values on one ladder (the nine velocity amounts) builds it once:
  // building it again would write the same entries with the same values.
  void Build(ResultRecord (*build)(CallContext&, std::span<std::int32_t>)) {
    if (build == builtBy_) return;
    failure = build(ctx_, table_);
    builtBy_ = failure.ok() ? build : nullptr;
  }

  CallContext& ctx_;
  ByteReader bytes_;
  std::array<std::int32_t, 256> table_{};
  ResultRecord (*builtBy_)(CallContext&, std::span<std::int32_t>) = nullptr;
};

void Envelope(VoiceDecoder& d, std::size_t first, const std::array<int, 5>& reasons, std::array<std::int32_t, 5>& out) {
  static constexpr std::array<char, 5> kLetters{'A', 'H', 'D', 'S', 'R'};
  for (std::size_t i = 0; i < 5; ++i) d.Segment(first + i, kLetters[i], reasons[i], &out[i]);
}

} // namespace

ResultRecord DecodeEiiiVoice(CallContext& ctx, std::int32_t voiceNumber, const BankHeader& header,
                             const std::vector<EiiiSample>& samples, std::span<const std::uint8_t> block,
                             EiiiVoice* voice) {
  EiiiVoice v;
  v.number = voiceNumber;
  // The two source fields come from the caller's record, so they must be filled in before the call
  // and survive the assignment at the end.
  v.sourceId = voice->sourceId;
  v.sourceNumber = voice->sourceNumber;
  const bool esi = TranslateSamplerCode(ctx, header.samplerCode, 0) == kVoiceOfEsi;
  VoiceDecoder d(ctx, block);

  if (d.Byte(0) > 87) d.Fail(1);
  else v.originalKey = d.Byte(0);

  if (d.Going()) {
    // The sample number has ten bits, the upper two in byte 2 on an ESI and in byte 45 otherwise.
    // With those bits at 1 and byte 1 at 5 the number is 1 * 256 + 5 = 261, which must be in the
    // bank's sample list.
    const int high = (esi ? d.Byte(2) : d.Byte(45)) >> 6;
    const std::int32_t number = high * 256 + d.Byte(1);
    bool found = false;
    for (const EiiiSample& s : samples) found = found || s.number == number;
    if (!found) d.Fail(2);
    else v.sampleNumber = number;
  }
  if (d.Going()) {
    const int b2 = d.Byte(2), b3 = d.Byte(3);
    // The ESI's one channel lies in byte 2; of byte 3 it reads the submix only.
    const bool inRange = esi ? (b2 & 0x3F) <= 23 : b2 <= 31 && (b3 & 0x3F) <= 31;
    if (!inRange) {
      d.Fail(3);
    } else if (!esi && (b2 & 0x3F) > (b3 & 0x3F)) {
      d.Fail(4);
    } else {
      v.outputFirst = (b2 & 0x3F) + 1;
      // Channels are stored from 0 and kept from 1. The ESI's outputLast is set later, from the
      // top bit of byte 13.
      if (!esi) v.outputLast = (b3 & 0x3F) + 1;
      else v.unusedOutputBits = b3 & 0x3F;
      v.submix = b3 >> 6;
    }
  }
  Envelope(d, 4, {5, 6, 7, 8, 9}, v.vcaEnvelope);
  if (d.Going()) {
    const int code = d.Byte(9);
    if (code > 127) {
      d.Fail(10);
    } else {
      // One code yields two values, lfoRate from ladder 'F' and lfoRateCode from ladder 'P'. Both
      // ladders use the same table, so the first value is read before the second ladder is built.
      d.failure = BuildLfoRateLadder(ctx, 'F', d.table());
      if (d.failure.ok()) v.lfoRate = d.table()[static_cast<std::size_t>(code)];
      if (d.failure.ok()) d.failure = BuildLfoRateLadder(ctx, 'P', d.table());
      if (d.failure.ok()) v.lfoRateCode = d.table()[static_cast<std::size_t>(code)];
    }
  }
  d.Ladder128(10, 11, BuildHoldTimeLadder, &v.lfoDelay);
  d.Ladder128(11, 12, BuildLevelLadder, &v.lfoVariation);
  if (d.Going()) {
    d.failure = BuildFilterCutoffLadder(ctx, -1, d.table());
    if (d.failure.ok()) v.vcfCutoff = d.table()[static_cast<std::size_t>(d.Byte(12))];
  }
  if (d.Going()) {
    const int b13 = d.Byte(13);
    const int code = esi ? (b13 & 0x7F) : b13;
    if (code > 127) {
      d.Fail(13);
    } else {
      d.failure = BuildLevelLadder(ctx, d.table());
      if (d.failure.ok()) v.vcfResonance = d.table()[static_cast<std::size_t>(code)];
      if (esi) v.outputLast = b13 >> 7;
    }
  }
  d.Ladder256(14, BuildSignedPercentLadder, &v.vcfEnvelopeAmount);
  Envelope(d, 15, {14, 15, 16, 17, 18}, v.vcfEnvelope);
  // The last reason is 33 because 23 is taken by byte 26.
  Envelope(d, 20, {19, 20, 21, 22, 33}, v.auxEnvelope);
  d.Ladder256(25, BuildSignedPercentLadder, &v.auxEnvelopeAmount);
  if (d.Going()) {
    if (d.Byte(26) > 7) d.Fail(23);
    else v.auxEnvelopeRouting = d.Byte(26);
  }
  // Bytes 27 to 35 use the ladder already built for byte 25, as the step for byte 26 leaves the
  // table alone.
  for (std::size_t i = 0; i < 9; ++i) d.Ladder256(27 + i, BuildSignedPercentLadder, &v.velocityAmount[i]);
  // Byte 36 drives the pitch, 37 the VCA, 38 the cutoff, 39 the panning.
  static constexpr std::array<std::size_t, 4> kAmountSlot{2, 0, 1, 3};
  for (std::size_t i = 0; i < 4; ++i)
    d.Ladder128(36 + i, 24 + static_cast<int>(i), BuildLevelLadder, &v.lfoAmount[kAmountSlot[i]]);
  d.Ladder128(40, 28, BuildLevelLadder, &v.vcaLevel);
  if (d.Going()) {
    const int code = d.Byte(41);
    // Codes 0 to 64 and 192 to 255 pass, which read as signed bytes are -64 to 64.
    if (code >= 65 && code <= 191) {
      d.Fail(29);
    } else {
      d.failure = BuildFineTuneLadder(ctx, d.table());
      if (d.failure.ok()) v.voiceTuning = d.table()[static_cast<std::size_t>(code)];
    }
  }
  d.Ladder256(42, BuildFilterTrackLadder, &v.vcfKeyboardTracking);
  d.Ladder256(43, BuildVoiceDelayLadder, &v.voiceDelay);
  d.Ladder128(44, 30, BuildPanLadder, &v.vcaPan);
  if (d.Going()) {
    const int b45 = d.Byte(45);
    // On an ESI bits 0 to 2 are the waveform and bits 3 to 7 the filter type: 0x52 gives waveform
    // 2 and type 10. Otherwise bits 6 and 7 are masked out because they belong to the sample
    // number.
    if ((b45 & (esi ? 0x07 : 0x3F)) > 3) d.Fail(31);
    else v.lfoWaveform = b45 & 0x03;
    if (d.Going() && esi) {
      if ((b45 >> 3) > 18) d.Fail(34);
      else v.filterType = b45 >> 3;
    }
  }
  if (d.Going()) {
    const int b46 = d.Byte(46);
    // The top bit goes to entry 0: 0x80 sets the first entry only.
    for (int i = 0; i < 8; ++i) v.controllerEnable[static_cast<std::size_t>(i)] = (b46 >> (7 - i)) & 1;
    const int b47 = d.Byte(47);
    // Bits 5 to 7 are stored as off switches and inverted below, so both top bits set would
    // disable left and right alike.
    if ((b47 & 0xC0) == 0xC0) {
      d.Fail(32);
    } else {
      v.arpeggiator = esi ? 0 : (b47 & 1);
      if (esi) v.unusedArpeggiatorBit = b47 & 1;
      v.keyboardSolo = (b47 >> 1) & 1;
      v.keyboardNontranspose = (b47 >> 2) & 1;
      v.chorus = (b47 >> 3) & 1;
      v.keyboardMode = (b47 >> 4) & 1;
      v.loopEnabled = ((b47 >> 5) & 1) ^ 1;
      v.leftEnabled = ((b47 >> 6) & 1) ^ 1;
      v.rightEnabled = ((b47 >> 7) & 1) ^ 1;
    }
  }
  // A failed ladder build returns here with the caller's record untouched, while an invalid voice
  // is still written, with its reason as status.
  if (!d.failure.ok()) return d.failure;
  v.status = d.reason == 0 ? kEiiiValid : d.reason;
  *voice = v;
  if (d.reason != 0)
    return MakeResult(kEiiiVoiceInvalid, 'E', Format("Voice %d is invalid. Reason %d.", voiceNumber, d.reason));
  return InitResultRecord();
}

} // namespace qorv
