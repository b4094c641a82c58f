/*
 * Works out how many guard words lie at each end of a sample, how far its ends and loops must
 * shift to respect them, and which disks hold its data. Two small tables steer this: an edge rule
 * chosen by sampler code and a placement row chosen by sampler type. ComputeSampleOffsets takes
 * the rule's tail, limits it by length and loops, then cuts it to the zero words really present,
 * read from the caller's buffer or the bank's image. LocateSampleData and
 * ComputeSampleOffsetsFromData are its two entrances, and GetSampleEdgeShifts uses the first when
 * the caller brings no counts. Nothing is remembered between calls, and null output pointers of
 * the public functions are skipped.
 */
#include "bank/sample_location.h"

#include <algorithm>
#include <iterator>

#include "bank/bank_values.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/neighbour_services.h"
#include "settings/preferences.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"

namespace qorv {

namespace {

// How the sample data of a bank lies over the disks of a bank in several.
enum class SampleDiskSpread {
  kNone,     // the type's banks do not lie on several disks
  kOneDisk,  // every sample lies on the first disk
  kByBytes,  // a sample lies on the disks its bytes fall on
};

// How a sampler type's sample records place their ends and their data;
// every other type answers as the empty row.
struct SamplePlacementRules {
  SamplerType samplerType = kSamplerNone;
  // The end counts from the sample's start.
  bool endFromStart = false;
  // The sample a voice holds starts, and loops, five words in at least.
  bool voiceSampleGuard = false;
  SampleDiskSpread diskSpread = SampleDiskSpread::kNone;
};

constexpr SamplePlacementRules kNoSamplePlacement{};
// Designated initialisers must follow the order of the fields in SamplePlacementRules. A type
// added here with a disk spread other than kNone is at once accepted by ListSampleDataDisks.
constexpr SamplePlacementRules kSamplePlacement[] = {
    {.samplerType = kSamplerEmaxI, .diskSpread = SampleDiskSpread::kOneDisk},
    {.samplerType = kSamplerEmaxII, .diskSpread = SampleDiskSpread::kByBytes},
    {.samplerType = kSamplerSp12, .endFromStart = true, .voiceSampleGuard = true},
};

// Both possible results are static constants, so the returned reference stays valid for good and
// callers need no check for a missing row.
const SamplePlacementRules& SamplePlacementOf(SamplerType samplerType) {
  const auto* found =
      std::find_if(std::begin(kSamplePlacement), std::end(kSamplePlacement),
                   [samplerType](const SamplePlacementRules& t) { return t.samplerType == samplerType; });
  return found != std::end(kSamplePlacement) ? *found : kNoSamplePlacement;
}

struct EdgeRule {
  // All three count words. Their sum is the shortest sample to which the full tail applies: with
  // {2, 40, 32} that is 74 words.
  int lead, tail, body;
};

EdgeRule EdgeRuleOfCode(CallContext& ctx, int code) {
  switch (code) {
    // Only this code depends on the context: any compressedMode other than 0 raises the tail from
    // 2 to 40, while the body stays 2.
    case 0: return {2, ctx.compressedMode == 0 ? 2 : 40, 2};
    case 5: return {2, 0, 2};
    case 6: return {0, 4, 2};
    case 8: return {5, 10, 2};
    default: return {2, 40, 32};
  }
}

// The words after a sample's sound that its tail may hold, where they are
// zeros: the rule's, 2 for a sample too short for them, never into a loop.
std::int64_t RuleTailWords(const EdgeRule& rule, const BankSample& sample, std::int64_t length) {
  std::int64_t t = rule.tail;
  const std::uint32_t loop1 = static_cast<std::uint32_t>(sample.loopStart + sample.loopLength);
  const std::uint32_t loop2 = static_cast<std::uint32_t>(sample.loop2Start + sample.loop2Length);
  // The larger end is picked unsigned, so a negative end in either loop wins, turns negative again
  // here and is dropped below as no loop. Loop positions count from the sample's start, which is
  // why they compare with length.
  std::int64_t loopEnd = static_cast<std::int32_t>(std::max(loop1, loop2));
  // With the {2, 40, 32} rule a sample of 60 words is under 74 and gets a tail of 2. The test
  // after the next one sums again with this smaller tail, so a short sample can still lose words
  // to a loop.
  if (length < rule.lead + t + rule.body) t = 2;
  if (loopEnd < 0 || loopEnd > length) loopEnd = 0;
  // For 1000 words with a loop ending at 990, 990 + 40 passes the end, so the tail becomes 10. A
  // loop that ends exactly at 1000 leaves 0.
  if (length >= rule.lead + t + rule.body && loopEnd + t > length) t = std::max<std::int64_t>(0, length - loopEnd);
  return t;
}

// The last `count` bytes before byte `endByte` of the sample memory.
ResultRecord ReadSampleTail(CallContext& ctx, const BankHeader* header, int dataGiven, std::span<const std::uint8_t> data,
                            std::int64_t endByte, std::int64_t count, std::vector<std::uint8_t>* out) {
  out->clear();
  if (dataGiven != 0) {
    ByteReader in(data);
    // A sample near the start of memory may have fewer than count bytes before it; the range is
    // then shortened instead of starting below zero.
    const std::int64_t first = std::max<std::int64_t>(0, endByte - count);
    const std::span<const std::uint8_t> part =
        in.Sub(static_cast<std::size_t>(first), static_cast<std::size_t>(std::max<std::int64_t>(0, endByte - first)));
    out->assign(part.begin(), part.end());
    return InitResultRecord();
  }
  // Having nothing to read is a success with an empty result. ComputeSampleOffsets then finds no
  // byte to test and keeps the tail it had.
  if (header == nullptr || header->locations.empty() || count <= 0) return InitResultRecord();
  const std::int64_t first = std::max<std::int64_t>(0, endByte - count);
  if (endByte - 1 > 0xFFFFFFFFll) return InitResultRecord();
  // The buffer must have its final size before the read, because the request refers to it directly
  // and both its first and last byte are inclusive.
  out->assign(static_cast<std::size_t>(endByte - first), 0);
  BankReadingContext reading = NewBankReadingContext(ctx);
  ResultRecord r = ReadBankDataByImageType(
      ctx, *header, header->locations.front(),
      {.first = static_cast<std::uint32_t>(first), .last = static_cast<std::uint32_t>(endByte - 1), .buffer = *out},
      &reading);
  // The context is released before the result is looked at, so a failed read frees it too.
  FreeBankReadingContext(ctx, &reading);
  if (!r.ok()) out->clear();
  return r;
}

} // namespace

// The sampler code comes from the header when one is given without data, and samplerType is then
// not consulted; otherwise samplerType decides and the header's code is ignored. The lead is the
// rule's constant, only the tail depends on the sample. On failure neither output is written.
ResultRecord ComputeSampleOffsets(CallContext& ctx, const BankHeader* header, int dataGiven,
                                  std::span<const std::uint8_t> data, int bitsPerWord, SamplerType samplerType,
                                  BankSample sample, int* lead, int* tail) {
  int code = 0;
  if (header != nullptr && dataGiven == 0) {
    code = header->samplerCode;
    // A header without locations gets image type -1, so a code outside the list must then pass on
    // the traits of that type.
    const ImageType imageType = header->locations.empty() ? ImageType{-1} : header->locations.front().imageType;
    if (!IsOneOf(code, {0, 1, 5, 6, 8}) && !ImageDiskTraitsOf(imageType).sampleOffsetsFromHeader)
      return MakeResult(656, 'F',
                        Format("Sample offsets can not be calculated for banktype %d and imagetype %d.", code, imageType.value()));
  } else {
    if (!IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorI, kSamplerSp12}))
      return MakeResult(kSampleOffsetsUnknownType, Format(kSampleOffsetsUnknownTypeText, samplerType.value()));
    code = TranslateSamplerCode(ctx, samplerType, 1);
  }
  std::int64_t start = sample.start;
  std::int64_t end = sample.end;
  // For code 8 the stored end is a length, so it is made absolute before any arithmetic on it.
  if (code == 8) end = start + sample.end;
  const EdgeRule rule = EdgeRuleOfCode(ctx, code);
  std::int64_t t = rule.tail;
  // Codes 5, 6 and 8 have fixed tails, so their sample data is not read at all.
  if (!IsOneOf(code, {5, 6, 8})) {
    const std::int64_t length = end - start;
    t = RuleTailWords(rule, sample, length);
    if (length >= rule.lead + t + rule.body) {
      // At least one byte per word, so the division further down cannot be by zero.
      const int bytesPerWord = std::max(1, bitsPerWord / 8);
      if (t != 0) {
        std::vector<std::uint8_t> bytes;
        ResultRecord r = ReadSampleTail(ctx, header, dataGiven, data, end * bytesPerWord, t * bytesPerWord, &bytes);
        if (!r.ok()) return r;
        std::int64_t count = 0;
        // Walks back from the sample's end to the last byte that is not zero and keeps only whole
        // zero words after it. With 2 bytes per word and that byte fifth from the end, (5 - 1) / 2
        // gives 2 words; fourth from the end gives 1. If all bytes are zero, the tail stays as it
        // was.
        for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
          ++count;
          if (*it != 0) {
            t = (count - 1) / bytesPerWord;
            break;
          }
        }
      }
    }
  }
  if (lead != nullptr) *lead = rule.lead;
  if (tail != nullptr) *tail = static_cast<int>(t);
  return InitResultRecord();
}

