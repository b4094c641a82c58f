/*
 * Translates the fixed-size parameter block of an Emax bank into a bank record and back. Reading
 * starts in ValidateBankParameters, which obtains the block, decodes the samples first and then
 * the presets, because voices are checked against the sample list. A damaged sample, preset, key
 * area or voice does not fail the bank: it gets a status and, where it has bytes, a raw copy that
 * the encoders write back unchanged. EncodeBankParameters goes the other way and shares
 * LayOutPresets with the reader, so a bank is accepted on reading by the same placement rule that
 * writing applies. Each decoder and its encoder mirror each other bit for bit, so a change to one
 * needs the same change in the other.
 */
#include "samplers/emax/bank_parameters.h"

#include <algorithm>
#include <array>
#include <limits>

#include "samplers/emax/bank_header_fields.h"
#include "bank/bank_values.h"
#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/memory_options.h"
#include "catalogue/sample_rates.h"
#include "filesys/bank_clusters.h"
#include "filesys/index_summary.h"
#include "media/location_text.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

// These codes mark damage confined to one record. The callers in this code compare against them to
// tell a corrupt entry, which is kept with its status, from another failure, which ends the
// reading.
constexpr int kCodePreset = 318;
constexpr int kCodeKeyAreaInconsistent = 317;
constexpr int kCodeKeyArea = 319;
constexpr int kCodeVoice = 320;
constexpr int kCodeSample = 321;
// Status of a preset whose key areas or voices do not fit its data.
constexpr std::uint8_t kStatusPresetInconsistent = 44;
// The bytes of a preset up to and with parameter 23.
constexpr std::size_t kCorruptPresetMinSize = 26;

// Both pairs are inclusive: parameters first to last share the value limits low to high.
struct Range {
  int first, last;
  std::int32_t low, high;
};

// Index 42 has no range because the preset decoder counts the voices into it after this check has
// run. Index 41 and 43 are capped at 89, which also bounds the key area loop of the decoder.
constexpr Range kPresetRanges[] = {
    {0, 5, 0, 9},    {28, 28, 0, 9},   {6, 7, 0, 6},     {8, 8, 1, 16},    {9, 16, 0, 1},   {24, 26, 0, 1},
    {17, 22, -1, 33}, {23, 23, 4000, 24099}, {27, 27, 1, 8}, {29, 29, 0, 3}, {39, 39, 0, 3}, {30, 30, 0, 5},
    {31, 31, 1, 15}, {32, 32, 0, 15},  {36, 37, 0, 15},  {33, 33, 0, 127}, {34, 35, 0, 88}, {38, 38, 0, 4},
    {40, 40, 0, 13}, {41, 41, 0, 89},  {43, 43, 0, 89},
};

// Indices 44 and 45 are left out: 44 takes any byte, and 45 is a sample number that
// ReportVoiceParameter looks up in the sample list instead.
constexpr Range kVoiceRanges[] = {
    {0, 9, 1, 32},   {10, 10, 0, 120}, {35, 35, 0, 120}, {11, 11, 0, 99}, {36, 36, 0, 99}, {12, 16, 0, 15},
    {18, 23, 0, 15}, {40, 40, 0, 15},  {17, 17, -48, 45}, {24, 24, -16, 15}, {25, 32, 0, 1}, {34, 34, 0, 1},
    {38, 39, 0, 1},  {33, 33, 1, 20},  {37, 37, -50, 50}, {41, 41, -7, 8}, {42, 42, 0, 63}, {43, 43, 0, 46},
    {46, 47, 0, 7},
};

// The bounds of each parameter index, looked up instead of searched for on
// every value: a bank holds a hundred presets, each read a few times.
struct Bounds {
  // False means that no range names the index, and then any value passes.
  bool checked = false;
  std::int32_t low = 0, high = 0;
};

// Spreads the ranges over one entry per parameter. Since the tables are built as constants, a
// range that names an index at or beyond Count stops the compilation instead of writing out of
// bounds.
template <std::size_t Count, std::size_t N> constexpr std::array<Bounds, Count> BoundsByIndex(const Range (&ranges)[N]) {
  std::array<Bounds, Count> bounds{};
  // Backwards, so that the first range naming an index is the one kept.
  for (std::size_t j = N; j-- > 0;)
    for (int i = ranges[j].first; i <= ranges[j].last; ++i)
      bounds[static_cast<std::size_t>(i)] = {true, ranges[j].low, ranges[j].high};
  return bounds;
}

constexpr auto kPresetBounds = BoundsByIndex<kPresetParamCount>(kPresetRanges);
constexpr auto kVoiceBounds = BoundsByIndex<kVoiceParamCount>(kVoiceRanges);

// An index outside the table counts as in bounds, so callers may pass any index without a check of
// their own.
template <std::size_t Count> bool InBounds(const std::array<Bounds, Count>& bounds, int index, std::int32_t value) {
  if (index < 0 || static_cast<std::size_t>(index) >= Count) return true;
  const Bounds& b = bounds[static_cast<std::size_t>(index)];
  return !b.checked || (value >= b.low && value <= b.high);
}

// Keeps the low 32 bits, so 4294967295 becomes -1. A point of 2^31 or more read from disk thus
// turns negative and fails the range checks of the sample decoder.
std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The index is the number of the failed check (3 to 7) that DecodeEmaxSample also stores as the
// status, not a position in a parameter table.
ResultRecord ReportSampleParameter(CallContext&, int sampleNumber, int index) {
  return MakeResult(kCodeSample, 'E',
                    Format("Sample parameters are corrupt. Samplenumber %d. Reason:%s %d", sampleNumber, "", index));
}

// The preset address table as the writer lays it out: an absent entry takes
// the next entry's address less one, so that it occupies one byte.
std::array<std::int32_t, kAddressTableSize> FilledPresetAddresses(const BankHeader& header) {
  // Walking down from entry 99 lets a run of absent entries chain: with entry 5 at 1000 and
  // entries 3 and 4 absent, 4 becomes 999 and 3 becomes 998. Entry 100 is taken as it stands, as
  // nothing follows it to derive it from.
  std::array<std::int32_t, kAddressTableSize> a = header.presetAddress;
  for (int i = 99; i >= 0; --i)
    if (a[static_cast<std::size_t>(i)] == -1) a[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i) + 1] - 1;
  return a;
}

// The record's bytes as they stand, zeros where they lie beyond the data, so
// that the record is written back in the same room.
void KeepSourceBytes(ByteReader& data, std::size_t offset, std::size_t size, std::vector<std::uint8_t>* out) {
  // The result has exactly the requested size even if the data ends early: 10 bytes left of a
  // 32-byte entry give those 10 and 22 zeros. An offset beyond the data gives zeros throughout.
  out->assign(size, 0);
  ByteReader sub = data.SubReader(offset, std::min(size, offset < data.size() ? data.size() - offset : 0));
  std::copy(sub.bytes().begin(), sub.bytes().end(), out->begin());
}

} // namespace

// Bits are counted from 1 at the low end and both bounds are included, so bits 5 to 8 of 0xAB give
// 0xA. The full width is handled apart because shifting a 32-bit value by 32 is undefined.
std::uint32_t GetBitField(std::uint32_t value, int low, int high) {
  const int width = high - low + 1;
  const std::uint32_t shifted = value >> (low - 1);
  return width >= 32 ? shifted : shifted & ((1u << width) - 1u);
}

// The name opens the preset, in the 12 bytes that DecodeEmaxPreset and EncodeEmaxPreset handle at
// offset 0.
int GetEmaxPresetNameOffset() { return 0; }

// Checks the value and builds the error in one step: a value within bounds returns success, so
// callers can pass each value through it.
ResultRecord ReportPresetParameter(CallContext&, int presetNumber, int index, std::int32_t value) {
  if (InBounds(kPresetBounds, index, value)) return InitResultRecord();
  return MakeResult(kCodePreset, 'E',
                    Format("Preset parameters are corrupt. Presetnumber %d. Reason:%s %d", presetNumber, "", index));
}

