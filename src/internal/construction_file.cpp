/*
 * Saves a bank under construction as a file of blocks with check words, and reads it back. Saving
 * refreshes the bank's counters, lays the records out as one stream, scrambles that stream into
 * blocks, adds the check words and writes the file. Reading has two stages: a header pass over the
 * first two blocks gives a verdict and a bank without items, and a full pass checks the whole file
 * again and adds the items. Verdicts travel in header.version, apart from the ResultRecord that
 * reports failed calls, so a caller has to test both.
 */
#include "internal/construction_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "internal/target_limits.h"
#include "internal/target_validation.h"

namespace qorv {
namespace {

// Record sizes of the stream.
constexpr std::size_t kCountHeaderBytes = 40;
// These sizes are part of the file format. The count header, settings and bank header must add up
// to kConstructionHeaderBytes: 40 + 674 + 134 = 848, which is where the presets begin.
constexpr std::size_t kSettingsBytes = 674;
// The named fields end at byte 114, and the remaining 20 bytes are not set by the writer, so they
// keep the stream's fill pattern.
constexpr std::size_t kBankHeaderBytes = 134;
constexpr std::size_t kPresetBytes = 733;
constexpr std::size_t kVoicegroupBytes = 153;
// A voice record ends with a complete sample record at offset 381, so this size follows
// kSampleBytes: 381 + 430 = 811.
constexpr std::size_t kVoiceBytes = 811;
constexpr std::size_t kSampleBytes = 430;
// The first of the voice record's reserved bytes holds the voice's flags
// that its parameters do not: 0x40 with bit 0 for a SoundFont zone of one
// pitch (InternalVoice::keyFixedPitch), bit 1 for a voice of an Emulator I
// sound and bit 2 for that sound's natural release
// (InternalVoice::naturalRelease). Older files hold the stream's fill
// pattern there, whose bytes are all 0x80 or more, and read as no flags.
constexpr std::size_t kVoiceFlagsAt = 333;
// The reader tests bits 6 and 7 together, so the mark must keep bit 7 clear to stay distinct from
// the fill pattern.
constexpr std::uint8_t kVoiceFlagsMark = 0x40;
constexpr std::uint8_t kVoiceFixedPitchFlag = 0x01;
constexpr std::uint8_t kVoiceEmuISoundFlag = 0x02;
constexpr std::uint8_t kVoiceNaturalReleaseFlag = 0x04;
constexpr std::size_t kNameField = 65;
constexpr std::size_t kPathField = 261;
// An exclusive bound on file lengths, 2^31 - 1. Valid lengths are multiples of 512, so the longest
// file accepted is 2147483136 bytes.
constexpr std::uint32_t kLengthLimit = 2147483647u;

// ---- The scrambler ------------------------------------------------------------

std::uint8_t RotateLeft(std::uint8_t b, int n) {
  // A count of 8 becomes 0 here. The scrambler passes 8 for positions that are 7 modulo 8, so
  // those bytes are not turned, just combined with their key.
  n &= 7;
  return n == 0 ? b : static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

// One key byte per position modulo 8, from an 8 x 8 table of bits.
const std::array<std::uint8_t, 8>& ScrambleKeys() {
  // Built on the first call and shared afterwards. In row 0 the columns 0, 2, 5 and 7 pass the
  // test, which gives the key 0xA5. Scrambled files depend on these exact values, so a changed
  // formula would make existing files unreadable.
  static const std::array<std::uint8_t, 8> keys = [] {
    std::array<std::uint8_t, 8> k{};
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        if ((row * 5 + column * 3 + 1) % 7 < 3) k[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(1 << column);
    return k;
  }();
  return keys;
}

// Turns the byte left by 1 to 8 bits according to its position, then applies the key of that
// position. Byte 0x01 at position 0 becomes 0x02, and 0x02 ^ 0xA5 gives 0xA7. The position is the
// one in the stream, not in the file.
std::uint8_t ScrambleByte(std::uint8_t b, std::size_t position) {
  const int row = static_cast<int>(position % 8);
  return static_cast<std::uint8_t>(RotateLeft(b, row + 1) ^ ScrambleKeys()[static_cast<std::size_t>(row)]);
}

// Undoes ScrambleByte in the opposite order: the key comes off first, then the turn is completed
// to 8 bits. At position 0, 0xA7 ^ 0xA5 gives 0x02, and a further turn by 7 restores 0x01.
std::uint8_t UnscrambleByte(std::uint8_t b, std::size_t position) {
  const int row = static_cast<int>(position % 8);
  return RotateLeft(static_cast<std::uint8_t>(b ^ ScrambleKeys()[static_cast<std::size_t>(row)]), 8 - (row + 1));
}

// The first two pieces keep their blocks (the header reader needs only them);
// the others run backwards; odd pieces are stored reversed.
std::size_t BlockOfPiece(std::size_t piece, std::size_t blocks) { return piece < 2 ? piece : blocks + 1 - piece; }

// Adds up the 508 data bytes and leaves out the check word behind them, so the result is the same
// before and after the check word is written. The largest sum, 508 * 255 = 129540, cannot
// overflow.
std::uint32_t BlockByteSum(std::span<const std::uint8_t> buffer, std::size_t block) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kConstructionPieceBytes; ++i) sum += buffer[block * kConstructionBlockBytes + i];
  return sum;
}

// The check word of the block at a place of the buffer, for its index in the file.
std::uint32_t BlockCheckWord(std::span<const std::uint8_t> buffer, std::size_t place, std::uint32_t index,
                             std::uint32_t fileLength, int plain) {
  // The place finds the bytes and the index enters the check. They differ when the buffer starts
  // in the middle of a file.
  const std::uint32_t sum = BlockByteSum(buffer, place);
  if (plain == 1) return sum;
  // Unsigned arithmetic wraps modulo 2^32 here, and the reader compares for equality, so a wrapped
  // value is as good as any other. Since the file length and block index take part, a block moved
  // to another place normally no longer matches.
  return fileLength - ComputeBlockCheckAdjustment(fileLength, index) - sum;
}

// ---- Record writers ---------------------------------------------------------------

// A text field keeps at least one zero and never more than the item holds.
void PutField(ByteWriter& w, std::size_t off, std::size_t field, std::size_t itemMax, const std::string& text) {
  // Three limits apply: the text itself, the longest name the item allows, and the field less one
  // byte for the closing zero.
  const std::size_t keep = std::min({text.size(), itemMax, field - 1});
  w.PutText(off, field, text.substr(0, keep));
}

void PutTime(ByteWriter& w, std::size_t off, const plat::SystemTime& t) {
  // Eight 16-bit words make 16 bytes, in the member order of the Windows SYSTEMTIME structure,
  // with the day of the week before the day. GetTime reads the same order.
  const std::array<plat::WORD, 8> words{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                  t.wMilliseconds};
  for (std::size_t i = 0; i < words.size(); ++i) w.PutLe16(off + 2 * i, words[i]);
}

void PutWords(ByteWriter& w, std::size_t off, std::span<const std::int32_t> words) {
  for (std::size_t i = 0; i < words.size(); ++i) w.PutLe32(off + 4 * i, static_cast<std::uint32_t>(words[i]));
}

// Writes three of the four times. The fourth, the unsaved-change stamp, is not stored, and
// ParseSettingsRecord sets it from the third. The version word stored here is whatever status the
// record holds, and ParseHeaderRecords discards it on reading.
std::size_t PutSettingsRecord(ByteWriter& w, std::size_t off, const ConstructionFileHeader& h) {
  w.PutLe32(off, static_cast<std::uint32_t>(h.id));
  w.PutLe32(off + 4, static_cast<std::uint32_t>(h.version));
  PutWords(w, off + 8, h.writerVersion);
  for (std::size_t i = 0; i < 3; ++i) PutTime(w, off + 20 + 16 * i, h.times[i]);
  PutField(w, off + 68, kPathField, kPathField - 1, h.fileName);
  PutField(w, off + 329, kPathField, kPathField - 1, h.filePath);
  w.PutLe32(off + 590, static_cast<std::uint32_t>(h.targetSamplerType));
  PutWords(w, off + 594, h.settings);
  return kSettingsBytes;
}

// The order of these words is the file layout. ParseBankHeaderRecord assigns them back by index,
// so both must change together.
std::array<std::int32_t, 11> BankWords(const InternalBank& b) {
  return {b.carriedHeaderWord1, b.totalSampleLength, b.currentPreset, b.carriedHeaderWord2, b.carriedHeaderWord3,
          b.currentVoice,       b.sampleCount,       b.presetCount,   b.voiceCount,         b.reservedWord,
          b.status};
}

std::size_t PutBankHeaderRecord(ByteWriter& w, std::size_t off, const InternalBank& b) {
  w.PutLe32(off, static_cast<std::uint32_t>(b.number));
  PutField(w, off + 4, kNameField, kBankNameMax, b.name);
  PutWords(w, off + 69, BankWords(b));
  w.PutU8(off + 113, b.backupFlag);
  return kBankHeaderBytes;
}

// Words 0 to 4 are single values, 5 to 9 the primary slot, 10 to 14 the secondary slot, and 15 and
// 16 the submixes. The fixed starts 5 and 10 leave room for exactly five words per slot.
// ParseVoicegroupRecord relies on the same indexes.
std::array<std::int32_t, 17> VoicegroupWords(const InternalVoicegroup& g) {
  std::array<std::int32_t, 17> v{g.voiceMode, g.crossfadeDirection, g.crossfadeType, g.priVoice, g.secVoice};
  for (std::size_t i = 0; i < kVoiceSlotWords; ++i) {
    v[5 + i] = g.priSlot[i];
    v[10 + i] = g.secSlot[i];
  }
  v[15] = g.priSubmix;
  v[16] = g.secSubmix;
  return v;
}

std::size_t PutVoicegroupRecord(ByteWriter& w, std::size_t off, const InternalVoicegroup& g) {
  w.PutLe32(off, static_cast<std::uint32_t>(g.number));
  PutField(w, off + 4, kNameField, kVoicegroupNameMax, g.name);
  w.PutLe32(off + 69, static_cast<std::uint32_t>(g.status));
  PutWords(w, off + 73, VoicegroupWords(g));
  return kVoicegroupBytes;
}

// The one record of variable length: 733 bytes and then 153 for each voicegroup. The returned size
// includes the voicegroups, so a preset with two of them moves the caller on by 1039 bytes.
std::size_t PutPresetRecord(ByteWriter& w, std::size_t off, const InternalPreset& p) {
  w.PutLe32(off, static_cast<std::uint32_t>(p.number));
  w.PutLe32(off + 4, static_cast<std::uint32_t>(p.sourceNumber));
  PutField(w, off + 8, kNameField, kPresetNameMax, p.name);
  w.PutLe32(off + 73, static_cast<std::uint32_t>(p.status));
  PutWords(w, off + 77, p.parameters);
  PutWords(w, off + 377, p.keyMap);
  // The reader learns from this count how many voicegroup records follow before the next preset,
  // so it must match the loop below.
  w.PutLe32(off + 729, static_cast<std::uint32_t>(p.voicegroups.size()));
  std::size_t used = kPresetBytes;
  for (const InternalVoicegroup& g : p.voicegroups) used += PutVoicegroupRecord(w, off + used, g);
  return used;
}

std::array<std::int32_t, 14> SampleWords(const SampleInfo& s) {
  return {s.channels,     s.start,         s.length,  s.loopStart,           s.loopLength,
          s.releaseLoopStart, s.releaseLoopLength, s.sampleRate, s.loopOn, s.releaseLoopOn,
          s.forwardBackwardLoop, s.backwardPlay, s.leftInUse, s.rightInUse};
}

std::size_t PutSampleRecord(ByteWriter& w, std::size_t off, const SampleInfo& s) {
  w.PutLe32(off, static_cast<std::uint32_t>(s.number));
  w.PutLe32(off + 4, static_cast<std::uint32_t>(s.sourceNumber));
  PutField(w, off + 8, kNameField, kSampleNameMax, s.name);
  PutWords(w, off + 73, SampleWords(s));
  w.PutLe32(off + 165, static_cast<std::uint32_t>(s.status));
  PutField(w, off + 169, kPathField, kSamplePathMax, s.wavPath);
  return kSampleBytes;
}

std::size_t PutVoiceRecord(ByteWriter& w, std::size_t off, const InternalVoice& v) {
  w.PutLe32(off, static_cast<std::uint32_t>(v.number));
  w.PutLe32(off + 4, static_cast<std::uint32_t>(v.sourcePresetNumber));
  w.PutLe32(off + 8, static_cast<std::uint32_t>(v.sourceVoiceNumber));
  PutField(w, off + 12, kNameField, kVoiceNameMax, v.name);
  w.PutLe32(off + 77, static_cast<std::uint32_t>(v.status));
  PutWords(w, off + 81, v.parameters);
  const int flags = kVoiceFlagsMark | (v.keyFixedPitch == 1 ? kVoiceFixedPitchFlag : 0) |
                    (v.naturalRelease >= 0 ? kVoiceEmuISoundFlag : 0) |
                    (v.naturalRelease == 1 ? kVoiceNaturalReleaseFlag : 0);
  w.PutU8(off + kVoiceFlagsAt, static_cast<std::uint8_t>(flags));
  PutSampleRecord(w, off + 381, v.ownSample);
  return kVoiceBytes;
}

// ---- Record readers -----------------------------------------------------------------

std::string GetField(ByteReader& in, std::size_t off, std::size_t field, std::size_t itemMax) {
  // Cuts the text to the item's own limit as well, because a field in a file may hold more
  // characters than the item allows.
  return in.GetTextZ(off, field).substr(0, itemMax);
}

plat::SystemTime GetTime(ByteReader& in, std::size_t off) {
  plat::SystemTime t;
  t.wYear = in.GetLe16(off);
  t.wMonth = in.GetLe16(off + 2);
  t.wDayOfWeek = in.GetLe16(off + 4);
  t.wDay = in.GetLe16(off + 6);
  t.wHour = in.GetLe16(off + 8);
  t.wMinute = in.GetLe16(off + 10);
  t.wSecond = in.GetLe16(off + 12);
  t.wMilliseconds = in.GetLe16(off + 14);
  return t;
}

// The counterpart of PutWords. The caller fixes the number of words at compile time, so no length
// from the file decides how much is read.
template <std::size_t N> std::array<std::int32_t, N> GetWords(ByteReader& in, std::size_t off) {
  std::array<std::int32_t, N> words{};
  for (std::size_t i = 0; i < N; ++i) words[i] = in.GetLeI32(off + 4 * i);
  return words;
}

std::size_t ParseSettingsRecord(ByteReader& in, std::size_t off, ConstructionFileHeader* h) {
  h->id = in.GetLeI32(off);
  h->version = in.GetLeI32(off + 4);
  h->writerVersion = GetWords<3>(in, off + 8);
  for (std::size_t i = 0; i < 3; ++i) h->times[i] = GetTime(in, off + 20 + 16 * i);
  // The change as of this load: nothing unsaved yet.
  h->times[3] = h->times[2];
  h->fileName = GetField(in, off + 68, kPathField, kPathField - 1);
  h->filePath = GetField(in, off + 329, kPathField, kPathField - 1);
  h->targetSamplerType = SamplerType{in.GetLeI32(off + 590)};
  h->settings = GetWords<kConstructionSettingCount>(in, off + 594);
  return kSettingsBytes;
}

std::size_t ParseBankHeaderRecord(ByteReader& in, std::size_t off, InternalBank* b) {
  b->number = in.GetLeI32(off);
  b->name = GetField(in, off + 4, kNameField, kBankNameMax);
  // The stream holds one bank name, so the source name starts out equal to it.
  b->sourceName = b->name;
  const std::array<std::int32_t, 11> w = GetWords<11>(in, off + 69);
  b->carriedHeaderWord1 = w[0];
  b->totalSampleLength = w[1];
  b->currentPreset = w[2];
  b->carriedHeaderWord2 = w[3];
  b->carriedHeaderWord3 = w[4];
  b->currentVoice = w[5];
  b->sampleCount = w[6];
  b->presetCount = w[7];
  b->voiceCount = w[8];
  b->reservedWord = w[9];
  b->status = w[10];
  b->backupFlag = in.GetU8(off + 113);
  return kBankHeaderBytes;
}

std::size_t ParseVoicegroupRecord(ByteReader& in, std::size_t off, InternalVoicegroup* g) {
  g->number = in.GetLeI32(off);
  g->name = GetField(in, off + 4, kNameField, kVoicegroupNameMax);
  g->status = in.GetLeI32(off + 69);
  const std::array<std::int32_t, 17> v = GetWords<17>(in, off + 73);
  g->voiceMode = v[0];
  g->crossfadeDirection = v[1];
  g->crossfadeType = v[2];
  g->priVoice = v[3];
  g->secVoice = v[4];
  for (std::size_t i = 0; i < kVoiceSlotWords; ++i) {
    g->priSlot[i] = v[5 + i];
    g->secSlot[i] = v[10 + i];
  }
  g->priSubmix = v[15];
  g->secSubmix = v[16];
  return kVoicegroupBytes;
}

// The preset alone; its voicegroup count goes to *groups.
std::size_t ParsePresetRecord(ByteReader& in, std::size_t off, InternalPreset* p, std::uint32_t* groups) {
  p->number = in.GetLeI32(off);
  p->sourceNumber = in.GetLeI32(off + 4);
  p->name = GetField(in, off + 8, kNameField, kPresetNameMax);
  p->status = in.GetLeI32(off + 73);
  p->parameters = GetWords<kPresetParameterCount>(in, off + 77);
  p->keyMap = GetWords<kPresetKeyCount>(in, off + 377);
  // The voicegroups follow as separate records. ParseConstructionItems appends them once it has
  // checked that their count fits the stream.
  p->voicegroups.clear();
  *groups = in.GetLe32(off + 729);
  return kPresetBytes;
}

std::size_t ParseSampleRecord(ByteReader& in, std::size_t off, SampleInfo* s) {
  s->number = in.GetLeI32(off);
  s->sourceNumber = in.GetLeI32(off + 4);
  s->name = GetField(in, off + 8, kNameField, kSampleNameMax);
  const std::array<std::int32_t, 14> w = GetWords<14>(in, off + 73);
  s->channels = w[0];
  s->start = w[1];
  s->length = w[2];
  s->loopStart = w[3];
  s->loopLength = w[4];
  s->releaseLoopStart = w[5];
  s->releaseLoopLength = w[6];
  s->sampleRate = w[7];
  s->loopOn = w[8];
  s->releaseLoopOn = w[9];
  s->forwardBackwardLoop = w[10];
  s->backwardPlay = w[11];
  s->leftInUse = w[12];
  s->rightInUse = w[13];
  s->status = in.GetLeI32(off + 165);
  s->wavPath = GetField(in, off + 169, kPathField, kSamplePathMax);
  // One path is stored per sample, and it fills both path members.
  s->secondPath = s->wavPath;
  return kSampleBytes;
}

std::size_t ParseVoiceRecord(ByteReader& in, std::size_t off, InternalVoice* v) {
  v->number = in.GetLeI32(off);
  v->sourcePresetNumber = in.GetLeI32(off + 4);
  v->sourceVoiceNumber = in.GetLeI32(off + 8);
  v->name = GetField(in, off + 12, kNameField, kVoiceNameMax);
  v->status = in.GetLeI32(off + 77);
  v->parameters = GetWords<kVoiceParameterCount>(in, off + 81);
  const std::uint8_t flags = in.GetU8(off + kVoiceFlagsAt);
  // Both top bits are tested because the fill pattern can have bit 6 set too. A fill byte of 0xC5
  // gives 0xC0 here, not 0x40, and so counts as no flags.
  const bool marked = (flags & 0xC0) == kVoiceFlagsMark;
  v->keyFixedPitch = marked && (flags & kVoiceFixedPitchFlag) != 0 ? 1 : 0;
  // Restores the three states of the writer: 0x40 gives -1, 0x42 gives 0 and 0x46 gives 1. An
  // unmarked byte also gives -1.
  v->naturalRelease = !marked || (flags & kVoiceEmuISoundFlag) == 0 ? -1 : (flags & kVoiceNaturalReleaseFlag) != 0 ? 1 : 0;
  ParseSampleRecord(in, off + 381, &v->ownSample);
  return kVoiceBytes;
}

// The first seven words of the 40-byte count header, bytes 0 to 27. The values are unverified
// until JudgeStreamCounts has accepted them.
struct StreamCounts {
  std::uint32_t presets = 0, voices = 0, samples = 0, voicegroups = 0, streamLength = 0, fileLength = 0,
                check = 0;
};

StreamCounts GetStreamCounts(ByteReader& in) {
  StreamCounts c;
  c.presets = in.GetLe32(0);
  c.voices = in.GetLe32(4);
  c.samples = in.GetLe32(8);
  c.voicegroups = in.GetLe32(12);
  c.streamLength = in.GetLe32(16);
  c.fileLength = in.GetLe32(20);
  c.check = in.GetLe32(24);
  return c;
}

// The verdict of the count header against itself and the file's length.
std::int32_t JudgeStreamCounts(const StreamCounts& c, std::uint64_t actualLength) {
  // The first test shows that the stream length and its check word belong together. The later
  // tests build on that length.
  if (!TestBlockCheckAdjustment(c.check, c.streamLength, 0)) return kConstructionFileBadHeaderCheck;
  const std::uint64_t length = GetConstructionStreamLength(c.presets, c.voicegroups, c.voices, c.samples);
  // Both lengths are worked out again from the four counts in 64 bits, so huge counts cannot wrap
  // round to a length that seems to match.
  if (length != c.streamLength || GetConstructionFileLength(length) != c.fileLength)
    return kConstructionFileBadCounts;
  // Reached when the header agrees with itself but the file has been cut or extended. Scrambled
  // files normally fail the block check before this, since their check words depend on the real
  // length. Plain check words do not, so this test matters most for them.
  if (c.fileLength != actualLength) return kConstructionFileWrongSize;
  return kConstructionFileValid;
}

// The items after the headers, bounded by the stream length; false when a
// record would run past it (nothing is kept then).
bool ParseConstructionItems(ByteReader& in, const StreamCounts& c, InternalBank* bank) {
  std::vector<PresetNode> presets;
  std::vector<InternalVoice> voices;
  std::vector<InternalSample> samples;
  // Takes the smaller of the claimed and the real length, so a claimed length beyond the bytes in
  // hand does not widen the range.
  const std::uint64_t end = std::min<std::uint64_t>(c.streamLength, in.size());
  std::uint64_t off = kConstructionHeaderBytes;
  auto fits = [&](std::uint64_t bytes) { return off + bytes <= end; };
  for (std::uint32_t p = 0; p < c.presets; ++p) {
    if (!fits(kPresetBytes)) return false;
    PresetNode node;
    // The node's preset is optional and must exist before the parser is given its address.
    node.preset.emplace();
    std::uint32_t groups = 0;
    off += ParsePresetRecord(in, static_cast<std::size_t>(off), &*node.preset, &groups);
    // Checks the whole group of voicegroups at once, before the loop. The subtraction cannot wrap,
    // because the check above keeps the offset at or below the end, and the product is formed in
    // 64 bits.
    if (static_cast<std::uint64_t>(groups) * kVoicegroupBytes > end - off) return false;
    for (std::uint32_t g = 0; g < groups; ++g) {
      InternalVoicegroup group;
      off += ParseVoicegroupRecord(in, static_cast<std::size_t>(off), &group);
      node.preset->voicegroups.push_back(std::move(group));
    }
    presets.push_back(std::move(node));
  }
  for (std::uint32_t v = 0; v < c.voices; ++v) {
    if (!fits(kVoiceBytes)) return false;
    InternalVoice voice;
    off += ParseVoiceRecord(in, static_cast<std::size_t>(off), &voice);
    voices.push_back(std::move(voice));
  }
  for (std::uint32_t s = 0; s < c.samples; ++s) {
    if (!fits(kSampleBytes)) return false;
    InternalSample sample;
    off += ParseSampleRecord(in, static_cast<std::size_t>(off), &sample);
    samples.push_back(std::move(sample));
  }
  // The lists reach the bank together, after the last record has been read. An earlier return
  // leaves the bank with its header alone.
  bank->presets = std::move(presets);
  bank->voices = std::move(voices);
  bank->samples = std::move(samples);
  return true;
}

void ParseHeaderRecords(ByteReader& in, ConstructionRecord* record) {
  // The settings record carries a version word of its own, and parsing it overwrites the verdict
  // just reached. The verdict is therefore saved here and put back afterwards.
  const std::int32_t status = record->header.version;
  ParseSettingsRecord(in, kCountHeaderBytes, &record->header);
  record->header.version = status;
  // A new bank replaces any bank the record already had. ParseConstructionItems needs this bank,
  // so the header records must be parsed first.
  record->bank = std::make_unique<InternalBank>();
  ParseBankHeaderRecord(in, kCountHeaderBytes + kSettingsBytes, record->bank.get());
}

} // namespace

ResultRecord ConstructionDetailsService(CallContext& ctx, const LocationList& locations,
                                        std::vector<std::int32_t>* statuses, const ProgressPart& progress) {
  // The loader takes a list it may change, so it works on a copy and the caller's list stays
  // untouched.
  LocationList copy = locations;
  ConstructionRecordList nodes;
  ResultRecord r = LoadConstructionFileDetails(ctx, copy, &nodes, progress);
  if (statuses != nullptr) {
    statuses->clear();
    // Statuses follow the order of the locations. If loading stopped at a failed call, there are
    // entries just up to and including that file, so the list may be shorter than the list of
    // locations.
    for (const auto& node : nodes) statuses->push_back(node ? node->header.version : 0);
  }
  FreeConstructionRecordList(ctx, nodes);
  return r;
}

std::uint64_t GetConstructionStreamLength(std::uint64_t presets, std::uint64_t voicegroups, std::uint64_t voices,
                                          std::uint64_t samples) {
  // One preset with two voicegroups, one voice and one sample needs 848 + 733 + 306 + 811 + 430 =
  // 3128 bytes.
  return kConstructionHeaderBytes + kPresetBytes * presets + kVoicegroupBytes * voicegroups + kVoiceBytes * voices +
         kSampleBytes * samples;
}

std::uint64_t GetConstructionFileLength(std::uint64_t streamLength) {
  // Rounds up to whole pieces. A stream of 3128 bytes needs 7 pieces and thus a file of 3584
  // bytes. An empty bank, with 848 bytes, needs 2 pieces and 1024 bytes, the shortest length the
  // header reader accepts.
  const std::uint64_t blocks = (streamLength + kConstructionPieceBytes - 1) / kConstructionPieceBytes;
  return blocks * kConstructionBlockBytes;
}

// Mixes a length and an index into 32 bits, wrapping on overflow. It serves both the count header,
// with the stream length and index 0, and the scrambled blocks, with the file length and the block
// index. Writer and reader share it, so changed constants would invalidate existing files.
std::uint32_t ComputeBlockCheckAdjustment(std::uint32_t length, std::uint32_t index) {
  std::uint32_t x = length * 2654435761u ^ (index * 40503u + 0x5A17u);
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  return x;
}

bool TestBlockCheckAdjustment(std::uint32_t stored, std::uint32_t length, std::uint32_t index) {
  return stored == ComputeBlockCheckAdjustment(length, index);
}

std::vector<std::uint8_t> PackConstructionBlocks(std::span<const std::uint8_t> stream, std::uint32_t fileLength) {
  const std::size_t blocks = fileLength / kConstructionBlockBytes;
  // The last four bytes of each block stay zero here, and WriteBlockChecks fills them in
  // afterwards.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(blocks) * kConstructionBlockBytes, 0);
  for (std::size_t piece = 0; piece < blocks; ++piece) {
    const std::size_t base = piece * kConstructionPieceBytes;
    // With 5 blocks, pieces 0 to 4 go to blocks 0, 1, 4, 3 and 2. The formula is its own inverse
    // from piece 2 on, which is why unpacking can use the same subtraction.
    const std::size_t at = BlockOfPiece(piece, blocks) * kConstructionBlockBytes;
    for (std::size_t i = 0; i < kConstructionPieceBytes; ++i) {
      const std::size_t position = base + i;
      // The stream from BuildConstructionStream is longer than the pieces hold, and its surplus
      // fill bytes are not stored. A shorter stream is completed with raw zeros that are not
      // scrambled.
      const std::uint8_t b = position < stream.size() ? ScrambleByte(stream[position], position) : 0;
      // Reversal moves a byte within its piece but leaves its key alone. Stream byte 508, the
      // first of piece 1, lands at file byte 1019 and is still scrambled for position 508.
      const std::size_t j = piece % 2 == 1 ? kConstructionPieceBytes - 1 - i : i;
      out[at + j] = b;
    }
  }
  return out;
}

// The buffer may hold just the start of a file, while fileLength must be that of the whole file,
// because the place of the later pieces depends on the total number of blocks.
std::vector<std::uint8_t> UnpackConstructionBlocks(std::span<const std::uint8_t> blocks, std::uint32_t fileLength,
                                                   int plain) {
  const std::size_t total = fileLength / kConstructionBlockBytes;
  const std::size_t held = std::min<std::size_t>(blocks.size() / kConstructionBlockBytes, total);
  std::vector<std::uint8_t> stream(held * kConstructionPieceBytes, 0);
  for (std::size_t block = 0; block < held; ++block) {
    // Blocks 0 and 1 hold pieces 0 and 1; block b >= 2 holds piece total + 1 - b.
    const std::size_t piece = plain == 1 || block < 2 ? block : total + 1 - block;
    // Skips pieces that lie beyond the shorter result. With 3 of 5 blocks in hand, block 2 holds
    // piece 4 and has no place in a stream of 3 pieces, so piece 2 stays zero.
    if (piece >= held) continue;
    const std::size_t at = block * kConstructionBlockBytes;
    for (std::size_t i = 0; i < kConstructionPieceBytes; ++i) {
      const std::size_t position = piece * kConstructionPieceBytes + i;
      if (plain == 1) {
        stream[position] = blocks[at + i];
        continue;
      }
      const std::size_t j = piece % 2 == 1 ? kConstructionPieceBytes - 1 - i : i;
      stream[position] = UnscrambleByte(blocks[at + j], position);
    }
  }
  return stream;
}

// Runs after packing, since the sums cover the bytes as stored. The buffer must start at block 0
// of the file, because the place in the buffer also serves as the block's index.
void WriteBlockChecks(std::span<std::uint8_t> buffer, std::uint32_t fileLength, int plain) {
  ByteWriter w(buffer);
  const std::size_t blocks = buffer.size() / kConstructionBlockBytes;
  for (std::size_t b = 0; b < blocks; ++b)
    w.PutLe32(b * kConstructionBlockBytes + kConstructionPieceBytes,
              BlockCheckWord(buffer, b, static_cast<std::uint32_t>(b), fileLength, plain));
}

void VerifyBlockChecks(std::span<const std::uint8_t> buffer, std::uint32_t firstBlock, std::uint32_t fileLength,
                       int plain, int* allGood, int* firstBad) {
  *allGood = 1;
  *firstBad = -1;
  ByteReader in(buffer);
  const std::size_t blocks = buffer.size() / kConstructionBlockBytes;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::uint32_t stored = in.GetLe32(b * kConstructionBlockBytes + kConstructionPieceBytes);
    // The check of a block names its place in the whole file.
    const std::uint32_t expected =
        BlockCheckWord(buffer, b, static_cast<std::uint32_t>(b + firstBlock), fileLength, plain);
    // Stops at the first mismatch and reports that block by its index in the file. A buffer
    // without a whole block passes with the results set above.
    if (stored != expected) {
      *allGood = 0;
      *firstBad = static_cast<int>(b + firstBlock);
      return;
    }
  }
}

