/*
 * Turns sample buffers and a record into a RIFF/WAVE file, and walks an existing file's chunks
 * back into a record. Writing settles the loops first, because the number of used loops sets the
 * header's length, and the record's data offsets follow from that length. Reading steps from chunk
 * to chunk through a block buffer, fills the record as chunks are met and ends in one status. A
 * readable file that is not acceptable shows in that status, while failed operations go into the
 * returned result.
 */
#include "wav/wav_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/extensions.h"
#include "files/host_files.h"
#include "media/medium.h"
#include "platform/files.h"
#include "prefs/preference_tables.h"
#include "wav/frame_interleave.h"
#include "wav/wav_output.h"

namespace qorv {

namespace {

// 12 bytes of RIFF form, 24 of "fmt " chunk and the 8-byte head of the "data" chunk.
constexpr std::uint32_t kBaseHeader = 44;
// The base header plus the 44 bytes of a "smpl" chunk that come before its loop records.
constexpr std::uint32_t kLoopHeader = 88;
constexpr std::uint32_t kLoopRecord = 24;
constexpr std::uint32_t kReadBlock = 512;

// "smpl" loop types of the kinds: forward 0, backward 2, alternating 1.
constexpr std::array<std::uint32_t, kLoopKinds> kSmplTypeOfKind{0, 2, 1};

// This must apply the same test (used exactly 1) as the loop that writes the records in
// BuildWavHeader, or the header's length and its contents would disagree.
int CountUsedLoops(const WavLoopTable* loops) {
  int n = 0;
  if (loops == nullptr) return 0;
  for (const auto& kind : *loops)
    for (const WavLoop& loop : kind)
      if (loop.used == 1) ++n;
  return n;
}

const WavWriteSteps kWriterSteps{1059, kProblemOpening, 1060, kProblemWriting, 1061, kProblemWriting, 2045,
                                 kProblemClosing};

} // namespace

// Meant for two calls: one with lengthOnly set to learn the length, one to fill a buffer of that
// size. A buffer that is too small still gives a successful result, so the caller has to size it
// first. Two used loops give 88 + 2 * 24 = 136 bytes.
ResultRecord BuildWavHeader(CallContext&, int lengthOnly, std::span<std::uint8_t> buffer, int lengthInBytes,
                            std::uint32_t length, std::int32_t sampleRate, std::int32_t channels,
                            std::int32_t bitsPerSample, const WavLoopTable* loops, std::uint32_t* headerLength) {
  const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bitsPerSample / 8);
  // The frame count is multiplied in 32 bits here; WriteWavFile works out the byte count in 64
  // bits and passes bytes instead.
  const std::uint32_t dataLength =
      lengthInBytes == 1 ? length : length * static_cast<std::uint32_t>(channels) * bytesPerSample;
  const auto n = static_cast<std::uint32_t>(CountUsedLoops(loops));
  const std::uint32_t header = n == 0 ? kBaseHeader : kLoopHeader + kLoopRecord * n;
  if (headerLength != nullptr) *headerLength = header;
  if (lengthOnly != 0 || buffer.size() < header) return InitResultRecord();