ResultRecord ReportVoiceParameter(CallContext&, int presetNumber, int voiceNumber,
                                  const std::vector<BankSample>& samples, int index, std::int32_t value) {
  bool ok = InBounds(kVoiceBounds, index, value);
  // -1 is accepted as well as the number of a sample in the list. The decoder itself yields 1 to
  // 256 here, so -1 can come just from other callers.
  if (index == 45) ok = value == -1 || FindSampleByNumber(samples, value) != nullptr;
  if (ok) return InitResultRecord();
  return MakeResult(kCodeVoice, 'E',
                    Format("Voice parameters are corrupt. Presetnumber %d, Voicenumber %d. Reason:%s %d", presetNumber,
                           voiceNumber, "", index));
}

// ---- Reading ---------------------------------------------------------------------

ResultRecord DecodeEmaxSample(CallContext& ctx, ByteReader& data, int sampleNumber, std::size_t offset,
                              BankSample* out, const BankHeader& header) {
  BankSample s;
  s.voiceSample = 0;
  s.number = sampleNumber;
  ByteReader e = data.SubReader(offset, kSampleEntrySize);
  // Held in 64 bits so that the subtractions below cannot overflow before Wrap32 cuts them down.
  const std::int64_t start = e.GetLe32(4);
  s.start = Wrap32(start);
  s.end = Wrap32(e.GetLe32(8));
  // The disk holds loop points as absolute positions, the record a start relative to the sample
  // and a length. With a sample start of 1000 and loop points 1200 and 1500, the loop start is 200
  // and the length 300.
  s.loopStart = Wrap32(static_cast<std::int64_t>(e.GetLe32(12)) - start);
  s.loopLength = Wrap32(static_cast<std::int64_t>(e.GetLe32(16)) - start - s.loopStart);
  s.loop2Start = Wrap32(static_cast<std::int64_t>(e.GetLe32(20)) - start);
  s.loop2Length = Wrap32(static_cast<std::int64_t>(e.GetLe32(24)) - start - s.loop2Start);
  // Bits 3, 6 and 7 are not carried into the record, so a valid sample is written back with zeros
  // there.
  const std::uint8_t flags = e.GetU8(28);
  s.sustainLoop = flags & 1;
  s.releaseLoop = (flags >> 1) & 1;
  s.backward = (flags >> 2) & 1;
  s.romFlag = (flags >> 4) & 1;
  s.flagBit5 = (flags >> 5) & 1;
  // Codes 0 to 8 name a rate. A higher one must not reach the lookup and ends in status 5 below.
  const int rateCode = e.GetU8(29) & 0x0F;
  if (rateCode <= 8) s.rate = GetEmaxRate(ctx, rateCode);

  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  // The sample data must end within 32 bits: a header that declares more is
  // held there, and written back as the most that fits. Bounding the points
  // by that here gives a sample the same verdict in the bank written back.
  constexpr std::int32_t kHeldEnd = std::numeric_limits<std::int32_t>::max();
  const std::int64_t bytes = header.sampleDataEnd == kHeldEnd
                                 ? std::min<std::int64_t>(header.totalSampleBytes, kHeldEnd - kParameterBlockSize)
                                 : header.totalSampleBytes;
  // A point takes samplerCode + 1 bytes, so 1000 bytes with code 1 hold 500 points. The one added
  // lets a start or end stand one past that, at 501.
  const std::int64_t highest = bytes / (header.samplerCode + 1) + 1;
  // The first failing check decides the status: 3 for the start or a cut-off entry, 4 for the end,
  // 5 for the rate, 6 and 7 for the two loops.
  int status = kStatusValid;
  if (e.overrun()) status = 3;
  else if (s.start < 0 || s.start > highest) status = 3;
  else if (s.end < 0 || s.end < s.start || s.end > highest) status = 4;
  else if (rateCode > 8) status = 5;
  // The loops are judged just for a sample whose start and end hold, since their limits come from
  // its length.
  if (status == kStatusValid) {
    const std::int64_t length = static_cast<std::int64_t>(s.end) - s.start;
    // The arguments are 64 bits wide so that the sum of two large 32-bit values cannot wrap round
    // and pass.
    auto loopFits = [&](std::int64_t ls, std::int64_t ll) { return ls >= 0 && ls <= length && ll <= length && ls + ll <= length; };
    // The margins in points that a rebuilt loop keeps before and after itself. If they cannot be
    // evaluated for the sampler type, 2 is used before and, depending on sampler code and
    // compressed mode, 2 or 40 after.
    int before = 0, after = 0;
    if (!EvaluateSample(ctx, samplerType, 0, &before, &after).ok() || samplerType < 0) {
      before = 2;
      after = header.samplerCode == 0 && ctx.compressedMode == 0 ? 2 : 40;
    }
    // The pointers lead into s, so a repaired loop changes the sample directly. The last member is
    // the status given when the loop cannot be kept.
    struct Loop {
      std::int32_t* start;
      std::int32_t* length;
      std::int32_t on;
      int check;
    } loops[] = {{&s.loopStart, &s.loopLength, s.sustainLoop, 6}, {&s.loop2Start, &s.loop2Length, s.releaseLoop, 7}};
    for (Loop& loop : loops) {
      if (status != kStatusValid) break;
      bool fits = loopFits(*loop.start, *loop.length);
      // A loop that is off is rebuilt inside the sample's margins, the
      // second time with the smallest margin after it.
      for (int attempt = 0; !fits && loop.on == 0 && attempt < 2; ++attempt) {
        // With a length of 1000 and margins of 2 and 40, the rebuilt loop starts at 2 and is 958
        // long. A loop that is switched on never gets here: its points matter to the sound, so bad
        // ones make the sample corrupt.
        const int q = attempt == 0 ? after : 2;
        *loop.start = before;
        *loop.length = Wrap32(length - before - q);
        fits = loopFits(*loop.start, *loop.length);
      }
      // Reached with an unfit loop that was on, or that was off and could not be rebuilt.
      if (!fits) status = loop.check;
    }
  }
  // A short sample keeps its fields and still returns success; the status is a mark for the
  // caller. The unsigned comparison is sound because a valid sample has its end at or after its
  // start.
  if (status == kStatusValid &&
      static_cast<std::uint32_t>(s.end - s.start) < static_cast<std::uint32_t>(GetMinSamplePoints(ctx, samplerType, 3)))
    status = kStatusShort;
  s.status = static_cast<std::uint8_t>(status);
  ResultRecord r = InitResultRecord();
  if (status != kStatusValid && status != kStatusShort) {
    // The raw entry is taken before the fields are cleared, and EncodeEmaxSample writes it back as
    // it is. Clearing keeps damaged positions from being used as real ones.
    KeepSourceBytes(data, offset, kSampleEntrySize, &s.sourceBytes);
    s.start = s.end = s.loopStart = s.loopLength = s.loop2Start = s.loop2Length = 0;
    s.rate = s.romFlag = s.flagBit5 = s.sustainLoop = s.releaseLoop = s.backward = 0;
    r = ReportSampleParameter(ctx, sampleNumber, status);
  }
  // The record is handed over after an error too, because ValidateBankParameters keeps corrupt
  // samples in the list under their numbers.
  if (out != nullptr) *out = std::move(s);
  return r;
}