// The header's code is turned into a type only to learn the bits per word. Passing the header with
// dataGiven 0 makes the tail words come from the bank's first location.
ResultRecord LocateSampleData(CallContext& ctx, BankHeader header, BankSample sample, int* lead, int* tail) {
  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  return ComputeSampleOffsets(ctx, &header, 0, {}, info.BitsPerSample, samplerType, sample, lead, tail);
}

ResultRecord ComputeSampleOffsetsFromData(CallContext& ctx, SamplerType samplerType, BankSample sample,
                                          std::span<const std::uint8_t> data, int bitsPerWord, int* lead, int* tail) {
  return ComputeSampleOffsets(ctx, nullptr, 1, data, bitsPerWord, samplerType, sample, lead, tail);
}

// Each shift is the number of words by which an edge is too close to firstWord or lastWord for its
// guard, and 0 when there is room. Mode 1 uses the given lead and tail; other modes need a header
// and replace them. The counts then follow the header's code but the placement row follows
// samplerType, so the two must agree.
ResultRecord GetSampleEdgeShifts(CallContext& ctx, int mode, SamplerType samplerType, const BankHeader* header, int lead,
                                 int tail, BankSample sample, std::uint32_t firstWord, std::uint32_t lastWord,
                                 SampleEdgeShifts* out) {
  if (mode != 1) {
    if (header == nullptr) return MakeResult(kSampleOffsetsUnknownType, Format(kSampleOffsetsUnknownTypeText, samplerType.value()));
    ResultRecord r = LocateSampleData(ctx, *header, sample, &lead, &tail);
    if (!r.ok()) return r;
  }
  const SamplePlacementRules& ends = SamplePlacementOf(samplerType);
  const bool guardedVoice = ends.voiceSampleGuard && sample.voiceSample == 1;
  const std::uint32_t s = static_cast<std::uint32_t>(sample.start);
  const std::uint32_t e =
      ends.endFromStart ? s + static_cast<std::uint32_t>(sample.end) : static_cast<std::uint32_t>(sample.end);
  const std::uint32_t ulead = static_cast<std::uint32_t>(lead), utail = static_cast<std::uint32_t>(tail);
  // With an edge of 5, a distance of 3 gives 2 and a distance of 5 or more gives 0. Distances are
  // unsigned, so a point just outside the range wraps to a huge distance and gives 0 as well.
  auto inside = [](std::uint32_t distance, std::uint32_t edge) { return distance < edge ? edge - distance : 0u; };
  SampleEdgeShifts x;
  x.start = guardedVoice ? 5 : inside(s - firstWord, ulead);
  x.end = inside(lastWord - e, utail);
  const std::uint32_t ls = static_cast<std::uint32_t>(sample.loopStart);
  x.loopStart = inside(ls, ulead);
  if (guardedVoice) {
    // Loop starts count from firstWord, so the sample's own offset is taken off to measure from
    // its start. With lead 5, a sample 4 words in and a loop at 6, the shift so far is 0 and v is
    // 2; adding 3 puts the loop 5 words in.
    const std::uint32_t v = x.loopStart + ls - (s - firstWord);
    if (v < 5) x.loopStart += 5 - v;
  }
  x.loopEnd = inside(lastWord - (firstWord + ls + static_cast<std::uint32_t>(sample.loopLength)), utail);
  const std::uint32_t l2s = static_cast<std::uint32_t>(sample.loop2Start);
  x.loop2Start = inside(l2s, ulead);
  x.loop2End = inside(lastWord - (firstWord + l2s + static_cast<std::uint32_t>(sample.loop2Length)), utail);
  if (out != nullptr) *out = x;
  return InitResultRecord();
}

