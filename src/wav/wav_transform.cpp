/*
 * Makes new WAV audio from existing files along two paths. Amplifying loads a whole file, changes
 * its samples in memory and writes it back. Splitting, mixing and range copying first work out the
 * target's record (format, loops, positions and size) and then stream the source block by block
 * into a new file. The record must be complete before the streaming starts, because the size check
 * and the header are both taken from it.
 */
#include "wav/wav_transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"

namespace qorv {

void AverageSample16(CallContext&, const std::uint8_t* first, const std::uint8_t* second, std::uint8_t* out) {
  const int a = ByteReader(first, 2).GetLeI16(0);
  const int b = ByteReader(second, 2).GetLeI16(0);
  // The sum is an int, so 32767 + 32767 = 65534 halves to 32767 without overflow; -3 and 0 give
  // -1.
  ByteWriter(out, 2).PutLe16(0, static_cast<std::uint16_t>(static_cast<std::int16_t>((a + b) / 2)));
}

// The loops over whole frames read a frame as one little-endian word, the
// left sample low: on a little-endian host that is a plain load, which lets
// the compiler work on many frames at once.
std::size_t MixStereoFrames16(const std::uint8_t* __restrict frames, std::size_t bytes, std::uint8_t* __restrict out) {
  // 10 bytes of frames make n = 2: the last 2 bytes are not read, and 4 bytes are written.
  const std::size_t n = bytes / 4;
  for (std::size_t f = 0; f < n; ++f) {
    std::uint32_t word = 0;
    if constexpr (std::endian::native == std::endian::little) std::memcpy(&word, frames + 4 * f, 4);
    else word = ByteReader(frames, bytes).GetLe32(4 * f);
    // Moving the low half to the top and shifting it back as a signed value extends its sign; the
    // high half needs the right shift alone. The word 0x0004FFFE gives left = -2 and right = 4,
    // mixed to 1.
    const int left = static_cast<std::int32_t>(word << 16) >> 16;
    const int right = static_cast<std::int32_t>(word) >> 16;
    const auto mixed = static_cast<std::uint16_t>((left + right) / 2);
    if constexpr (std::endian::native == std::endian::little) std::memcpy(out + 2 * f, &mixed, 2);
    else ByteWriter(out, 2 * n).PutLe16(2 * f, mixed);
  }
  return 2 * n;
}

std::size_t TakeStereoChannel16(const std::uint8_t* __restrict frames, std::size_t bytes, std::size_t offset,
                                std::uint8_t* __restrict out) {
  const std::size_t n = bytes / 4;
  // The two bytes are copied as they stand, so byte order does not matter here. With offset 2,
  // frame 1 takes bytes 6 and 7 and puts them at 2 and 3.
  for (std::size_t f = 0; f < n; ++f) std::memcpy(out + 2 * f, frames + 4 * f + offset, 2);
  return 2 * n;
}

void AmplifySamples16(std::span<std::uint8_t> samples, double gain) {
  // Reader and writer share one buffer; each point is read before its own place is overwritten, so
  // no second buffer is needed.
  ByteReader in(samples);
  ByteWriter to(samples);
  // Testing i + 1 rather than size() - 1 keeps an empty span from wrapping round. With 5 bytes, i
  // takes 0 and 2, and byte 4 stays.
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    to.PutLe16(i, static_cast<std::uint16_t>(static_cast<std::int16_t>(AmplifiedPoint16(in.GetLeI16(i), gain))));
  }
}

ResultRecord AmplifyWavFile(CallContext& ctx, const std::string& path, double gain) {
  WavFileRecord record = NewWavRecord(ctx);
  record.id = 1;
  record.path = path;
  record.name = GetFileNamePart(ctx, path, nullptr);
  record.status = kWavValid;
  const std::string name = GetWavNameText(ctx, record);
  std::string typeName;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerWav,
                                      {.value = 0,
                                       .wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                      nullptr, &typeName, nullptr);
  if (!r.ok()) return r;
  r = ReadWavFile(ctx, 0, record);
  if (!r.ok()) return r;
  if (record.bitsPerSample != 16)
    return MakeResult(1302, 'E',
                      Format("%s file %s is not 16-bit. QORV can not process this %s file.", typeName.c_str(),
                             name.c_str(), typeName.c_str()));
  // With no samples, or with a data end outside the file, the file stays as it is and the
  // successful read's record is returned. Past this point fileSize - 1 can not wrap and the data
  // range fits the buffer.
  if (record.fileSize == 0 || GetWavDataLength(record) == 0 || record.dataEnd >= record.fileSize)
    return r;
  // The whole file is rewritten through a replacement, so that a failure
  // leaves the old samples rather than half of them amplified.
  std::vector<std::uint8_t> file(record.fileSize);
  r = ReadFileRange(ctx, kWavImageType, path, nullptr, 0, record.fileSize - 1, file);
  if (!r.ok()) return r;
  if (record.dataStart < record.dataEnd) {
    // dataEnd is the last data byte itself, hence the + 1: 44..47 is 4 bytes, two samples.
    const std::size_t dataBytes = static_cast<std::size_t>(record.dataEnd) - record.dataStart + 1;
    AmplifySamples16(std::span<std::uint8_t>(file).subspan(record.dataStart, dataBytes), gain);
  }
  return WriteBufferToFile(ctx, kWavImageType, path, nullptr, 0, record.fileSize - 1, 0, file);
}

