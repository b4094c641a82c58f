/*
 * Rewrites loaded Emax banks for the other sampler family or for lower sample rates, and answers
 * small questions about them. ConvertEmaxFamily drives the main path on a copy: guard points are
 * counted, samples move to lower rates, and then positions, sequence addresses and totals are
 * worked out for the other family. Sample positions count points while bank sizes count bytes,
 * with samplerCode + 1 as the bytes per point. PatchBankParameterData carries the changed values
 * into a raw parameter block, so it has to run after the bank record is final.
 */
#include "samplers/emax/emax_conversion.h"

#include <algorithm>

#include "samplers/emax/bank_header_fields.h"
#include "samplers/emax/bank_parameters.h"
#include "bank/sample_limits.h"
#include "bank/sample_location.h"
#include "bank/bank_values.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/sample_rates.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

constexpr std::int64_t kBlock = kParameterBlockSize;

// The totals follow the end of the last sample.
void RecomputeTotals(BankRecord* bank) {
  // Without samples there is no last end to work from, so the old totals stay.
  if (bank->samples.empty()) return;
  // With samplerCode 1 and a last end of 5000 points the total is 10000 bytes. The sizes below add
  // the parameter block, which is taken off again before the disks are counted.
  const std::int64_t total = static_cast<std::int64_t>(bank->samplerCode + 1) * bank->samples.back().end;
  bank->totalSampleBytes = ClampTo32(total);
  bank->sampleDataEnd = ClampTo32(total + kBlock);
  bank->bankSize = ClampTo32(total + kBlock + bank->sequenceDataSize);
  bank->requiredDisks = EmaxDisksFor(static_cast<std::int64_t>(bank->bankSize) - kBlock);
}

} // namespace