// Reads one 19-word row of the table into a fresh sample record. Only a row outside the table is
// an error; implausible positions still return success and are reported through the record's
// status. The flag has effect only in transfer mode 2, where 1 selects words 7 and 8 for the start
// offset and length.
ResultRecord FillSampleFromLinkEntry(CallContext& ctx, std::span<const std::int32_t> table, int index,
                                     int sampleNumber, int secondNumber, int transferMode, BankSample* out, int flag) {
  constexpr int kWords = 19;
  if (index < 0 || static_cast<std::size_t>(index + 1) * kWords > table.size())
    return MakeResult(7101, 'E', Format("Sample %d is not in the received sample table.", sampleNumber));
  const std::span<const std::int32_t> w = table.subspan(static_cast<std::size_t>(index) * kWords, kWords);
  if (transferMode != 2) flag = 0;
  BankSample s;
  (void)InitSampleRecord(ctx, sampleNumber, &s); // never fails
  s.auxNumber = secondNumber;
  // Sums are kept in 64 bits so the range checks below see the true values; the copies in the
  // record are already narrowed.
  const std::int64_t start = transferMode == 2 ? static_cast<std::int64_t>(w[9]) + (flag == 1 ? w[7] : 0) : 0;
  const std::int64_t end = start + (flag == 1 ? w[8] : w[0]);
  s.start = static_cast<std::int32_t>(start);
  s.end = static_cast<std::int32_t>(end);
  s.loopStart = w[11];
  // The table holds loop ends, the record loop lengths: a start of 200 and an end of 900 give 700.
  s.loopLength = static_cast<std::int32_t>(static_cast<std::int64_t>(w[12]) - w[11]);
  s.loop2Start = w[13];
  s.loop2Length = static_cast<std::int32_t>(static_cast<std::int64_t>(w[14]) - w[13]);
  s.leadPoints = s.tailPoints = 0;
  s.rate = w[1];
  s.sustainLoop = w[2], s.releaseLoop = w[3], s.backward = w[4], s.forwardBackward = w[5], s.truncated = w[6];
  s.romFlag = 0;
  s.flagBit5 = transferMode;
  // The same checks as the samples of a bank's parameters.
  const std::int64_t length = end - start;
  auto loopFits = [&](std::int64_t ls, std::int64_t ll) { return ls >= 0 && ls <= length && ll <= length && ls + ll <= length; };
  // The first failing check decides the status, so a bad start hides a bad loop. With 1000 words,
  // a loop from 200 to 900 fits, while one from 200 to 1001 gives status 6. If all pass, the
  // status set by InitSampleRecord remains.
  if (start < 0 || start > INT32_MAX) s.status = 3;
  else if (end < start || end > INT32_MAX) s.status = 4;
  else if (!loopFits(s.loopStart, s.loopLength)) s.status = 6;
  else if (!loopFits(s.loop2Start, s.loop2Length)) s.status = 7;
  if (out != nullptr) *out = std::move(s);
  return InitResultRecord();
}