// Takes the four bytes of a key area apart. The top three bits of byte 0 and the whole of byte 1
// are not read: EncodeEmaxPreset works them out anew from the key range of a group. Entries 0 and
// 1 of the values are that range and belong to the group, so they are not set here.
ResultRecord DecodeEmaxKeyArea(CallContext&, ByteReader& data, int number, std::size_t offset, BankKeyArea* out) {
  BankKeyArea k;
  k.number = number;
  ByteReader e = data.SubReader(offset, 4);
  const std::uint8_t b0 = e.GetU8(0);
  k.values[2] = (b0 >> 4) & 1;
  k.values[3] = (b0 >> 3) & 1;
  k.values[4] = b0 & 7;
  k.values[5] = e.GetU8(2);
  k.values[6] = e.GetU8(3);
  ResultRecord r = InitResultRecord();
  // The three-bit field can hold 6 and 7, which are not valid. An overrun means that the entry is
  // cut off by the end of the data.
  if (k.values[4] > 5 || e.overrun()) {
    KeepSourceBytes(data, offset, 4, &k.sourceBytes);
    for (int i = 0; i <= 6; ++i) k.values[static_cast<std::size_t>(i)] = 0;
    // DecodeEmaxPreset drops the returned result and relies on this status, so the two must be set
    // together.
    k.status = 4;
    r = MakeResult(kCodeKeyArea, 'E', Format("Voicegroup parameters are corrupt. Voicegroup number %d. Reason: 4", number));
  }
  if (out != nullptr) *out = std::move(k);
  return r;
}