namespace {

// The codes of one operation.
struct TransformSteps {
  // These go to WavOutputFile and the source's to WavSourceFile, so that a failure names the side
  // and the step it came from.
  WavWriteSteps target;
  WavReadSteps source;
};

const TransformSteps kSplitSteps{
    {730, kProblemOpeningTemporary, 731, kProblemWritingTemporary, 735, kProblemWritingTemporary, 2049,
     kProblemClosingTemporary},
    {732, kProblemOpening, 733, kProblemInitializing, 734, kProblemReading, 2050, kProblemClosing}};
const TransformSteps kMixSteps{
    {637, kProblemOpeningTemporary, 638, kProblemWritingTemporary, 644, kProblemWritingTemporary, 2040,
     kProblemClosingTemporary},
    {640, kProblemOpening, 641, kProblemInitializing, 643, kProblemReading, 2041, kProblemClosing}};
const TransformSteps kCopySteps{{678, kProblemOpening, 679, kProblemWriting, 683, kProblemWriting, 2051, kProblemClosing},
                                {680, kCanNotOpenForRead, 681, kProblemReadingError, 682, kProblemReadingError, 2052,
                                 kProblemClosing}};

// Streams `sourceBytes` from `firstByte` of the source through `transform`
// (in, count, out) -> bytes out, into the target behind its header.
template <class Transform>
ResultRecord StreamTransform(CallContext& ctx, const TransformSteps& steps, const std::string& noun,
                             const WavFileRecord& source, WavFileRecord& target, std::uint64_t firstByte,
                             std::uint64_t sourceBytes, std::size_t outSize, Transform transform) {
  const std::string sourceName = GetWavNameText(ctx, source);
  const std::string targetName = GetWavNameText(ctx, target);
  // This comes before Create, so a target refused for its size leaves no file. Both planners hold
  // fileSize at 0xFFFFFFFF rather than let a larger sum wrap to a small, acceptable-looking
  // number.
  ResultRecord r = CheckWavFileSize(ctx, noun, targetName, target.fileSize);
  if (!r.ok()) return r;
  WavOutputFile out(steps.target, noun, targetName);
  r = out.Create(ctx, target.path);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, GetWavDataLength(target), target);
  r = out.WriteHeader(header.data(), header.size());
  // Constructed even when the header failed, because FinishWavStreams below takes both streams.
  WavSourceFile in(ctx, steps.source, noun, sourceName);
  if (r.ok()) r = in.Open(source.path, firstByte);
  // Blocks no larger than the data they hold, and not cleared: every byte
  // written is read or made first. A transform gives at most the bytes it takes.
  const auto blockSize = static_cast<std::size_t>(std::min<std::uint64_t>(sourceBytes, kWavBlockSize));
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(blockSize);
  // An outSize of 0 asks for a plain copy: this buffer is then empty and the loop writes straight
  // from the block read.
  const auto output = std::make_unique_for_overwrite<std::uint8_t[]>(std::min(outSize, blockSize));
  for (std::uint64_t done = 0; r.ok() && done < sourceBytes;) {
    // The last block is the shorter rest. The stereo transforms drop a partial frame on each call,
    // so kWavBlockSize has to stay a multiple of 4, or frames that straddle two blocks would be
    // lost.
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(sourceBytes - done, kWavBlockSize));
    r = in.Read(block.get(), n);
    if (!r.ok()) break;
    const std::uint8_t* written = block.get();
    std::size_t count = n;
    if (outSize > 0) {
      count = transform(block.get(), n, output.get());
      written = output.get();
    }
    // A failed write ends the loop through its r.ok() condition, just as a failed header or open
    // keeps it from starting.
    r = out.WriteData(written, count);
    done += n;
  }
  // From Create's success on, success and failure both leave through here, with the first error in
  // r.
  return FinishWavStreams(r, in, out);
}