// Unusable samples count as 0, which lets SumValidSampleLengths add up a list without filtering
// it.
std::int32_t GetValidSampleLength(const BankSample& sample) { return IsUsableSample(sample) ? sample.end - sample.start : 0; }

std::int64_t SumValidSampleLengths(CallContext&, const std::vector<BankSample>& samples) {
  std::int64_t sum = 0;
  for (const BankSample& s : samples) sum += GetValidSampleLength(s);
  return sum;
}

ResultRecord SampleHasOptionFlag(CallContext&, const BankSample& sample, int* flag) {
  if (flag != nullptr)
    *flag = IsUsableSample(sample) && (sample.sustainLoop == 1 || sample.releaseLoop == 1 || sample.backward == 1 ||
                                 sample.forwardBackward == 1)
                ? 1
                : 0;
  return InitResultRecord();
}

// Stops at the first sample with a flag set; an empty list gives 0.
ResultRecord AnySampleHasOptionFlag(CallContext& ctx, const std::vector<BankSample>& samples, int* flag) {
  int f = 0;
  for (const BankSample& s : samples) {
    (void)SampleHasOptionFlag(ctx, s, &f); // never fails
    if (f == 1) break;
  }
  if (flag != nullptr) *flag = f;
  return InitResultRecord();
}

