/*
 * Builds banks of presets, voices and samples in memory, has the generation write them to a bank
 * file, and checks the result by reading it back, by looking at single bytes and by making file
 * calls fail. The fixture gathers samples in `bank`, `layout` and `wavs`; AddSample calls and
 * preset additions come first, then Finish, which derives the offsets and the header from them.
 * GenerateEiiiBank and Target() need that header. Tests that want a faulty bank spoil `bank` after
 * Finish, because Finish would otherwise lay it out correctly again.
 */
#include "samplers/emu3/emu3_bank_generation.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_value_converters.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Only 3 and 4 are tested for, so 9 and any other code give the ESI type.
ImageType ImageTypeOf(int code) {
  return code == 3 ? kImageTypeEmuIIIBank : (code == 4 ? kImageTypeEmuIIIXBank : kImageTypeEsiBank);
}

// A voice fitted from internal parameters that reach into every converter.
EiiiVoice FittedVoice(CallContext& ctx, int code, std::int32_t number, std::int32_t sample, int shift) {
  // The raw values go through the converters before they enter the voice, so that the voice holds
  // values its 48-byte block can store and the round trip can compare for equality. A value put in
  // by hand may be refused: a vcfCutoff of 3 makes a whole bank fail further down. `shift` makes
  // the voices of a preset differ, so that a mix-up of the two shows.
  InternalVoice in;
  // Indexes 0 to 14 get a rising series, for example 40 * 2 + 7 = 87 at index 2 with shift 1. The
  // large values for 3, 8 and 13 must follow the loop, which would overwrite them.
  for (int i = 0; i < 15; ++i) in.parameters[static_cast<std::size_t>(i)] = 40 * i + 7 * shift;
  in.parameters[3] = 55500;
  in.parameters[8] = 12345;
  in.parameters[13] = 99999;
  in.parameters[15] = 900 + 100 * shift;
  in.parameters[16] = 50;
  in.parameters[17] = 33;
  in.parameters[18] = shift % 4;
  in.parameters[19] = 4000 + 5000 * shift;
  in.parameters[20] = 45;
  for (int i = 21; i < 25; ++i) in.parameters[static_cast<std::size_t>(i)] = 10 * (i - 20) + shift;
  in.parameters[25] = 6 * shift;
  in.parameters[26] = shift % 2 == 0 ? 37 : -20;
  in.parameters[27] = 100;
  in.parameters[28] = shift % 2 == 0 ? -30 : 71;
  in.parameters[31] = -55;
  in.parameters[33] = 80;
  in.parameters[34] = shift % 2 == 0 ? 150 : -60;
  // Signs alternate and sizes grow, so that neighbouring amounts cannot be confused: index 35 gets
  // -11, 36 gets 22 and 43 gets -99.
  for (int i = 35; i < 44; ++i) in.parameters[static_cast<std::size_t>(i)] = (i % 2 == 0 ? 1 : -1) * 11 * (i - 34);
  in.parameters[58] = 1;
  in.parameters[60] = -1;
  EiiiVoice v;
  v.number = number;
  v.status = kEiiiValid;
  int tuning = 1;
  // EXPECT is used here, not ASSERT, because GoogleTest's fatal checks work only in functions
  // returning void. A converter that fails is therefore reported, and the voice is still returned.
  EXPECT_TRUE(ConvertEnvelope(ctx, in, &v, {}, 'L', 0, code).ok());
  EXPECT_TRUE(ConvertEnvelope(ctx, in, &v, {}, 'L', 1, code).ok());
  EXPECT_TRUE(ConvertEnvelope(ctx, in, &v, {}, 'L', 2, code).ok());
  EXPECT_TRUE(ConvertLfo(ctx, in, &v, {}, 'L', code).ok());
  EXPECT_TRUE(ConvertFilter(ctx, in, &v, {}, 'L', code).ok());
  EXPECT_TRUE(ConvertLfoRouting(ctx, in, &v, {}, 'L', code).ok());
  EXPECT_TRUE(ConvertLevelTuningDelayPan(ctx, in, &v, {}, 'L', code, &tuning).ok());
  EXPECT_TRUE(ConvertEnvelopeAmount(ctx, in, &v, {}, 'L', 'F', code).ok());
  EXPECT_TRUE(ConvertEnvelopeAmount(ctx, in, &v, {}, 'L', 'A', code).ok());
  EXPECT_TRUE(ConvertFilterTrack(ctx, in, &v, {}, 'L', code).ok());
  EXPECT_TRUE(ConvertVelocityRouting(ctx, in, &v, {}, 'L', code).ok());
  v.chorus = shift % 2;
  v.auxEnvelopeRouting = 5;
  // The eight switches alternate, starting with 0 for shift 0 and with 1 for shift 1, so the two
  // voices of a preset hold opposite patterns.
  for (std::size_t i = 0; i < 8; ++i) v.controllerEnable[i] = static_cast<std::int32_t>((i + shift) % 2);
  v.keyboardSolo = 1;
  v.keyboardMode = 0;
  v.sampleNumber = sample;
  v.loopEnabled = 1;
  v.leftEnabled = 1;
  v.rightEnabled = shift % 2;
  v.originalKey = 30 + shift;
  v.submix = code == 3 ? 0 : 1;
  v.keyboardNontranspose = 0;
  v.arpeggiator = code == 9 ? 0 : 1;
  v.outputFirst = code == 9 ? 3 : 2;
  v.outputLast = code == 9 ? 1 : 5;
  // This has to come after ConvertFilter. ExpectSameVoice compares filterType too, and for codes 3
  // and 4 the voice read back has -1 there.
  if (code != 9) v.filterType = -1; // not stored by these models
  return v;
}