ResultRecord FillSampleEdgeCounts(CallContext& ctx, BankRecord* bank) {
  for (BankSample& s : bank->samples) {
    if (!IsUsableSample(s)) continue;
    if (s.romFlag == 1) {
      s.leadPoints = s.tailPoints = 0;
      continue;
    }
    ResultRecord r = LocateSampleData(ctx, *bank, s, &s.leadPoints, &s.tailPoints);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

ResultRecord ExtendBankSamples(CallContext& ctx, BankRecord* bank, int* changed, int mode) {
  if (changed != nullptr) *changed = 0;
  // The loop shifts later samples as it goes, so lookups and body lengths use the positions from
  // before any move.
  const std::vector<BankSample> before = bank->samples;
  if (!(mode == 1 || (bank->samplerCode == kSamplerCodeEmaxII && ctx.compressedMode != 1))) return InitResultRecord();
  bool moved = false;
  for (std::size_t i = 0; i < bank->samples.size(); ++i) {
    BankSample& s = bank->samples[i];
    if (s.romFlag == 1) continue;
    std::int32_t rate = s.rate;
    if (mode == 0) {
      if (s.rate == 39000 || s.rate == 39063) rate = 31250;
    } else {
      std::uint32_t fitted = static_cast<std::uint32_t>(s.rate);
      ResultRecord r = FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(s.rate), 2, 1, 1);
      if (!r.ok()) return r;
      rate = static_cast<std::int32_t>(fitted);
    }
    // Rates of 0 or less also stop here, before the division for q.
    if (rate == s.rate || s.rate <= 0) continue;
    moved = true;
    if (changed != nullptr) *changed = 1;
    int lead = 0, tail = 0;
    ResultRecord r = LocateSampleData(ctx, *bank, before[i], &lead, &tail);
    // Earlier samples are already moved at this point and the totals are still old.
    // ConvertEmaxFamily passes a copy, so its caller sees none of that.
    if (!r.ok()) return r;
    const long double q = static_cast<long double>(rate) / s.rate;
    // Only the sound between the guard points is scaled; lead and tail keep their counts. From
    // 39000 to 31250 Hz a body of 10000 points becomes 8012, so d is -1988.
    const std::int64_t body = static_cast<std::int64_t>(before[i].end) - before[i].start - lead - tail;
    const std::int64_t newBody = static_cast<std::int64_t>(body * q);
    const std::int64_t d = newBody - body;
    s.end = ClampTo32(static_cast<std::int64_t>(s.start) + newBody + lead + tail);
    s.rate = rate;
    // Loop points are scaled from the first point of the sound, which may lie
    // after them: the difference is signed.
    s.loopStart = ClampTo32(lead + static_cast<std::int64_t>(q * (static_cast<std::int64_t>(s.loopStart) - lead)));
    // The stored length is one below the count that is scaled: 999 at the same rates means 1000
    // points, cut to 801 and stored as 800.
    s.loopLength = ClampTo32(static_cast<std::int64_t>(q * (static_cast<std::int64_t>(s.loopLength) + 1)) - 1);
    s.loop2Start = ClampTo32(lead + static_cast<std::int64_t>(q * (static_cast<std::int64_t>(s.loop2Start) - lead)));
    s.loop2Length = ClampTo32(static_cast<std::int64_t>(q * (static_cast<std::int64_t>(s.loop2Length) + 1)) - 1);
    // Start and end shift together, so later samples keep their lengths. Their loop points are
    // relative to their own start and need no shift.
    for (std::size_t j = i + 1; j < bank->samples.size(); ++j) {
      bank->samples[j].start = ClampTo32(bank->samples[j].start + d);
      bank->samples[j].end = ClampTo32(bank->samples[j].end + d);
    }
  }
  if (moved) RecomputeTotals(bank);
  return InitResultRecord();
}

ResultRecord ConvertEmaxFamily(CallContext& ctx, BankRecord* bank, int* resampled, int target) {
  BankRecord copy = *bank;
  ResultRecord r = FillSampleEdgeCounts(ctx, &copy);
  if (!r.ok()) return r;
  // Mode 0 tests the family code, so this has to come before samplerCode changes.
  r = ExtendBankSamples(ctx, &copy, resampled, 0);
  if (!r.ok()) return r;
  const bool fromI = copy.samplerCode == kSamplerCodeEmaxI;
  const bool convert = (fromI && (target == 1 || target == 2)) || (!fromI && (target == 0 || target == 2));
  // A bank that needs no family change still receives the guard counts and any rate move.
  if (!convert) {
    *bank = std::move(copy);
    return r;
  }
  const int other = fromI ? kSamplerCodeEmaxII : kSamplerCodeEmaxI;
  // p is the next free point in the new layout. Samples are packed one behind the other, so gaps
  // between them disappear.
  std::int64_t p = GetReservedSampleWords(ctx, SamplerType{other});
  for (BankSample& s : copy.samples) {
    // The end is set first because it needs the old start: 1000 to 3000 with p at 200 becomes 200
    // to 2200.
    s.end = ClampTo32(static_cast<std::int64_t>(s.end) - s.start + p);
    s.start = ClampTo32(p);
    if (s.romFlag != 1) {
      int lead = 0, tail = 0;
      r = EvaluateSample(ctx, SamplerType{other}, 0, &lead, &tail);
      if (!r.ok()) return r;
      // Going from lead 2 and tail 4 to lead 5 and tail 8 lengthens the sample by 7 points and
      // moves both loop starts up by 3.
      const std::int32_t moveLead = lead - s.leadPoints;
      s.end = ClampTo32(static_cast<std::int64_t>(s.end) + moveLead + (tail - s.tailPoints));
      s.loopStart += moveLead;
      s.loop2Start += moveLead;
      s.leadPoints = lead;
      s.tailPoints = tail;
    }
    // PatchBankParameterData writes this flag into bit 5 of byte 28 of the sample entry.
    s.flagBit5 = s.flagBit5 == 0 ? 1 : 0;
    p = s.end;
  }
  std::int64_t total = p;
  std::int64_t dataEnd = p + kBlock;
  std::int64_t sequence = copy.sequenceDataSize;
  // Used only towards Emax II: when samples and sequences together pass one disk, the sequence
  // addresses move up by a further kEmaxDiskBytes before doubling.
  const std::int64_t extra = total + sequence > kEmaxDiskBytes ? kEmaxDiskBytes : 0;
  auto& seq = copy.sequenceAddress;
  // Entries 0 to 49 include the parameter block in their address; entry 50, the end, does not.
  // Taking the block off first keeps it from being scaled with the data. An entry of -1 is unused
  // and stays.
  for (int i = 0; i < 50; ++i)
    if (seq[static_cast<std::size_t>(i)] != -1) seq[static_cast<std::size_t>(i)] -= static_cast<std::int32_t>(kBlock);
  if (fromI) {
    for (int i = 0; i < 50; ++i)
      if (seq[static_cast<std::size_t>(i)] != -1)
        seq[static_cast<std::size_t>(i)] = ClampTo32(2 * static_cast<std::int64_t>(seq[static_cast<std::size_t>(i)]) + kBlock + 2 * extra);
    seq[50] = ClampTo32((static_cast<std::int64_t>(seq[50]) + extra) * 2);
    sequence *= 2;
    // Doubles the sample part but counts the block once: 2 * (p + kBlock) - kBlock is 2p + kBlock.
    dataEnd = 2 * dataEnd - kBlock;
    total *= 2;
  } else {
    // The sequences are laid against the end of the disk: an entry 2000 bytes before the old end
    // lands 1000 bytes before the new one. Entry 50 is read as the old end, so it may only be
    // replaced after the loop.
    for (int i = 0; i < 50; ++i)
      if (seq[static_cast<std::size_t>(i)] != -1)
        seq[static_cast<std::size_t>(i)] =
            ClampTo32(kEmaxDiskBytes - (static_cast<std::int64_t>(seq[50]) - seq[static_cast<std::size_t>(i)]) / 2 + kBlock);
    seq[50] = static_cast<std::int32_t>(kEmaxDiskBytes);
    sequence /= 2;
  }
  copy.totalSampleBytes = ClampTo32(total);
  copy.sampleDataEnd = ClampTo32(dataEnd);
  copy.sequenceDataSize = ClampTo32(sequence);
  copy.requiredDisks = EmaxDisksFor(dataEnd - kBlock + sequence);
  copy.bankSize = ClampTo32(dataEnd + sequence);
  copy.samplerCode = static_cast<std::int8_t>(other);
  if (other == kSamplerCodeEmaxI) copy.diskNumber = 1;
  if (other == kSamplerCodeEmaxI && copy.requiredDisks > 1)
    return MakeResult(75, 'E', "Bank can not be converted, EMAX-I bank would be too big.");
  *bank = std::move(copy);
  return InitResultRecord();
}

// The block must already hold the bank's parameters, since only the fields written below change.
ResultRecord PatchBankParameterData(CallContext& ctx, std::span<std::uint8_t> block, const BankRecord& bank, int) {
  ByteWriter w(block);
  const std::int64_t unit = bank.samplerCode + 1;
  std::int64_t carry = static_cast<std::int64_t>(bank.sequenceAddress[50]) + kBlock;
  std::array<std::int64_t, 51> seq{};
  // Walking down lets an unused entry take the address of the next used one. For an Emax II bank
  // with end 1000, entry 49 unused and entry 48 at kBlock + 400, entry 49 is written as 500 and
  // entry 48 as 200.
  for (int i = 49; i >= 0; --i) {
    const std::int32_t entry = bank.sequenceAddress[static_cast<std::size_t>(i)];
    if (entry != -1) carry = entry;
    seq[static_cast<std::size_t>(i)] = (carry - kBlock) / (bank.samplerCode == kSamplerCodeEmaxII ? 2 : 1);
  }
  seq[50] = bank.samplerCode == kSamplerCodeEmaxII ? bank.sequenceAddress[50] / 2 : bank.sequenceAddress[50];
  for (std::size_t i = 0; i <= 50; ++i) w.PutLe32(HeaderSequenceAddress(i), static_cast<std::uint32_t>(seq[i]));
  w.PutLe32(kHeaderTotalSamplePoints,
            static_cast<std::uint32_t>((static_cast<std::int64_t>(bank.sampleDataEnd) - kBlock) / unit));
  for (std::size_t n = 1; n <= bank.samples.size(); ++n) {
    // Entries fill the block from its end downwards: sample 1 takes the last kSampleEntrySize
    // bytes, sample 2 those before it.
    const std::int64_t at = kBlock - static_cast<std::int64_t>(kSampleEntrySize) * static_cast<std::int64_t>(n);
    if (at < 0) break;
    const BankSample& s = bank.samples[n - 1];
    std::array<std::uint8_t, kSampleEntrySize> entry{};
    EncodeEmaxSample(ctx, s, entry);
    w.PutBytes(static_cast<std::size_t>(at) + 4, std::span<const std::uint8_t>(entry).subspan(4, 24));
    ByteReader old(block);
    // Bit 5 is the only one replaced here; the other bits of this byte keep their values from the
    // block.
    const std::uint8_t flags = old.GetU8(static_cast<std::size_t>(at) + 28);
    w.PutU8(static_cast<std::size_t>(at) + 28, (flags & ~0x20u) | ((s.flagBit5 & 1) << 5));
    static constexpr int kKnown[] = {10000, 15625, 20000, 22050, 27778, 31250, 39000, 39063, 41667, 44100};
    // For a rate outside the list, byte 29 keeps its old code.
    if (std::find(std::begin(kKnown), std::end(kKnown), s.rate) != std::end(kKnown))
      w.PutU8(static_cast<std::size_t>(at) + 29, static_cast<std::uint32_t>(GetEmaxRateCode(ctx, s.rate)));
  }
  return InitResultRecord();
}

ResultRecord HasUnsupportedSampleRate(CallContext& ctx, const BankRecord& bank, int* flag) {
  SupportedSampleRates supported;
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  ResultRecord r = GetSupportedSampleRates(ctx, samplerType, 1, supported);
  if (!r.ok()) return r;
  const std::vector<int>& rates = supported.rates;
  int found = 0;
  for (const BankSample& s : bank.samples)
    if (IsUsableSample(s) && s.romFlag != 1 && std::find(rates.begin(), rates.end(), s.rate) == rates.end()) found = 1;
  // A failure returns earlier, so the flag means something only after success.
  if (flag != nullptr) *flag = found;
  return r;
}

ResultRecord BankHasChorusVoice(CallContext& ctx, LocationRecord location, BankHeader header, int* flag) {
  BankRecord bank = NewBankRecord(ctx);
  ResultRecord r = ValidateBankParameters(ctx, location, header, &bank, 0, {});
  if (!r.ok()) return r;
  int found = 0;
  for (const BankPreset& p : bank.presets) {
    if (p.status != kStatusValid) continue;
    // One matching voice in a valid preset is enough; voices and presets with another status do
    // not count.
    for (const BankVoice& v : p.voices)
      if (v.status == kStatusValid && v.params[34] == 1 && v.params[33] > 0) found = 1;
  }
  if (flag != nullptr) *flag = found;
  return r;
}

ResultRecord RemoveRomSamples(CallContext&, std::vector<BankSample>& samples, int* count) {
  std::vector<BankSample> kept;
  for (const BankSample& s : samples)
    if (s.romFlag != 1) kept.push_back(s);
  // The list is not emptied here, so a caller has to go by the count and not by the size of the
  // list.
  if (kept.empty()) {
    if (count != nullptr) *count = 0;
    return InitResultRecord();
  }
  samples = std::move(kept);
  if (count != nullptr) *count = static_cast<int>(samples.size());
  return InitResultRecord();
}

ResultRecord FindKeyAreaKeyRange(CallContext&, const std::vector<KeyOverviewEntry>& keys, int keyArea, int* lowestKey,
                                 int* highestKey) {
  int low = -1, high = -1;
  // Keys 36 and 37 in area 1, 38 in area 2 and 39 in area 1 give 36 to 37 for area 1; the later
  // run is ignored.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].keyArea != keyArea) continue;
    low = high = keys[i].key;
    for (std::size_t j = i + 1; j < keys.size() && keys[j].keyArea == keyArea; ++j) high = keys[j].key;
    break;
  }
  if (lowestKey != nullptr) *lowestKey = low;
  if (highestKey != nullptr) *highestKey = high;
  // The overview is made from the same keys, so a key's own area is always in it.
  if (low == -1) return MakeResult(1098, 'F', "The key area is not found in the key map overview");
  return InitResultRecord();
}

} // namespace qorv
