/*
 * Builds the file of an Emulator III, IIIX or ESI bank from its records and the WAV files of its
 * samples. The header blocks and the preset area are encoded one after another into a zeroed
 * image, with their places taken from the bank's layout. The samples follow, either streamed into
 * the target file window by window or written into one whole image in memory that is stored at the
 * end. The layout and the sample positions must be settled beforehand, as the code here only reads
 * them; a valid preset or a counted sample without its offset ends the run with an inconsistency
 * error.
 */
#include "samplers/emu3/emu3_bank_generation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_value_converters.h"
#include "wav/wav_frames.h"
#include "platform/name_match.h"
#include "platform/paths.h"
#include "platform/safe_replace.h"
#include "prefs/working_folders.h"

namespace qorv {

namespace {

// Compared with the bank's samplerCode wherever the ESI layout differs; the codes 3 and 4 are
// compared as plain numbers.
constexpr int kGeneratedEsiCode = 9;
constexpr std::uint32_t kPresetBase = 0x1A6FE; // 0x1A000 + the Emulator III preset area
constexpr std::uint32_t kSampleBase = 0x400000;

// Rounds up to whole blocks of 512 bytes: 0 gives 0, 512 gives 1 and 513 gives 2.
std::int64_t Blocks(std::int64_t bytes) { return bytes / 512 + (bytes % 512 != 0 ? 1 : 0); }

// A bank without a header reads as a default record, so callers need no null test. The static
// record keeps the returned reference valid.
const BankRecord& HeaderOf(const EiiiBank& bank) {
  static const BankRecord kNone{};
  return bank.header.get() != nullptr ? *bank.header.get() : kNone;
}

int CodeOf(const EiiiBank& bank) { return HeaderOf(bank).samplerCode; }

// Writes exactly 16 bytes: a longer name is cut, a shorter one filled up. Bank and preset names
// are filled with blanks, sample names with zeros.
void PutEiiiName(ByteWriter& out, std::size_t at, const std::string& name, char fill) {
  for (std::size_t i = 0; i < 16; ++i) out.PutU8(at + i, static_cast<std::uint8_t>(i < name.size() ? name[i] : fill));
}

// The first match wins, and null means that the layout lacks the number. The pointer leads into
// the layout passed in, so that object has to outlive it.
const EiiiPresetOffset* FindPresetOffset(const EiiiBankLayout& layout, std::int32_t number) {
  for (const EiiiPresetOffset& o : layout.presets)
    if (o.presetNumber == number) return &o;
  return nullptr;
}

const EiiiSampleOffset* FindSampleOffset(const EiiiBankLayout& layout, std::int32_t number) {
  for (const EiiiSampleOffset& o : layout.samples)
    if (o.sampleNumber == number) return &o;
  return nullptr;
}

// A preset that failed its checks is passed over, so a number held only by such a preset counts as
// not found.
const EiiiPreset* FindValidPreset(const EiiiBank& bank, std::int32_t number) {
  for (const EiiiPreset& p : bank.presets)
    if (p.status == kEiiiValid && p.number == number) return &p;
  return nullptr;
}

// The code tells the stages apart: 763 comes from the preset area, 764 from the preset block and
// 765 from the voice group entries.
ResultRecord PresetMissing(int code, std::int32_t number) {
  return MakeResult(code, 'F', Format("Inconsistency error. Preset %d not found during preset generation.", number));
}

// Table entries from the highest number down, a number without an offset
// repeating the entry above it.
void PresetTable(ByteWriter& out, std::size_t at, const EiiiBankLayout& layout, int last, std::uint32_t base) {
  // With presets 0 and 2 at offsets 0 and 500 and `last` 3, entry 3 gets 0 because nothing lies
  // above it, entry 2 gets base + 500, entry 1 repeats that, and entry 0 gets base.
  std::uint32_t value = 0;
  for (int n = last; n >= 0; --n) {
    if (const EiiiPresetOffset* o = FindPresetOffset(layout, n)) value = base + static_cast<std::uint32_t>(o->offset);
    out.PutLe32(at + 4 * static_cast<std::size_t>(n), value);
  }
}

// A number without a sample gives 0 and not kSampleBase, so an unused entry differs from a sample
// at offset 0.
std::uint32_t SampleEntry(const EiiiBankLayout& layout, std::int32_t number) {
  const EiiiSampleOffset* o = FindSampleOffset(layout, number);
  return o == nullptr ? 0 : kSampleBase + static_cast<std::uint32_t>(o->offset);
}

// The entry of the last sample number: the end of the sample area, which
// other tools read to place a sample they add. A translated layout closes
// its list with that node; a loaded one lists the stored samples only, so
// the end comes from the header's sample area.
std::uint32_t ClosingSampleEntry(const EiiiBank& bank, const EiiiBankLayout& layout, std::int32_t number) {
  if (FindSampleOffset(layout, number) != nullptr || bank.header.get() == nullptr) return SampleEntry(layout, number);
  const BankRecord& h = HeaderOf(bank);
  // Reckoned in unsigned 32 bits, as in BuildEiiiFileHeader: an end that wrapped round still gives
  // the right distance modulo 2^32.
  return kSampleBase + (static_cast<std::uint32_t>(h.sampleDataEnd) - static_cast<std::uint32_t>(layout.sampleAreaStart));
}

// The stored codes of the footswitch functions 0..11 and of the arpeggiator
// resolutions 0..11.
constexpr std::array<std::uint8_t, 12> kFootswitchCodes{0, 6, 7, 3, 4, 5, 1, 0, 8, 9, 2, 11};
// Resolutions 9 and 11 share the stored code 5 with resolution 5, so the file does not tell these
// three apart.
constexpr std::array<std::uint8_t, 12> kResolutionCodes{0, 1, 2, 3, 4, 5, 6, 7, 8, 5, 9, 5};
// The real-time target of each assignment table position.
constexpr std::array<std::int32_t, 10> kTargetOfPosition{1, 2, 3, 4, 5, 6, 8, 7, 9, 10};

// Keeps the low eight bits: -1 becomes 0xFF and 256 becomes 0.
std::uint8_t Low(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
// Only the value 1 sets the bit; 0, -1 or 2 all count as off.
std::uint8_t Bit(std::int32_t v, int bit) { return static_cast<std::uint8_t>((v == 1 ? 1 : 0) << bit); }

} // namespace

ResultRecord ComputeEiiiPresetBlockSize(CallContext&, const EiiiPreset& preset, std::int32_t* size) {
  // The fixed block takes 142 bytes, each voice group entry 4 and each voice 48, so 2 groups and 3
  // voices make 142 + 8 + 144 = 294. BuildEiiiPresetArea cuts its spans by the same numbers, so
  // they have to change together.
  if (size != nullptr) *size = 142 + 4 * preset.voicegroupCount + 48 * preset.voiceCount;
  return InitResultRecord();
}

// Sums the valid presets and the usable samples, rounds each sum to blocks by itself and adds the
// disk headers last. `total` includes those headers, while the four block counts do not. Any
// output pointer may be null.
ResultRecord ComputeEiiiBankSize(CallContext& ctx, const EiiiBank& bank, int model,
                                 std::array<std::int32_t, 4>* blocks, std::int64_t* total, std::int32_t* disks) {
  const bool three = model == 3;
  // The sum starts at the preset area's own start, so the blocks ahead of the presets are counted
  // in.
  std::int64_t presetBytes = three ? kEiiiPresetAreaStart : kEiiiXPresetAreaStart;
  for (const EiiiPreset& p : bank.presets) {
    if (p.status != kEiiiValid) continue;
    std::int32_t s = 0;
    (void)ComputeEiiiPresetBlockSize(ctx, p, &s);
    presetBytes += s;
  }
  std::int64_t sampleBytes = 0;
  for (const EiiiSample& s : bank.samples) {
    if (s.status != kEiiiSampleValid && s.status != kEiiiSampleShort) continue;
    sampleBytes += 92;
    for (std::size_t c = 0; c < 2; ++c)
      if (s.channelPresent[c] == 1) sampleBytes += static_cast<std::int64_t>(s.end[c]) - s.start[c];
    // A stereo sample costs a little more than its two channels. With 1000 bytes a channel, model
    // 3 needs 92 + 2000 + 2 = 2094 bytes and the other models 92 + 2000 + 92 = 2184.
    if (s.channelPresent[0] == 1 && s.channelPresent[1] == 1) sampleBytes += three ? 2 : 92;
  }
  const std::int64_t presetBlocks = Blocks(presetBytes), sampleBlocks = Blocks(sampleBytes);
  const std::int64_t reserve = three ? 0 : 180;
  std::int64_t bytes = 512 * (presetBlocks + sampleBlocks + reserve);
  // Each disk gives one block to the disk header.
  const std::int64_t perDisk = 819200 - 512;
  // One disk holds 818688 bytes beside its header. Exactly that many still fit on one disk; 819200
  // bytes leave a remainder of 512 and need two.
  const std::int64_t diskCount = bytes / perDisk + (bytes % perDisk != 0 ? 1 : 0);
  bytes += 512 * diskCount;
  if (blocks != nullptr)
    *blocks = {1, static_cast<std::int32_t>(presetBlocks), static_cast<std::int32_t>(sampleBlocks),
               static_cast<std::int32_t>(reserve)};
  if (total != nullptr) *total = bytes;
  if (disks != nullptr) *disks = static_cast<std::int32_t>(diskCount);
  return InitResultRecord();
}

// The last field ends at byte 76, which is the header size that the area positions in the file are
// counted from.
ResultRecord BuildEiiiFileHeader(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), 0);
  const BankRecord& h = HeaderOf(bank);
  const int code = h.samplerCode;
  std::int32_t disks = 0;
  // Only the disk count is wanted here; the null outputs are skipped.
  ResultRecord r = ComputeEiiiBankSize(ctx, bank, code, nullptr, nullptr, &disks);
  if (!r.ok()) return r;
  ByteWriter out(block);
  // Each text has exactly 15 characters with its blanks, the number the loop below copies. Any
  // code other than 3 and 4 gets the third text.
  const char* text = code == 3 ? "EMULATOR THREE " : (code == 4 ? "EMULATOR 3X    " : "EMU SI-32 v3   ");
  for (std::size_t i = 0; i < 15; ++i) out.PutU8(i, static_cast<std::uint8_t>(text[i]));
  PutEiiiName(out, 16, h.name, ' ');
  out.PutLe32(32, 1);
  out.PutLe32(36, 1);
  out.PutLe32(40, 1);
  out.PutLe32(44, static_cast<std::uint32_t>(disks));
  const std::int32_t areaStart = bank.layout ? bank.layout->sampleAreaStart : 0;
  out.PutLe32(48, static_cast<std::uint32_t>(areaStart));
  std::int64_t stereo = 0;
  for (const EiiiSample& s : bank.samples) stereo += s.channelPresent[0] == 1 && s.channelPresent[1] == 1 ? 1 : 0;
  // The area runs to the sample data's end, in the field's 32 bits: for a
  // translated bank that is the sum below, for a loaded one the size as the
  // file held it, which may carry the end past 2^32 and so below the start.
  const std::uint32_t toEnd = static_cast<std::uint32_t>(h.sampleDataEnd) - static_cast<std::uint32_t>(areaStart);
  const bool loaded = toEnd == static_cast<std::uint32_t>(h.totalSampleBytes);
  // An area start of 4000 and a data end of 10000 give 6000. The sum is used only when the end
  // does not lie above the start and the distance also disagrees with the stored total. It counts
  // a 92-byte header per sample, the sample bytes and 2 bytes per stereo sample.
  const std::int64_t area = loaded || h.sampleDataEnd > areaStart
                                ? static_cast<std::int64_t>(toEnd)
                                : 92LL * h.sampleCount + h.totalSampleBytes + 2 * stereo;
  out.PutLe32(52, static_cast<std::uint32_t>(area));
  out.PutLe32(56, code == 3 ? 0 : 0x00800000);
  const std::int64_t a = Blocks(areaStart), b = Blocks(area);
  out.PutLe32(60, static_cast<std::uint32_t>(a));
  out.PutLe32(64, static_cast<std::uint32_t>(b));
  out.PutLe32(68, 0);
  // The two parts were rounded up separately, so the sum can exceed the blocks of the joined
  // range: two parts of 100 bytes count as 2 blocks, not 1.
  out.PutLe32(72, static_cast<std::uint32_t>(a + b));
  return InitResultRecord();
}

