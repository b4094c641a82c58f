/*
 * Ties each valid SoundFont sample of a translated bank to a byte position in one of the bank's
 * WAV files, then writes the bank by reading the points from those files. FindSf2SampleSounds goes
 * from the SoundFont sample to its internal sample, by that one's path to a WAV record, and checks
 * the range before it fills the entry. WriteSf2BankFile runs it first, tests the results and hands
 * the writer a callback that reads the bytes. Entries share their index with sf2.samples and point
 * into bankWavs, so neither list may change while they are in use.
 */
#include "internal/sf2/sf2_sample_sounds.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "base/format.h"
#include "base/progress_sink.h"
#include "base/result_codes.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "internal/item_lookup.h"
#include "samplers/sf2/sf2_writer.h"
#include "wav/wav_frames.h"
#include "wav/wav_output.h"

namespace qorv {

namespace {

// A path as compared without regard to case (letters of the C locale).
std::string LowerCaseKey(const std::string& text) {
  std::string key = text;
  // The cast to unsigned char is needed: std::tolower is undefined for a negative char, such as a
  // non-ASCII byte of a path where char is signed.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

ResultRecord InvalidRange(const std::string& noun, const std::string& name, std::int32_t first, std::int32_t last) {
  return MakeResult(kWavRangeInvalid, Format(kWavRangeInvalidText, noun.c_str(), name.c_str(), first, last));
}

ResultRecord SmallerThanRange(const std::string& noun, const std::string& name) {
  return MakeResult(kWavSmallerThanRange, Format(kWavSmallerThanRangeText, noun.c_str(), name.c_str()));
}

// Frames first..last of the file's channel, as its copy (or that of its
// channel's file) would take them.
ResultRecord CheckSoundRange(CallContext& ctx, const WavFileRecord& source, std::int32_t first, std::int32_t last) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  const std::string name = GetWavNameText(ctx, source);
  if (source.channels == 1) {
    if (first < 0 || last < first) return InvalidRange(noun, name, first, last);
    const std::uint64_t frameSize = GetWavFrameSize(source);
    const std::uint64_t areaEnd = source.dataStart + (static_cast<std::uint64_t>(last) + 1) * frameSize;
    // dataEnd is the last byte of the data, not one past it. With dataStart 44, two-byte frames
    // and last 99, areaEnd is 244, which fits when dataEnd is 243 or more.
    if (frameSize == 0 || areaEnd > static_cast<std::uint64_t>(source.dataEnd) + 1)
      return SmallerThanRange(noun, name);
    return r;
  }
  // The depth is tested here for two-channel files alone; a mono file of another depth passes, and
  // WriteSf2BankFile hands its depth to CheckSf2SampleSound.
  if (source.channels != 2 || source.bitsPerSample != 16)
    return MakeResult(729, 'F',
                      Format("%s %s %s", noun.c_str(), name.c_str(),
                             "can not be converted to left/right channels. It's not a stereo 16 bit sound file."));
  // A channel from its start is the channel's whole file; any other range
  // lies inside it.
  if (first == 0) return r;
  if (first < 0 || last < first) return InvalidRange(noun, name, first, last);
  if (static_cast<std::uint64_t>(last) + 1 > GetWavFrameCount(source)) return SmallerThanRange(noun, name);
  return r;
}

} // namespace

ResultRecord FindSf2SampleSounds(CallContext& ctx, const InternalBank& bank, const Sf2Bank& sf2,
                                 const WavRecordList& bankWavs, std::vector<Sf2SampleSound>& sounds,
                                 const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int level = progress.progressLevel, step = progress.progressStep;
  // Samples skipped below keep a null file, which WriteSf2BankFile tests for.
  sounds.assign(sf2.samples.size(), Sf2SampleSound{});
  int valid = 0;
  for (const Sf2Sample& s : sf2.samples)
    if (s.status == kSf2Valid) ++valid;
  if (progressFlag != 0) BeginProgressStep(ctx, level, step + 1, valid, progressShare);
  // The bank's files by their path without regard to case (the first of a path).
  std::unordered_map<std::string, const WavFileRecord*> wavByPath;
  for (const WavFileRecord& w : bankWavs) wavByPath.emplace(LowerCaseKey(w.path), &w);
  ResultRecord r = InitResultRecord();
  int done = 0;
  for (std::size_t i = 0; i < sf2.samples.size(); ++i) {
    const Sf2Sample& s = sf2.samples[i];
    if (s.status != kSf2Valid) continue;
    const InternalSample* sample = FindSample(ctx, bank, s.sourceRefs[0]);
    if (sample == nullptr)
      return MakeResult(946, 'F',
                        Format("Inconsistency error. Emu sample %d not found in Emu sample list.", s.sourceRefs[0]));
    const auto known = wavByPath.find(LowerCaseKey(sample->wavPath));
    if (known == wavByPath.end())
      return MakeResult(kSf2WavNotInList, Format(kSf2WavNotInListText, sample->wavPath.c_str()));
    const WavFileRecord& source = *known->second;
    // The end is inclusive: start 100 and length 50 check frames 100 to 149. A length of 0 puts
    // the end before the start and is refused, unless a two-channel file is taken from frame 0.
    if (!(r = CheckSoundRange(ctx, source, sample->start, sample->start + sample->length - 1)).ok()) return r;
    sounds[i].file = &source;
    sounds[i].channel = source.channels == 1 || s.sourceRefs[2] != 2 ? 1 : 2;
    // A record of one point of a mono sample starts at that point.
    const std::int32_t point = source.channels == 1 ? std::clamp(s.pointOf, 0, std::max(0, sample->length - 1)) : 0;
    // The position counts two bytes per point of one channel, even in a stereo file. In a mono
    // sample, start 100 and point 5 give byte 210, and a length of 50 leaves 45 frames.
    sounds[i].firstByte = 2 * (static_cast<std::uint64_t>(sample->start) + static_cast<std::uint64_t>(point));
    // A channel from its start is the channel's whole file.
    sounds[i].frames = source.channels != 1 && sample->start == 0 ? GetWavFrameCount(source)
                                                                  : static_cast<std::uint64_t>(sample->length - point);
    ++done;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, level, step + 1, done);
  }
  return r;
}