// The shared part of the split and the mix: a stereo 16-bit source, a mono
// target of its whole frames.
template <class Transform>
ResultRecord StereoToMono(CallContext& ctx, const TransformSteps& steps, std::int32_t refusedCode,
                          const char* refusedText, const WavFileRecord& source, WavFileRecord& target,
                          Transform transform) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  // This must come before the fields below are set. It also comes before the refusal, so a refused
  // source still leaves the target's details cleared.
  ClearWavDetails(ctx, &target);
  if (source.channels != 2 || source.bitsPerSample != 16)
    return MakeResult(refusedCode, 'F',
                      Format("%s %s %s", noun.c_str(), GetWavNameText(ctx, source).c_str(), refusedText));
  // Whole frames only: a trailing partial frame is left out.
  const std::uint32_t frames = GetWavFrameCount(source);
  target.bitsPerSample = source.bitsPerSample;
  target.channels = 1;
  target.sampleRate = source.sampleRate;
  // Loop points count frames, and the mono file has as many frames as the stereo one, so they
  // carry over unshifted.
  target.loops = source.loops;
  target.loopsInFile = source.loopsInFile;
  target.loopsKept = source.loopsKept;
  KeepLoopsInsideFrames(ctx, target, frames);
  // Measured after the format and the loops are settled, since the header is made from the
  // target's record. The length passed is 0 because just the header's size is wanted here.
  const std::uint32_t header = static_cast<std::uint32_t>(MakeWavHeader(ctx, 0, target).size());
  const std::uint64_t dataLength = static_cast<std::uint64_t>(frames) * 2;
  target.dataStart = header;
  // With a 44-byte header and 100 frames, dataLength is 200, dataEnd 243 and fileSize 244. With no
  // frames dataEnd is 43, one before dataStart: an empty range.
  target.dataEnd = static_cast<std::uint32_t>(header + dataLength - 1);
  target.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(header + dataLength, 0xFFFFFFFFu));
  // The source gives twice the target's data, 4 bytes a frame against 2, which is also why half a
  // block is enough for the output.
  return StreamTransform(ctx, steps, noun, source, target, source.dataStart, dataLength * 2, kWavBlockSize / 2,
                         transform);
}

} // namespace

ResultRecord SplitStereoWav(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target, int channel) {
  const std::size_t offset = channel == 1 ? 0 : 2;
  return StereoToMono(ctx, kSplitSteps, 729,
                      "can not be converted to left/right channels. It's not a stereo 16 bit sound file.", source,
                      target, [offset](const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
                        return TakeStereoChannel16(in, n, offset, out);
                      });
}

ResultRecord MixStereoWavToMono(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target) {
  return StereoToMono(ctx, kMixSteps, 639, "can not be converted to mono. It's not a stereo 16 bit sound file.",
                      source, target, [](const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
                        return MixStereoFrames16(in, n, out);
                      });
}