// Makes a preset with two voices and two voicegroups. Voice 0 plays sample1 and voice 1 plays
// sample2; group 0 uses both voices and group 1 voice 1 alone. Both sample numbers should belong
// to samples of the bank.
EiiiPreset MakePreset(int code, std::int32_t number, const std::string& name, std::int32_t sample1,
                      std::int32_t sample2, CallContext& ctx) {
  EiiiPreset p;
  p.number = number;
  p.name = name;
  p.status = kEiiiValid;
  p.realtimeTarget = {1, 8, 7, 0, 3, 0};
  p.footswitchFunction = {2, 10};
  // The models give the same fields different ranges: sendPresetChange is 0 or 1 for codes 3 and
  // 4, but 90 for code 9. Fields that a branch does not set keep their defaults, and
  // ExpectSamePreset compares those as well, so a reader must leave them at the same defaults.
  if (code != 9) {
    p.midiBasicChannel = 3;
    p.sendPresetChange = 1;
    p.receivePresetChange = 0;
    p.sendClockOnly = 1;
    p.receiveClockOnly = 0;
    p.sendSeqOnOff = 1;
    p.receiveSeqOnOff = 0;
    p.localControl = 1;
    p.overflow = 1;
    p.midiMode = 1;
    p.controllerNumber = {1, 2, -1, 7, 33, 0};
    p.footswitchController = {64, -1};
    p.arpTempo = 12050;
    p.arpOn = 1;
    p.arpCruise = 0;
    p.arpGlissando = 1;
    p.arpEchoCount = 4;
    p.arpEchoAmount = 60;
    p.arpResolution = 10;
    p.arpLatch = 2;
    p.arpMode = 5;
    p.arpInterval = 3;
    p.arpExtensions = 15;
    p.arpVelocity = 100;
    p.arpHarmony = {2, -1};
    p.arpClock = 4;
    p.pitchWheelRange = 7;
  } else {
    p.midiBasicChannel = 12;
    p.sendPresetChange = 90;
    p.receivePresetChange = 127;
    p.sendClockOnly = 5;
    p.receiveClockOnly = 100;
    p.sendSeqOnOff = 0;
    p.receiveSeqOnOff = 50;
    p.localControl = 25;
    p.overflow = 32;
    p.fxBFeedback = 64;
    p.midiMode = 1;
    p.fxBDelayTime = 127;
    p.controllerNumber = {100, 0, 10, 20, 0, 63};
    p.secondaryVelocityLow = 64;
    p.footswitchController = {127, -1};
    p.pitchWheelRange = 12;
  }
  p.velocityCurve = code == 9 ? -1 : 3; // the ESI block has no place for it
  p.veloSwitchLevel = 1;
  p.linkedPreset = -1;
  p.attackTrajectory = {1, 0};
  InternalPreset source;
  source.parameters[53] = 700;
  source.parameters[55] = 40000;
  // The portamento is fitted by its converter for the same reason as the voice values: the preset
  // has to hold what the block can give back.
  EXPECT_TRUE(ConvertPortamento(ctx, source, &p, {}, 'L', 0, code).ok());
  // Filling comes first, so that keys 0 to 9 stay without a voicegroup. Keys 10 to 40 then go to
  // group 0 and 41 to 87 to group 1, which covers the three cases a key map can hold.
  p.keyMap.fill(kEiiiNoVoicegroup);
  for (int k = 10; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  for (int k = 41; k <= 87; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
  EiiiVoicegroup g0;
  g0.number = 0;
  g0.secondaryDirection = 1;
  g0.crossfadeType = 3;
  g0.primaryVoice = 0;
  g0.secondaryVoice = 1;
  EiiiVoicegroup g1;
  g1.number = 1;
  g1.secondaryDirection = 0;
  g1.crossfadeType = 0;
  g1.primaryVoice = 1;
  g1.secondaryVoice = -1;
  p.voicegroups = {g0, g1};
  // The counts are kept beside the vectors and must agree with their sizes; whoever adds or
  // removes a group or voice changes both.
  p.voicegroupCount = 2;
  p.voices = {FittedVoice(ctx, code, 0, sample1, 0), FittedVoice(ctx, code, 1, sample2, 1)};
  p.voiceCount = 2;
  return p;
}

class EiiiBankGenerationTest : public WavTest {
protected:
  // A sample of `frames` points per channel laid out as the translation
  // does, its audio in a WAV file of the same name.
  void AddSample(std::int32_t number, int channels, std::int32_t frames, std::int32_t rate) {
    // Positions in the sample count from the start of its 92-byte parameter block. Each channel
    // has two silent guard points before its frames and two after, thus frames + 4 points of 2
    // bytes.
    EiiiSample s;
    s.number = number;
    // The name is filled up to the full 16 characters, since the round trip compares it as read,
    // blanks included: 7 for the word and its blank, the digits, then blanks.
    s.name = "SAMPLE " + std::to_string(number) + std::string(16 - 7 - std::to_string(number).size(), ' ');
    s.status = kEiiiSampleValid;
    s.sampleRate = rate;
    s.forwardLoop = 1;
    s.releaseLoop = number % 2;
    s.loopEndFlag = 1;
    std::int32_t running = 0;
    for (int c = 0; c < channels; ++c) {
      // `end` is the address of the last point, not one past it, hence frames + 3, and the next
      // channel starts 2 bytes later. With 1500 frames in stereo the left channel runs from 92 to
      // 3098 and the right one starts at 3100.
      s.start[c] = running + 92;
      s.end[c] = s.start[c] + 2 * (frames + 3);
      // Loop points count from the channel's start, so the 2 guard points are added: frame 10 is
      // byte 24, and the end, 500 points on, is byte 1024.
      s.loopStart[c] = 2 * (10 + 2);
      s.loopEnd[c] = s.loopStart[c] + 2 * 500;
      s.channelPresent[c] = 1;
      running += 2 + 2 * (frames + 3);
    }
    std::vector<std::int16_t> pcm;
    // The frames are interleaved, and each value depends on frame, channel and sample number, so a
    // swapped channel or sample is noticed. Frame 10 of the right channel of sample 2 is 30 + 1000
    // + 2 = 1032. Long samples wrap around in 16 bits, which does no harm to a comparison.
    for (std::int32_t f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<std::int16_t>(f * 3 + 1000 * c + number));
    const std::string file = "S" + std::to_string(number) + ".WAV";
    PutPcm(file, channels, static_cast<std::uint32_t>(rate), pcm);
    s.wavPath = Path(file);
    wavs.push_back(Read(file));
    frames_[number] = pcm;
    channels_[number] = channels;
    // The offset is taken before the total grows, so it is where this sample's block begins. A
    // mono sample of 1000 frames takes 2 + 92 + 2006 = 2100 bytes, which puts the next sample at
    // 2100.
    layout.samples.push_back({number, sampleBytes});
    sampleBytes += 2 * channels + 92 + 2 * channels * (frames + 3);
    bank.samples.push_back(s);
  }

  // Lays out presets and the header around the samples and presets added.
  void Finish(int code, const std::string& name = "PIANO") {
    // Layout positions count from byte 76 of the file, not from its beginning. That is why the
    // tests add 76 whenever they turn one into a file offset or size an image.
    layout.presetAreaStart = code == 3 ? kEiiiPresetAreaStart : kEiiiXPresetAreaStart;
    std::int32_t offset = 0;
    for (const EiiiPreset& p : bank.presets) {
      // Presets lie end to end in the order of the list. One from MakePreset takes 142 bytes, two
      // voicegroup entries of 4 and two voices of 48, so 246 in all, and a second preset starts at
      // 246.
      layout.presets.push_back({p.number, offset});
      std::int32_t size = 0;
      ComputeEiiiPresetBlockSize(ctx, p, &size);
      offset += size;
    }
    // A closing entry, numbered one past the highest preset, carries the end of the area, so that
    // the last preset's size can be told from the table. The samples get one likewise. Without
    // presets or samples there is no closing entry.
    if (!bank.presets.empty()) layout.presets.push_back({code == 3 ? 100 : 256, offset});
    if (!bank.samples.empty()) layout.samples.push_back({code == 3 ? 100 : 1000, sampleBytes});
    layout.sampleAreaStart = layout.presetAreaStart + offset;
    BankRecord h;
    h.name = name;
    h.samplerCode = static_cast<std::int8_t>(code);
    h.sampleCount = static_cast<std::int32_t>(bank.samples.size());
    std::int32_t stereo = 0;
    for (const EiiiSample& s : bank.samples) stereo += s.channelPresent[1];
    // Per sample this counts the distance from start to end of its channels plus 2 bytes once,
    // without the parameter block. Mono with 1000 frames gives 2100 - 92 = 2008; stereo with 1500
    // frames gives 6108 - 92 - 2 = 6014.
    h.totalSampleBytes = sampleBytes - 92 * h.sampleCount - 2 * stereo;
    h.sampleDataEnd = layout.sampleAreaStart + sampleBytes;
    h.startupPreset = 0;
    h.startupSequence = 1;
    h.familyValue = 0;
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = ImageTypeOf(code);
    l.name = "OUT.E3B";
    l.fullPath = Win("Images\\OUT.E3B");
    l.status = 1;
    h.locations = {l};
    bank.header.Set(std::move(h));
    // The bank gets its own copy of the layout. Later changes to `bank.layout` do not reach the
    // fixture's `layout`, which keeps the positions as computed here.
    bank.layout = layout;
  }

  // Valid only after Finish has set the header. The reference points into that header, so it must
  // not be kept across another Finish.
  const LocationRecord& Target() const { return bank.header.get()->locations.front(); }

  Bytes File() const {
    const std::string s = drive_->ReadHostFile("QORV/Images/OUT.E3B");
    return Bytes(s.begin(), s.end());
  }

  // Reads the file with a header and layout of its own, so nothing from the fixture's layout can
  // hide a wrong table. If the header cannot be read, the result is returned and `read` stays as
  // it was.
  ResultRecord ReadBack(EiiiBank* read) {
    BankHeader header;
    EiiiBankLayout readLayout;
    ResultRecord r = ReadEiiiBankHeader(ctx, Target(), &header, &readLayout);
    if (!r.ok()) return r;
    *read = NewEiiiBank(ctx);
    return LoadEiiiBank(ctx, Target(), header, read, readLayout, nullptr);
  }

  EiiiBank bank = NewEiiiBank(ctx);
  EiiiBankLayout layout;
  WavRecordList wavs;
  // Serves as both the bytes laid out so far and the offset of the next sample.
  std::int32_t sampleBytes = 0;
  std::map<int, std::vector<std::int16_t>> frames_;
  std::map<int, int> channels_;
};

// `a` is the voice built and `b` the one read. The checks are not fatal, so one run lists all the
// fields that differ. The number and status are not compared here; ExpectSamePreset checks the
// status.
void ExpectSameVoice(const EiiiVoice& a, const EiiiVoice& b) {
  EXPECT_EQ(a.vcaEnvelope, b.vcaEnvelope);
  EXPECT_EQ(a.vcfEnvelope, b.vcfEnvelope);
  EXPECT_EQ(a.auxEnvelope, b.auxEnvelope);
  EXPECT_EQ(a.lfoRate, b.lfoRate);
  EXPECT_EQ(a.lfoRateCode, b.lfoRateCode);
  EXPECT_EQ(a.lfoDelay, b.lfoDelay);
  EXPECT_EQ(a.lfoVariation, b.lfoVariation);
  EXPECT_EQ(a.lfoWaveform, b.lfoWaveform);
  EXPECT_EQ(a.vcfCutoff, b.vcfCutoff);
  EXPECT_EQ(a.vcfResonance, b.vcfResonance);
  EXPECT_EQ(a.lfoAmount, b.lfoAmount);
  EXPECT_EQ(a.vcaLevel, b.vcaLevel);
  EXPECT_EQ(a.voiceTuning, b.voiceTuning);
  EXPECT_EQ(a.voiceDelay, b.voiceDelay);
  EXPECT_EQ(a.vcaPan, b.vcaPan);
  EXPECT_EQ(a.chorus, b.chorus);
  EXPECT_EQ(a.filterType, b.filterType);
  EXPECT_EQ(a.vcfEnvelopeAmount, b.vcfEnvelopeAmount);
  EXPECT_EQ(a.auxEnvelopeRouting, b.auxEnvelopeRouting);
  EXPECT_EQ(a.auxEnvelopeAmount, b.auxEnvelopeAmount);
  EXPECT_EQ(a.vcfKeyboardTracking, b.vcfKeyboardTracking);
  EXPECT_EQ(a.velocityAmount, b.velocityAmount);
  EXPECT_EQ(a.controllerEnable, b.controllerEnable);
  EXPECT_EQ(a.keyboardSolo, b.keyboardSolo);
  EXPECT_EQ(a.keyboardMode, b.keyboardMode);
  EXPECT_EQ(a.sampleNumber, b.sampleNumber);
  EXPECT_EQ(a.loopEnabled, b.loopEnabled);
  EXPECT_EQ(a.leftEnabled, b.leftEnabled);
  EXPECT_EQ(a.rightEnabled, b.rightEnabled);
  EXPECT_EQ(a.originalKey, b.originalKey);
  EXPECT_EQ(a.submix, b.submix);
  EXPECT_EQ(a.keyboardNontranspose, b.keyboardNontranspose);
  EXPECT_EQ(a.arpeggiator, b.arpeggiator);
  EXPECT_EQ(a.outputFirst, b.outputFirst);
  EXPECT_EQ(a.outputLast, b.outputLast);
}

void ExpectSamePreset(const EiiiPreset& a, const EiiiPreset& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.realtimeTarget, b.realtimeTarget);
  EXPECT_EQ(a.footswitchFunction, b.footswitchFunction);
  // The first pair spells out its type because the list's element type is deduced from it; the
  // braced pairs after it take that type. A failure prints the two values but not the field's
  // name.
  for (auto [x, y] : {std::pair{a.midiBasicChannel, b.midiBasicChannel}, {a.sendPresetChange, b.sendPresetChange},
                      {a.receivePresetChange, b.receivePresetChange}, {a.sendClockOnly, b.sendClockOnly},
                      {a.receiveClockOnly, b.receiveClockOnly}, {a.sendSeqOnOff, b.sendSeqOnOff},
                      {a.receiveSeqOnOff, b.receiveSeqOnOff}, {a.localControl, b.localControl},
                      {a.overflow, b.overflow}, {a.midiMode, b.midiMode}, {a.arpTempo, b.arpTempo},
                      {a.arpOn, b.arpOn}, {a.arpCruise, b.arpCruise}, {a.arpGlissando, b.arpGlissando},
                      {a.arpEchoCount, b.arpEchoCount}, {a.arpEchoAmount, b.arpEchoAmount},
                      {a.arpResolution, b.arpResolution}, {a.arpLatch, b.arpLatch}, {a.arpMode, b.arpMode},
                      {a.arpInterval, b.arpInterval}, {a.arpExtensions, b.arpExtensions},
                      {a.arpVelocity, b.arpVelocity}, {a.arpClock, b.arpClock},
                      {a.pitchWheelRange, b.pitchWheelRange}, {a.velocityCurve, b.velocityCurve},
                      {a.veloSwitchLevel, b.veloSwitchLevel}, {a.linkedPreset, b.linkedPreset},
                      {a.secondaryVelocityLow, b.secondaryVelocityLow}, {a.fxBFeedback, b.fxBFeedback},
                      {a.fxBDelayTime, b.fxBDelayTime}})
    EXPECT_EQ(x, y);
  EXPECT_EQ(a.controllerNumber, b.controllerNumber);
  EXPECT_EQ(a.footswitchController, b.footswitchController);
  EXPECT_EQ(a.arpHarmony, b.arpHarmony);
  EXPECT_EQ(a.attackTrajectory, b.attackTrajectory);
  EXPECT_EQ(a.portamento, b.portamento);
  EXPECT_EQ(a.keyMap, b.keyMap);
  EXPECT_EQ(a.voicegroupCount, b.voicegroupCount);
  EXPECT_EQ(a.voiceCount, b.voiceCount);
  // The sizes must agree before the loop indexes both vectors. A fatal check leaves only this
  // function, so the calling test goes on.
  ASSERT_EQ(a.voicegroups.size(), b.voicegroups.size());
  for (std::size_t i = 0; i < a.voicegroups.size(); ++i) {
    EXPECT_EQ(a.voicegroups[i].crossfadeType, b.voicegroups[i].crossfadeType);
    EXPECT_EQ(a.voicegroups[i].secondaryDirection, b.voicegroups[i].secondaryDirection);
    EXPECT_EQ(a.voicegroups[i].primaryVoice, b.voicegroups[i].primaryVoice);
    EXPECT_EQ(a.voicegroups[i].secondaryVoice, b.voicegroups[i].secondaryVoice);
  }
  ASSERT_EQ(a.voices.size(), b.voices.size());
  for (std::size_t i = 0; i < a.voices.size(); ++i) {
    EXPECT_EQ(b.voices[i].status, kEiiiValid);
    ExpectSameVoice(a.voices[i], b.voices[i]);
  }
}

// The fixture already is a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class EiiiRoundTripTest : public EiiiBankGenerationTest, public ::testing::WithParamInterface<int> {};

// Mono and stereo samples of different lengths and rates make a wrong size or offset shift what
// follows. Presets 0 and 5 leave a gap, so that a preset's number differs from its place in the
// list.
TEST_P(EiiiRoundTripTest, WrittenBanksReadBackWithEveryRecordValid) {
  const int code = GetParam();
  AddSample(1, 1, 1000, 44100);
  AddSample(2, 2, 1500, 22050);
  AddSample(3, 1, 900, 31250);
  bank.presets.push_back(MakePreset(code, 0, "PIANO", 1, 2, ctx));
  bank.presets.push_back(MakePreset(code, 5, "STRINGS", 2, 3, ctx));
  Finish(code);
  const ResultRecord r = GenerateEiiiBank(ctx, bank, Target(), wavs);
  ASSERT_TRUE(r.ok()) << r.text;

  EiiiBank read;
  const ResultRecord back = ReadBack(&read);
  ASSERT_TRUE(back.ok()) << back.text;
  ASSERT_EQ(read.samples.size(), bank.samples.size());
  for (std::size_t i = 0; i < read.samples.size(); ++i) {
    const EiiiSample& a = bank.samples[i];
    const EiiiSample& b = read.samples[i];
    EXPECT_EQ(b.status, kEiiiSampleValid) << i;
    EXPECT_EQ(b.number, a.number);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.sampleRate, a.sampleRate);
    EXPECT_EQ(b.start, a.start);
    EXPECT_EQ(b.end, a.end);
    EXPECT_EQ(b.loopStart, a.loopStart);
    EXPECT_EQ(b.loopEnd, a.loopEnd);
    EXPECT_EQ(b.channelPresent, a.channelPresent);
    EXPECT_EQ(b.forwardLoop, a.forwardLoop);
    EXPECT_EQ(b.releaseLoop, a.releaseLoop);
  }
  // The numbers 1 to 4 have no preset and yield no record: the two presets come back side by side,
  // the second still numbered 5.
  ASSERT_EQ(read.presets.size(), 2u);
  EXPECT_EQ(read.presets[1].number, 5);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.presets[i].status, kEiiiValid) << i;
    ExpectSamePreset(bank.presets[i], read.presets[i]);
  }

  // The sample points are the WAV frames, between the silent guards.
  const Bytes file = File();
  // The check on the number skips the closing entry, 100 or 1000, which stands for no sample.
  // Samples 1 to 3 were added in order, so number - 1 is the index in the bank.
  for (const EiiiSampleOffset& o : layout.samples) {
    if (o.sampleNumber > 3) continue;
    const EiiiSample& s = bank.samples[static_cast<std::size_t>(o.sampleNumber - 1)];
    const std::vector<std::int16_t>& pcm = frames_[o.sampleNumber];
    const int channels = channels_[o.sampleNumber];
    for (int c = 0; c < channels; ++c) {
      const std::size_t at = 76 + static_cast<std::size_t>(layout.sampleAreaStart + o.offset + s.start[c]);
      for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(file[at + k], 0);
      const std::size_t count = pcm.size() / static_cast<std::size_t>(channels);
      // Every 97th frame is compared, which for 1500 frames makes 16 checks per channel. SampleAt
      // counts in 16-bit words, so the byte position is halved; it is even for all these banks.
      for (std::size_t f = 0; f < count; f += 97)
        EXPECT_EQ(SampleAt(file, (at + 4) / 2 + f), pcm[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]);
      for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(file[at + 4 + 2 * count + k], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EiiiRoundTripTest, ::testing::Values(3, 4, 9));

TEST_F(EiiiBankGenerationTest, FixedBytesOfTheHeaders) {
  struct Row {
    int code;
    std::uint32_t marker;
    std::uint8_t byte1745;
    std::uint32_t at56;
  };
  for (const Row& row : {Row{3, 0x02000000, 0, 0}, Row{4, 0x02000000, 0, 0x00800000}, Row{9, 0x01FFFFFF, 1, 0x00800000}}) {
    // Finish appends to the layout and reads the bank, so both start afresh for each model.
    bank = NewEiiiBank(ctx);
    layout = EiiiBankLayout{};
    Finish(row.code);
    // With no presets the image ends where the preset area would begin, leaving just the header
    // and tables.
    std::vector<std::uint8_t> image(76 + static_cast<std::size_t>(layout.sampleAreaStart));
    ASSERT_TRUE(AssembleEiiiBankImage(ctx, bank, image).ok());
    EXPECT_EQ(Le32At(image, 916), row.marker) << row.code;
    EXPECT_EQ(image[1745], row.byte1745);
    EXPECT_EQ(Le32At(image, 56), row.at56);
    // The name stands twice, padded with blanks to 16: in the file header at 16 and again at 76,
    // the byte from which positions count.
    EXPECT_EQ(std::string(image.begin() + 16, image.begin() + 32), "PIANO           ");
    EXPECT_EQ(std::string(image.begin() + 76, image.begin() + 92), "PIANO           ");
    if (row.code == 9) {
      EXPECT_EQ(std::string(image.begin() + 1952, image.begin() + 1958), "300300");
    }
    if (row.code == 4) {
      EXPECT_EQ(image[1952], 0);
    }
    if (row.code == 3) {
      // 1790 bytes are more than three blocks of 512, which hold 1536, and less than four.
      EXPECT_EQ(Le32At(image, 60), 4u) << "sampleAreaStart 1790";
    }
  }
}

TEST_F(EiiiBankGenerationTest, AddressTables) {
  Finish(3);
  // Finish is needed for the header only; the offsets are then set by hand so that the gaps are
  // known.
  bank.layout->presets = {{0, 0}, {5, 300}, {7, 700}, {100, 900}};
  bank.layout->samples = {{1, 0}, {3, 2100}};
  std::vector<std::uint8_t> block(kEiiiAddressBlockSize);
  ASSERT_TRUE(BuildEiiiAddressBlock(ctx, bank, block).ok());
  auto entry = [&](int n) { return Le32At(block, 4 * static_cast<std::size_t>(n)); };
  // 0x1A6FE is 0x1A000 plus 1790, where the preset area starts. A number without a preset gets the
  // address of the next one present, so its size comes out as zero: entries 1 to 5 all hold +300,
  // while entry 6 less entry 5 gives preset 5 its 400 bytes.
  EXPECT_EQ(entry(0), 0x1A6FEu);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(entry(n), 0x1A6FEu + 300);
  for (int n = 6; n <= 7; ++n) EXPECT_EQ(entry(n), 0x1A6FEu + 700);
  for (int n = 8; n <= 100; ++n) EXPECT_EQ(entry(n), 0x1A6FEu + 900);
  // The sample table starts 408 bytes into the block and counts from 1. Unlike the presets, a
  // missing sample has a plain 0.
  auto sample = [&](int n) { return Le32At(block, 408 + 4 * static_cast<std::size_t>(n - 1)); };
  EXPECT_EQ(sample(1), 0x400000u);
  EXPECT_EQ(sample(2), 0u);
  EXPECT_EQ(sample(3), 0x400000u + 2100);
  EXPECT_EQ(sample(4), 0u);
  // Without the closing entry nothing tells where preset 7 ends, so the entries after it stay 0.
  bank.layout->presets.pop_back();
  ASSERT_TRUE(BuildEiiiAddressBlock(ctx, bank, block).ok());
  for (int n = 8; n <= 100; ++n) EXPECT_EQ(entry(n), 0u);
}

TEST_F(EiiiBankGenerationTest, BankSizesAndDisks) {
  Finish(3);
  std::array<std::int32_t, 4> blocks{};
  std::int64_t total = 0;
  std::int32_t disks = 0;
  ASSERT_TRUE(ComputeEiiiBankSize(ctx, bank, 3, &blocks, &total, &disks).ok());
  // One disk block and four blocks for the header make 5 * 512 = 2560 bytes.
  EXPECT_EQ(blocks, (std::array<std::int32_t, 4>{1, 4, 0, 0}));
  EXPECT_EQ(total, 2560);
  EXPECT_EQ(disks, 1);
  // The later calls show that each output may be null when the caller does not want it.
  ASSERT_TRUE(ComputeEiiiBankSize(ctx, bank, 9, &blocks, nullptr, nullptr).ok());
  EXPECT_EQ(blocks[3], 180);
  // 1599 blocks before the disk blocks fill one disk; 1600 need two.
  for (auto [sampleBytes, wantDisks, wantTotal] :
       {std::tuple{512 * 1595 - 92, 1, 819200LL}, std::tuple{512 * 1596 - 92, 2, 512LL * 1602}}) {
    // The 92 bytes taken off make room for the parameter block, so block and data fill 1595 or
    // 1596 blocks exactly. With the 4 header blocks and one block per disk that is 4 + 1595 + 1 =
    // 1600, or 4 + 1596 + 2 = 1602.
    EiiiSample s;
    s.status = kEiiiSampleValid;
    s.channelPresent = {1, 0};
    s.start[0] = 0;
    s.end[0] = sampleBytes;
    bank.samples = {s};
    ASSERT_TRUE(ComputeEiiiBankSize(ctx, bank, 3, nullptr, &total, &disks).ok());
    EXPECT_EQ(disks, wantDisks);
    EXPECT_EQ(total, wantTotal);
  }
}

TEST_F(EiiiBankGenerationTest, SampleHeaders) {
  EiiiSample s;
  s.number = 4;
  s.name = "MONO";
  s.sampleRate = 44100;
  s.channelPresent = {1, 0};
  s.start[0] = 92;
  s.end[0] = 1090;
  std::array<std::uint8_t, 92> h{};
  ASSERT_TRUE(BuildEiiiSampleHeader(ctx, 3, 0, 0, s, h).ok());
  const Bytes b(h.begin(), h.end());
  // Each value is stored as a left and right pair: starts at 20, ends at 28, loop starts at 36,
  // loop ends at 44. The absent right channel gets no zeros: its start and end both lie 2 past the
  // left end, at 1092, and its loop points 4 further, at 1096.
  EXPECT_EQ(Le32At(b, 20), 92u);
  EXPECT_EQ(Le32At(b, 28), 1090u);
  EXPECT_EQ(Le32At(b, 24), 1092u);
  EXPECT_EQ(Le32At(b, 32), 1092u);
  EXPECT_EQ(Le32At(b, 40), 1096u);
  EXPECT_EQ(Le32At(b, 48), 1096u);
  EXPECT_EQ(b[58], 0x20);

  EiiiSample r;
  r.channelPresent = {0, 1};
  r.start[1] = 92;
  r.end[1] = 1092;
  ASSERT_TRUE(BuildEiiiSampleHeader(ctx, 4, 0, 5000, r, h).ok());
  const Bytes x(h.begin(), h.end());
  // With only the right channel, the left one starts at 0 and ends at 1092 - 92 = 1000, with its
  // loop 12 bytes inside both ends, at 12 and 988. The word at 60 is the offset passed in plus the
  // 92 bytes of the block.
  EXPECT_EQ(Le32At(x, 20), 0u);
  EXPECT_EQ(Le32At(x, 28), 1000u);
  EXPECT_EQ(Le32At(x, 36), 12u);
  EXPECT_EQ(Le32At(x, 44), 988u);
  EXPECT_EQ(Le32At(x, 60), 5000u + 92);
}

TEST_F(EiiiBankGenerationTest, RateTuningWords) {
  for (auto [rate, word] : {std::pair{44100, 0x0001}, {22050, 0xFD02}, {7000, 0xF80A}, {3000, 0xF80A},
                            {50000, 0x008C}, {60000, 0x008C}, {8000, 0x10000 - 1889}}) {
    // The word is signed and stored low byte first: 0xFD02 is -766. An octave down from 44100 it
    // falls by 767, close to 64 steps a semitone. Rates are held within limits, so 3000 gives the
    // word of 7000 and 60000 that of 50000.
    std::array<std::uint8_t, 2> out{};
    ASSERT_TRUE(ComputeEiiiRateTuning(ctx, rate, out).ok());
    EXPECT_EQ(out[0] | (out[1] << 8), word) << rate;
  }
}

TEST_F(EiiiBankGenerationTest, ShortWavPaddedLongWavCutAndChannelMismatch) {
  AddSample(1, 1, 1000, 44100);
  AddSample(2, 1, 1000, 44100);
  Finish(3);
  // Sample 1 gets 10 frames, sample 2 a file twice as long as its channel.
  std::vector<std::int16_t> shortPcm(10, 77), longPcm(2000, 55);
  PutPcm("S1.WAV", 1, 44100, shortPcm);
  PutPcm("S2.WAV", 1, 44100, longPcm);
  // The WAV records are read again so that they describe the new files, while the bank keeps room
  // for 1000 frames in each sample.
  wavs = {Read("S1.WAV"), Read("S2.WAV")};
  ASSERT_TRUE(GenerateEiiiBank(ctx, bank, Target(), wavs).ok());
  const Bytes file = File();
  // Skips the 92-byte parameter block and the 4 bytes of leading guard points to reach frame 0.
  const std::size_t first = 76 + static_cast<std::size_t>(layout.sampleAreaStart) + 92 + 4;
  EXPECT_EQ(SampleAt(file, first / 2 + 9), 77);
  EXPECT_EQ(SampleAt(file, first / 2 + 10), 0) << "padded";
  const std::size_t second = 76 + static_cast<std::size_t>(layout.sampleAreaStart + layout.samples[1].offset) + 92 + 4;
  EXPECT_EQ(SampleAt(file, second / 2 + 999), 55);
  EXPECT_EQ(SampleAt(file, second / 2 + 1000), 0) << "cut at the channel's end";

  // The bank now claims two channels for a WAV file with one, which the text reports as 2/1, the
  // sample's count first.
  bank.samples[0].channelPresent = {1, 1};
  bank.samples[0].start[1] = bank.samples[0].end[0] + 2;
  bank.samples[0].end[1] = bank.samples[0].start[1] + 10;
  const ResultRecord r = GenerateEiiiBank(ctx, bank, Target(), wavs);
  EXPECT_EQ(r.code, 773);
  EXPECT_NE(r.text.find("Reasoncode is 2/1"), std::string::npos) << r.text;
}

// A sample's WAV file is named by the WAV type and its location's words in
// every message about it, with the generation's own codes.
TEST_F(EiiiBankGenerationTest, MessagesAboutASamplesWavFileNameIt) {
  using plat::testing::FaultCall;
  AddSample(1, 1, 1000, 44100);
  Finish(3);
  const std::string wav = Path("S1.WAV");
  struct Row {
    FaultCall call;
    std::int32_t code;
    const char* text;
  };
  const std::vector<Row> rows = {
      {FaultCall::SetFilePointer, 775, "Problem reading file "},
      {FaultCall::ReadFile, 776, "Problem reading file "},
      {FaultCall::CloseHandle, 2030, "Problem closing file "},
  };
  for (const Row& row : rows) {
    // The first matching call on this WAV file fails with system error 5, the number expected at
    // the end of the text. Faults are reset before the checks so that none reaches the next row.
    plat::testing::FailNthCall(row.call, wav, 1, 5);
    const ResultRecord r = GenerateEiiiBank(ctx, bank, Target(), wavs);
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, row.code) << r.text;
    EXPECT_EQ(r.text, std::string(row.text) + wav + ". Errorcode is 5.") << row.code;
  }
  const std::string audio = drive_->ReadHostFile("QORV/Wav/S1.WAV");
  // The record stays in `wavs` while its file goes, so the lookup succeeds and opening fails with
  // 2, file not found on Windows. The path changed below fails earlier, because no record carries
  // it, and gives 772.
  plat::testing::RemoveHostTree(drive_->Host("QORV/Wav/S1.WAV"));
  const ResultRecord unopened = GenerateEiiiBank(ctx, bank, Target(), wavs);
  EXPECT_EQ(unopened.code, 774);
  EXPECT_EQ(unopened.text, "Problem opening file " + wav + ". Errorcode is 2.");
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Wav/S1.WAV", audio));
  bank.samples[0].wavPath = Path("GONE.WAV");
  const ResultRecord gone = GenerateEiiiBank(ctx, bank, Target(), wavs);
  EXPECT_EQ(gone.code, 772);
  EXPECT_EQ(gone.text, "Inconsistency error. WAV file " + Path("GONE.WAV") + " not found during sample generation.");
}

TEST_F(EiiiBankGenerationTest, AFailedWriteLeavesTheOldFileAsItWas) {
  AddSample(1, 1, 1000, 44100);
  bank.presets.push_back(MakePreset(3, 0, "PIANO", 1, 1, ctx));
  Finish(3);
  Touch("Images/OUT.E3B", "old bank");
  // Error 112 is Windows' disk full.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", 1, 112);
  EXPECT_FALSE(GenerateEiiiBank(ctx, bank, Target(), wavs).ok());
  plat::testing::ResetFaults();
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/OUT.E3B"), "old bank");
  EXPECT_EQ(Names("Images"), std::vector<std::string>{"OUT.E3B"}) << "no temporary file stays";
  // A fault in the records stops the bank before anything is written.
  bank.layout->samples.erase(bank.layout->samples.begin());
  // Sample 1 has lost its place in the layout, so the bank is refused with 771.
  EXPECT_EQ(GenerateEiiiBank(ctx, bank, Target(), wavs).code, 771);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/OUT.E3B"), "old bank");
}

TEST_F(EiiiBankGenerationTest, AFailureAnywhereLeavesTheOldFileByteIdentical) {
  using plat::testing::FaultCall;
  AddSample(1, 1, 1000, 44100);
  AddSample(2, 2, 300, 22050);
  bank.presets.push_back(MakePreset(4, 0, "PIANO", 1, 2, ctx));
  Finish(4);
  std::string old(5000, '\0');
  // A varied pattern makes even a partial overwrite visible, which a file of zeros might not.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + 3);
  // The new contents go to a temporary file beside the old one.
  const std::string images = Win("Images\\*.tmp");
  struct Row {
    const char* what;
    // Some rows arm a fault in a file call and leave the bank alone; the others spoil the trial
    // bank and arm none.
    std::function<void(EiiiBank&)> arrange;
  };
  const std::vector<Row> rows = {
      {"the write", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::WriteFile, images, 1, 112); }},
      {"a short write", [&](EiiiBank&) { plat::testing::ShortenNthWrite(images, 1, 1000); }},
      {"a later write", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::WriteFile, images, 2, 112); }},
      {"a later short write", [&](EiiiBank&) { plat::testing::ShortenNthWrite(images, 2, 1000); }},
      {"the flush", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::FlushFileBuffers, images, 1, 29); }},
      {"the close", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::CloseHandle, images, 1, 6); }},
      {"the rename", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::MoveFileExA, images, 1, 5); }},
      {"a sample's audio", [&](EiiiBank&) { plat::testing::FailNthCall(FaultCall::ReadFile, Path("S2.WAV"), 2, 23); }},
      {"the preset area", [](EiiiBank& b) { b.layout->presets.erase(b.layout->presets.begin()); }},
      {"a voice block", [](EiiiBank& b) { b.presets[0].voices[1].vcfCutoff = 3; }},
      {"the sample area", [](EiiiBank& b) { b.layout->samples.erase(b.layout->samples.begin() + 1); }},
  };
  for (const Row& row : rows) {
    Touch("Images/OUT.E3B", old);
    // Each row works on a copy, so damage done by one does not reach the next or the final run
    // without faults.
    EiiiBank trial = bank;
    row.arrange(trial);
    const ResultRecord r = GenerateEiiiBank(ctx, trial, Target(), wavs);
    EXPECT_FALSE(r.ok()) << row.what;
    // Proves that an armed fault was really met; otherwise the generation could have failed for
    // another reason. It must be asked before ResetFaults clears the list.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << row.what << ": the fault fired";
    plat::testing::ResetFaults();
    EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/OUT.E3B") == old) << row.what << ": the old file changed";
    EXPECT_EQ(Names("Images"), std::vector<std::string>{"OUT.E3B"}) << row.what << ": no temporary file stays";
  }
  // Without a fault the same bank replaces the old file.
  Touch("Images/OUT.E3B", old);
  // Shows that the bank itself is good, so the failures above came from what each row arranged.
  ASSERT_TRUE(GenerateEiiiBank(ctx, bank, Target(), wavs).ok());
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/OUT.E3B") != old);
}