  ByteWriter out(buffer.first(header));
  out.PutText(0, 4, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 1000 data bytes without loops give 1000 + 44 -
  // 8 = 1036.
  out.PutLe32(4, dataLength + header - 8);
  out.PutText(8, 4, "WAVE");
  out.PutText(12, 4, "fmt ");
  // A 16-byte format body, whose first field, 1, is the tag for PCM.
  out.PutLe32(16, 16);
  out.PutLe16(20, 1);
  out.PutLe16(22, static_cast<std::uint32_t>(channels));
  out.PutLe32(24, static_cast<std::uint32_t>(sampleRate));
  out.PutLe32(28, static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels) * bytesPerSample);
  out.PutLe16(32, bytesPerSample * static_cast<std::uint32_t>(channels));
  out.PutLe16(34, static_cast<std::uint32_t>(bitsPerSample));
  // Where the "data" chunk goes: right after "fmt ", or moved behind the loop records below.
  std::size_t p = 36;
  if (n > 0) {
    out.PutText(36, 4, "smpl");
    // The chunk's size excludes its 8-byte head: 36 fixed bytes and 24 for each loop, so 84 for
    // two.
    out.PutLe32(40, 36 + kLoopRecord * n);
    out.PutLe32(44, 0);
    out.PutLe32(48, 0);
    // A rate of 0 has no period: written as 0.
    out.PutLe32(52, sampleRate > 0 ? 1000000000u / static_cast<std::uint32_t>(sampleRate) : 0);
    // The MIDI unity note, written as 60 whatever the record holds, since no note is passed in.
    out.PutLe32(56, 60);
    out.PutLe32(60, 0);
    out.PutLe32(64, 0);
    out.PutLe32(68, 0);
    out.PutLe32(72, n);
    out.PutLe32(76, 0);
    // Counts across all kinds, so it is both the loop's identifier and its place among the
    // records; unused slots leave no gap.
    std::uint32_t cue = 0;
    for (int kind = 0; kind < kLoopKinds; ++kind)
      for (const WavLoop& loop : (*loops)[kind]) {
        if (loop.used != 1) continue;
        const std::size_t at = 80 + kLoopRecord * cue;
        out.PutLe32(at, cue);
        out.PutLe32(at + 4, kSmplTypeOfKind[kind]);
        out.PutLe32(at + 8, loop.start);
        // The table's end is one past the last frame, the file's is the last frame itself: a loop
        // held as 100 to 200 is stored as 100 to 199. TakeLoops adds the 1 back.
        out.PutLe32(at + 12, loop.end - 1);
        out.PutLe32(at + 16, loop.fraction);
        out.PutLe32(at + 20, loop.playCount);
        ++cue;
      }
    p = 80 + kLoopRecord * n;
  }
  out.PutText(p, 4, "data");
  out.PutLe32(p + 4, dataLength);
  return InitResultRecord();
}

// The first call measures and the second fills. Both see the same loops, so the buffer is exactly
// long enough for the second to write.
std::vector<std::uint8_t> MakeWavHeader(CallContext& ctx, std::uint32_t dataLength, const WavFileRecord& record) {
  std::uint32_t length = 0;
  (void)BuildWavHeader(ctx, 1, {}, 1, dataLength, record.sampleRate, record.channels, record.bitsPerSample,
                       &record.loops, &length); // never fails
  std::vector<std::uint8_t> header(length);
  (void)BuildWavHeader(ctx, 0, header, 1, dataLength, record.sampleRate, record.channels, record.bitsPerSample,
                       &record.loops, nullptr);
  return header;
}

ResultRecord WriteWavFile(CallContext& ctx, WavFileRecord& record, std::span<const std::uint8_t> left,
                          std::span<const std::uint8_t> right, std::uint32_t frameCount) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  const std::string name = GetWavNameText(ctx, record);

  const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(std::max(record.bitsPerSample / 8, 0));
  const bool stereo = record.channels == 2;
  // Worked out in 64 bits so that the size check sees the true total: 2^30 stereo frames of 16
  // bits make 2^32 bytes, which 32 bits would hold as 0. Negative channel or bit counts become 0.
  const std::uint64_t dataLength64 =
      static_cast<std::uint64_t>(frameCount) * static_cast<std::uint32_t>(std::max(record.channels, 0)) *
      bytesPerSample;
  // Must come before the header is measured, as a change to the used loops changes the header's
  // length.
  KeepLoopsInsideFrames(ctx, record, frameCount);
  std::uint32_t header = 0;
  (void)BuildWavHeader(ctx, 1, {}, 1, 0, record.sampleRate, record.channels, record.bitsPerSample, &record.loops,
                       &header); // never fails
  r = CheckWavFileSize(ctx, noun, name, header + dataLength64);
  if (!r.ok()) return r;
  // The buffers must hold what the frames take.
  const std::uint64_t perChannel = static_cast<std::uint64_t>(frameCount) * bytesPerSample;
  // Checked before the output is created, so a refusal here leaves the path untouched.
  if (left.size() < perChannel || (stereo && right.size() < perChannel))
    return MakeResult(4922, 'F',
                      Format("Internal error. Sample data for %s %s is missing. QORV can not continue", noun.c_str(),
                             name.c_str()));
  // Narrowing relies on CheckWavFileSize having accepted the total above.
  const auto dataLength = static_cast<std::uint32_t>(dataLength64);
  record.dataStart = header;
  // The end is the last byte, not one past it: a 44-byte header and 1000 data bytes give dataStart
  // 44, dataEnd 1043 and fileSize 1044. Without data it lies one before dataStart.
  record.dataEnd = header - 1 + dataLength;
  record.fileSize = record.dataEnd + 1;

  // The calls go in a fixed order: Create, WriteHeader, WriteData for each block, then Finish on
  // success or Abandon on failure. A failed Create returns at once without Abandon.
  WavOutputFile out(kWriterSteps, noun, name);
  r = out.Create(ctx, record.path);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> head = MakeWavHeader(ctx, dataLength, record);
  r = out.WriteHeader(head.data(), head.size());
  // The frames go out in blocks of whole frames.
  const std::uint32_t frameSize = bytesPerSample * static_cast<std::uint32_t>(std::max(record.channels, 0));
  // A frame size of 0 would divide by zero below.
  if (r.ok() && frameCount > 0 && frameSize > 0) {
    // At least one frame, so the loop advances even if a frame were larger than a block.
    const std::uint32_t framesPerBlock = std::max<std::uint32_t>(kWavBlockSize / frameSize, 1);
    // A mono file's frames are the caller's bytes as they stand.
    std::vector<std::uint8_t> block(
        stereo ? static_cast<std::size_t>(std::min(framesPerBlock, frameCount)) * frameSize : 0);
    for (std::uint32_t first = 0; first < frameCount && r.ok(); first += framesPerBlock) {
      const std::uint32_t n = std::min(framesPerBlock, frameCount - first);
      // An offset into one channel's buffer, not into the file, hence the sample size and not the
      // frame size.
      const std::size_t off = static_cast<std::size_t>(first) * bytesPerSample;
      if (!stereo) {
        // Only the left buffer's samples, whatever the channel count says.
        r = out.WriteData(left.data() + off, static_cast<std::size_t>(n) * bytesPerSample);
        continue;
      }
      InterleaveChannels(left.data() + off, right.data() + off, n, bytesPerSample, block.data());
      r = out.WriteData(block.data(), static_cast<std::size_t>(n) * frameSize);
    }
  }
  if (r.ok()) return out.Finish();
  out.Abandon(r);
  return r;
}

