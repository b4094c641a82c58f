// Where a sample's sound lies inside its words: the guard words at its edges
// that playing, extraction and transfers leave out, how far its points lie
// inside a data range, which disks of a multi-disk Emax II set hold it, and
// small sample-list utilities.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Lead and tail words of a sample. With a header and no data the sampler
// code is the header's and the sample's last bytes are read from the bank's
// medium; with data (the sample memory from its first word) the sampler type
// names the family and the bytes are taken from the data.
ResultRecord ComputeSampleOffsets(CallContext& ctx, const BankHeader* header, int dataGiven,
                                  std::span<const std::uint8_t> data, int bitsPerWord, SamplerType samplerType,
                                  BankSample sample, int* lead, int* tail);
ResultRecord LocateSampleData(CallContext& ctx, BankHeader header, BankSample sample, int* lead, int* tail);
// The words at the end of a sample of an Emax-I, Emax II, Emulator II,
// Emulator I or SP-12 bank that its readers take for its tail, and do not
// play, where they are zeros (a writer's words before them are heard).
std::int64_t GuardTailWords(CallContext& ctx, SamplerType samplerType, const BankSample& sample);
ResultRecord ComputeSampleOffsetsFromData(CallContext& ctx, SamplerType samplerType, BankSample sample,
                                          std::span<const std::uint8_t> data, int bitsPerWord, int* lead, int* tail);

struct SampleEdgeShifts {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t loopStart = 0;
  std::uint32_t loopEnd = 0;
  std::uint32_t loop2Start = 0;
  std::uint32_t loop2End = 0;
};

// How far the sample's points lie inside the guard words of the data range
// firstWord..lastWord. Mode 1 takes lead and tail as given, other modes
// locate them.
ResultRecord GetSampleEdgeShifts(CallContext& ctx, int mode, SamplerType samplerType, const BankHeader* header, int lead,
                                 int tail, BankSample sample, std::uint32_t firstWord, std::uint32_t lastWord,
                                 SampleEdgeShifts* out);

// A sample record from entry `index` of a link transfer's table of 19-word
// entries; the entry is checked as a bank's sample entries are.
ResultRecord FillSampleFromLinkEntry(CallContext& ctx, std::span<const std::int32_t> table, int index,
                                     int sampleNumber, int secondNumber, int transferMode, BankSample* out, int flag);

std::int32_t GetValidSampleLength(const BankSample& sample);
std::int64_t SumValidSampleLengths(CallContext& ctx, const std::vector<BankSample>& samples);
ResultRecord SampleHasOptionFlag(CallContext& ctx, const BankSample& sample, int* flag);
ResultRecord AnySampleHasOptionFlag(CallContext& ctx, const std::vector<BankSample>& samples, int* flag);

// The disks of a multi-disk Emax II set that hold the sample's words.
ResultRecord GetSampleDiskRange(CallContext& ctx, BankHeader header, BankSample sample, int* firstDisk,
                                int* lastDisk);
// The disks that hold any valid sample, in ascending order (written in mode 1).
ResultRecord ListSampleDataDisks(CallContext& ctx, int mode, BankHeader header, const std::vector<BankSample>& samples,
                                 std::vector<int>* disks, int* count);

// A loop of a sample's words placed on the frames of its sound (the words
// written, without the lead and tail): `offset` takes a word's place to the
// sound's frame (minus the lead words for a whole sample) and the sound has
// `frames` frames. The loop stays on the sound it loops: a start before the
// sound's first frame becomes 0 and an end past its last becomes `frames`.
struct SoundLoop {
  std::int64_t start = 0;
  std::int64_t end = 0; // the frame after the loop's last
};
SoundLoop PlaceLoopOnSound(std::int64_t loopStart, std::int64_t loopLength, std::int64_t offset,
                           std::int64_t frames);


} // namespace qorv