// A bank file written sample by sample as each is made holds the bytes of
// the bank built whole in memory, with its samples in the order of their
// numbers or in any other.
TEST_F(EiiiBankGenerationTest, ABankWrittenSampleBySampleIsTheBankBuiltInMemory) {
  AddSample(1, 1, 1000, 44100);
  AddSample(2, 2, 1500, 22050);
  AddSample(3, 1, 900, 31250);
  bank.presets.push_back(MakePreset(4, 0, "PIANO", 1, 2, ctx));
  bank.presets.push_back(MakePreset(4, 5, "STRINGS", 2, 3, ctx));
  Finish(4);
  const auto inMemory = [&](const EiiiBank& b) {
    // The image starts with the header and presets only; GenerateEiiiSamples takes it by pointer
    // and enlarges it for the sample area.
    std::vector<std::uint8_t> image(76 + static_cast<std::size_t>(b.layout->sampleAreaStart), 0);
    EXPECT_TRUE(AssembleEiiiBankImage(ctx, b, image).ok());
    EXPECT_TRUE(GenerateEiiiSamples(ctx, b, wavs, &image).ok());
    return Bytes(image.begin(), image.end());
  };
  ASSERT_TRUE(GenerateEiiiBank(ctx, bank, Target(), wavs).ok());
  EXPECT_EQ(File(), inMemory(bank));
  // The first sample placed behind the others.
  EiiiBank moved = bank;
  std::int32_t end = 0;
  for (const EiiiSampleOffset& o : moved.layout->samples) end = std::max(end, o.offset);
  // The closing entry makes `end` the total, 2100 + 6108 + 1900 = 10108, so sample 1 moves to
  // 14204 and leaves a gap at the front. The data end is raised by a megabyte to cover its new
  // place.
  moved.layout->samples[0].offset = end + 4096;
  moved.header->sampleDataEnd += 1 << 20;
  ASSERT_TRUE(GenerateEiiiBank(ctx, moved, Target(), wavs).ok());
  EXPECT_EQ(File(), inMemory(moved));
}