ResultRecord BuildConstructionStream(CallContext&, const ConstructionRecord& record,
                                     std::vector<std::uint8_t>* stream, std::uint32_t* streamLength,
                                     std::uint32_t* fileLength) {
  // A record without a bank is written as an empty one, so its stream is just the 848 header
  // bytes.
  static const InternalBank kNoBank;
  const InternalBank& bank = record.bank ? *record.bank : kNoBank;
  std::uint64_t presets = 0, groups = 0;
  for (const PresetNode& node : bank.presets) {
    // Nodes without a preset are skipped here and again when the records are written. The two
    // loops must agree, or the counts and length in the header would not match the records.
    if (!node.preset) continue;
    ++presets;
    groups += node.preset->voicegroups.size();
  }
  const std::uint64_t length = GetConstructionStreamLength(presets, groups, bank.voices.size(), bank.samples.size());
  const std::uint64_t file = GetConstructionFileLength(length);
  // Tested before any allocation, and it makes the later casts to 32 bits lossless. The three
  // outputs are left unchanged in this case.
  if (file >= kLengthLimit)
    return MakeResult(1329, 'E', Format("The bank under construction is too large to be saved (%llu bytes).",
                                        static_cast<unsigned long long>(file)));
  stream->assign(static_cast<std::size_t>(file), 0);
  // The values run from 255 down to 128 and repeat, so each fill byte has bit 7 set. The records
  // are written over the pattern, and bytes they do not set keep it, as does the tail behind the
  // last record.
  for (std::size_t i = 0; i < stream->size(); ++i) (*stream)[i] = static_cast<std::uint8_t>(255 - (i % 128));
  ByteWriter w(*stream);
  w.PutLe32(0, static_cast<std::uint32_t>(presets));
  w.PutLe32(4, static_cast<std::uint32_t>(bank.voices.size()));
  w.PutLe32(8, static_cast<std::uint32_t>(bank.samples.size()));
  w.PutLe32(12, static_cast<std::uint32_t>(groups));
  w.PutLe32(16, static_cast<std::uint32_t>(length));
  w.PutLe32(20, static_cast<std::uint32_t>(file));
  w.PutLe32(24, ComputeBlockCheckAdjustment(static_cast<std::uint32_t>(length), 0));
  // The value is scrambled with the rest of the stream, so it does not mark the file as plain: 17
  // at position 28 is stored as 0x8B. The reader looks at the raw byte and therefore takes the
  // scrambled path.
  w.PutU8(28, kConstructionPlainMode);
  std::size_t off = kCountHeaderBytes;
  off += PutSettingsRecord(w, off, record.header);
  off += PutBankHeaderRecord(w, off, bank);
  for (const PresetNode& node : bank.presets)
    if (node.preset) off += PutPresetRecord(w, off, *node.preset);
  for (const InternalVoice& v : bank.voices) off += PutVoiceRecord(w, off, v);
  for (const InternalSample& s : bank.samples) off += PutSampleRecord(w, off, s);
  *streamLength = static_cast<std::uint32_t>(length);
  *fileLength = static_cast<std::uint32_t>(file);
  return InitResultRecord();
}