// Fills the first 32 bytes only; the rest of the block stays zero.
ResultRecord BuildEiiiBankInfoBlock(CallContext&, const EiiiBank& bank, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), 0);
  const BankRecord& h = HeaderOf(bank);
  ByteWriter out(block);
  PutEiiiName(out, 0, h.name, ' ');
  out.PutLe32(16, static_cast<std::uint32_t>(h.startupPreset));
  out.PutLe32(20, static_cast<std::uint32_t>(h.startupSequence));
  out.PutLe32(24, static_cast<std::uint32_t>(h.familyValue));
  out.PutLe32(28, static_cast<std::uint32_t>(h.familyValue));
  return InitResultRecord();
}

// The block has two tables: preset entries 0 to 100 from byte 0, and sample entries 1 to 100 from
// byte 408. Code 3 fills both. The other codes get one constant in all preset entries and only the
// closing sample entry, because their tables by number are written by BuildEiiiExtendedBlock.
ResultRecord BuildEiiiAddressBlock(CallContext&, const EiiiBank& bank, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), 0);
  const int code = CodeOf(bank);
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  ByteWriter out(block);
  if (code == 3) {
    // A loaded bank's preset area may start further on; it stays there.
    const std::uint32_t base = 0x1A000 + static_cast<std::uint32_t>(std::max(layout.presetAreaStart, kEiiiPresetAreaStart));
    PresetTable(out, 0, layout, 100, base);
    for (int n = 1; n < 100; ++n) out.PutLe32(408 + 4 * static_cast<std::size_t>(n - 1), SampleEntry(layout, n));
    // This is the last slot of the table, at byte 804. It gives the end of the sample area unless
    // the layout has an entry for number 100.
    out.PutLe32(408 + 4 * 99, ClosingSampleEntry(bank, layout, 100));
  } else {
    for (std::size_t n = 0; n <= 100; ++n) out.PutLe32(4 * n, kPresetBase);
    // Asks for number 1000, as the extended block does for its own last slot, so both tables close
    // with the same value.
    out.PutLe32(408 + 4 * 99, ClosingSampleEntry(bank, layout, 1000));
  }
  out.PutLe32(808, code == 3 || code == 4 ? 0x02000000u : 0x01FFFFFFu);
  return InitResultRecord();
}

// The content is the same for each bank apart from byte 21, which is 1 with the ESI code.
ResultRecord BuildEiiiFixedBlock(CallContext&, const EiiiBank& bank, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), 0);
  ByteWriter out(block);
  if (CodeOf(bank) == kGeneratedEsiCode) out.PutU8(21, 1);
  // The same run of settings twice, 20 bytes apart.
  for (std::size_t base : {std::size_t{38}, std::size_t{58}}) {
    out.PutU8(base, 0xFF);
    out.PutU8(base + 1, 0xFF);
    out.PutU8(base + 5, 0xFE);
    out.PutU8(base + 6, 0xFF);
    out.PutU8(base + 7, 0xFF);
    out.PutU8(base + 8, 0x28);
    out.PutU8(base + 10, 0x02);
    out.PutU8(base + 12, 0x05);
    out.PutU8(base + 14, 0x55);
    out.PutU8(base + 15, 0x6E);
    out.PutU8(base + 19, 0x80);
  }
  return InitResultRecord();
}

// Carries the wide tables: preset entries 0 to 256 from byte 4224 and sample entries 1 to 1000
// from byte 5256. The 257 preset entries end at byte 5252, so the tables do not touch.
ResultRecord BuildEiiiExtendedBlock(CallContext&, const EiiiBank& bank, std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), 0);
  ByteWriter out(block);
  for (std::size_t i = 0; i < 17; ++i) out.PutU8(34 + i, 0x7F);
  for (std::size_t i = 0; i < 16; ++i) out.PutU8(68 + i, 0xFF);
  out.PutU8(85, 1);
  if (CodeOf(bank) == kGeneratedEsiCode) {
    const char* marker = "300300";
    for (std::size_t i = 0; i < 6; ++i) out.PutU8(86 + i, static_cast<std::uint8_t>(marker[i]));
  }
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  // Base 0 makes these plain offsets into the preset area, unlike the entries of the address block
  // for code 3.
  PresetTable(out, 4224, layout, 256, 0);
  for (int n = 1; n < 1000; ++n) out.PutLe32(5256 + 4 * static_cast<std::size_t>(n - 1), SampleEntry(layout, n));
  out.PutLe32(5256 + 4 * 999, ClosingSampleEntry(bank, layout, 1000));
  return InitResultRecord();
}