// Samples of megabytes, and megabytes of zeros after them, written as they
// are made: the same bytes as the bank built whole in memory.
TEST_F(EiiiBankGenerationTest, ABankOfMegabytesWrittenSampleBySampleIsTheBankBuiltInMemory) {
  AddSample(1, 1, 300000, 44100);
  AddSample(2, 2, 250000, 22050);
  AddSample(3, 1, 700000, 31250);
  AddSample(4, 1, 1000, 44100);
  bank.presets.push_back(MakePreset(4, 0, "PIANO", 1, 4, ctx));
  Finish(4);
  bank.header->sampleDataEnd += 3 << 20;
  ASSERT_TRUE(GenerateEiiiBank(ctx, bank, Target(), wavs).ok());
  std::vector<std::uint8_t> image(76 + static_cast<std::size_t>(bank.layout->sampleAreaStart), 0);
  ASSERT_TRUE(AssembleEiiiBankImage(ctx, bank, image).ok());
  ASSERT_TRUE(GenerateEiiiSamples(ctx, bank, wavs, &image).ok());
  // The samples come to about 3.0 million bytes, so passing 5 MB shows that the 3 MB of zeros
  // behind them are in the image.
  ASSERT_GT(image.size(), std::size_t{5} << 20);
  EXPECT_TRUE(File() == Bytes(image.begin(), image.end()));
}