// Unpacks a voice entry and then runs all parameters through ReportVoiceParameter. Many fields are
// stored shifted, signed or scaled, and the value limits apply to the unpacked form.
ResultRecord DecodeEmaxVoice(CallContext& ctx, ByteReader& data, int voiceNumber, std::size_t offset, BankVoice* out,
                             const std::vector<BankSample>& samples, int presetNumber) {
  BankVoice v;
  (void)InitVoiceRecord(ctx, voiceNumber, &v); // never fails
  ByteReader e = data.SubReader(offset, kVoiceEntrySize);
  auto& p = v.params;
  const std::uint32_t w0 = e.GetLe32(0);
  // Five fields of five bits, each stored less one, so that raw 0 to 31 reads as 1 to 32.
  for (int i = 0; i < 5; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(GetBitField(w0, 1 + 5 * i, 5 + 5 * i)) + 1;
  p[10] = static_cast<std::int32_t>(GetBitField(w0, 26, 32));
  const std::uint32_t w4 = e.GetU8(4) | (e.GetU8(5) << 8) | (e.GetU8(6) << 16);
  p[11] = static_cast<std::int32_t>(GetBitField(w4, 1, 7));
  p[12] = static_cast<std::int32_t>(GetBitField(w4, 8, 11));
  p[15] = static_cast<std::int32_t>(GetBitField(w4, 12, 15));
  const int x = static_cast<int>(GetBitField(w4, 16, 20));
  // A signed five-bit number in steps of three: raw 15 gives 45, raw 16 gives -48 and raw 20 gives
  // -36.
  p[17] = x < 16 ? 3 * x : -3 * (32 - x);
  p[22] = static_cast<std::int32_t>(GetBitField(w4, 21, 24));
  p[18] = e.GetU8(7) >> 4, p[20] = e.GetU8(7) & 0x0F;
  p[21] = e.GetU8(8) >> 4, p[13] = e.GetU8(8) & 0x0F;
  p[19] = e.GetU8(9) >> 4, p[23] = e.GetU8(9) & 0x0F;
  // The highest bit belongs to parameter 25 and the lowest to parameter 32.
  for (int i = 0; i < 8; ++i) p[static_cast<std::size_t>(25 + i)] = (e.GetU8(10) >> (7 - i)) & 1;
  const int b11 = e.GetU8(11);
  // The byte holds the value less 7, modulo 256: 0 to 13 give 7 to 20, and 250 to 255 give 1 to 6.
  // Bytes between them give 0 or less and are rejected by the limits of 1 to 20.
  p[33] = b11 <= 13 ? b11 + 7 : b11 - 249;
  p[44] = e.GetU8(12);
  // Sample numbers are stored from 0 and kept from 1, so byte 0 means sample 1 and byte 255 sample
  // 256.
  p[45] = e.GetU8(13) + 1;
  p[47] = e.GetU8(14) & 7;
  p[46] = e.GetU8(15) & 7;
  p[35] = e.GetU8(16);
  p[36] = e.GetU8(17);
  // Bytes 206 to 255 are the negative values -50 to -1. The rest stay positive, and those above 50
  // then fail the range check.
  p[37] = e.GetU8(18) > 205 ? e.GetU8(18) - 256 : e.GetU8(18);
  const std::uint32_t w20 = e.GetLe32(20);
  for (int i = 0; i < 5; ++i) p[static_cast<std::size_t>(5 + i)] = static_cast<std::int32_t>(GetBitField(w20, 1 + 5 * i, 5 + 5 * i)) + 1;
  const int y = static_cast<int>(GetBitField(w20, 26, 30));
  // Five bits in two's complement: raw 31 is -1 and raw 16 is -16.
  p[24] = y > 15 ? y - 32 : y;
  p[38] = static_cast<std::int32_t>(GetBitField(w20, 31, 31));
  p[39] = static_cast<std::int32_t>(GetBitField(w20, 32, 32));
  // Stored as a distance below 8, so nibble 0 gives 8 and nibble 15 gives -7.
  p[41] = 8 - (e.GetU8(24) >> 4);
  p[40] = e.GetU8(24) & 0x0F;
  p[14] = e.GetU8(25) >> 4, p[16] = e.GetU8(25) & 0x0F;
  const std::uint32_t w26 = e.GetU8(26) | (e.GetU8(27) << 8) | (e.GetU8(28) << 16);
  const std::uint32_t w29 = e.GetU8(29) | (e.GetU8(30) << 8) | (e.GetU8(31) << 16);
  p[42] = static_cast<std::int32_t>(GetBitField(w26, 1, 6));
  const int z = static_cast<int>(GetBitField(w26, 7, 11));
  // The whole-number half makes some values unreachable: raw 1, 2, 3 and 4 give 1, 3, 4 and 6, and
  // raw 31 gives the limit of 46.
  p[43] = z + z / 2;
  p[34] = static_cast<std::int32_t>(GetBitField(w26, 12, 12));
  // The name is six codes of six bits, each a character less 32, so code 33 is 'A'. They are
  // packed last character first, hence the falling indices.
  char name[6];
  name[5] = static_cast<char>(GetBitField(w26, 13, 18) + 32);
  name[4] = static_cast<char>(GetBitField(w26, 19, 24) + 32);
  for (int i = 0; i < 4; ++i) name[3 - i] = static_cast<char>(GetBitField(w29, 1 + 6 * i, 6 + 6 * i) + 32);
  v.name.assign(name, 6);

  ResultRecord r = InitResultRecord();
  if (e.overrun()) r = MakeResult(kCodeVoice, 'E', Format("Voice parameters are corrupt. Presetnumber %d, Voicenumber %d. Reason:%s %d", presetNumber, voiceNumber, "", 0));
  // Stops at the first parameter out of bounds and stores its index as the status. A voice already
  // cut off by the end of the data skips the loop.
  for (int i = 0; r.ok() && i < kVoiceParamCount; ++i) {
    r = ReportVoiceParameter(ctx, presetNumber, voiceNumber, samples, i, p[static_cast<std::size_t>(i)]);
    if (!r.ok()) v.status = static_cast<std::uint8_t>(i);
  }
  if (!r.ok()) {
    // The overrun error set no status, so the voice would otherwise still pass for valid.
    if (v.status == kStatusValid) v.status = 0;
    KeepSourceBytes(data, offset, kVoiceEntrySize, &v.sourceBytes);
    v.name.clear();
    p.fill(0);
  }
  if (out != nullptr) *out = std::move(v);
  return r;
}

// Decodes the fixed part, the key areas of four bytes each and the voice slots behind them. Damage
// to the layout or to a preset parameter resets the whole preset as corrupt and returns 317 or
// 318. A corrupt key area or voice is kept with its own status, and the preset stays valid.
ResultRecord DecodeEmaxPreset(CallContext& ctx, ByteReader& data, int presetNumber, int presetAddress,
                              const std::vector<BankSample>& samples, BankPreset* out, int areaEnd) {
  BankPreset preset; // a fresh record, as a reset leaves it
  preset.number = presetNumber;
  auto corrupt = [&](int status, ResultRecord r) {
    // Resetting the caller's record, not the half-filled local one, ensures that no partly decoded
    // values leave this method.
    ResetPresetAsCorrupt(ctx, presetNumber, status, out != nullptr ? out : &preset);
    return r;
  };
  auto inconsistent = [&]() {
    return corrupt(kStatusPresetInconsistent,
                   MakeResult(kCodeKeyAreaInconsistent, 'E',
                              Format("Inconsistency in Key Area parameters of preset %d.", presetNumber)));
  };
  // Every byte of the preset lies in the preset area of the data.
  const std::int64_t base = presetAddress;
  // The area ends at the sample parameters or at the end of the data, whichever comes first. A
  // base inside the bank header is refused too, as header bytes could otherwise be read as a
  // preset.
  const std::int64_t end = std::min<std::int64_t>(areaEnd, static_cast<std::int64_t>(data.size()));
  auto fits = [&](std::int64_t size) { return base >= kBankHeaderSize && base + size <= end; };
  if (!fits(kPresetFixedSize)) return inconsistent();
  // From here on offsets count from the start of the preset, also in the key area and voice
  // decoders that receive this reader.
  ByteReader e = data.SubReader(static_cast<std::size_t>(base), static_cast<std::size_t>(end - base));

  std::string name = e.GetTextZ(0, 12);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  preset.name = name;
  auto& p = preset.params;
  for (int j = 0; j < 4; ++j) {
    // Each byte carries two parameters, the even one in the low nibble: 0x52 at offset 12 gives
    // parameter 0 the value 2 and parameter 1 the value 5.
    p[static_cast<std::size_t>(2 * j)] = e.GetU8(12 + j) & 0x0F;
    p[static_cast<std::size_t>(2 * j + 1)] = e.GetU8(12 + j) >> 4;
  }
  p[8] = (e.GetU8(16) & 0x0F) + 1;
  for (int i = 0; i < 8; ++i) p[static_cast<std::size_t>(9 + i)] = (e.GetU8(17) >> (7 - i)) & 1;
  // The top bit is stored inverted, unlike the seven below it; EncodeEmaxPreset turns it round
  // again.
  p[9] = 1 - p[9];
  // Stored plus one, so that byte 0 can stand for -1.
  for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(17 + i)] = e.GetU8(18 + i) - 1;
  p[23] = e.GetLe16(24);
  p[24] = e.GetU8(26) >> 7;
  p[27] = ((e.GetU8(26) >> 4) & 7) + 1;
  p[28] = e.GetU8(26) & 0x0F;
  p[26] = (e.GetU8(27) >> 6) & 1;
  p[25] = (e.GetU8(27) >> 5) & 1;
  p[29] = (e.GetU8(27) >> 3) & 3;
  p[30] = e.GetU8(27) & 7;
  p[32] = e.GetU8(28) >> 4;
  // Nibble 15 becomes 16, which exceeds the limit of 15 and makes the preset corrupt.
  p[31] = (e.GetU8(28) & 0x0F) + 1;
  p[33] = e.GetU8(29), p[34] = e.GetU8(30), p[35] = e.GetU8(31);
  p[38] = e.GetU8(32);
  p[39] = e.GetU8(33) >> 4, p[40] = e.GetU8(33) & 0x0F;
  p[36] = e.GetU8(34) >> 4, p[37] = e.GetU8(34) & 0x0F;
  p[41] = e.GetU8(35);
  const std::span<const std::uint8_t> keys = e.Sub(36, kKeyCount);
  std::copy(keys.begin(), keys.end(), preset.keyMap.begin());

  // A voice group is a run of keys of one key area. The runs are found
  // first and kept once the parameters pass: most presets of a damaged bank
  // do not.
  struct Run {
    int first, last;
    std::int32_t area;
  };
  // One place per key is enough, since each run covers at least one key.
  std::array<Run, kKeyCount> runs;
  std::size_t groups = 0;
  // Keys mapped to areas 0, 0, 1, 0 give three runs: keys 0 to 1, key 2 and key 3. An area may
  // therefore appear in several groups. Keys without an area end a run but form no group.
  for (int k = 0; k < kKeyCount;) {
    const std::int32_t area = preset.keyMap[static_cast<std::size_t>(k)];
    int last = k;
    while (last + 1 < kKeyCount && preset.keyMap[static_cast<std::size_t>(last) + 1] == area) ++last;
    if (area != kNoKeyArea) runs[groups++] = {k, last, area};
    k = last + 1;
  }
  p[43] = static_cast<std::int32_t>(groups);
  // The count starts at 0 and rises as the voices are decoded at the end.
  p[42] = 0;
  // This check must precede the key areas: it bounds parameter 41, which then serves as their
  // count.
  for (int i = 0; i < kPresetParamCount; ++i)
    if (!InBounds(kPresetBounds, i, p[static_cast<std::size_t>(i)]))
      return corrupt(i, ReportPresetParameter(ctx, presetNumber, i, p[static_cast<std::size_t>(i)]));
  preset.voiceGroups.reserve(groups);
  for (std::size_t j = 0; j < groups; ++j) {
    BankVoiceGroup g;
    (void)InitVoiceGroup(ctx, static_cast<int>(j), runs[j].area, &g); // never fails
    g.values[0] = runs[j].first;
    g.values[1] = runs[j].last;
    // Placeholders until the key areas are decoded below; the values and the status of the area
    // are then copied into each group.
    for (int i = 2; i <= 6; ++i) g.values[static_cast<std::size_t>(i)] = 255;
    preset.voiceGroups.push_back(g);
  }

  const int keyAreaCount = p[41];
  // The table must fit as a whole before the first entry is read, so a count that runs past the
  // area condemns the preset.
  if (!fits(kPresetFixedSize + 4 * keyAreaCount)) return inconsistent();
  for (int k = 0; k < keyAreaCount; ++k) {
    BankKeyArea area;
    (void)DecodeEmaxKeyArea(ctx, e, k, static_cast<std::size_t>(kPresetFixedSize + 4 * k), &area); // status kept
    preset.keyAreas.push_back(std::move(area));
  }
  for (BankVoiceGroup& g : preset.voiceGroups) {
    // The key map names an area beyond the declared count, so the group would have no parameters
    // to take.
    if (g.keyArea < 0 || g.keyArea >= keyAreaCount) return inconsistent();
    const BankKeyArea& area = preset.keyAreas[static_cast<std::size_t>(g.keyArea)];
    for (int i = 2; i <= 6; ++i) g.values[static_cast<std::size_t>(i)] = area.values[static_cast<std::size_t>(i)];
    // The encoder reads this copy to leave groups of corrupt areas out of its voice check.
    g.status = area.status;
  }

  // The voices of the valid key areas that some key plays.
  std::array<bool, 256> used{};
  int highest = -1;
  for (const BankKeyArea& area : preset.keyAreas) {
    const bool played = std::any_of(preset.voiceGroups.begin(), preset.voiceGroups.end(),
                                    [&](const BankVoiceGroup& g) { return g.keyArea == area.number; });
    // An area that no key plays may name any voice. Counting it would raise the highest slot and
    // could reject a preset whose played voices all fit.
    if (area.status != kStatusValid || !played) continue;
    for (int slot : {5, 6}) {
      const int v = area.values[static_cast<std::size_t>(slot)];
      if (v == 255) continue;
      used[static_cast<std::size_t>(v)] = true;
      highest = std::max(highest, v);
    }
  }
  const std::int64_t voiceBase = kPresetFixedSize + 4 * keyAreaCount;
  // Voices stand at the slot of their number, so gaps take room too: voices 0 and 4 need five
  // slots. With no voice the highest stays -1 and the size added is 0.
  if (!fits(voiceBase + kVoiceEntrySize * (highest + 1))) return inconsistent();
  for (int v = 0; v <= highest; ++v) {
    if (!used[static_cast<std::size_t>(v)]) continue;
    // Counts corrupt voices as well, since they stay in the list and are written back.
    ++p[42];
    BankVoice voice;
    ResultRecord r = DecodeEmaxVoice(ctx, e, v, static_cast<std::size_t>(voiceBase + kVoiceEntrySize * v), &voice,
                                     samples, presetNumber);
    if (!r.ok() && r.code != kCodeVoice) return r;
    preset.voices.push_back(std::move(voice));
  }
  if (out != nullptr) *out = std::move(preset);
  return InitResultRecord();
}