// Encodes one voice into 48 bytes through the converters, called with 'P' and a blank internal
// voice so that the numbers come from `v`. The voice is taken by value, so the converters' pointer
// never reaches the bank's record. All of them answer in the one `codes` array; each answer must
// be moved into `b` before the next call.
ResultRecord EncodeEiiiVoiceBlock(CallContext& ctx, int samplerCode, EiiiVoice v, std::span<std::uint8_t> block) {
  std::array<std::uint8_t, 48> b{};
  const bool esi = samplerCode == kGeneratedEsiCode;
  const InternalVoice blank{};
  b[0] = Low(v.originalKey);
  b[1] = Low(v.sampleNumber);
  // Bits 8 and 9 of the sample number, moved to the top of a byte: number 700 has the low byte 188
  // and gives 2 << 6 = 128 here. They go into byte 2 with the ESI code and into byte 45 otherwise.
  const auto high = static_cast<std::uint8_t>(((v.sampleNumber >> 8) & 3) << 6);
  b[2] = static_cast<std::uint8_t>((v.outputFirst - 1) & 0x3F);
  if (esi) b[2] |= high;
  const std::int32_t submix = std::max(v.submix, 0);
  // A negative submix is stored as 0. Without the ESI code, submix 1 and last output 4 give 1 * 64
  // + 3 = 67.
  b[3] = static_cast<std::uint8_t>(submix * 64 + ((esi ? v.unusedOutputBits : v.outputLast - 1) & 0x3F));
  std::array<std::uint8_t, 9> codes{};
  // Copies the codes into the block only after a success and passes the result on, so that each
  // call below can be tested in one line.
  auto run = [&](ResultRecord r, std::size_t at, std::size_t count) {
    if (r.ok()) std::copy_n(codes.begin(), count, b.begin() + static_cast<std::ptrdiff_t>(at));
    return r;
  };
  const char P = 'P';
  ResultRecord r = run(ConvertEnvelope(ctx, blank, &v, codes, P, 0, samplerCode), 4, 5);
  if (!r.ok()) return r;
  r = ConvertLfo(ctx, blank, &v, codes, P, samplerCode);
  if (!r.ok()) return r;
  b[9] = codes[0];
  b[10] = codes[1];
  b[11] = codes[2];
  // Kept aside, since ConvertFilter reuses `codes` and byte 45 may need the results of both calls.
  const std::uint8_t waveform = codes[3];
  r = ConvertFilter(ctx, blank, &v, codes, P, samplerCode);
  if (!r.ok()) return r;
  b[12] = codes[0];
  b[13] = codes[1];
  // With the ESI code, waveform 2 and filter code 3 share the byte as 2 + 3 * 8 = 26; otherwise
  // the waveform shares it with the high bits of the sample number.
  b[45] = esi ? static_cast<std::uint8_t>(waveform + codes[2] * 8) : static_cast<std::uint8_t>(waveform | high);
  if (!(r = run(ConvertEnvelopeAmount(ctx, blank, &v, codes, P, 'F', samplerCode), 14, 1)).ok()) return r;
  if (!(r = run(ConvertEnvelope(ctx, blank, &v, codes, P, 1, samplerCode), 15, 5)).ok()) return r;
  if (!(r = run(ConvertEnvelope(ctx, blank, &v, codes, P, 2, samplerCode), 20, 5)).ok()) return r;
  if (!(r = run(ConvertEnvelopeAmount(ctx, blank, &v, codes, P, 'A', samplerCode), 25, 1)).ok()) return r;
  b[26] = Low(v.auxEnvelopeRouting);
  if (!(r = run(ConvertVelocityRouting(ctx, blank, &v, codes, P, samplerCode), 27, 9)).ok()) return r;
  r = ConvertLfoRouting(ctx, blank, &v, codes, P, samplerCode);
  if (!r.ok()) return r;
  // Byte 36 drives the pitch, 37 the VCA, 38 the cutoff, 39 the panning.
  b[36] = codes[2];
  b[37] = codes[0];
  b[38] = codes[1];
  b[39] = codes[3];
  r = ConvertLevelTuningDelayPan(ctx, blank, &v, codes, P, samplerCode, nullptr);
  if (!r.ok()) return r;
  b[40] = codes[0];
  b[41] = codes[1];
  b[43] = codes[2];
  b[44] = codes[3];
  if (!(r = run(ConvertFilterTrack(ctx, blank, &v, codes, P, samplerCode), 42, 1)).ok()) return r;
  // The order is reversed: controller 0 lands in bit 7 and controller 7 in bit 0.
  for (int i = 0; i < 8; ++i) b[46] |= Bit(v.controllerEnable[static_cast<std::size_t>(i)], 7 - i);
  // Has to follow the filter conversion, which sets byte 13 as a whole and would wipe this bit.
  if (esi && v.outputLast == 1) b[13] |= 0x80;
  // The loop bit and the two channel bits are stored inverted. A voice with all three enabled and
  // no other switch set gives 0; with all three off it gives 0xE0.
  b[47] = static_cast<std::uint8_t>(Bit(esi ? v.unusedArpeggiatorBit : v.arpeggiator, 0) | Bit(v.keyboardSolo, 1) | Bit(v.keyboardNontranspose, 2) |
                                    Bit(v.chorus, 3) | Bit(v.keyboardMode, 4) | (v.loopEnabled == 1 ? 0 : 0x20) |
                                    (v.leftEnabled == 1 ? 0 : 0x40) | (v.rightEnabled == 1 ? 0 : 0x80));
  std::copy_n(b.begin(), std::min(block.size(), b.size()), block.begin());
  return InitResultRecord();
}

// Writes the fixed 142 bytes of a preset; the voice group entries and the voices follow in blocks
// of their own. Bytes 25 to 48 are arranged differently with the ESI code, so a change to a field
// there has to be made in both branches.
ResultRecord EncodeEiiiPresetBlock(CallContext& ctx, const EiiiBank& bank, std::int32_t presetNumber,
                                   std::span<std::uint8_t> block) {
  const EiiiPreset* found = FindValidPreset(bank, presetNumber);
  if (found == nullptr) return PresetMissing(764, presetNumber);
  const EiiiPreset& p = *found;
  const int code = CodeOf(bank);
  const bool esi = code == kGeneratedEsiCode;
  std::fill(block.begin(), block.end(), 0);
  ByteWriter out(block);
  PutEiiiName(out, 0, p.name, ' ');
  const std::size_t positions = esi ? 10 : 9;
  // The table is turned round for the file: each byte stands for a target and holds the slot that
  // drives it, counted from 1, or 0 for none. Slot 2 with target 8 matches position 6, so byte 22
  // gets 3. When two slots name one target, the lower slot is kept.
  for (std::size_t t = 0; t < positions; ++t)
    for (std::size_t s = 0; s < 6; ++s)
      if (p.realtimeTarget[s] == kTargetOfPosition[t]) {
        out.PutU8(16 + t, static_cast<std::uint32_t>(s + 1));
        break;
      }
  // A function outside 0 to 11 is stored as 0 instead of reading past the table.
  auto foot = [](std::int32_t f) { return f >= 0 && f < 12 ? kFootswitchCodes[static_cast<std::size_t>(f)] : 0; };
  // The tenth assignment position of the ESI code takes byte 25, which moves the two footswitch
  // bytes on to 26 and 27.
  const std::size_t footAt = esi ? 26 : 25;
  out.PutU8(footAt, foot(p.footswitchFunction[0]));
  out.PutU8(footAt + 1, foot(p.footswitchFunction[1]));
  if (!esi) {
    out.PutU8(27, Low(p.midiBasicChannel - 1));
    out.PutU8(28, Bit(p.overflow, 7) | Bit(p.sendSeqOnOff, 6) | Bit(p.receiveSeqOnOff, 5) |
                      Bit(p.sendPresetChange, 4) | Bit(p.receivePresetChange, 3) | Bit(p.sendClockOnly, 2) |
                      Bit(p.receiveClockOnly, 1) | Bit(p.midiMode, 0));
    // Stored inverted: local control on gives 0, any other value gives 2.
    out.PutU8(29, p.localControl == 1 ? 0 : 2);
    for (std::size_t i = 0; i < 6; ++i)
      out.PutU8(30 + i, p.controllerNumber[i] == -1 ? 0xFF : Low(p.controllerNumber[i]));
    // The value is split into whole hundreds and the rest: 12050 becomes 120 and 50.
    out.PutU8(36, Low(p.arpTempo / 100));
    out.PutU8(37, Low(p.arpTempo % 100));
    out.PutU8(38, Low(p.arpVelocity));
    // Two values share the byte: extensions 2 and interval 7 give 2 * 16 + 7 = 39. The interval
    // must stay within 0 to 15 or it runs into the upper half.
    out.PutU8(39, Low(p.arpExtensions * 16 + p.arpInterval));
    // Adding 1 lets -1 be stored as 0: a first harmony of 3 and a second of -1 give the byte 4.
    out.PutU8(40, Low((p.arpHarmony[1] + 1) * 16 + (p.arpHarmony[0] + 1)));
    out.PutU8(41, Bit(p.arpOn, 7) | Bit(p.arpGlissando, 6) | Bit(p.arpCruise, 5) | ((p.arpLatch & 3) << 3) |
                      (p.arpMode & 7));
    const std::int32_t res = p.arpResolution;
    const int resolution = res >= 0 && res < 12 ? kResolutionCodes[static_cast<std::size_t>(res)] : 0;
    // The resolution code sits in the low five bits and the clock in the top three; a negative
    // clock counts as 0.
    out.PutU8(42, static_cast<std::uint32_t>(resolution | ((std::max(p.arpClock, 0) & 7) << 5)));
    out.PutU8(43, Low(p.pitchWheelRange));
    out.PutU8(44, Low(p.velocityCurve));
    out.PutU8(45, Low(p.arpEchoAmount));
    out.PutU8(46, Low(p.arpEchoCount - 1));
    for (std::size_t i = 0; i < 2; ++i)
      out.PutU8(47 + i, p.footswitchController[i] == -1 ? 0xFF : Low(p.footswitchController[i] - 64));
  } else {
    // The order of this list is the byte order in the file, from byte 28 to byte 43. Moving an
    // entry moves its byte.
    const std::array<std::int32_t, 16> fx{p.midiBasicChannel,   p.sendPresetChange, p.receivePresetChange,
                                          p.sendClockOnly,      p.receiveClockOnly, p.sendSeqOnOff,
                                          p.receiveSeqOnOff,    p.localControl,     p.overflow,
                                          p.fxBFeedback,        p.midiMode,         p.fxBDelayTime,
                                          p.controllerNumber[0], p.controllerNumber[1], p.controllerNumber[2],
                                          p.controllerNumber[3]};
    for (std::size_t i = 0; i < fx.size(); ++i) out.PutU8(28 + i, Low(fx[i]));
    out.PutU8(44, Low(p.pitchWheelRange));
    out.PutU8(45, Low(p.controllerNumber[4]));
    out.PutU8(46, Low(p.controllerNumber[5]));
    out.PutU8(47, Low(p.secondaryVelocityLow));
    out.PutU8(48, Low(p.footswitchController[0]));
  }
  // A linked preset of -1 becomes 0, and preset 0 becomes 1.
  out.PutU8(49, Low(p.linkedPreset + 1));
  // Stored as the distance from 64, so a level of 100 gives 36.
  out.PutU8(50, Low(p.veloSwitchLevel - 64));
  for (std::size_t i = 0; i < 2; ++i) {
    std::array<std::uint8_t, 1> c{};
    // ConvertPortamento takes a non-const preset, hence the cast. With 'P' the value comes from
    // `p` and its code arrives in `c`.
    ResultRecord r = ConvertPortamento(ctx, InternalPreset{}, const_cast<EiiiPreset*>(&p), c, 'P',
                                       static_cast<int>(i), code);
    if (!r.ok()) return r;
    // The top bit carries the attack trajectory, so the portamento code is held to the seven bits
    // below it.
    out.PutU8(51 + i, static_cast<std::uint32_t>((p.attackTrajectory[i] == 1 ? 0x80 : 0) | (c[0] & 0x7F)));
  }
  out.PutU8(53, Low(p.voicegroupCount));
  // One byte per key with the number of its voice group; a negative number means that the key
  // plays nothing and gets the marker value.
  for (std::size_t k = 0; k < kEiiiKeyCount; ++k)
    out.PutU8(54 + k, p.keyMap[k] < 0 ? kEiiiNoVoicegroup : Low(p.keyMap[k]));
  return InitResultRecord();
}