ResultRecord WriteConstructionFile(CallContext& ctx, int temporary, ConstructionRecord* record) {
  if (record == nullptr) return InitResultRecord();
  ResultRecord r = InitResultRecord();
  // The counters go into the bank header record, so they are brought up to date before the stream
  // is built. A failure here ends the save before the file is touched.
  if (record->bank) {
    const std::int32_t mode = record->header.settings[5];
    const std::int32_t rate = record->header.settings[1];
    r = UpdateBankCounters(ctx, kSamplerWav, -1, GetConstructionModePart(ctx, 0, mode),
                           GetConstructionModePart(ctx, 1, mode), rate, *record->bank, nullptr);
    if (!r.ok()) return r;
  }
  std::vector<std::uint8_t> stream;
  std::uint32_t length = 0, file = 0;
  r = BuildConstructionStream(ctx, *record, &stream, &length, &file);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> blocks = PackConstructionBlocks(stream, file);
  WriteBlockChecks(blocks, file, 0);
  // From offset 0 with keep 0: the file is replaced whole, a failure keeps the old one.
  r = WriteBufferToFile(ctx, kImageTypeConstruction, record->header.filePath, nullptr, 0, file - 1, 0, blocks);
  if (!r.ok()) return r;
  // Reached after a successful write, so a failed save leaves the unsaved-change stamp alone. A
  // temporary save leaves it alone too, and the bank still counts as changed.
  if (temporary == 0) record->header.times[3] = record->header.times[2];
  return r;
}