namespace {

// Where the writer puts the presets: in their slots when every one fits and
// the first begins after the header, else laid out anew one behind the other.
struct PresetLayout {
  BankHeader header;
  std::array<std::int32_t, kAddressTableSize> addresses{};
  // These point into the vector given to LayOutPresets, which must stay alive and unchanged while
  // the layout is in use.
  std::vector<const BankPreset*> placed; // by table entry
  int missing = -1;                      // the entry without a preset
};

// Matches presets to table entries by order, not by number: the n-th entry that is not -1 takes
// the n-th preset. It returns false, with the entry in missing, when the presets run out. The
// given header is copied, so new addresses appear just in the layout.
bool LayOutPresets(const BankHeader& bank, const std::vector<BankPreset>& presets, PresetLayout* out) {
  out->header = bank;
  BankHeader& header = out->header;
  std::array<std::int32_t, kAddressTableSize>& a = out->addresses;
  a = FilledPresetAddresses(header);
  out->placed.assign(100, nullptr);
  std::size_t next = 0;
  bool fitsSlots = true;
  for (int i = 0; i < 100; ++i) {
    if (header.presetAddress[static_cast<std::size_t>(i)] == -1) continue;
    if (next >= presets.size()) {
      out->missing = i;
      return false;
    }
    const BankPreset* p = &presets[next++];
    out->placed[static_cast<std::size_t>(i)] = p;
    // The room of a slot is the distance to the next filled address, so an absent entry right
    // behind it takes one byte away.
    if (GetEncodedPresetSize(*p) > a[static_cast<std::size_t>(i) + 1] - a[static_cast<std::size_t>(i)]) fitsSlots = false;
  }
  if (!fitsSlots || a[0] != kBankHeaderSize) {
    // A preset of 200 bytes in entry 0, an absent entry 1 and a preset in entry 2 get 428, -1 and
    // 629. Leaving one byte for the absent entry makes FilledPresetAddresses place it at 628,
    // between its neighbours.
    std::int32_t at = kBankHeaderSize;
    for (int i = 0; i < 100; ++i) {
      const BankPreset* p = out->placed[static_cast<std::size_t>(i)];
      header.presetAddress[static_cast<std::size_t>(i)] = p != nullptr ? at : -1;
      at += p != nullptr ? GetEncodedPresetSize(*p) : 1;
    }
    // Entry 100 marks the end of the last preset, which the callers compare with the start of the
    // sample entries.
    header.presetAddress[100] = at;
    a = FilledPresetAddresses(header);
  }
  return true;
}

} // namespace

// Reads the parameters that belong to an already checked header, from the medium or from the given
// bytes. Corrupt entries are accepted into the record. The bank fails if the data cannot be read
// or ends too early, or if its presets could not be written back before the sample entries. The
// output is filled at the very end, so an error leaves it untouched by this method, a foreign
// family's reader aside.
ResultRecord ValidateBankParameters(CallContext& ctx, LocationRecord location, BankHeader header, BankRecord* out,
                                    int dataGiven, std::span<const std::uint8_t> data) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  // The record also carries banks of another family (the sampler code
  // tells), whose parameter data that family reads.
  const SamplerFamily* family = FamilyOfSamplerCode(ctx, header.samplerCode);
  const bool foreign = family != nullptr && family->readBankParameters != nullptr;
  const std::int64_t size = foreign ? header.sampleParameterAddress : kParameterBlockSize;
  if (size <= 0)
    return MakeResult(kEmaxNoParameterData, Format(kEmaxNoParameterDataText, text.preposition.c_str(), text.noun.c_str(),
                                        text.taggedName.c_str()));
  std::vector<std::uint8_t> read;
  if (dataGiven == 0) {
    const ImageType type = location.imageType;
    // The parameter block does not start at the same place in all image types, so its offset is
    // chosen by the type.
    const std::int64_t base = IsEmaxFloppyLayoutType(type) ? kEmaxFloppyLayout.bankParameters.first
                              : IsEmuIIFloppyType(type)     ? 0x13400
                                                            : 0;
    read.assign(static_cast<std::size_t>(size), 0);
    // A file that ends inside the parameter data passed the header check;
    // it is a corrupt bank, not a wrong request.
    if (IsSingleObjectType(type) == 1) {
      DiskIndexData summary;
      ResultRecord r = ReadDiskIndexData(ctx, location, &summary);
      if (!r.ok()) return r;
      const std::uint64_t dataSize = (static_cast<std::uint64_t>(summary.dataSizeHigh) << 32) | summary.dataSizeLow;
      if (static_cast<std::uint64_t>(base + size) > dataSize)
        return MakeResult(kBankCorrupt, Format(kBankCorruptText, text.preposition.c_str(), text.noun.c_str(),
                                          text.taggedName.c_str()));
    }
    BankReadingContext reading = NewBankReadingContext(ctx);
    ResultRecord r = ReadBankClusters(ctx, header.bankNumber, location,
                                      {.first = static_cast<std::uint32_t>(base),
                                       .last = static_cast<std::uint32_t>(base + size - 1),
                                       .buffer = read},
                                      &reading);
    // Freed before the result is looked at, so that a failed read releases the context as well.
    FreeBankReadingContext(ctx, &reading);
    if (!r.ok()) return r;
    data = read;
  } else if (!foreign && data.size() < static_cast<std::size_t>(size)) {
    // Given bytes that end inside the block read as the block with zeros
    // after them, as a read from the medium does: a preset must not read as
    // corrupt here and whole once written out, in room it no longer fits.
    read.assign(static_cast<std::size_t>(size), 0);
    std::copy(data.begin(), data.end(), read.begin());
    data = read;
  }
  // The other family decodes its own layout and fills the output itself; nothing below applies to
  // it.
  if (foreign) return family->readBankParameters(ctx, data.first(std::min<std::size_t>(data.size(), static_cast<std::size_t>(size))), header, out);
  ByteReader block(data.first(std::min<std::size_t>(data.size(), static_cast<std::size_t>(size))));
  std::vector<BankSample> samples;
  // Sample entries grow downwards from the end of the block: sample 1 is the last entry, sample 2
  // the one before it. They are read before the presets because a voice is valid only if its
  // sample is in this list.
  for (int n = 1; n <= header.sampleCount; ++n) {
    const std::int64_t offset = kParameterBlockSize - static_cast<std::int64_t>(kSampleEntrySize) * n;
    if (offset < 0) break;
    BankSample s;
    ResultRecord r = DecodeEmaxSample(ctx, block, n, static_cast<std::size_t>(offset), &s, header);
    if (!r.ok() && r.code != kCodeSample) return r;
    samples.push_back(std::move(s));
  }
  // Used for the length of a corrupt preset, which cannot be taken from its contents and so runs
  // to the next filled address.
  const std::array<std::int32_t, kAddressTableSize> slots = FilledPresetAddresses(header);
  std::vector<BankPreset> presets;
  presets.reserve(static_cast<std::size_t>(std::clamp(header.presetCount, 0, 100)));
  for (int i = 0; i < 100 && static_cast<int>(presets.size()) < header.presetCount; ++i) {
    const std::int32_t address = header.presetAddress[static_cast<std::size_t>(i)];
    if (address == -1) continue;
    BankPreset& preset = presets.emplace_back();
    ResultRecord r = DecodeEmaxPreset(ctx, block, i, address, samples, &preset, header.sampleParameterAddress);
    if (!r.ok() && r.code != kCodePreset && r.code != kCodeKeyAreaInconsistent) return r;
    // A corrupt preset at 1000 with the next address at 1300 keeps 300 raw bytes. If the next
    // address is not higher, or the preset lies in the header, it keeps none, and the writer gives
    // it the smallest corrupt size.
    if (preset.status != kStatusValid && address >= kBankHeaderSize) {
      const std::int64_t size = static_cast<std::int64_t>(slots[static_cast<std::size_t>(i) + 1]) - address;
      if (size > 0) KeepSourceBytes(block, static_cast<std::size_t>(address), static_cast<std::size_t>(size), &preset.sourceBytes);
    }
  }
  // Presets that the writer could not place before the sample parameters
  // make a bank that cannot be kept: the file is damaged.
  PresetLayout layout;
  const std::int64_t sampleArea =
      kParameterBlockSize - static_cast<std::int64_t>(kSampleEntrySize) * std::max(0, header.sampleCount);
  if (LayOutPresets(header, presets, &layout) && layout.addresses[100] > sampleArea)
    return MakeResult(kBankCorrupt, Format(kBankCorruptText, text.preposition.c_str(), text.noun.c_str(),
                                      text.taggedName.c_str()));
  if (out != nullptr) {
    // The cast assigns just the header part and leaves the other members of the record alone. The
    // bank's own voice list is emptied because the voices decoded here belong to their presets.
    static_cast<BankHeader&>(*out) = header;
    out->presets = std::move(presets);
    out->samples = std::move(samples);
    out->voices.clear();
  }
  return InitResultRecord();
}