// Writes four bytes per voice group in the order of the group numbers, whatever order the records
// stand in. The numbers have to run from 0 to voicegroupCount - 1 without a gap, since a missing
// one is an error.
ResultRecord EncodeEiiiVoicegroupEntries(CallContext&, const EiiiBank& bank, std::int32_t presetNumber,
                                         std::span<std::uint8_t> entries) {
  const EiiiPreset* found = FindValidPreset(bank, presetNumber);
  if (found == nullptr) return PresetMissing(765, presetNumber);
  const EiiiPreset& p = *found;
  std::fill(entries.begin(), entries.end(), 0);
  ByteWriter out(entries);
  for (std::int32_t g = 0; g < p.voicegroupCount; ++g) {
    const auto group = std::find_if(p.voicegroups.begin(), p.voicegroups.end(),
                                    [&](const EiiiVoicegroup& v) { return v.number == g; });
    if (group == p.voicegroups.end())
      return MakeResult(766, 'F', Format("Inconsistency error. Voicegroup %d not found during preset generation.", g));
    // Only the first unbroken run of keys counts: a group on keys 10 to 20 and again on key 30
    // gets 10 as its first and 20 as its last key.
    int first = -1;
    for (int k = 0; k < kEiiiKeyCount && first < 0; ++k)
      if (p.keyMap[static_cast<std::size_t>(k)] == g) first = k;
    // A voicegroup on no key (loaded banks hold such) has no key window.
    int last = first;
    while (first >= 0 && last + 1 < kEiiiKeyCount && p.keyMap[static_cast<std::size_t>(last + 1)] == g) ++last;
    int window = 0, width = 0;
    // A group without a crossfade, or on no key, keeps window and width at 0.
    if (group->crossfadeType != 0 && first >= 0) {
      int d = last - first, shift = 0;
      // The width has five bits, so a longer run is cut to 31 and centred. Keys 10 to 60 lie 50
      // apart: the shift is (50 - 31) / 2 = 9, the window 10 + 21 + 9 = 40 and the width 31.
      if (d > 31) {
        shift = (d - 31) / 2;
        d = 31;
      }
      window = first + 21 + shift; // key 0 is MIDI note 21
      width = d;
    }
    const std::size_t at = 4 * static_cast<std::size_t>(g);
    // The window is spread over two bytes. For 40 the low half, 8, goes to the top of this byte,
    // and 40 / 16 = 2 goes to the low three bits of the next, below the width: 31 * 8 + 2 = 250.
    out.PutU8(at, static_cast<std::uint32_t>(((window & 0x0F) << 4) | ((group->secondaryDirection & 1) << 3) |
                                             (std::max(group->crossfadeType, 0) & 7)));
    out.PutU8(at + 1, static_cast<std::uint32_t>((width << 3) | ((window / 16) & 7)));
    // A missing voice, held as a negative number, is stored as 0xFF.
    out.PutU8(at + 2, group->primaryVoice < 0 ? 0xFF : Low(group->primaryVoice));
    out.PutU8(at + 3, group->secondaryVoice < 0 ? 0xFF : Low(group->secondaryVoice));
  }
  return InitResultRecord();
}