ResultRecord WriteSf2BankFile(CallContext& ctx, const InternalBank& bank, const Sf2Bank& sf2,
                              const WavRecordList& bankWavs, const ProgressPart& progress) {
  std::vector<Sf2SampleSound> sounds;
  if (sf2.outcomes[kSf2OutBank] == kSf2Valid) {
    ResultRecord r = FindSf2SampleSounds(ctx, bank, sf2, bankWavs, sounds);
    if (!r.ok()) return r;
    std::string wavName = "WAV";
    std::string name;
    int ok = 0;
    GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &name, &ok);
    if (ok == 1) wavName = name;
    for (std::size_t i = 0; i < sf2.samples.size(); ++i) {
      const Sf2Sample& s = sf2.samples[i];
      // FindSf2SampleSounds fills valid samples alone, so one marked kSf2SampleEmpty arrives here
      // with a null file and ends the call with kSf2WavFileNotFound.
      if (s.status != kSf2Valid && s.status != kSf2SampleEmpty) continue;
      const Sf2SampleSound& sound = sounds[i];
      if (sound.file == nullptr)
        return MakeResult(kSf2WavFileNotFound, Format(kSf2WavFileNotFoundText, wavName.c_str(), s.number));
      if (!(r = CheckSf2SampleSound(ctx, s, sound.frames, sound.file->bitsPerSample, sound.file->path)).ok()) return r;
    }
  }
  auto sound = [&](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> out) {
    // The index comes from the address of s, so the writer must pass an element of sf2.samples
    // itself; a copy would give a meaningless index.
    const Sf2SampleSound& from = sounds[static_cast<std::size_t>(&s - sf2.samples.data())];
    const std::uint64_t at = from.firstByte + first;
    // Both ends are byte positions and the last is inclusive: 100 bytes from byte 210 are read as
    // 210 to 309.
    return ReadWavFrames(ctx, nullptr, nullptr, *from.file, from.channel, static_cast<std::int32_t>(at),
                         static_cast<std::int32_t>(at + out.size() - 1), -1, out);
  };
  return WriteSf2FileFromSound(ctx, sf2, sound, progress);
}

} // namespace qorv