// ---- Writing ---------------------------------------------------------------------

void EncodeEmaxHeader(const BankHeader& header, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  const int code = header.samplerCode;
  // A bank of no disk of a set (99) is a one-disk bank: its disk is the first.
  const std::int32_t disk = header.diskNumber >= 1 && header.diskNumber <= 16 ? header.diskNumber : 1;
  // Disk 2 of an Emax II set gives 430, stored as 0x81AE with the top bit set.
  const std::uint32_t first = code == kSamplerCodeEmaxI ? 428 : 428 + static_cast<std::uint32_t>(disk);
  w.PutLe16(HeaderPresetAddress(0), first | 0x8000);
  const std::array<std::int32_t, kAddressTableSize> a = FilledPresetAddresses(header);
  for (std::size_t i = 1; i <= 100; ++i) w.PutLe16(HeaderPresetAddress(i), static_cast<std::uint32_t>(a[i] + 0x8000));
  w.PutU8(kHeaderStartupSequence, static_cast<std::uint32_t>(header.startupSequence));
  w.PutU8(kHeaderStartupPreset, static_cast<std::uint32_t>(header.startupPreset));
  const std::int64_t unit = code + 1;
  // Entry 50 is already relative to the end of the parameter block, whereas entries 0 to 49 count
  // from the start of the bank and have the block size taken off below.
  std::int64_t next = header.sequenceAddress[50] / unit;
  w.PutLe32(HeaderSequenceAddress(50), static_cast<std::uint32_t>(next));
  // Going backwards, an absent sequence repeats the address of the one after it and so has length
  // 0, unlike an absent preset, which takes one byte.
  for (int i = 49; i >= 0; --i) {
    const std::int32_t entry = header.sequenceAddress[static_cast<std::size_t>(i)];
    if (entry != -1) next = (static_cast<std::int64_t>(entry) - kParameterBlockSize) / unit;
    w.PutLe32(HeaderSequenceAddress(static_cast<std::size_t>(i)), static_cast<std::uint32_t>(next));
  }
  w.PutLe32(kHeaderSampleParameterAddress, static_cast<std::uint32_t>(header.sampleParameterAddress + 0x8000));
  w.PutLe32(kHeaderFixedWord, 0xEFE0);
  // The total is derived from the end of the sample data, not from totalSampleBytes, and converted
  // to the sampler's unit of one or two bytes.
  w.PutLe32(kHeaderTotalSamplePoints,
            static_cast<std::uint32_t>((static_cast<std::int64_t>(header.sampleDataEnd) - kParameterBlockSize) / unit));
}

namespace {

// The highest voice slot a preset writes: its voices stand at their numbers.
int HighestVoiceSlot(const BankPreset& preset) {
  // -1 stands for no voices, so that adding one gives the number of slots to reserve.
  int highest = -1;
  for (const BankVoice& v : preset.voices) highest = std::max(highest, v.number);
  return highest;
}

// Voice names hold the characters 32..95; small letters become capitals.
std::uint32_t VoiceNameCode(const std::string& name, std::size_t i) {
  // Positions past the end of the name and characters that cannot be stored become spaces, code 0.
  // Both 'a' and 'A' give 33.
  unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c < 32 || c > 95) c = ' ';
  return static_cast<std::uint32_t>(c - 32);
}

const BankKeyArea* FindKeyArea(const BankPreset& preset, int number) {
  for (const BankKeyArea& k : preset.keyAreas)
    if (k.number == number) return &k;
  return nullptr;
}

} // namespace

// Gives the room that LayOutPresets reserves and EncodeEmaxPreset requires. It must count key
// areas and voice slots just as the encoder places them, or a preset would be refused or overlap
// the next.
int GetEncodedPresetSize(const BankPreset& preset) {
  // A corrupt preset is written as its own bytes, padded with zeros up to
  // and with parameter 23 (16 bits at 24): a value below 4000 there reads as
  // corrupt wherever the preset lands. A shorter slot (a preset that lay in
  // the header or before a falling entry has no bytes of its own) read on
  // into the next preset's bytes, which could read as a whole preset.
  if (preset.status != kStatusValid)
    return static_cast<int>(std::max<std::size_t>(preset.sourceBytes.size(), kCorruptPresetMinSize));
  // Three key areas and a highest voice number of 4 add 12 bytes and five voice entries, even if
  // voices 1 to 3 do not exist.
  return kPresetFixedSize + 4 * std::max(0, preset.params[41]) + kVoiceEntrySize * (HighestVoiceSlot(preset) + 1);
}