// Disks are numbered from 1 and both ends of the range are inclusive. The outputs are written only
// on success. A type of the kOneDisk kind answers 1 to 1 without looking at the sample.
ResultRecord GetSampleDiskRange(CallContext& ctx, BankHeader header, BankSample sample, int* firstDisk,
                                int* lastDisk) {
  int first = 1, last = header.requiredDisks;
  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  const SampleDiskSpread spread = SamplePlacementOf(samplerType).diskSpread;
  if (spread == SampleDiskSpread::kOneDisk) {
    first = last = 1;
  } else if (spread == SampleDiskSpread::kByBytes) {
    constexpr std::uint64_t kBytesPerWord = 2, kDiskBytes = 0x80000;
    const std::uint64_t startByte = static_cast<std::uint32_t>(sample.start) * kBytesPerWord;
    const std::uint64_t endByte = static_cast<std::uint32_t>(sample.end) * kBytesPerWord;
    const std::uint64_t f = startByte / kDiskBytes + 1;
    // The end is exclusive, so its last byte decides. A disk holds 262144 words: a sample ending
    // at 262144 still lies on disk 1, one ending at 262145 reaches disk 2. An end of 0 wraps to
    // disk 8192, which the check below rejects for banks with fewer disks.
    const std::uint64_t l = (static_cast<std::uint32_t>(endByte - 1)) / kDiskBytes + 1;
    std::string typeName;
    int ok = 0;
    // The name is fixed because kSamplerEmaxII is the only row with kByBytes; another such type
    // would need its own name in the message.
    GetSamplerTypeNameUpper(ctx, kSamplerEmaxII, 0, &typeName, &ok);
    auto invalid = [&](int reason) {
      return MakeResult(1594, 'E',
                        Format("Sample %d of %s bank %s is invalid. It's not possible to derive the images/disks which "
                               "contain data belonging to this sample. ReasonCode %d.",
                               sample.number, typeName.c_str(), header.name.c_str(), reason));
    };
    if (f > static_cast<std::uint64_t>(std::max(0, header.requiredDisks)) ||
        l > static_cast<std::uint64_t>(std::max(0, header.requiredDisks)))
      return invalid(1);
    if (!IsUsableSample(sample)) return invalid(2);
    first = static_cast<int>(f);
    last = static_cast<int>(l);
  } else {
    return MakeResult(1593, 'F',
                      Format("Internal error. Wrong samplertype detected during sample image derivation. Reasoncode "
                             "%d. QORV can not continue",
                             header.samplerCode));
  }
  if (firstDisk != nullptr) *firstDisk = first;
  if (lastDisk != nullptr) *lastDisk = last;
  return InitResultRecord();
}

ResultRecord ListSampleDataDisks(CallContext& ctx, int mode, BankHeader header, const std::vector<BankSample>& samples,
                                 std::vector<int>* disks, int* count) {
  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  // Tested before the loop so that an unsuitable type fails even when the list has no usable
  // sample.
  if (SamplePlacementOf(samplerType).diskSpread == SampleDiskSpread::kNone)
    return MakeResult(1595, 'F',
                      Format("Internal error. Wrong samplertype detected during sample image derivation. Reasoncode "
                             "%d. QORV can not continue",
                             header.samplerCode));
  // Slot d counts the samples on disk d and slot 0 stays unused. At most 16 disks are tracked; the
  // loop below leaves out higher numbers.
  std::vector<int> counters(static_cast<std::size_t>(std::clamp(header.requiredDisks, 1, 16)) + 1, 0);
  for (const BankSample& s : samples) {
    if (!IsUsableSample(s)) continue;
    int first = 0, last = 0;
    ResultRecord r = GetSampleDiskRange(ctx, header, s, &first, &last);
    if (!r.ok()) return r;
    for (int d = first; d <= last && d < static_cast<int>(counters.size()); ++d) ++counters[static_cast<std::size_t>(d)];
  }
  std::vector<int> found;
  for (std::size_t d = 1; d < counters.size(); ++d)
    if (counters[d] > 0) found.push_back(static_cast<int>(d));
  // The list is filled only in mode 1, the count in every mode; a failing sample ends the call
  // with both untouched.
  if (mode == 1 && disks != nullptr) *disks = found;
  if (count != nullptr) *count = static_cast<int>(found.size());
  return InitResultRecord();
}

SoundLoop PlaceLoopOnSound(std::int64_t loopStart, std::int64_t loopLength, std::int64_t offset,
                           std::int64_t frames) {
  const std::int64_t start = loopStart + offset;
  // The end is taken from the start before that is raised to 0, so a loop cut at the front gets
  // shorter instead of moving. Start 10, length 100, offset -15 and 500 frames give 0 to 95.
  const std::int64_t end = std::min(start + loopLength, frames);
  return SoundLoop{std::max<std::int64_t>(start, 0), std::max<std::int64_t>(end, 0)};
}

// Gives the tail ComputeSampleOffsets starts from, before it looks for zeros, so no sample data is
// needed. Codes 5, 6 and 8 return early, which also keeps code 8, whose end is a length, out of
// the subtraction.
std::int64_t GuardTailWords(CallContext& ctx, SamplerType samplerType, const BankSample& sample) {
  const int code = TranslateSamplerCode(ctx, samplerType, 1);
  if (IsOneOf(code, {5, 6, 8})) return EdgeRuleOfCode(ctx, code).tail;
  return RuleTailWords(EdgeRuleOfCode(ctx, code), sample, std::int64_t{sample.end} - sample.start);
}

} // namespace qorv