namespace {

// The header area of an open file, read in blocks: bytes past the end of
// the file read as zero.
class ChunkReader {
public:
  ChunkReader(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, std::uint64_t fileSize)
      : ctx_(ctx), os_(os), medium_(medium), fileSize_(fileSize) {}

  // Makes bytes p .. p + need - 1 available; false with *step 1 (seek) or 2 (read) on failure.
  bool Ensure(std::uint64_t p, std::uint64_t need, int* step) {
    // Small neighbouring chunks are served from one block; the range must lie in it entirely,
    // otherwise the block is refilled from p.
    if (p >= blockStart_ && p + need <= blockStart_ + block_.size()) return true;
    // Rounded up to whole blocks: 24 bytes take 512, and 524 take 1024.
    const std::uint64_t size = std::max<std::uint64_t>((need + kReadBlock - 1) / kReadBlock * kReadBlock, kReadBlock);
    // Never more than the file holds beyond p, rounded to a block.
    const std::uint64_t inFile = p < fileSize_ ? fileSize_ - p : 0;
    const std::uint64_t toRead = std::min<std::uint64_t>(size, inFile);
    // Zeroing the whole block first is what makes bytes past the end of the file read as zero. The
    // former contents are lost here.
    block_.assign(static_cast<std::size_t>(size), 0);
    blockStart_ = p;
    if (toRead == 0) return true;
    // The seek is relative, so filePos_ has to match the medium's real position. It starts at 0
    // for a newly opened file and moves with each seek and read; a read that follows straight on
    // needs no seek.
    if (p != filePos_) {
      std::int64_t moved = 0;
      if (!SeekMedium(ctx_, os_, static_cast<std::int64_t>(p) - static_cast<std::int64_t>(filePos_), &moved,
                      plat::FILE_CURRENT, &medium_)) {
        *step = 1;
        return false;
      }
      filePos_ = p;
    }
    std::uint64_t done = 0;
    while (done < toRead) {
      // Capped at 1 GiB so that the count fits a DWORD.
      const auto chunk = static_cast<plat::DWORD>(std::min<std::uint64_t>(toRead - done, 1u << 30));
      plat::DWORD got = 0;
      if (!ReadMedium(ctx_, os_, block_.data() + done, chunk, &got, nullptr, &medium_)) {
        *step = 2;
        return false;
      }
      done += got;
      filePos_ += got;
      if (got < chunk) break; // the file ended early: the rest reads as zero
    }
    return true;
  }