namespace {

// The target's record of a copy of frames first..last, as the copy writes it.
ResultRecord PlanWavFrameRange(CallContext& ctx, const std::string& noun, const WavFileRecord& source,
                               WavFileRecord& target, std::int32_t first, std::int32_t last) {
  const std::string sourceName = GetWavNameText(ctx, source);
  if (first < 0 || last < first)
    return MakeResult(kWavRangeInvalid, Format(kWavRangeInvalidText, noun.c_str(), sourceName.c_str(), first, last));
  const std::uint64_t frameSize = GetWavFrameSize(source);
  // Reckoned in 64 bits so that a large `last` can not wrap past the check. With dataStart 44,
  // 4-byte frames and last = 99 it is 444, so dataEnd must be at least 443.
  const std::uint64_t areaEnd = source.dataStart + (static_cast<std::uint64_t>(last) + 1) * frameSize; // one past
  if (frameSize == 0 || areaEnd > static_cast<std::uint64_t>(source.dataEnd) + 1)
    return MakeResult(kWavSmallerThanRange, Format(kWavSmallerThanRangeText, noun.c_str(), sourceName.c_str()));

  // The file is written in the source's format, so the record says that.
  target.channels = source.channels;
  target.bitsPerSample = source.bitsPerSample;
  target.sampleRate = source.sampleRate;
  // Slots skipped below must end up empty; WavFrameRangeCopyIsFile passes in a target that still
  // holds the source's loops.
  ClearWavLoops(ctx, &target);
  int kept = 0;
  for (int kind = 0; kind < kLoopKinds; ++kind)
    for (int slot = 0; slot < kLoopsPerKind; ++slot) {
      const WavLoop& loop = source.loops[kind][slot];
      // A loop's end may be one past the last frame copied. For frames 100..199 a loop 120..200 is
      // kept and becomes 20..100, while 90..150 starts too early and is dropped.
      if (loop.used != 1 || loop.start < static_cast<std::uint32_t>(first) ||
          loop.end > static_cast<std::uint32_t>(last) + 1)
        continue;
      // The loop keeps its kind and slot, so dropped ones leave gaps rather than moving later
      // loops up.
      WavLoop& moved = target.loops[kind][slot];
      moved = loop;
      moved.start -= static_cast<std::uint32_t>(first);
      moved.end -= static_cast<std::uint32_t>(first);
      ++kept;
    }
  target.loopsInFile = source.loopsInFile;
  target.loopsKept = kept;
  // Both ends count, so first == last is one frame. The range check above keeps the difference
  // from being negative.
  const std::uint64_t frames = static_cast<std::uint64_t>(last - first) + 1;
  KeepLoopsInsideFrames(ctx, target, static_cast<std::uint32_t>(frames));
  const std::uint64_t dataLength = frames * frameSize;
  const std::uint32_t header = static_cast<std::uint32_t>(MakeWavHeader(ctx, 0, target).size());
  target.dataStart = header;
  target.dataEnd = static_cast<std::uint32_t>(header + dataLength - 1);
  target.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(header + dataLength, 0xFFFFFFFFu));
  return InitResultRecord();
}

} // namespace

ResultRecord CopyWavFrameRange(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                               std::int32_t first, std::int32_t last) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  // Planning comes before any file is made, so a refused range creates nothing. It also proves
  // `first` not negative, which the unsigned offset below relies on.
  r = PlanWavFrameRange(ctx, noun, source, target, first, last);
  if (!r.ok()) return r;
  const std::uint64_t frameSize = GetWavFrameSize(source);
  const std::uint64_t dataLength = (static_cast<std::uint64_t>(last - first) + 1) * frameSize;
  // Frame 10 of 4-byte frames with dataStart 44 is read from byte 84. The outSize of 0 means that
  // the lambda is not called; it just satisfies the template.
  return StreamTransform(ctx, kCopySteps, noun, source, target, source.dataStart + first * frameSize, dataLength, 0,
                         [](const std::uint8_t*, std::size_t n, std::uint8_t*) { return n; });
}

bool WavFrameRangeCopyIsFile(CallContext& ctx, const WavFileRecord& source, std::int32_t first, std::int32_t last) {
  if (first != 0) return false;
  std::string noun;
  if (!GetWavFileNoun(ctx, &noun).ok()) return false;
  // Starting from the source's record, the plan overwrites format, loops, positions and size with
  // what a real copy would get, without touching the disk.
  WavFileRecord copy = source;
  if (!PlanWavFrameRange(ctx, noun, source, copy, first, last).ok()) return false;
  // The whole of the source's data, starting where the copy's would, and nothing behind it.
  const std::uint64_t dataLength = GetWavDataLength(copy);
  // Equal positions mean that the range covers all the data. The size test rules out anything
  // after it: a 44-byte header with 400 data bytes must make a 444-byte file. 0xFFFFFFFF is also
  // what a held-down size looks like, so it proves nothing and is refused.
  if (copy.dataStart != source.dataStart || copy.dataEnd != source.dataEnd ||
      static_cast<std::uint64_t>(source.fileSize) != copy.dataStart + dataLength || source.fileSize == 0xFFFFFFFFu)
    return false;
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, static_cast<std::uint32_t>(dataLength), copy);
  // A non-empty header is needed before head.size() - 1 is used as the last byte to read.
  if (header.size() != copy.dataStart || header.empty()) return false;
  std::vector<std::uint8_t> head(header.size());
  std::uint64_t got = 0;
  // A source that cannot be read here is copied, and the copy tells why.
  if (!ReadFileRange(ctx, kWavImageType, source.path, nullptr, 0, head.size() - 1, head, &got).ok()) return false;
  // The byte count is compared too, since a short read would leave the end of `head` as the zeros
  // it was made with.
  return got == head.size() && head == header;
}

} // namespace qorv