std::int32_t ParseConstructionStream(CallContext&, std::span<const std::uint8_t> stream,
                                     ConstructionRecord* record) {
  ByteReader in(stream);
  const StreamCounts c = GetStreamCounts(in);
  // There is no file to measure, so the header's own file length stands in for the real one and
  // the wrong-size verdict cannot occur.
  record->header.version = JudgeStreamCounts(c, c.fileLength);
  if (record->header.version != kConstructionFileValid) return record->header.version;
  ParseHeaderRecords(in, record);
  // The record keeps its header and a bank without items when this verdict is given.
  if (!ParseConstructionItems(in, c, record->bank.get())) record->header.version = kConstructionFileBadRecords;
  return record->header.version;
}

ResultRecord ReadConstructionFileHeader(CallContext& ctx, LocationRecord location, ConstructionRecord* record,
                                        ConstructionFileCounts* counts) {
  ConstructionFileCounts none;
  if (counts != nullptr) *counts = none;
  // The verdict starts as the location's own status, and a status other than 1 is returned
  // unchanged with a good result. If a later file call fails, the version can still be 1, so the
  // result has to be tested first.
  record->header.version = location.status;
  if (location.status != 1) return InitResultRecord();
  int attempt = 0;
  ResultRecord r = ProbeFileReadable(ctx, location.fullPath, &attempt);
  if (!r.ok()) return r;
  // A locked file is a verdict and not a failure, so a caller working through a list can go on to
  // the next file.
  if (attempt == 2) {
    record->header.version = kConstructionFileLocked;
    return r;
  }
  std::uint32_t low = 0, high = 0;
  int fits32 = 0;
  // The location was passed by value, so nothing this call changes in it reaches the caller's
  // list.
  r = GetFileSizeChecked(ctx, &location, location.fullPath, nullptr, 0, &low, &high, &fits32);
  if (!r.ok()) return r;
  // A file too short for the two header blocks is no construction file.
  if (high != 0 || low >= kLengthLimit || low % kConstructionBlockBytes != 0 || low < 2 * kConstructionBlockBytes) {
    record->header.version = kConstructionFileBadLength;
    return r;
  }
  std::vector<std::uint8_t> head(2 * kConstructionBlockBytes, 0);
  // The end of the range is inclusive: 1023 for the two header blocks. They hold 1016 stream
  // bytes, enough for the 848 bytes of header records.
  r = ReadFileRange(ctx, kImageTypeConstruction, location.fullPath, nullptr, 0, head.size() - 1, head);
  if (!r.ok()) return r;
  // Byte 28 lies in block 0, which is neither moved nor reversed, so it can be read before the
  // file is unpacked.
  const int plain = head[28] == kConstructionPlainMode ? 1 : 0;
  int good = 0, bad = -1;
  VerifyBlockChecks(head, 0, low, plain, &good, &bad);
  if (good != 1) {
    record->header.version = kConstructionFileBadHeadBlocks;
    return r;
  }
  // Receives the real file length, although just two blocks are in hand. Pieces 0 and 1 are always
  // in blocks 0 and 1, so both come out complete.
  const std::vector<std::uint8_t> stream = UnpackConstructionBlocks(head, low, plain);
  ByteReader in(stream);
  const StreamCounts c = GetStreamCounts(in);
  record->header.version = JudgeStreamCounts(c, low);
  if (record->header.version != kConstructionFileValid) return r;
  ParseHeaderRecords(in, record);
  if (counts != nullptr) {
    counts->presets = c.presets;
    counts->voices = c.voices;
    counts->samples = c.samples;
    counts->voicegroups = c.voicegroups;
    counts->streamLength = c.streamLength;
    counts->fileLength = c.fileLength;
    counts->offset = kConstructionHeaderBytes;
  }
  return r;
}