  // The range must lie within what the last Ensure made available, as nothing is checked here. The
  // reader is built on a pointer into block_, so take a new one after another Ensure.
  ByteReader At(std::uint64_t p, std::uint64_t len) {
    return ByteReader(block_.data() + (p - blockStart_), static_cast<std::size_t>(len));
  }

private:
  CallContext& ctx_;
  plat::HANDLE os_;
  MediumHandle& medium_;
  std::uint64_t fileSize_;
  std::vector<std::uint8_t> block_;
  std::uint64_t blockStart_ = 0;
  std::uint64_t filePos_ = 0;
};

// Chunk names match in either case. The cast to unsigned char is needed because toupper is
// undefined for negative values.
std::string UpperId(ByteReader& in, std::size_t off) {
  std::string id = in.GetText(off, 4);
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

// A loop as the file stores it, with `end` as its last frame; `length` and `effectiveCount` are
// derived and serve as sort keys.
struct SmplLoop {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t fraction = 0;
  std::uint32_t playCount = 0;
  std::uint32_t length = 0;
  std::uint32_t effectiveCount = 0;
};

// Keeps up to eight loops per kind as the selection values say.
void TakeLoops(CallContext& ctx, ByteReader in, std::uint32_t count, const std::array<std::int32_t, 3>& selection,
               WavFileRecord& record) {
  std::array<std::vector<SmplLoop>, kLoopKinds> byKind;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kLoopRecord;
    const std::uint32_t type = in.GetLe32(at + 4);
    int kind = -1;
    if (type == 0) kind = kLoopForward;
    else if (type == 1) kind = kLoopAlternating;
    else if (type == 2) kind = kLoopBackward;
    // Loops of other types are dropped, though loopsInFile still counts them.
    if (kind < 0) continue;
    SmplLoop loop;
    loop.start = in.GetLe32(at + 8);
    loop.end = in.GetLe32(at + 12);
    loop.fraction = in.GetLe32(at + 16);
    loop.playCount = in.GetLe32(at + 20);
    // Both ends belong to the loop: 100 to 199 is 100 frames.
    loop.length = loop.end - loop.start + 1;
    // A play count of 0 means endless in a "smpl" chunk, so it ranks as a very high count, not as
    // the lowest.
    loop.effectiveCount = loop.playCount == 0 ? 2147483647u : loop.playCount;
    byKind[kind].push_back(loop);
  }
  ClearWavLoops(ctx, &record);
  int kept = 0;
  for (int kind = 0; kind < kLoopKinds; ++kind) {
    std::vector<SmplLoop>& loops = byKind[kind];
    if (loops.empty()) continue;
    std::int32_t v = selection[kind];
    if (v < 0 || v > 255) v = 255; // outside the preference's range: the default
    // Sorting by start comes first; the sorts below are stable, so loops equal in play count or
    // length stay in order of start.
    std::stable_sort(loops.begin(), loops.end(), [](const SmplLoop& a, const SmplLoop& b) { return a.start < b.start; });
    if (v == 255)
      std::stable_sort(loops.begin(), loops.end(),
                       [](const SmplLoop& a, const SmplLoop& b) { return a.effectiveCount < b.effectiveCount; });
    else if (v == 254)
      std::stable_sort(loops.begin(), loops.end(), [](const SmplLoop& a, const SmplLoop& b) { return a.length < b.length; });
    std::vector<const SmplLoop*> taken;
    // These three values take from the back of the order: the latest starts for 0, the longest for
    // 254, the most played for 255. The top loop lands in slot 0, and among equals the later start
    // goes first.
    if (v == 0 || v == 254 || v == 255) {
      for (std::size_t i = loops.size(); i > 0 && taken.size() < kLoopsPerKind; --i) taken.push_back(&loops[i - 1]);
    } else {
      // Values 1 to 253 are a one-based place in order of start: 3 with five loops takes the third
      // to the fifth. With fewer loops than the value, taking starts at the first.
      std::size_t from = static_cast<std::size_t>(v) - 1;
      if (loops.size() < static_cast<std::size_t>(v)) from = 0;
      for (std::size_t i = from; i < loops.size() && taken.size() < kLoopsPerKind; ++i) taken.push_back(&loops[i]);
    }
    for (std::size_t slot = 0; slot < taken.size(); ++slot) {
      WavLoop& loop = record.loops[kind][slot];
      loop.used = 1;
      loop.start = taken[slot]->start;
      loop.end = taken[slot]->end + 1;
      loop.fraction = taken[slot]->fraction;
      loop.playCount = taken[slot]->playCount;
      // How many loops of this kind the file has, which may exceed the slots filled.
      loop.kindCount = static_cast<std::int32_t>(loops.size());
      ++kept;
    }
  }
  record.loopsInFile = static_cast<std::int32_t>(count);
  record.loopsKept = kept;
}

} // namespace