// Packs a voice into the layout that DecodeEmaxVoice reads. Values are masked to their field
// width, not checked, so one out of range would lose its upper bits without an error.
void EncodeEmaxVoice(const BankVoice& voice, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  w.Fill(0, kVoiceEntrySize, 0);
  // A corrupt voice goes back byte for byte, because its parameters were cleared when it was read.
  if (voice.status != kStatusValid && voice.sourceBytes.size() == kVoiceEntrySize) {
    w.PutBytes(0, voice.sourceBytes);
    return;
  }
  const auto& p = voice.params;
  auto u = [&](int i) { return static_cast<std::uint32_t>(p[static_cast<std::size_t>(i)]); };
  auto bits5 = [&](int i) { return (u(i) - 1) & 0x1F; };
  std::uint32_t w0 = 0;
  for (int i = 0; i < 5; ++i) w0 |= bits5(i) << (5 * i);
  w0 |= (u(10) & 0x7F) << 25;
  w.PutLe32(0, w0);
  // Undoes the steps of three: -36 gives -12, stored as 20. A value that is not a multiple of
  // three is cut towards zero.
  const std::int32_t x = p[17] / 3;
  const std::uint32_t w4 = (u(11) & 0x7F) | ((u(12) & 0x0F) << 7) | ((u(15) & 0x0F) << 11) |
                           ((static_cast<std::uint32_t>(x < 0 ? x + 32 : x) & 0x1F) << 15) | ((u(22) & 0x0F) << 20);
  w.PutU8(4, w4 & 0xFF), w.PutU8(5, (w4 >> 8) & 0xFF), w.PutU8(6, (w4 >> 16) & 0xFF);
  w.PutU8(7, ((u(18) & 0x0F) << 4) | (u(20) & 0x0F));
  w.PutU8(8, ((u(21) & 0x0F) << 4) | (u(13) & 0x0F));
  w.PutU8(9, ((u(19) & 0x0F) << 4) | (u(23) & 0x0F));
  std::uint32_t b10 = 0;
  for (int i = 0; i < 8; ++i) b10 |= (u(25 + i) & 1) << (7 - i);
  w.PutU8(10, b10);
  // Values below 7 wrap round to the top of the byte: 3 is stored as 252, which the decoder reads
  // as 252 - 249 = 3.
  w.PutU8(11, (u(33) - 7) & 0xFF);
  w.PutU8(12, u(44) & 0xFF);
  w.PutU8(13, (u(45) - 1) & 0xFF);
  w.PutU8(14, u(47) & 7);
  w.PutU8(15, u(46) & 7);
  w.PutU8(16, u(35) & 0xFF);
  w.PutU8(17, u(36) & 0xFF);
  w.PutU8(18, u(37) & 0xFF);
  std::uint32_t w20 = 0;
  for (int i = 0; i < 5; ++i) w20 |= bits5(5 + i) << (5 * i);
  w20 |= (u(24) & 0x1F) << 25;
  w20 |= (u(38) & 1) << 30;
  w20 |= (u(39) & 1) << 31;
  w.PutLe32(20, w20);
  w.PutU8(24, (((8 - p[41]) & 0x0F) << 4) | (u(40) & 0x0F));
  w.PutU8(25, ((u(14) & 0x0F) << 4) | (u(16) & 0x0F));
  // Parameter 43 is stored as two thirds, read back as x + x / 2: round up.
  const std::uint32_t third = (2 * u(43) + 2) / 3;
  // The last two characters of the name share these three bytes with parameters 42, 43 and 34; the
  // first four fill the next three bytes.
  const std::uint32_t w26 = (u(42) & 0x3F) | ((third & 0x1F) << 6) | ((u(34) & 1) << 11) |
                            (VoiceNameCode(voice.name, 5) << 12) | (VoiceNameCode(voice.name, 4) << 18);
  const std::uint32_t w29 = VoiceNameCode(voice.name, 3) | (VoiceNameCode(voice.name, 2) << 6) |
                            (VoiceNameCode(voice.name, 1) << 12) | (VoiceNameCode(voice.name, 0) << 18);
  w.PutU8(26, w26 & 0xFF), w.PutU8(27, (w26 >> 8) & 0xFF), w.PutU8(28, (w26 >> 16) & 0xFF);
  w.PutU8(29, w29 & 0xFF), w.PutU8(30, (w29 >> 8) & 0xFF), w.PutU8(31, (w29 >> 16) & 0xFF);
}

void EncodeEmaxSample(CallContext& ctx, const BankSample& sample, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  w.Fill(0, kSampleEntrySize, 0);
  // Short samples are left out of this branch because their fields were kept and can be encoded
  // normally.
  if (sample.status != kStatusValid && sample.status != kStatusShort && sample.sourceBytes.size() == kSampleEntrySize) {
    w.PutBytes(0, sample.sourceBytes);
    return;
  }
  const std::int64_t start = sample.start;
  // DecodeEmaxSample does not read this word, as it knows the number from the position of the
  // entry.
  w.PutLe32(0, sample.romFlag == 1 ? 0u : static_cast<std::uint32_t>(sample.number));
  w.PutLe32(4, static_cast<std::uint32_t>(start));
  w.PutLe32(8, static_cast<std::uint32_t>(sample.end));
  // Turns the relative loop values back into absolute points: start 1000, loop start 200 and
  // length 300 are written as 1200 and 1500.
  w.PutLe32(12, static_cast<std::uint32_t>(start + sample.loopStart));
  w.PutLe32(16, static_cast<std::uint32_t>(start + sample.loopStart + sample.loopLength));
  w.PutLe32(20, static_cast<std::uint32_t>(start + sample.loop2Start));
  w.PutLe32(24, static_cast<std::uint32_t>(start + sample.loop2Start + sample.loop2Length));
  w.PutU8(28, (sample.sustainLoop & 1) | ((sample.releaseLoop & 1) << 1) | ((sample.backward & 1) << 2) |
                  ((sample.romFlag & 1) << 4) | ((sample.flagBit5 & 1) << 5));
  w.PutU8(29, static_cast<std::uint32_t>(GetEmaxRateCode(ctx, sample.rate)));
}