ResultRecord ReadConstructionFile(CallContext& ctx, LocationRecord location, ConstructionRecord* record) {
  if (record == nullptr) return InitResultRecord();
  ConstructionFileCounts counts;
  ResultRecord r = ReadConstructionFileHeader(ctx, location, record, &counts);
  if (!r.ok() || record->header.version != kConstructionFileValid) return r;
  // The header pass has shown that this length equals the file's size and is at least 1024, so the
  // last offset and byte 28 below both exist.
  std::vector<std::uint8_t> whole(counts.fileLength, 0);
  r = ReadFileRange(ctx, kImageTypeConstruction, location.fullPath, nullptr, 0, whole.size() - 1, whole);
  if (!r.ok()) return r;
  const int plain = whole[28] == kConstructionPlainMode ? 1 : 0;
  int good = 0, bad = -1;
  // Covers blocks 0 and 1 again as well, because the whole file has been read anew.
  VerifyBlockChecks(whole, 0, counts.fileLength, plain, &good, &bad);
  if (good != 1) {
    record->header.version = kConstructionFileBadBlocks;
    return r;
  }
  const std::vector<std::uint8_t> stream = UnpackConstructionBlocks(whole, counts.fileLength, plain);
  ByteReader in(stream);
  const StreamCounts c = GetStreamCounts(in);
  if (!ParseConstructionItems(in, c, record->bank.get())) {
    record->header.version = kConstructionFileBadRecords;
    return r;
  }
  // The name and path stored in the file may be out of date if it was moved or renamed, so the
  // location's values replace them.
  record->header.fileName = location.name;
  record->header.filePath = location.fullPath;
  return r;
}