TEST_F(EiiiBankGenerationTest, AFailedBankStopsTheListAndLeavesTheFilesAfterItAlone) {
  AddSample(1, 1, 500, 44100);
  bank.presets.push_back(MakePreset(3, 0, "PIANO", 1, 1, ctx));
  Finish(3);
  EiiiBankList list;
  for (const char* name : {"A.E3B", "B.E3B", "C.E3B"}) {
    // Each bank is a copy with its own target, so renaming one leaves the others as they are.
    EiiiBank b = bank;
    b.header->locations.front().name = name;
    b.header->locations.front().fullPath = Win(std::string("Images\\") + name);
    Touch(std::string("Images/") + name, std::string("old ") + name);
    list.push_back(b);
  }
  // The fault is tied to the name of the second bank's target, so the first bank's rename goes
  // through and the second fails at its last step.
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, Win("Images\\B.E3B"), 1, 5);
  EXPECT_FALSE(GenerateEiiiBanks(ctx, list, wavs, {.progressShare = 100}).ok());
  plat::testing::ResetFaults();
  EXPECT_NE(drive_->ReadHostFile("QORV/Images/A.E3B"), "old A.E3B") << "the first bank is written";
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/B.E3B"), "old B.E3B");
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/C.E3B"), "old C.E3B") << "no bank after the failure";
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"A.E3B", "B.E3B", "C.E3B"}));
}