ResultRecord ReadWavFile(CallContext& ctx, int loopChoice, WavFileRecord& record) {
  ClearWavDetails(ctx, &record);
  // Choice 1 takes loops in order of start, beginning with the first, for every kind.
  std::array<std::int32_t, 3> selection{1, 1, 1};
  if (loopChoice != 1)
    for (int k = 0; k < 3; ++k) selection[k] = PrefTables().LoopSelection[k];
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  const std::string name = GetWavNameText(ctx, record);

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = kWavImageType;
  const plat::HANDLE os = OpenMedium(ctx, record.path, plat::GENERIC_READ, kFileShareModeSecond, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  // There is no handle to close yet, so this is the one failure after InitMediumHandle that
  // returns directly.
  if (os == plat::INVALID_HANDLE_VALUE)
    return MediumStepFailure(148, 'E', kProblemOpening, noun, name, &medium);

  std::int8_t status = kWavStatusNotSet;
  std::int64_t size = 0;
  if (!GetMediumSize(ctx, os, &size, &medium)) {
    r = MediumStepFailure(151, 'E', kProblemReadingSize, noun, name, &medium);
  } else {
    const auto fileSize = static_cast<std::uint64_t>(size);
    // Keeps the low 32 bits only; a file over the limit gets its status on the next line and the
    // chunk walk is skipped.
    record.fileSize = static_cast<std::uint32_t>(fileSize & 0xFFFFFFFFu);
    if (fileSize > kWavMaxFileSize) status = kWavTooLarge;

    ChunkReader chunks(ctx, os, medium, fileSize);
    // The first three are required for a valid file. Loops are optional, and loopsRead only lets
    // the walk stop early.
    bool riffAtStart = false;
    bool formatAccepted = false;
    bool dataFound = false;
    bool loopsRead = false;
    std::uint64_t p = 0;
    int failedStep = 0;
    while (status == kWavStatusNotSet && p < fileSize) {
      // Enough for a chunk's 8-byte head and the 16-byte PCM format body; near the end of the file
      // the missing bytes are zeros.
      if (!chunks.Ensure(p, 24, &failedStep)) break;
      ByteReader head = chunks.At(p, 24);
      const std::string id = UpperId(head, 0);
      // The chunk's bytes are its stored size; a pad byte follows an odd one,
      // except at the end of the file, where it may be missing.
      const std::uint64_t s = head.GetLe32(4);
      // A chunk at 36 with size 5 puts the next at 36 + 8 + 5 + 1 = 50. In 64 bits the sum cannot
      // wrap, so the walk moves forward each time.
      std::uint64_t next = p + 8 + s + (s & 1);
      if (id == "RIFF" && p == 0) {
        // Writers that leave the last pad byte out of the size are met too.
        if (UpperId(head, 8) != "WAVE") status = kWavNotWaveForm;
        else if (s != fileSize - 8 && s + (s & 1) != fileSize - 8) status = kWavRiffSizeWrong;
        riffAtStart = true;
        // Steps inside the form, past "RIFF", the size and "WAVE", since the other chunks lie
        // within it.
        next = p + 12;
      } else if (id == "FMT ") {
        // Fewer than 16 bytes hold no PCM format; the bytes after them
        // belong to the next chunk.
        if (s < 16 || head.GetLe16(8) != 1) {
          status = kWavNotPcm;
        } else {
          record.channels = head.GetLe16(10);
          if (record.channels != 1 && record.channels != 2) {
            status = kWavNotMonoOrStereo;
          } else {
            record.sampleRate = static_cast<std::int32_t>(head.GetLe32(12));
            record.bitsPerSample = head.GetLe16(22);
            if (record.bitsPerSample != 16) status = kWavNot16Bit;
            else formatAccepted = true;
          }
        }
      } else if (id == "SMPL") {
        if (p + 8 + s > fileSize) {
          status = kWavLoopOutside;
        } else if (s < 36) {
          status = kWavLoopOutside;
        } else {
          // The loop count lies 36 bytes into the chunk, beyond the 24 bytes made available above.
          if (!chunks.Ensure(p, 44, &failedStep)) break;
          const std::uint64_t count = chunks.At(p, 44).GetLe32(36);
          // Bounds the count before it sizes a buffer. The product is in 64 bits and s is at least
          // 36 here, so neither side wraps: a chunk of size 84 can hold two loops at most.
          if (count * kLoopRecord > s - 36 || count * kLoopRecord > fileSize) {
            status = kWavLoopOutside;
          } else {
            // Counted from the chunk's start, so the note read after TakeLoops is in the same
            // block as the loops.
            const std::uint64_t need = 44 + count * kLoopRecord;
            if (!chunks.Ensure(p, need, &failedStep)) break;
            TakeLoops(ctx, chunks.At(p + 44, count * kLoopRecord), static_cast<std::uint32_t>(count), selection,
                      record);
            // The pitch the sound was recorded at; a value past the MIDI
            // notes names none.
            const std::uint32_t note = chunks.At(p, 44).GetLe32(20);
            record.unityNote = note <= 127 ? static_cast<std::int32_t>(note) : kNoUnityNote;
            loopsRead = true;
          }
        }
      } else if (id == "DATA") {
        // The data cannot reach past the file: its end is cut to the last byte.
        const std::uint64_t start = p + 8;
        std::uint64_t end = p + 8 + s - 1;
        // In a 1000-byte file, data starting at 44 with a stated size of 2000 would end at 2043
        // and is cut to 999.
        if (end > fileSize - 1) end = fileSize - 1;
        // Keeps empty data at one byte before its start, as WriteWavFile records it.
        if (end + 1 < start) end = start - 1;
        record.dataStart = static_cast<std::uint32_t>(start);
        record.dataEnd = static_cast<std::uint32_t>(end);
        dataFound = true;
      }
      // A file without a "smpl" chunk is walked to its end, because that chunk may come after the
      // data.
      if (riffAtStart && formatAccepted && dataFound && loopsRead) break;
      p = next;
    }
    // A failed Ensure only breaks out of the walk; the step it noted picks the failure here.
    if (failedStep == 1)
      r = MediumStepFailure(149, 'E', kProblemInitializing, noun, name, &medium);
    else if (failedStep == 2)
      r = MediumStepFailure(150, 'E', kProblemReading, noun, name, &medium);

    if (r.ok() && status == kWavStatusNotSet) {
      // A file is recognised by its RIFF form, an accepted format and its data.
      if (!(riffAtStart && formatAccepted && dataFound)) {
        status = kWavNotRecognised;
      } else if (GetWavDataLength(record) / static_cast<std::uint32_t>(record.channels) < 14) {
        // The division before this cannot be by zero: an accepted format has one or two channels.
        status = kWavTooShort;
      } else {
        status = kWavValid;
        // A loop's end may equal the frame count, being one past its last frame. The unsigned
        // difference catches reversed loops: start 50 and end 10 wrap to a huge length. One bad
        // loop rejects the whole file.
        const std::uint32_t frames = GetWavFrameCount(record);
        for (const auto& kind : record.loops)
          for (const WavLoop& loop : kind)
            if (loop.used == 1 && status == kWavValid &&
                !(loop.start < frames && loop.end <= frames && loop.end - loop.start <= frames))
              status = kWavLoopOutside;
      }
    }
    if (!r.ok()) {
      // A failure leaves the verdict open, as does a file that could not be measured.
      status = kWavStatusNotSet;
    }
  }
  record.status = status;
  // Reached on every path after a successful open. An earlier failure stays the main one, with the
  // closing failure appended to it.
  if (!CloseMedium(ctx, os, &medium)) {
    const ResultRecord closing =
        MediumStepFailure(2051, 'E', kProblemClosing, noun, name, &medium);
    if (r.ok()) r = closing;
    else AppendSecondaryFailure(r, closing);
  }
  return r;
}

ResultRecord ReadWavFileAt(CallContext& ctx, const std::string& path, WavFileRecord& record) {
  // Whatever the caller's record held is replaced, so nothing from an earlier file carries over.
  record = NewWavRecord(ctx);
  record.id = 1;
  record.path = path;
  record.name = GetFileNamePart(ctx, path, nullptr);
  return ReadWavFile(ctx, 0, record);
}

} // namespace qorv
