/*
 * Checks how loops are chosen from a WAV record, turned into sample settings, taken over from a
 * bank sample and fitted to a send slot, and how two mono files become one. The loop tests work on
 * records built in memory, while the mix test puts files in place, mixes them and reads the result
 * back. Several steps hand the same output object to call after call, so they also show what a
 * call replaces and what it leaves alone. The loop priority lives in Prefs(), which outlasts a
 * single call, so a step that depends on it sets it first.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "wav/wav_loops.h"

#include <gtest/gtest.h>

#include "bank/sample_limits.h"
#include "catalogue/memory_options.h"
#include "settings/preferences.h"
#include "wav/wav_mix_pair.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Describes a 16-bit mono file without creating one. The data starts at byte 44 and dataEnd is the
// last data byte itself, hence the - 1: 500 frames take 1000 bytes and end at 1043.
WavFileRecord Mono(std::uint32_t frames, std::int32_t rate) {
  WavFileRecord r;
  r.id = 4;
  r.name = "PIANO-C3.WAV";
  r.path = "P:\\QORV\\Wav\\PIANO-C3.WAV";
  r.channels = 1;
  r.bitsPerSample = 16;
  r.sampleRate = rate;
  r.dataStart = 44;
  r.dataEnd = 44 + 2 * frames - 1;
  r.status = kWavValid;
  return r;
}

// kindCount is how many loops of that kind the file had, which may exceed the number kept in the
// record.
WavLoop Used(std::uint32_t start, std::uint32_t end, std::int32_t kindCount = 1) {
  WavLoop l;
  l.used = 1;
  l.start = start;
  l.end = end;
  l.kindCount = kindCount;
  return l;
}

TEST(WavLoops, SelectionFollowsThePriority) {
  CallContext ctx{.services = &ProgramServices()};
  WavFileRecord r = Mono(500, 22050);
  // Start values that differ from the expected results, so an output left unwritten fails the
  // checks below.
  std::uint32_t s = 1, e = 1;
  int kind = -1, found = -1;
  // With no loop in the record the call still succeeds: found is 0 and the range is the whole
  // file, 0 to 500.
  ASSERT_TRUE(SelectWavLoop(ctx, r, &s, &e, &kind, &found).ok());
  EXPECT_EQ(found, 0);
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, 500u);
  r.loops[kLoopForward][0] = Used(10, 20);
  r.loops[kLoopAlternating][0] = Used(30, 40);
  r.loopsKept = 2;
  // No backward loop exists, so the choice falls through to the next kind in the order, the
  // forward loop at 10.
  Prefs().LoopTypePriority = 4; // backward, forward, alternating
  ASSERT_TRUE(SelectWavLoop(ctx, r, &s, &e, &kind, &found).ok());
  EXPECT_EQ(kind, kLoopForward);
  EXPECT_EQ(s, 10u);
  Prefs().LoopTypePriority = 3; // alternating first
  ASSERT_TRUE(SelectWavLoop(ctx, r, &s, &e, &kind, &found).ok());
  EXPECT_EQ(kind, kLoopAlternating);

  // One loop of each of two kinds sets severalKinds but not kindWithSeveral.
  const WavLoopFlags flags = GetWavLoopFlags(ctx, r);
  EXPECT_EQ(flags.hasLoops, 1);
  EXPECT_EQ(flags.kindWithSeveral, 0);
  EXPECT_EQ(flags.severalKinds, 1);
  r.loops[kLoopForward][0].kindCount = 3; // three in the file, one kept
  EXPECT_EQ(GetWavLoopFlags(ctx, r).kindWithSeveral, 1);
  WavFileRecord unread = r;
  unread.status = kWavFound;
  // Filled with -1 so that the sum of 0 proves the call wrote the flags even though it counted no
  // record.
  WavLoopFlags any{.hasLoops = -1, .kindWithSeveral = -1, .severalKinds = -1};
  ASSERT_TRUE(GetWavListLoopFlags(ctx, {unread}, any).ok());
  EXPECT_EQ(any.hasLoops + any.severalKinds + any.kindWithSeveral, 0) << "only records of status 1 count";
  // The flags gather over the list: the first record has no loops, yet r alone brings all three to
  // 1.
  ASSERT_TRUE(GetWavListLoopFlags(ctx, {Mono(10, 8000), r}, any).ok());
  EXPECT_EQ(any.hasLoops + any.severalKinds + any.kindWithSeveral, 3);
}

TEST(WavLoops, SampleSettingsFromAFile) {
  CallContext ctx{.services = &ProgramServices()};
  SampleInfo info;
  info.number = 17;
  info.secondPath = "KEEP";
  // The loop is what remains after trimming both ends. At 44100 Hz that is 48 frames each, so 100
  // frames leave start 48 and length 100 - 48 - 48 = 4. The number and secondPath already in info
  // survive.
  ASSERT_TRUE(MakeSampleInfoFromWav(ctx, 0, 0, 0, 2, Mono(100, 44100), &info).ok());
  EXPECT_EQ(info.number, 17);
  EXPECT_EQ(info.sourceNumber, 4);
  EXPECT_EQ(info.name, "PIANO-C3");
  EXPECT_EQ(info.loopStart, 48);
  EXPECT_EQ(info.loopLength, 4);
  EXPECT_EQ(info.secondPath, "KEEP");
  EXPECT_EQ(info.status, kItemValid);
  // Half the rate halves the trims to 24, leaving 100 - 24 - 24 = 52. The third argument is now 1,
  // which puts the file's path into secondPath.
  ASSERT_TRUE(MakeSampleInfoFromWav(ctx, 0, 0, 1, 2, Mono(100, 22050), &info).ok());
  EXPECT_EQ(info.loopStart, 24);
  EXPECT_EQ(info.loopLength, 52);
  EXPECT_EQ(info.secondPath, "P:\\QORV\\Wav\\PIANO-C3.WAV");
  // Trims of 48 at both ends of 20 frames would give 20 - 96 = -76, so the length has to be
  // limited.
  ASSERT_TRUE(MakeSampleInfoFromWav(ctx, 0, 0, 0, 2, Mono(20, 44100), &info).ok());
  EXPECT_GE(info.loopLength, 0) << "a file shorter than both trims";
  WavFileRecord looped = Mono(100, 22050);
  looped.loops[kLoopBackward][0] = Used(10, 30);
  // Now the file's own loop is taken: 10 to 30 becomes start 10 and length 20, and its backward
  // kind sets forwardBackwardLoop.
  ASSERT_TRUE(MakeSampleInfoFromWav(ctx, 1, 1, 0, 0, looped, &info).ok());
  EXPECT_EQ(info.loopStart, 10);
  EXPECT_EQ(info.loopLength, 20);
  EXPECT_EQ(info.loopOn, 1);
  EXPECT_EQ(info.releaseLoopOn, 1);
  EXPECT_EQ(info.forwardBackwardLoop, 1);
}

TEST(WavLoops, BankSampleLoops) {
  CallContext ctx{.services = &ProgramServices()};
  BankSample s;
  s.start = 0;
  s.end = 1000;
  s.sustainLoop = 1;
  s.loopStart = 100;
  s.loopLength = 50;
  WavFileRecord r;
  int first = 0, second = 0;
  ASSERT_TRUE(
      SetWavLoopsFromBankSample(ctx, {.writeLoops = 1, .samplerType = kSamplerEmaxII, .lead = 2, .trail = 40}, s, &first, &second, r)
          .ok());
  // Loop points count from the first written frame, so the lead of 2 is subtracted: 100 - 2 = 98,
  // and the end is 98 + 50 = 148.
  EXPECT_EQ(r.loops[kLoopForward][0].start, 98u);
  EXPECT_EQ(r.loops[kLoopForward][0].end, 148u);
  EXPECT_EQ(r.loopsKept, 1);
  s.releaseLoop = 1;
  // Neither release loop is reported as written. The first, 120 to 180, overlaps the sustain loop
  // at 100 to 150; the other, 200 to 250, lies apart from it but has the same length of 50.
  for (const auto& [start, length] : std::vector<std::pair<int, int>>{{120, 60}, {200, 50}}) {
    s.loop2Start = start;
    s.loop2Length = length;
    ASSERT_TRUE(SetWavLoopsFromBankSample(ctx, {.writeLoops = 1, .samplerType = kSamplerEmaxII, .lead = 2, .trail = 40}, s, &first,
                                          &second, r)
                    .ok());
    EXPECT_EQ(second, 0) << start;
  }
  s.loop2Start = 900;
  s.loop2Length = 200; // past the written frames: ends with them
  s.forwardBackward = 1;
  ASSERT_TRUE(
      SetWavLoopsFromBankSample(ctx, {.writeLoops = 1, .samplerType = kSamplerEmulatorII, .lead = 2}, s, &first, &second, r).ok());
  EXPECT_EQ(second, 1);
  // 900 - 2 + 200 would be 1098, but only 1000 - 2 = 998 frames are written. The release loop
  // takes index 1, after the sustain loop of the same kind.
  EXPECT_EQ(r.loops[kLoopAlternating][1].end, 998u) << "Emulator II: alternating loops";
  EXPECT_EQ(r.loops[kLoopAlternating][0].kindCount, 2);
  ASSERT_TRUE(
      SetWavLoopsFromBankSample(ctx, {.writeLoops = 1, .samplerType = kSamplerEmaxII, .lead = 2}, s, &first, &second, r).ok());
  EXPECT_EQ(r.loops[kLoopForward][0].used, 1) << "an Emax sample with the same flag: forward";
  // 1 - 2 would be -1, which has no place in the file, so the start becomes 0.
  s.loopStart = 1;
  ASSERT_TRUE(
      SetWavLoopsFromBankSample(ctx, {.writeLoops = 1, .samplerType = kSamplerEmaxII, .lead = 2}, s, &first, &second, r).ok());
  EXPECT_EQ(r.loops[kLoopForward][0].start, 0u) << "a start before the first written frame";
  // writeLoops is left at its default here. The record still holds loops from the call before, so
  // a count of 0 shows they are cleared.
  ASSERT_TRUE(SetWavLoopsFromBankSample(ctx, {.samplerType = kSamplerEmaxII, .lead = 2}, s, &first, &second, r).ok());
  EXPECT_EQ(r.loopsKept, 0);
}

TEST(WavLoops, SendSlotLimits) {
  CallContext ctx{.services = &ProgramServices()};
  int lead = 0, trail = 0;
  ASSERT_TRUE(EvaluateSample(ctx, kSamplerEmulatorII, 0, &lead, &trail).ok());
  // The limits are worked out from the same functions the code offers, not written as numbers, so
  // the test follows the sampler's own minimums. The 100 in high is the frame count of the file
  // used below.
  const auto low = static_cast<std::uint32_t>(GetMinSamplePoints(ctx, kSamplerEmulatorII, 0) + lead);
  const auto high = static_cast<std::uint32_t>(100 - (GetMinSamplePoints(ctx, kSamplerEmulatorII, 1) + trail));
  const auto shortest = static_cast<std::uint32_t>(GetMinSamplePoints(ctx, kSamplerEmulatorII, 2));
  SampleSendRecord send;
  send.slots.resize(1);
  send.slots[0].loopPoints[0] = {0, 0};
  // One pair is too low and empty, the other runs far past the file, so each limit is exercised
  // once.
  send.slots[0].loopPoints[1] = {20, 5000};
  send.slots[0].loopOn = 1;
  int changed = 0;
  // Neither taking loops nor forced: the points are only limited.
  ASSERT_TRUE(FitWavLoopsToSendSlot(ctx, kSamplerEmulatorII, 0, Mono(100, 22050), 0, 0, 0, 0, &send, &changed).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(send.slots[0].loopOn, 1);
  EXPECT_EQ(send.slots[0].loopPoints[0].start, low);
  EXPECT_EQ(send.slots[0].loopPoints[0].end, low + shortest);
  EXPECT_EQ(send.slots[0].loopPoints[1].start, 20u);
  EXPECT_EQ(send.slots[0].loopPoints[1].end, high);

  // Taking the file's backward loop: an Emulator II slot alternates.
  WavFileRecord looped = Mono(100, 22050);
  // The third number from the end of the call turns on taking loops. With 10 as the offset, 30 to
  // 60 becomes 40 to 70, and both pairs of the slot receive it.
  looped.loops[kLoopBackward][0] = Used(30, 60);
  looped.loopsKept = 1;
  Prefs().LoopTypePriority = 4;
  Prefs().LoopTypeTarget = 1;
  ASSERT_TRUE(FitWavLoopsToSendSlot(ctx, kSamplerEmulatorII, 0, looped, 10, 0, 1, 0, &send, &changed).ok());
  for (const LoopPointPair& pair : send.slots[0].loopPoints) {
    EXPECT_EQ(pair.start, 40u);
    EXPECT_EQ(pair.end, 70u);
  }
  EXPECT_EQ(send.slots[0].loopOn, 1);
  EXPECT_EQ(send.slots[0].releaseLoop, 1);
  EXPECT_EQ(send.slots[0].alternatingLoop, 1);
  // The record has a single slot, so asking for index 3 is refused with an error code.
  EXPECT_EQ(FitWavLoopsToSendSlot(ctx, kSamplerEmaxII, 3, Mono(100, 22050), 0, 0, 0, 0, &send, &changed).code, 4925);
}

class WavMixPairTest : public WavTest {};

TEST_F(WavMixPairTest, MixesSampleBySample) {
  // The pairs test the rounding of an average: (32767 + 32767) / 2 needs more than 16 bits on the
  // way, (-32768 - 32767) / 2 = -32767.5 gives -32767, and (1 - 2) / 2 = -0.5 gives 0, both cut
  // toward zero.
  PutPcm("A.WAV", 1, 22050, {32767, -32768, 1, 0, 0, 0, 0}, {{0, 1, 3}});
  PutPcm("B.WAV", 1, 22050, {32767, -32767, -2, 0, 0, 0, 0}, {{0, 2, 5}});
  WavFileRecord target = Record("AB.WAV");
  ASSERT_TRUE(MixWavPairToMono(ctx, Read("A.WAV"), Read("B.WAV"), target).ok());
  const WavFileRecord back = Read("AB.WAV");
  const Bytes f = Get("AB.WAV");
  const Bytes data(f.begin() + back.dataStart, f.end());
  EXPECT_EQ(SampleAt(data, 0), 32767);
  EXPECT_EQ(SampleAt(data, 1), -32767);
  EXPECT_EQ(SampleAt(data, 2), 0);
  EXPECT_EQ(back.loops[kLoopForward][0].start, 1u) << "the first file's loops";

  // Same channel count and number of samples as A.WAV; the rate differs, and that is enough for a
  // refusal.
  PutPcm("C.WAV", 1, 44100, {1, 2, 3, 4, 5, 6, 7});
  ResultRecord r = MixWavPairToMono(ctx, Read("A.WAV"), Read("C.WAV"), target);
  EXPECT_EQ(r.code, 1293);
  EXPECT_EQ(r.text, "WAV files A.WAV and C.WAV are not compatible for conversion to stereo WAV.");
  // Here the rate matches but the first file is stereo, which is refused with the same code.
  PutPcm("S.WAV", 2, 22050, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(MixWavPairToMono(ctx, Read("S.WAV"), Read("A.WAV"), target).code, 1293);
}

} // namespace
} // namespace qorv