TEST_F(EiiiBankGenerationTest, PresetAreaBytes) {
  EiiiPreset p = MakePreset(3, 0, "PIANO", 1, 1, ctx);
  bank.presets.push_back(p);
  Finish(3);
  std::vector<std::uint8_t> area(static_cast<std::size_t>(layout.sampleAreaStart - layout.presetAreaStart));
  ASSERT_TRUE(BuildEiiiPresetArea(ctx, bank, area).ok());
  // Voicegroup 0 on keys 10..40 with crossfade: D 30, W 31.
  EXPECT_EQ(area[142] >> 4, 31 & 0x0F);
  EXPECT_EQ(area[143] & 7, 31 / 16);
  EXPECT_EQ(area[143] >> 3, 30);
  EXPECT_EQ(area[146], 0) << "no crossfade: window 0";
  EXPECT_EQ(area[147], 0);
  // The tempo 12050 is stored as whole and hundredths, 120 and 50.
  EXPECT_EQ(area[36], 120);
  EXPECT_EQ(area[37], 50);
  EXPECT_EQ(area[50], 0xC1);
  EXPECT_EQ(area[25], 7) << "footswitch 2";
  EXPECT_EQ(area[26], 2) << "footswitch 10";
  EXPECT_EQ(area[42] & 0x0F, 9) << "resolution 10";
  // The preset lists a target for each source, the block a source for each target. Source 1 has
  // target 1 and lands in byte 16. Targets 7 and 8 change places: source 2 with target 8 goes to
  // position 6, source 3 with target 7 to position 7.
  EXPECT_EQ(area[16], 1) << "pitch from the first source";
  EXPECT_EQ(area[22], 2) << "position 6 is panning";
  EXPECT_EQ(area[23], 3) << "position 7 is the attack rate";

  // With all keys on group 0, group 1 is left without any; it must be encoded without failing.
  bank.presets[0].keyMap.fill(0);
  ASSERT_TRUE(BuildEiiiPresetArea(ctx, bank, area).ok()) << "voicegroup 1 on no key";
  EXPECT_EQ(area[146], 0) << "no key: window 0";
  EXPECT_EQ(area[147], 0);
  bank.presets[0].voicegroups.pop_back();
  bank.presets[0].voicegroupCount = 1;
  ASSERT_TRUE(BuildEiiiPresetArea(ctx, bank, area).ok());
  EXPECT_EQ((area[142] >> 4) | ((area[143] & 7) << 4), 49) << "keys 0..87 centred";

  EiiiVoice v = p.voices[0];
  // 773 is 3 * 256 + 5, so it needs more than one byte: the 5 goes to byte 1 and the 3 to the top
  // two bits of byte 45, or of byte 2 for code 9.
  v.sampleNumber = 773;
  std::array<std::uint8_t, 48> block{};
  ASSERT_TRUE(EncodeEiiiVoiceBlock(ctx, 3, v, block).ok());
  EXPECT_EQ(block[1], 5);
  EXPECT_EQ(block[45] >> 6, 3);
  ASSERT_TRUE(EncodeEiiiVoiceBlock(ctx, 9, v, block).ok());
  EXPECT_EQ(block[2] >> 6, 3);
  // A level outside the range of the block is refused with 756, not cut down to fit.
  v.vcaLevel = 1000;
  EXPECT_EQ(EncodeEiiiVoiceBlock(ctx, 3, v, block).code, 756);
}

} // namespace
} // namespace qorv