// Places each voice at 48 times its number, whatever the order of the records. The numbers must
// run from 0 to voiceCount - 1, since a missing one ends the run.
ResultRecord EncodeEiiiPresetVoices(CallContext& ctx, const EiiiBank& bank, std::int32_t presetNumber,
                                    std::span<std::uint8_t> blocks) {
  const EiiiPreset* found = FindValidPreset(bank, presetNumber);
  if (found == nullptr)
    return MakeResult(768, 'F',
                      Format("Inconsistency error. Preset %d not found during voice generation.", presetNumber));
  for (std::int32_t n = 0; n < found->voiceCount; ++n) {
    const auto v = std::find_if(found->voices.begin(), found->voices.end(),
                                [&](const EiiiVoice& x) { return x.number == n; });
    if (v == found->voices.end())
      return MakeResult(769, 'F', Format("Inconsistency error. Voice %d not found during voice generation.", n));
    const std::size_t at = 48 * static_cast<std::size_t>(n);
    // BuildEiiiPresetArea hands over exactly 48 bytes per voice, so this only stops for a caller
    // with a shorter span.
    if (at + 48 > blocks.size()) break;
    // A loaded voice that failed its checks has no values to encode: its
    // stored bytes go back as they were.
    if (v->status != kEiiiValid && v->stored.size() == 48) {
      std::copy(v->stored.begin(), v->stored.end(), blocks.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    ResultRecord r = EncodeEiiiVoiceBlock(ctx, CodeOf(bank), *v, blocks.subspan(at, 48));
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// Puts each preset at its layout offset, counted from the start of the area. Bytes between the
// presets stay zero. The first failure is returned and leaves the area partly filled.
ResultRecord BuildEiiiPresetArea(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> area) {
  std::fill(area.begin(), area.end(), 0);
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  for (const EiiiPreset& p : bank.presets) {
    if (p.status != kEiiiValid) {
      // A loaded preset that failed its checks goes back as it was stored.
      const EiiiPresetOffset* o = p.stored.empty() ? nullptr : FindPresetOffset(layout, p.number);
      // Stored bytes whose offset is absent or outside the area are left out without an error, and
      // a preset that runs over the end is cut there.
      if (o != nullptr && o->offset >= 0 && static_cast<std::size_t>(o->offset) < area.size())
        std::copy_n(p.stored.begin(), std::min(p.stored.size(), area.size() - static_cast<std::size_t>(o->offset)),
                    area.begin() + o->offset);
      continue;
    }
    const EiiiPresetOffset* o = FindPresetOffset(layout, p.number);
    if (o == nullptr) return PresetMissing(763, p.number);
    std::int32_t size = 0;
    (void)ComputeEiiiPresetBlockSize(ctx, p, &size);
    // The translation lays the presets inside the area; anything else is a
    // disagreement between records and layout.
    if (o->offset < 0 || static_cast<std::size_t>(o->offset) + static_cast<std::size_t>(size) > area.size())
      return PresetMissing(763, p.number);
    // The span has exactly the reckoned size, and the three encoders split it without gaps. With 2
    // groups and 3 voices the fixed block takes bytes 0 to 141, the group entries 142 to 149 and
    // the voices 150 to 293.
    std::span<std::uint8_t> at = area.subspan(static_cast<std::size_t>(o->offset), static_cast<std::size_t>(size));
    ResultRecord r = EncodeEiiiPresetBlock(ctx, bank, p.number, at.first(142));
    if (r.ok()) r = EncodeEiiiVoicegroupEntries(ctx, bank, p.number, at.subspan(142, 4 * static_cast<std::size_t>(p.voicegroupCount)));
    if (r.ok()) r = EncodeEiiiPresetVoices(ctx, bank, p.number, at.subspan(142 + 4 * static_cast<std::size_t>(p.voicegroupCount)));
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

namespace {

// One row of the tuning table: a sample rate and its pitch offset against 44100, in steps of 1/768
// octave.
struct TuningPoint {
  std::int32_t rate;
  std::int32_t tuning;
};

// Built once, on the first call. The rows rise by rate without a duplicate, which the search in
// ComputeEiiiRateTuning relies on.
const std::vector<TuningPoint>& RateTuningTable() {
  static const std::vector<TuningPoint> table = [] {
    std::vector<TuningPoint> t;
    auto add = [&](std::int32_t rate) {
      // One above the rounded pitch offset, within the sampler's band.
      const double exact = 768.0 * std::log2(rate / 44100.0);
      // For 48000 the logarithm gives about 93.9, which rounds to 94 and is stored as 95.
      t.push_back({rate, static_cast<std::int32_t>(std::lround(exact)) + 1});
    };
    for (std::int32_t r = 7000; r <= 20000; r += 200) add(r);
    for (std::int32_t r = 20100; r <= 40000; r += 100) add(r);
    for (std::int32_t r = 40050; r <= 50000; r += 50) add(r);
    // The rows the sampler is known to hold.
    static constexpr std::array<TuningPoint, 11> kKnown{{{7000, -2038}, {8000, -1889}, {10000, -1642},
                                                          {20000, -874}, {22000, -769}, {22100, -764},
                                                          {30000, -425}, {40000, -106}, {44100, 1},
                                                          {48000, 95}, {50000, 140}}};
    // A known row replaces the reckoned tuning of the same rate; it adds no row, so the order of
    // the table stays as it is.
    for (const TuningPoint& k : kKnown)
      for (TuningPoint& p : t)
        if (p.rate == k.rate) p.tuning = k.tuning;
    return t;
  }();
  return table;
}

} // namespace

namespace {

inline constexpr MediumText kOpeningWithError{"Problem opening", ". Errorcode is "};
inline constexpr MediumText kClosingWithError{"Problem closing", ". Errorcode is "};

// The words that name a sample's WAV file in messages.
DetailTextRecord DescribeWavFile(CallContext& ctx, const std::string& path) {
  // A throwaway record with status, path and name serves to get the wording; the file itself is
  // not opened here.
  WavFileRecord record = NewWavRecord(ctx);
  record.status = kWavValid;
  record.path = path;
  // The name is what follows the last backslash, or the whole path if there is none.
  const std::size_t slash = path.find_last_of('\\');
  record.name = slash == std::string::npos ? path : path.substr(slash + 1);
  DetailTextRecord text;
  InitDetailTextRecord(ctx, &text);
  DescribeLocation(ctx, MakeLocationFromWavRecord(ctx, record), &text);
  return text;
}

} // namespace

// Writes the tuning of a rate as a little-endian 16-bit word, taken from the table by linear
// interpolation. Rates at or beyond either end get the end row. A negative tuning is stored in
// two's complement.
ResultRecord ComputeEiiiRateTuning(CallContext&, std::int32_t rate, std::span<std::uint8_t, 2> out) {
  const std::vector<TuningPoint>& t = RateTuningTable();
  std::int32_t value = 0;
  if (rate <= 7000) value = t.front().tuning;
  else if (rate >= 50000) value = t.back().tuning;
  else
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      if (t[i].rate < rate && rate <= t[i + 1].rate) {
        // Rate 7100 lies halfway between 7000 (-2038) and 7200 (-2007): -2038 + 15.5 = -2022.5,
        // cut towards zero to -2022 and stored as 63514. A rate that is a row itself closes its
        // pair and gets that row's tuning unchanged.
        value = static_cast<std::int32_t>(std::trunc(
            t[i].tuning + static_cast<double>(rate - t[i].rate) / (t[i + 1].rate - t[i].rate) * (t[i + 1].tuning - t[i].tuning)));
        break;
      }
  const auto word = static_cast<std::uint16_t>(value < 0 ? value + 65536 : value);
  ByteWriter(out).PutLe16(0, word);
  return InitResultRecord();
}

// Fills the 92-byte header in front of a sample's data. Starts, ends and loops are byte positions
// counted from the header itself, and an absent channel still gets values, derived from the other
// one. `address` is the running total that WriteEiiiSamples keeps and is used only for codes other
// than 3.
ResultRecord BuildEiiiSampleHeader(CallContext& ctx, int samplerCode, std::int32_t, std::int64_t address,
                                   EiiiSample s, std::span<std::uint8_t> header) {
  std::fill(header.begin(), header.end(), 0);
  ByteWriter out(header);
  PutEiiiName(out, 0, s.name, '\0');
  out.PutLe32(16, static_cast<std::uint32_t>(s.number));
  const bool left = s.channelPresent[0] == 1, right = s.channelPresent[1] == 1;
  // With the loop end flag set, both stored loop ends lie 2 bytes earlier, which is one 16-bit
  // point.
  const std::int32_t d = s.loopEndFlag == 1 ? 2 : 0;
  auto put = [&](std::size_t at, std::int64_t v) { out.PutLe32(at, static_cast<std::uint32_t>(v)); };
  const std::int64_t ls = s.start[0], le = s.end[0], rs = s.start[1], re = s.end[1];
  if (samplerCode == 3) {
    // For code 3 the fields of an absent channel collapse to one place. With only a left channel
    // that ends at 1092, the right one starts and ends at 1094 and its loop sits at 1098.
    put(20, left ? ls : 92);
    put(24, right ? rs : le + 2);
    put(28, left ? le : 92);
    put(32, right ? re : le + 2);
    put(36, left ? ls + s.loopStart[0] : 92);
    put(40, right ? rs + s.loopStart[1] : le + 6);
    put(44, left ? ls + s.loopEnd[0] - d : 92);
    put(48, right ? rs + s.loopEnd[1] - d : le + 6);
  } else {
    put(20, left ? ls : 0);
    put(24, right ? rs : 0);
    // For the other codes an absent channel starts at 0 and ends at the length of the other one.
    // With only a left channel from 92 to 1092, the right end is 1000 and its loop runs from 12 to
    // 988.
    put(28, left ? le : re - rs);
    put(32, right ? re : le - ls);
    put(36, left ? ls + s.loopStart[0] : 12);
    put(40, right ? rs + s.loopStart[1] : 12);
    put(44, left ? ls + s.loopEnd[0] - d : (re - rs) - 12);
    put(48, right ? rs + s.loopEnd[1] - d : (le - ls) - 12);
    put(60, left ? address + ls : address + 92);
    // The right channel follows the left one and 92 more bytes. At address 0 with 1000 bytes on
    // the left, it gets 92 + 1092 = 1184; a right channel on its own gets 92.
    put(64, right ? address + 92 + (le - ls + 92) * (left ? 1 : 0) : address + (le - ls) + 184);
  }
  put(52, s.sampleRate);
  std::array<std::uint8_t, 2> tuning{};
  ResultRecord r = ComputeEiiiRateTuning(ctx, s.sampleRate, tuning);
  if (!r.ok()) return r;
  out.PutU8(56, tuning[0]);
  out.PutU8(57, tuning[1]);
  // A stereo sample with a forward loop and the loop end flag gives 1 + 16 + 32 + 64 = 113.
  out.PutU8(58, Bit(s.forwardLoop, 0) | Bit(s.forwardBackwardLoop, 1) | Bit(s.backwardPlay, 2) |
                    Bit(s.releaseLoop, 3) | Bit(s.loopEndFlag, 4) | Bit(s.channelPresent[0], 5) |
                    Bit(s.channelPresent[1], 6));
  return InitResultRecord();
}

// Copies the header to `position` and reads each present channel from the WAV file into its place
// behind it. The image must already be zero there, because guard points, padding and whatever a
// short file leaves open are not written.
ResultRecord WriteEiiiSampleData(CallContext& ctx, const EiiiBank& bank, EiiiSample s, const WavFileRecord& wav,
                                 std::size_t position, std::span<const std::uint8_t> header,
                                 std::span<std::uint8_t> image) {
  std::string typeName;
  ResultRecord named = GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &typeName, nullptr);
  if (!named.ok()) return named;
  const DetailTextRecord text = DescribeWavFile(ctx, wav.path);
  // Tested before the first write, so a header that does not fit leaves the image untouched.
  if (position + 92 > image.size())
    return MakeResult(kEmuIIIGenerationSampleNotFound, Format(kEmuIIIGenerationSampleNotFoundText, s.number));
  std::copy_n(header.begin(), std::min<std::size_t>(92, header.size()), image.begin() + static_cast<std::ptrdiff_t>(position));
  const int channels = (s.channelPresent[0] == 1 ? 1 : 0) + (s.channelPresent[1] == 1 ? 1 : 0);
  // The channels are picked from the file one by one below, so both counts have to agree first.
  if (channels != wav.channels)
    return MakeResult(773, 'F',
                      Format("Inconsistency error. Number of channels in sample %d does not correspond to number of "
                             "channels in %s %s %s. Reasoncode is %d/%d",
                             s.number, typeName.c_str(), text.noun.c_str(), text.name.c_str(), channels, wav.channels));
  const WavReadSteps steps{774, kOpeningWithError, 775, kProblemReadingError,
                           776, kProblemReadingError, 2030, kClosingWithError};
  std::int32_t before = 0, after = 0;
  (void)GetEiiiChannelGuards(ctx, bank, s, &before, &after);
  // The guards are counted in points, the positions in bytes: two bytes a point.
  const std::int64_t lead = 2LL * before, trail = 2LL * after;
  // dataEnd is inclusive, hence the + 1. A stereo file with its data at bytes 44 to 4043 has 4000
  // bytes, so 2000 for each channel.
  const std::int64_t wavBytes = wav.dataEnd >= wav.dataStart && wav.channels > 0
                                    ? (static_cast<std::int64_t>(wav.dataEnd) - wav.dataStart + 1) / wav.channels
                                    : 0;
  for (std::size_t c = 0; c < 2; ++c) {
    if (s.channelPresent[c] != 1) continue;
    const std::int64_t p = static_cast<std::int64_t>(position) + s.start[c];
    // The span from start to end includes the guards, so the room for the file's points is smaller
    // by both.
    const std::int64_t len = static_cast<std::int64_t>(s.end[c]) - s.start[c] - lead - trail;
    // The extra 2 bytes are the silent word behind each channel; SampleWindows allows for the same
    // word when it sizes a window.
    if (p < 0 || len < 0 || static_cast<std::uint64_t>(p + lead + len + trail + 2) > image.size())
      return MakeResult(kEmuIIIGenerationSampleNotFound, Format(kEmuIIIGenerationSampleNotFoundText, s.number));
    // The guards and the padding stay as the zero fill left them.
    const std::int64_t take = std::min(len, wavBytes - wavBytes % 2);
    // The smaller of room and file decides: a longer file is cut and a shorter one leaves zeros
    // behind it. With nothing to take, the channel stays silent and the loop goes on.
    if (take <= 0) continue;
    // In a stereo file 1 and 2 name the two channels. A mono file has only channel 1, even when
    // the sample uses its right side.
    const int channel = channels == 2 ? (c == 0 ? 1 : 2) : 1;
    std::span<std::uint8_t> into = image.subspan(static_cast<std::size_t>(p + lead), static_cast<std::size_t>(take));
    ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, wav, channel, 0, static_cast<std::int32_t>(take - 1), -1,
                                   into, {.steps = &steps, .noun = text.noun, .name = text.name});
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

namespace {

// Where the sample area's bytes go: into the whole image in memory, or, for
// a bank whose samples lie one after another in the order of their numbers,
// into the file sample by sample, each in a window that reaches to where
// the next begins (a fresh image of tens of megabytes per bank costs its
// pages and its zeros). The windows are written a megabyte or more at a
// time: a write of each, a hundred kilobytes, cost the host a third more.
class EiiiSampleArea {
public:
  // Memory form: out_ stays null, which is what Room and Finish test to tell the two forms apart.
  explicit EiiiSampleArea(std::span<std::uint8_t> image) : image_(image) {}
  // File form: `at` is the number of bytes the file holds already. The file, the buffer and the
  // list of ends are kept by pointer and must outlive this object. The buffer is emptied but keeps
  // its memory for the next bank.
  EiiiSampleArea(plat::FileReplacement& out, std::vector<std::uint8_t>& staged, std::size_t at,
                 const std::vector<std::size_t>& ends)
      : out_(&out), staged_(&staged), at_(at), ends_(&ends) {
    staged.clear();
  }

  // The bytes the n-th sample (from 0) at `position` is written into, and
  // its position in them.
  bool Room(std::size_t n, std::size_t position, std::span<std::uint8_t>& room, std::size_t& at) {
    // In memory each sample sees the whole image, so its position is used as it is.
    if (out_ == nullptr) {
      room = image_;
      at = position;
      return true;
    }
    // The order matters: first the gap up to the sample is staged, then a full buffer is written,
    // and only then is room added. WriteOut empties the buffer, and a resize may move it, so a
    // room is valid only until the next call. Calls must come in the order of the positions.
    if (!Zeros(position) || !WriteOut(kStagedBytes)) return false;
    // SampleWindows has made sure that the end is not below the position; otherwise this unsigned
    // difference would wrap to a huge size.
    const std::size_t size = (*ends_)[n] - position, before = staged_->size();
    // The new bytes come as zeros, which WriteEiiiSampleData counts on.
    staged_->resize(before + size, 0);
    at_ += size;
    room = std::span<std::uint8_t>(*staged_).subspan(before);
    at = 0;
    return true;
  }
  // The windows not written yet, and zeros to `end`.
  bool Finish(std::size_t end) { return out_ == nullptr || (Zeros(end) && WriteOut(0)); }

private:
  static constexpr std::size_t kStagedBytes = std::size_t{1} << 20;

  // What is staged, written where it holds `least` bytes or more.
  bool WriteOut(std::size_t least) {
    // A `least` of 0 sends out whatever is staged, and an empty buffer counts as a success.
    if (staged_->empty() || staged_->size() < least) return true;
    const bool wrote = out_->Write(staged_->data(), staged_->size()) != plat::FALSE;
    // Emptied after a failed write too; StreamBank gives the whole file up in that case.
    staged_->clear();
    return wrote;
  }
  // Stages zeros until the position reaches `to`, and does nothing if it is there already. A long
  // gap goes out in pieces of at most 1 MiB, so the buffer does not grow with the gap.
  bool Zeros(std::size_t to) {
    for (; at_ < to;) {
      if (!WriteOut(kStagedBytes)) return false;
      const std::size_t n = std::min(kStagedBytes, to - at_);
      staged_->resize(staged_->size() + n, 0);
      at_ += n;
    }
    return true;
  }

  std::span<std::uint8_t> image_;
  plat::FileReplacement* out_ = nullptr;
  std::vector<std::uint8_t>* staged_ = nullptr;
  std::size_t at_ = 0; // the file's end, with what is staged
  const std::vector<std::size_t>* ends_ = nullptr;
};

// The sample area's bounds in the file: 76 + the layout's start and the
// header's end.
std::size_t SampleAreaStart(const EiiiBank& bank) {
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  return kEiiiFileHeaderSize + static_cast<std::size_t>(std::max(layout.sampleAreaStart, 0));
}
std::size_t SampleAreaEnd(const EiiiBank& bank) {
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  // The larger of the two is taken, so a data end below the layout's start gives an empty area
  // instead of a negative one.
  return kEiiiFileHeaderSize + static_cast<std::size_t>(std::max(HeaderOf(bank).sampleDataEnd, layout.sampleAreaStart));
}

// *writeFailed (may be null) tells a failed write of the file from the samples' own failures.
ResultRecord WriteEiiiSamples(CallContext& ctx, const EiiiBank& bank, const WavRecordList& wavs, EiiiSampleArea& area,
                              bool* writeFailed = nullptr) {
  const BankRecord& h = HeaderOf(bank);
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  const std::size_t areaStart = SampleAreaStart(bank);
  // Moves on by the bytes of each present channel plus 92: a stereo sample with 1000 bytes a
  // channel adds 2 * 1092 = 2184.
  std::int64_t address = 0;
  std::array<std::uint8_t, 92> header{};
  // The files by path as the drives compare names, the first of each: a bank
  // of a thousand samples would otherwise compare each with the whole list.
  const auto folded = [](std::string_view path) {
    // Names are folded to upper case in Windows-1252, so `Kick.wav` and `KICK.WAV` meet in the
    // same entry.
    std::string out(path);
    for (char& c : out) c = static_cast<char>(plat::UpperWindows1252(static_cast<unsigned char>(c)));
    return out;
  };
  std::unordered_map<std::string, const WavFileRecord*> wavOfPath;
  wavOfPath.reserve(wavs.size());
  // emplace keeps the entry that is there, so a path listed twice leads to its first record.
  for (const WavFileRecord& w : wavs) wavOfPath.emplace(folded(w.path), &w);
  // The first sample and offset of each number.
  std::unordered_map<std::int32_t, const EiiiSample*> sampleOfNumber;
  sampleOfNumber.reserve(bank.samples.size());
  for (const EiiiSample& x : bank.samples) sampleOfNumber.emplace(x.number, &x);
  std::unordered_map<std::int32_t, const EiiiSampleOffset*> offsetOfNumber;
  offsetOfNumber.reserve(layout.samples.size());
  for (const EiiiSampleOffset& x : layout.samples) offsetOfNumber.emplace(x.sampleNumber, &x);
  // The numbers must run from 1 to the header's sampleCount without a gap. A sample with a number
  // beyond that count is not written.
  for (std::int32_t n = 1; n <= h.sampleCount; ++n) {
    const auto numbered = sampleOfNumber.find(n);
    const EiiiSample* s = numbered == sampleOfNumber.end() ? nullptr : numbered->second;
    if (s == nullptr)
      return MakeResult(770, 'F', Format("Inconsistency error. Sample %d not found during sample generation.", n));
    const auto placed = offsetOfNumber.find(n);
    const EiiiSampleOffset* o = placed == offsetOfNumber.end() ? nullptr : placed->second;
    if (o == nullptr)
      return MakeResult(kEmuIIIGenerationSampleNotFound, Format(kEmuIIIGenerationSampleNotFoundText, n));
    // A file read in place is in no list: the sample says where its points lie.
    WavFileRecord given;
    // The data bounds come from the sample itself; bits per sample is set to 16 because no list
    // record supplies it.
    if (s->wavArea) {
      given.path = s->wavPath;
      given.channels = s->wavArea->channels;
      given.bitsPerSample = 16;
      given.dataStart = s->wavArea->dataStart;
      given.dataEnd = s->wavArea->dataEnd;
    }
    // `found` is followed only for a sample without an area of its own, and the test below has
    // then ruled out the end iterator.
    const auto found = s->wavArea ? wavOfPath.end() : wavOfPath.find(folded(s->wavPath));
    if (!s->wavArea && found == wavOfPath.end()) {
      std::string typeName;
      // The message needs a word for the file type even when the lookup fails or gives an empty
      // one.
      if (!GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &typeName, nullptr).ok() ||
          typeName.empty())
        typeName = "WAV";
      const DetailTextRecord text = DescribeWavFile(ctx, s->wavPath);
      return MakeResult(772, 'F', Format("Inconsistency error. %s %s %s not found during sample generation.",
                                         typeName.c_str(), text.noun.c_str(), text.name.c_str()));
    }
    // Built before the address moves on, since the header carries the address of this sample and
    // not of the next.
    ResultRecord r = BuildEiiiSampleHeader(ctx, h.samplerCode, o->offset, address, *s, header);
    if (!r.ok()) return r;
    for (std::size_t c = 0; c < 2; ++c)
      if (s->channelPresent[c] == 1) address += static_cast<std::int64_t>(s->end[c]) - s->start[c] + 92;
    std::span<std::uint8_t> room;
    std::size_t at = 0;
    // The index n - 1 matches the list of window ends, which SampleWindows fills in the order of
    // the numbers from 1.
    if (!area.Room(static_cast<std::size_t>(n - 1), areaStart + static_cast<std::size_t>(std::max(o->offset, 0)), room,
                   at)) {
      // The flag makes StreamBank report the failed write of the file; the result returned here is
      // then dropped.
      if (writeFailed != nullptr) *writeFailed = true;
      return MakeResult(kEmuIIIGenerationSampleNotFound, Format(kEmuIIIGenerationSampleNotFoundText, n));
    }
    r = WriteEiiiSampleData(ctx, bank, *s, s->wavArea ? given : *found->second, at, header, room);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// Where each sample's window ends, when the samples lie one after another in
// the order of their numbers and each ends before the next begins; false
// for any other bank, which is built in memory.
bool SampleWindows(const EiiiBank& bank, std::vector<std::size_t>& ends) {
  const BankRecord& h = HeaderOf(bank);
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  std::unordered_map<std::int32_t, const EiiiSample*> sampleOfNumber;
  for (const EiiiSample& x : bank.samples) sampleOfNumber.emplace(x.number, &x);
  std::unordered_map<std::int32_t, const EiiiSampleOffset*> offsetOfNumber;
  for (const EiiiSampleOffset& x : layout.samples) offsetOfNumber.emplace(x.sampleNumber, &x);
  const std::size_t areaStart = SampleAreaStart(bank), areaEnd = SampleAreaEnd(bank);
  std::vector<std::size_t> starts, reach;
  for (std::int32_t n = 1; n <= h.sampleCount; ++n) {
    const auto s = sampleOfNumber.find(n);
    const auto o = offsetOfNumber.find(n);
    if (s == sampleOfNumber.end() || o == offsetOfNumber.end()) return false; // the memory's path reports it
    const std::size_t position = areaStart + static_cast<std::size_t>(std::max(o->second->offset, 0));
    // What the sample's writer reaches: its header, and each channel's end and silent word.
    std::int64_t extent = 92;
    // Channel ends count from the header, so the furthest one decides, not their sum. A left end
    // of 1092 and a right end of 2094 reach to 2096.
    for (std::size_t c = 0; c < 2; ++c)
      if (s->second->channelPresent[c] == 1) extent = std::max<std::int64_t>(extent, static_cast<std::int64_t>(s->second->end[c]) + 2);
    // A sample that starts before the one ahead of it has ended rules out streaming: with the
    // first reaching to 2096, a second at 2000 gives false. The same test catches offsets out of
    // order.
    if (!starts.empty() && position < reach.back()) return false;
    starts.push_back(position);
    reach.push_back(position + static_cast<std::size_t>(extent));
  }
  // The last sample has no successor to be checked against, so the end of the area is its limit.
  if (!reach.empty() && reach.back() > areaEnd) return false;
  ends.resize(starts.size());
  // A window takes in the gap behind its sample: starts at 1000 and 3000 in an area that ends at
  // 5000 give the ends 3000 and 5000.
  for (std::size_t i = 0; i < starts.size(); ++i) ends[i] = i + 1 < starts.size() ? starts[i + 1] : areaEnd;
  return true;
}

} // namespace

// Writes the samples into an image in memory. The image may be shorter or longer than the bank: it
// is grown where needed and never cut, and the bytes ahead of the sample area are kept.
ResultRecord GenerateEiiiSamples(CallContext& ctx, const EiiiBank& bank, const WavRecordList& wavs,
                                 std::vector<std::uint8_t>* image) {
  const std::size_t areaStart = SampleAreaStart(bank), areaEnd = SampleAreaEnd(bank);
  // What the image grows by comes zero; only what it held is cleared.
  const std::size_t held = std::min(image->size(), areaEnd);
  image->resize(std::max(image->size(), areaEnd), 0);
  if (areaStart < held)
    std::fill(image->begin() + static_cast<std::ptrdiff_t>(areaStart), image->begin() + static_cast<std::ptrdiff_t>(held), 0);
  // The span is taken after the resize, which may have moved the bytes. It stops at the end of the
  // area, so a sample cannot reach beyond that.
  EiiiSampleArea area(std::span<std::uint8_t>(image->data(), areaEnd));
  return WriteEiiiSamples(ctx, bank, wavs, area);
}

// Lays the blocks down in the order of the file and stops at the first that fails. The samples are
// not part of it. The extended block exists only for code 4 and the ESI code, so the preset area
// can start further on there.
ResultRecord AssembleEiiiBankImage(CallContext& ctx, const EiiiBank& bank, std::span<std::uint8_t> image) {
  std::fill(image.begin(), image.end(), 0);
  const int code = CodeOf(bank);
  const EiiiBankLayout layout = bank.layout.value_or(EiiiBankLayout{});
  std::size_t at = 0;
  auto block = [&](std::size_t size, auto build) -> ResultRecord {
    // Each block is built at its full size in scratch memory and then copied as far as the image
    // reaches, so the builders can use fixed positions whatever the image size.
    std::vector<std::uint8_t> scratch(size, 0);
    ResultRecord r = build(scratch);
    if (!r.ok()) return r;
    std::copy_n(scratch.begin(), std::min(size, image.size() > at ? image.size() - at : 0), image.begin() + static_cast<std::ptrdiff_t>(at));
    // Moves on by the full size, even if the image took less of it.
    at += size;
    return r;
  };
  ResultRecord r = block(kEiiiFileHeaderSize, [&](std::span<std::uint8_t> b) { return BuildEiiiFileHeader(ctx, bank, b); });
  if (r.ok()) r = block(kEiiiInfoBlockSize, [&](std::span<std::uint8_t> b) { return BuildEiiiBankInfoBlock(ctx, bank, b); });
  if (r.ok()) r = block(kEiiiAddressBlockSize, [&](std::span<std::uint8_t> b) { return BuildEiiiAddressBlock(ctx, bank, b); });
  if (r.ok()) r = block(kEiiiFixedBlockSize, [&](std::span<std::uint8_t> b) { return BuildEiiiFixedBlock(ctx, bank, b); });
  if (r.ok() && (code == 4 || code == kGeneratedEsiCode))
    r = block(kEiiiExtendedBlockSize, [&](std::span<std::uint8_t> b) { return BuildEiiiExtendedBlock(ctx, bank, b); });
  if (!r.ok()) return r;
  // The preset area of a loaded bank starts where it stood, never inside the header.
  at = std::max<std::size_t>(at, kEiiiFileHeaderSize + static_cast<std::size_t>(std::max(layout.presetAreaStart, 0)));
  // The layout counts its areas from the end of the file header, hence the subtraction. With `at`
  // at 1866 behind a 76-byte header, a preset start of 1790 and samples from 5000, the area takes
  // 5000 - 1790 = 3210 bytes.
  const std::int64_t areaSize = static_cast<std::int64_t>(layout.sampleAreaStart) -
                                std::max<std::int64_t>(layout.presetAreaStart, static_cast<std::int64_t>(at) - kEiiiFileHeaderSize);
  if (areaSize > 0)
    r = block(static_cast<std::size_t>(areaSize), [&](std::span<std::uint8_t> b) { return BuildEiiiPresetArea(ctx, bank, b); });
  return r;
}

namespace {

// The bank's file built in `image`, whose memory the banks of a list share:
// a fresh one per bank of tens of megabytes costs its pages again.
// The bank streamed into a plain file: the header blocks and the preset area
// from `image`, then each sample as it is made; the file takes the target's
// place only when complete, with WriteBufferToFile's messages.
ResultRecord StreamBank(CallContext& ctx, const EiiiBank& bank, const LocationRecord& target, const WavRecordList& wavs,
                        const std::vector<std::uint8_t>& image, const std::vector<std::size_t>& ends,
                        std::vector<std::uint8_t>& window) {
  // The target is described and checked before the file is opened, so a refused target ends the
  // call with nothing opened.
  const NewFileReport file = DescribeNewFile(ctx, target.imageType, target.fullPath);
  ResultRecord r = CheckNewFileTarget(ctx, file);
  if (!r.ok()) return r;
  plat::FileReplacement out;
  // A file of the run's own in its Temp folder is written in place, as WriteWholeFile writes it.
  const bool opened = IsInTemporaryFolder(ctx, file.fullPath) ? out.OpenScratch(file.fullPath) : out.Open(file.fullPath);
  if (!opened) return DescribeNewFileFailure(file, plat::ReplaceStep::Open, plat::GetLastError(), "");
  // Full length of the file, never less than the image already built. Finish fills up to this same
  // end.
  const std::size_t end = std::max(image.size(), SampleAreaEnd(bank));
  out.Expect(end);
  const auto writeFailed = [&] {
    // The error code is read here, ahead of Abandon, which could replace it.
    ResultRecord f = DescribeNewFileFailure(file, plat::ReplaceStep::Write, plat::GetLastError(), out.temporary());
    (void)out.Abandon(); // the write's failure is the one reported
    return f;
  };
  if (out.Write(image.data(), image.size()) == plat::FALSE) return writeFailed();
  // The image is in the file by now, so the area starts counting at its size.
  EiiiSampleArea area(out, window, image.size(), ends);
  bool failedWrite = false;
  r = WriteEiiiSamples(ctx, bank, wavs, area, &failedWrite);
  // Tested ahead of `r`, which also holds a failure in this case but names a sample instead of the
  // file.
  if (failedWrite) return writeFailed();
  // Sends out the windows still staged and the zeros up to the end; without it the last samples
  // would be missing from the file.
  if (r.ok() && !area.Finish(end)) return writeFailed();
  if (!r.ok()) {
    (void)out.Abandon(); // the samples' failure is the one reported
    return r;
  }
  plat::ReplaceStep step = plat::ReplaceStep::Flush;
  // `step` lets the message name the stage at which the commit failed.
  if (!out.Commit(&step)) return DescribeNewFileFailure(file, step, plat::GetLastError(), out.temporary());
  return r;
}

// Chooses between two ways to write a bank. Streaming is for a target that is not partitioned, not
// a raw drive and not an HFE image, and for samples in order without overlap. Any other bank is
// completed in `image` and written in one call. Both vectors are scratch memory whose old content
// does not matter.
ResultRecord GenerateBankIn(CallContext& ctx, const EiiiBank& bank, const LocationRecord& target,
                            const WavRecordList& wavs, std::vector<std::uint8_t>& image,
                            std::vector<std::uint8_t>& window) {
  const std::int32_t areaStart = bank.layout ? bank.layout->sampleAreaStart : 0;
  // Covers the header and all up to the sample area, set to zero.
  image.assign(kEiiiFileHeaderSize + static_cast<std::size_t>(std::max(areaStart, 0)), 0);
  ResultRecord r = AssembleEiiiBankImage(ctx, bank, image);
  // A bank file of its own is written sample by sample as each is made.
  std::vector<std::size_t> ends;
  if (r.ok() && target.addressScheme.partitioned != kMarkerYes && plat::RawDriveLetter(target.fullPath) == 0 &&
      IsHfeImageType(ctx, target.imageType) != 1 && SampleWindows(bank, ends))
    return StreamBank(ctx, bank, target, wavs, image, ends, window);
  // Grows the image by the sample area behind what was assembled above.
  if (r.ok()) r = GenerateEiiiSamples(ctx, bank, wavs, &image);
  if (!r.ok()) return r;
  // Written from offset 0 anew: the old file stays until the new one is whole.
  const AddressScheme* scheme = &target.addressScheme;
  // The last offset is inclusive, hence size - 1; the image holds at least the file header, so
  // this cannot fall below 0.
  return WriteBufferToFile(ctx, target.imageType, target.fullPath, scheme, 0, image.size() - 1, 0, image);
}

} // namespace

// Writes one bank to the given target with buffers of its own, without progress and without regard
// to the locations in the header.
ResultRecord GenerateEiiiBank(CallContext& ctx, const EiiiBank& bank, LocationRecord target,
                              const WavRecordList& wavs) {
  std::vector<std::uint8_t> image, window;
  return GenerateBankIn(ctx, bank, target, wavs, image, window);
}

ResultRecord GenerateEiiiBanks(CallContext& ctx, const EiiiBankList& banks, const WavRecordList& wavs,
                               const ProgressPart& progress) {
  const int progressShare = progress.progressShare, showProgress = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  // The extra 0.1 keeps the count below the total, even after the last bank.
  const double total = static_cast<double>(banks.size()) + 0.1;
  if (showProgress == 1) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, progressShare);
  int done = 0;
  std::vector<std::uint8_t> image, window;
  for (const EiiiBank& bank : banks) {
    const BankRecord& h = HeaderOf(bank);
    // Each bank goes to the first location in its own header; a bank without one gets an empty
    // record.
    LocationRecord target = h.locations.empty() ? LocationRecord{} : h.locations.front();
    ResultRecord r = GenerateBankIn(ctx, bank, target, wavs, image, window);
    ++done;
    if (showProgress == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, done);
    // The first failure ends the run after its progress step. Banks written before it stay in
    // place, and those after it are not started.
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

} // namespace qorv