// Writes a preset into its slot. Besides the size, it checks that the parts refer to each other
// correctly: key areas need a source, and groups need their voices. An error can leave the slot
// partly written.
ResultRecord EncodeEmaxPreset(CallContext& ctx, const BankPreset& preset, std::span<std::uint8_t> out,
                              int slotSize) {
  // Limiting the writer to the slot keeps a preset from reaching into the next one. The whole slot
  // is cleared first, so room left behind a smaller preset holds zeros.
  ByteWriter w(out.first(std::min<std::size_t>(out.size(), static_cast<std::size_t>(std::max(slotSize, 0)))));
  w.Fill(0, w.size(), 0);
  if (preset.status != kStatusValid) {
    // Bytes beyond the slot are dropped, and a slot longer than the kept bytes stays zero behind
    // them.
    w.PutBytes(0, std::span<const std::uint8_t>(preset.sourceBytes).first(std::min(preset.sourceBytes.size(), w.size())));
    return InitResultRecord();
  }
  if (GetEncodedPresetSize(preset) > slotSize)
    return MakeResult(607, 'F', Format("Inconsistency in preset P%d - %s. It does not fit its place in the bank.",
                                       preset.number, preset.name.c_str()));
  const auto& p = preset.params;
  auto u = [&](int i) { return static_cast<std::uint32_t>(p[static_cast<std::size_t>(i)]); };
  w.PutText(0, 12, preset.name.substr(0, 12), 0);
  for (int j = 0; j < 4; ++j) w.PutU8(12 + static_cast<std::size_t>(j), (u(2 * j) & 0x0F) | ((u(2 * j + 1) & 0x0F) << 4));
  w.PutU8(16, (u(8) - 1) & 0x0F);
  std::uint32_t b17 = 0;
  for (int i = 0; i < 8; ++i) b17 |= ((i == 0 ? 1 - u(9) : u(9 + i)) & 1) << (7 - i);
  w.PutU8(17, b17);
  for (int i = 0; i < 6; ++i) w.PutU8(18 + static_cast<std::size_t>(i), (u(17 + i) + 1) & 0xFF);
  w.PutLe16(24, u(23) & 0xFFFF);
  w.PutU8(26, ((u(24) & 1) << 7) | (((u(27) - 1) & 7) << 4) | (u(28) & 0x0F));
  w.PutU8(27, ((u(26) & 1) << 6) | ((u(25) & 1) << 5) | ((u(29) & 3) << 3) | (u(30) & 7));
  w.PutU8(28, ((u(32) & 0x0F) << 4) | ((u(31) - 1) & 0x0F));
  w.PutU8(29, u(33) & 0xFF), w.PutU8(30, u(34) & 0xFF), w.PutU8(31, u(35) & 0xFF);
  w.PutU8(32, u(38) & 0xFF);
  w.PutU8(33, ((u(39) & 0x0F) << 4) | (u(40) & 0x0F));
  w.PutU8(34, ((u(36) & 0x0F) << 4) | (u(37) & 0x0F));
  const int keyAreaCount = std::max(0, p[41]);
  w.PutU8(35, static_cast<std::uint32_t>(keyAreaCount));
  for (int k = 0; k < kKeyCount; ++k) {
    // The key map is rebuilt from the groups, since their key ranges are what counts here. The
    // first group that covers a key wins, and an uncovered key gets the mark for no area.
    std::uint32_t area = kNoKeyArea;
    for (const BankVoiceGroup& g : preset.voiceGroups)
      if (g.values[0] <= k && k <= g.values[1]) {
        area = static_cast<std::uint32_t>(g.keyArea);
        break;
      }
    w.PutU8(36 + static_cast<std::size_t>(k), area);
  }
  // Each area number needs four bytes from some source, tried in this order: raw bytes of a
  // corrupt area, the first group that plays it, then the decoded area itself. Groups come first,
  // so changed group values reach the disk; where several share an area, the first one decides.
  for (int k = 0; k < keyAreaCount; ++k) {
    const std::size_t at = kPresetFixedSize + 4 * static_cast<std::size_t>(k);
    const BankKeyArea* kept = FindKeyArea(preset, k);
    if (kept != nullptr && kept->status != kStatusValid && kept->sourceBytes.size() == 4) {
      w.PutBytes(at, kept->sourceBytes);
      continue;
    }
    const BankVoiceGroup* group = nullptr;
    for (const BankVoiceGroup& g : preset.voiceGroups)
      if (g.keyArea == k) {
        group = &g;
        break;
      }
    std::array<std::int32_t, kGroupValueCount> values{};
    // The point and width describe a window of at most 16 keys and stay 0 when value 4 is 0. Keys
    // 20 to 29 give point 20 and width 9. Keys 20 to 60 are too many, so the window is centred:
    // width 15 and point (60 - 15 + 20) / 2 = 32.
    int point = 0, width = 0;
    if (group != nullptr) {
      values = group->values;
      const int low = group->values[0], high = group->values[1];
      if (values[4] != 0) {
        if (high - low + 1 < 16) width = high - low, point = low;
        else width = 15, point = (high - 15 + low) / 2;
      }
      if (point < 0 || point > 127)
        return MakeResult(601, 'F', Format("Inconsistency in key area %d parameters of P%d - %s.", group->number,
                                           preset.number, preset.name.c_str()));
    } else if (kept != nullptr) {
      values = kept->values;
    } else {
      return MakeResult(600, 'F', Format("Inconsistency in key area data: voicegroup not found in preset P%d - %s.",
                                         preset.number, preset.name.c_str()));
    }
    // The point is split, its low three bits here and the rest in the next byte: point 32 with
    // width 15 puts 0 in the top bits here and makes the next byte 0xF4.
    w.PutU8(at, static_cast<std::uint32_t>(((point % 8) << 5) | ((values[2] & 1) << 4) | ((values[3] & 1) << 3) | (values[4] & 7)));
    w.PutU8(at + 1, static_cast<std::uint32_t>(((width & 0x0F) << 4) | ((point / 8) & 0x0F)));
    w.PutU8(at + 2, static_cast<std::uint32_t>(values[5] & 0xFF));
    w.PutU8(at + 3, static_cast<std::uint32_t>(values[6] & 0xFF));
  }
  // Every voice a key area plays must be there.
  for (const BankVoiceGroup& g : preset.voiceGroups) {
    // A corrupt area left zeros in its groups, which would read as a demand for voice 0.
    if (g.status != kStatusValid) continue;
    for (int slot : {5, 6}) {
      const int v = g.values[static_cast<std::size_t>(slot)];
      if (v != 255 && FindVoiceByNumber(preset.voices, v) == nullptr)
        return MakeResult(kEmaxPresetVoiceNotFound, Format(kEmaxPresetVoiceNotFoundText, preset.number,
                                           preset.name.c_str(), v));
    }
  }
  const std::size_t voiceBase = kPresetFixedSize + 4 * static_cast<std::size_t>(keyAreaCount);
  for (const BankVoice& v : preset.voices) {
    if (v.number < 0) continue;
    // The number must fit a byte once reduced by one. The value -1, which ReportVoiceParameter
    // accepts, therefore cannot be written.
    if (v.status == kStatusValid && (v.params[45] < 1 || v.params[45] > 256))
      return MakeResult(kEmaxPresetVoiceNotFound, Format(kEmaxPresetVoiceNotFoundText, preset.number,
                                         preset.name.c_str(), v.number));
    // The voice goes to the slot of its number, whatever its place in the list. Slots without a
    // voice keep the zeros of the first fill.
    EncodeEmaxVoice(v, w.Sub(voiceBase + kVoiceEntrySize * static_cast<std::size_t>(v.number), kVoiceEntrySize));
  }
  (void)ctx;
  return InitResultRecord();
}

// Clears the block, places the presets, then writes the header, the presets and the samples. An
// error on the way leaves the block partly filled, so the output is usable only after success.
ResultRecord EncodeBankParameters(CallContext& ctx, const BankRecord& bank, std::span<std::uint8_t> out) {
  if (out.size() < static_cast<std::size_t>(kParameterBlockSize))
    return MakeResult(608, 'F', Format("Inconsistency in bank %s. The parameter block is too small.", bank.name.c_str()));
  std::span<std::uint8_t> block = out.first(kParameterBlockSize);
  ByteWriter w(block);
  w.Fill(0, kParameterBlockSize, 0);
  const std::int64_t sampleArea = kParameterBlockSize - static_cast<std::int64_t>(kSampleEntrySize) * std::max(0, bank.sampleCount);

  PresetLayout layout;
  if (!LayOutPresets(bank, bank.presets, &layout))
    return MakeResult(610, 'F', Format("Inconsistency in bank %s. Preset %d not found.", bank.name.c_str(), layout.missing));
  const BankHeader& header = layout.header;
  const std::array<std::int32_t, kAddressTableSize>& a = layout.addresses;
  const std::vector<const BankPreset*>& placed = layout.placed;
  // Checked before anything is placed, as the presets grow upwards and the sample entries
  // downwards in the same block and would overwrite each other.
  if (a[100] > sampleArea)
    return MakeResult(609, 'F', Format("Inconsistency in bank %s. Presets do not fit the parameter area.", bank.name.c_str()));
  // The header comes from the layout, not from the bank, so that its address table matches the
  // places the presets are written to.
  EncodeEmaxHeader(header, w.Sub(0, kBankHeaderSize));
  for (int i = 0; i < 100; ++i) {
    const BankPreset* preset = placed[static_cast<std::size_t>(i)];
    if (preset == nullptr) continue;
    const int slot = a[static_cast<std::size_t>(i) + 1] - a[static_cast<std::size_t>(i)];
    ResultRecord r = EncodeEmaxPreset(ctx, *preset, w.Sub(static_cast<std::size_t>(a[static_cast<std::size_t>(i)]), static_cast<std::size_t>(slot)), slot);
    if (!r.ok()) return r;
  }
  for (int n = 1; n <= bank.sampleCount; ++n) {
    // Samples are found by number, so their order in the list is free, but each number from 1 to
    // the sample count must exist.
    const BankSample* s = FindSampleByNumber(bank.samples, n);
    if (s == nullptr)
      return MakeResult(603, 'F', Format("Inconsistency in bank %s. Sample %d not found.", bank.name.c_str(), n));
    EncodeEmaxSample(ctx, *s, w.Sub(static_cast<std::size_t>(kParameterBlockSize - kSampleEntrySize * n), kSampleEntrySize));
  }
  return InitResultRecord();
}

ResultRecord BuildEmptyBankData(CallContext& ctx, int samplerCode, std::span<std::uint8_t> out) {
  // Empty output is accepted as nothing to do. Any other must hold a whole parameter block, or
  // EncodeBankParameters fails with 608.
  if (out.empty()) return InitResultRecord();
  BankRecord bank = NewBankRecord(ctx);
  ResultRecord r = ResetToEmptyBank(ctx, samplerCode, &bank);
  if (!r.ok()) return r;
  return EncodeBankParameters(ctx, bank, out);
}

} // namespace qorv