ResultRecord LoadConstructionFileDetails(CallContext& ctx, LocationList& locations, ConstructionRecordList* nodes,
                                         const ProgressPart& progress) {
  const int share = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  nodes->clear();
  const double total = static_cast<double>(locations.size());
  if (progressFlag == 1) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, share);
  ResultRecord r = InitResultRecord();
  double done = 0;
  for (LocationRecord& location : locations) {
    // The record is added before the read, so that nodes and locations keep matching indexes. A
    // file whose read fails also has its record in the list.
    nodes->push_back(NewConstructionRecord(ctx));
    r = ReadConstructionFileHeader(ctx, location, nodes->back().get(), nullptr);
    // A failed call ends the loop, while a bad file just leaves its verdict in its record and the
    // loop goes on.
    if (!r.ok()) break;
    // The bar takes the amount done, not an increment.
    if (progressFlag == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  return r;
}

void KeepValidConstructionFiles(CallContext& ctx, LocationList& locations, ConstructionRecordList& nodes, int* count) {
  LocationList keptLocations;
  ConstructionRecordList keptNodes;
  for (std::size_t i = 0; i < locations.size() && i < nodes.size(); ++i) {
    // Missing records are dropped like invalid ones. The loop also ends at the shorter list, which
    // matters when loading stopped early.
    if (!nodes[i] || nodes[i]->header.version != kConstructionFileValid) continue;
    keptLocations.push_back(locations[i]);
    keptNodes.push_back(std::move(nodes[i]));
  }
  *count = static_cast<int>(keptNodes.size());
  // Nothing has been moved out of the lists in this case, so they are still complete.
  if (keptNodes.empty()) {
    return;
  }
  // The valid records were moved out above, so this frees the rejected ones. It must come before
  // the assignment below, which replaces the old list.
  FreeConstructionRecordList(ctx, nodes);
  locations = std::move(keptLocations);
  nodes = std::move(keptNodes);
}

} // namespace qorv
