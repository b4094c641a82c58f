/*
 * Checks the header of an Emulator II bank and fills the bank record from it. CheckEiiBank reads
 * the header unless data is given, has ValidateEiiBankAddresses test and decode it, then reads on
 * to the end of the voices for CountEiiSamples. The samples are derived from the voice records, so
 * voiceAddress has to be filled before CountEiiSamples or ValidateEiiSamples runs. A failed check
 * of the bank leaves its number in the record's status as well as returning an error.
 */
#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_clusters.h"
#include "prefs/name_chars.h"
#include "samplers/emu2/emu2_bank.h"

namespace qorv {

namespace {

// The tables follow the 719-byte current-preset block without gaps: 99 single bytes for voices up
// to 818, 99 pairs for presets up to 1016, and 99 pairs for sequences up to 1214, where the main
// addresses start.
constexpr std::size_t kVoiceTable = 719;
constexpr std::size_t kPresetTable = 818;
constexpr std::size_t kSequenceTable = 1016;

std::string EiiName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorII, 0, &name, &ok);
  return ok != 0 && !name.empty() ? name : "EMULATOR-II";
}

struct SampleSpan {
  std::int32_t start = 0;
  std::int32_t length = 0;
};

// The voices' sample starts and lengths in voice-table order, later
// repetitions of a start dropped.
std::vector<SampleSpan> DistinctSamples(std::span<const std::uint8_t> data, const BankHeader& bank) {
  ByteReader r(data);
  std::vector<SampleSpan> list;
  for (int i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t offset = bank.voiceAddress[static_cast<std::size_t>(i)];
    if (offset < 0) continue;
    const std::size_t at = static_cast<std::size_t>(offset);
    // Bytes 199 to 201 of a voice record hold the start and 202 to 204 the length. When voices
    // share a start, the length of the first one counts. The position in this list, plus 1, is the
    // sample's number, so the order must not change.
    SampleSpan s{DecodeEiiThreeByteAddress(r, at + 199), GetLe24(r, at + 202)};
    if (std::none_of(list.begin(), list.end(), [&](const SampleSpan& e) { return e.start == s.start; }))
      list.push_back(s);
  }
  return list;
}

} // namespace

std::int32_t GetLe24(ByteReader& data, std::size_t at) {
  return static_cast<std::int32_t>(data.GetU8(at) | (data.GetU8(at + 1) << 8) | (data.GetU8(at + 2) << 16));
}

std::int32_t DecodeEiiThreeByteAddress(ByteReader& data, std::size_t at) {
  // 150 pages of 256 bytes are the 38400 of the address base. Bytes 00 96 00 give offset 0, and 00
  // 00 01 give 65536 - 38400 = 27136. Small stored values come out negative, so callers have to
  // test the range.
  return data.GetU8(at + 2) * 65536 + (data.GetU8(at + 1) - 150) * 256 + data.GetU8(at);
}

std::int32_t DecodeEiiTwoByteAddress(ByteReader& data, std::size_t at) {
  const std::uint8_t low = data.GetU8(at), high = data.GetU8(at + 1);
  if (low == 0 && high == 0) return -1;
  // Bytes 00 9B give 5 * 256 = 1280, the first offset behind the header.
  return (high - 150) * 256 + low;
}

std::int32_t DecodeEiiPageByte(std::uint8_t byte) { return byte == 0 ? -1 : (byte - 150) * 256; }

std::int32_t DecodeEiiSequenceAddress(ByteReader& data, std::size_t at) {
  const std::uint8_t low = data.GetU8(at), high = data.GetU8(at + 1);
  if (low == 0 && high == 0) return -1;
  // Counts down from the top of memory: FF FF is 485887 and 00 FF is 485632. Even 01 00 gives
  // 420353, so a negative result can only mean no sequence.
  return kEiiHighestOffset - (255 - high) * 256 - (255 - low);
}

// Tests run in a fixed order and the first to fail gives the number, which ends up in the error
// text. The 61-byte ranges hold one byte for each key, and 378 to 499 holds two for each.
int CheckEiiCurrentPresetBlock(std::span<const std::uint8_t> data) {
  ByteReader r(data);
  const auto all = [&](std::size_t from, std::size_t to, auto pass) {
    for (std::size_t i = from; i <= to; ++i)
      if (!pass(r.GetU8(i))) return false;
    return true;
  };
  // n is captured by value because the inner lambda outlives this call.
  const auto atMost = [](int n) { return [n](std::uint8_t b) { return b <= n; }; };
  // Page 155 decodes to 1280, so a used page can not point into the header.
  const auto page = [](std::uint8_t b) { return b == 0 || b >= 155; };
  // Has to come first: the tests below read up to byte 718.
  if (data.size() < static_cast<std::size_t>(kEiiCurrentPresetSize)) return 1;
  if (!all(8, 11, [](std::uint8_t b) { return b == 0x20; })) return 1;
  if (!all(12, 72, atMost(99))) return 2;
  if (!all(73, 133, page)) return 3;
  if (!all(134, 194, atMost(60))) return 4;
  if (!all(195, 255, atMost(99))) return 5;
  if (!all(256, 316, page)) return 6;
  if (!all(317, 377, atMost(60))) return 7;
  if (!all(378, 499, [](std::uint8_t b) { return b < 120 || b == 255; })) return 8;
  if (!all(561, 621, atMost(15))) return 9;
  if (r.GetU8(718) > 99) return 10;
  if (!all(692, 703, atMost(127))) return 11;
  if (r.GetU8(704) >= 16) return 12;
  if ((r.GetU8(705) & 0xC0) != 0) return 13;
  if (r.GetU8(712) != 0) return 14;
  if (r.GetU8(715) != 0) return 15;
  if (r.GetU8(713) >= 6) return 16;
  if (r.GetU8(714) > 2) return 17;
  if (r.GetU8(716) >= 128) return 18;
  if (r.GetU8(717) >= 8) return 19;
  return 0;
}

ResultRecord ValidateEiiBankAddresses(CallContext&, std::span<const std::uint8_t> data, int namingMode,
                                      BankRecord* bank, std::int32_t* voicesEnd, std::int32_t* sequenceStart) {
  // The block test proves only 719 bytes, while the addresses below are read up to byte 1223, so
  // callers have to pass the whole header.
  ByteReader r(data);
  const int test = CheckEiiCurrentPresetBlock(data);
  if (test != 0) {
    bank->status = 1;
    return MakeResult(kEiiCodeCurrentPreset, 'E',
                      Format("Bank contains invalid current preset parameters. Errorcode is %d.", test));
  }
  bank->startupPreset = r.GetU8(718);
  std::string name;
  for (std::size_t i = 692; i <= 703; ++i) name.push_back(FilterBankNameChar(r.GetU8(i)));
  bank->presetName = name;
  bank->presetNameStatus = 99;
  if (namingMode == 1) bank->name = name;

  // -1 marks an unused entry; the later functions skip negative addresses.
  bank->presetAddress.fill(-1);
  bank->voiceAddress.fill(-1);
  bank->sequenceAddress.fill(-1);
  int presets = 0;
  for (int i = 0; i < kEiiTableEntries; ++i) {
    const std::size_t at = kPresetTable + 2 * static_cast<std::size_t>(i);
    if (r.GetU8(at) == 0 && r.GetU8(at + 1) == 0) continue;
    // The first bad preset address ends the check, while the voice loop below goes on past bad
    // entries, so the good voices are still recorded and counted before the error.
    if (r.GetU8(at + 1) < 155) {
      bank->status = 2;
      return MakeResult(kEiiCodePresetAddresses, 'E', "Bank contains invalid preset addresses.");
    }
    bank->presetAddress[static_cast<std::size_t>(i)] = DecodeEiiTwoByteAddress(r, at);
    ++presets;
  }
  bank->presetCount = presets;

  // A voice record must lie below the end of the voices, where the reading
  // of the header and voices stops.
  const std::int32_t v = DecodeEiiTwoByteAddress(r, 1214);
  int voices = 0;
  bool voicesBroken = false;
  for (int i = 0; i < kEiiTableEntries; ++i) {
    const std::uint8_t byte = r.GetU8(kVoiceTable + static_cast<std::size_t>(i));
    if (byte == 0) continue;
    const std::int32_t offset = DecodeEiiPageByte(byte);
    // The whole 256-byte record has to fit: page 156 starts at 1536 and needs v to be at least
    // 1792.
    if (byte < 155 || offset + kEiiVoiceSize > v) {
      voicesBroken = true;
      continue;
    }
    bank->voiceAddress[static_cast<std::size_t>(i)] = offset;
    ++voices;
  }
  bank->voiceCount = voices;
  if (voicesBroken) {
    bank->status = 3;
    return MakeResult(kEiiCodeVoiceAddresses, 'E', "Bank contains invalid voice addresses.");
  }

  int sequences = 0;
  for (int i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t offset = DecodeEiiSequenceAddress(r, kSequenceTable + 2 * static_cast<std::size_t>(i));
    if (offset < 0) continue;
    bank->sequenceAddress[static_cast<std::size_t>(i)] = offset;
    ++sequences;
  }
  bank->sequenceCount = sequences;

  const std::int32_t m = DecodeEiiTwoByteAddress(r, 1216);
  const std::int32_t e = DecodeEiiThreeByteAddress(r, 1218);
  const std::int32_t q = DecodeEiiThreeByteAddress(r, 1221);
  // The sequences fill the top of memory, so their size is the distance from q to the highest
  // offset, held at 0 if q lies above it.
  const std::int32_t t = std::max<std::int32_t>(0, kEiiHighestOffset - q);
  bank->sampleParameterAddress = m;
  bank->sampleDataEnd = e;
  bank->totalSampleBytes = e - m;
  bank->sequenceDataSize = t;
  bank->bankSize = e + t;
  if (voicesEnd != nullptr) *voicesEnd = v;
  if (sequenceStart != nullptr) *sequenceStart = q;
  // The record and both outputs are already set at this point, so a bank that fails here still
  // shows the addresses that were read.
  const bool pass = e >= 0 && e <= kEiiHighestOffset && m >= 0 && e - m >= 0 && e - m <= kEiiHighestOffset &&
                    q >= 0 && q <= kEiiMemorySize && v >= 0 && v <= kEiiVoicesEndLimit;
  if (!pass) {
    bank->status = 5;
    return MakeResult(kEiiCodeMainAddresses, 'E', "Emulator II Bank contains invalid main addresses.");
  }
  return InitResultRecord();
}

// `data` has to reach past the voice records, not just the header. Only the starts are checked
// here; lengths are left to ValidateEiiSamples.
ResultRecord CountEiiSamples(CallContext&, std::span<const std::uint8_t> data, BankRecord* bank) {
  ByteReader r(data);
  for (int i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t offset = bank->voiceAddress[static_cast<std::size_t>(i)];
    if (offset < 0) continue;
    const std::int32_t start = DecodeEiiThreeByteAddress(r, static_cast<std::size_t>(offset) + 199);
    if (start < 0 || start >= kEiiMemorySize) {
      bank->status = 6;
      return MakeResult(kEiiCodeSampleAddresses, 'E', "Emulator II Bank contains invalid sample addresses.");
    }
  }
  bank->sampleCount = static_cast<std::int32_t>(DistinctSamples(data, *bank).size());
  return InitResultRecord();
}

ResultRecord ValidateEiiSamples(CallContext& ctx, std::span<const std::uint8_t> data, int number,
                                BankSample* sample, const BankHeader& bank) {
  const std::vector<SampleSpan> list = DistinctSamples(data, bank);
  if (number < 1 || number > static_cast<int>(list.size()))
    return MakeResult(kEiiCodeSampleNotFound, 'F',
                      Format("%s sample %d not found. Consistency problem.", EiiName(ctx).c_str(), number));
  const SampleSpan s = list[static_cast<std::size_t>(number - 1)];
  BankSample out;
  out.number = number;
  out.start = s.start;
  out.end = s.start + s.length;
  // Both loops are set to span the whole sample.
  out.loopStart = out.loop2Start = 0;
  out.loopLength = out.loop2Length = s.length;
  out.rate = 27778;
  // A sample ending past the memory would be read beyond it later.
  const bool invalid = s.start < 0 || s.start > kEiiHighestOffset ||
                       s.length > kEiiHighestOffset - bank.sampleParameterAddress || out.end > kEiiHighestOffset;
  if (invalid)
    out.status = 1;
  else if (out.end - out.start < GetMinSamplePoints(ctx, kSamplerEmulatorII, 3))
    out.status = kStatusShort;
  else
    out.status = kStatusValid;
  // Handed out before the error return, so the caller can keep an invalid sample with its status.
  // A short sample is marked but is not an error.
  if (sample != nullptr) *sample = out;
  if (invalid)
    return MakeResult(kEiiCodeSampleAddress, 'E',
                      Format("%s sample %d has invalid sample address.", EiiName(ctx).c_str(), number));
  return InitResultRecord();
}

ResultRecord CheckEiiBank(CallContext& ctx, LocationRecord location, int givenData, int namingMode,
                          int skipSamples, std::span<const std::uint8_t> data, BankRecord* bank,
                          std::int32_t* voicesEnd, std::int32_t* sequenceStart) {
  if (data.empty()) givenData = 0;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  // Mode 2 is settled by the kind of image: hard disks keep the bank's present name, others take
  // the name from the preset.
  if (namingMode == 2) namingMode = kind == kKindHardDisk || kind == kKindHardDiskImage ? 0 : 1;
  const std::uint32_t base =
      kind == kKindFloppyImage || kind == kKindFloppyDisk || kind == kKindHxcImage ? kEiiFloppyBankStart : 0;

  bank->status = kStatusValid;
  bank->samplerCode = 5;
  bank->locations.assign(1, location);
  bank->locationCount = 1;
  bank->presetName.clear();
  bank->presetNameStatus = 0;
  if (namingMode == 1) {
    bank->bankNumber = 0;
    bank->name.clear();
    bank->indexState = 0x80;
  }

  std::vector<std::uint8_t> read;
  BankReadingContext reading = NewBankReadingContext(ctx);
  // Each return from here on has to go through finish, or the reading context would not be freed.
  auto finish = [&](ResultRecord result) {
    FreeBankReadingContext(ctx, &reading);
    return result;
  };
  if (givenData == 0) {
    read.assign(kEiiHeaderSize, 0);
    r = ReadBankClusters(
        ctx, bank->bankNumber, location,
        {.first = base, .last = base + kEiiHeaderSize - 1, .buffer = read, .progress = {.progressShare = 1000}},
        &reading);
    if (!r.ok()) return finish(r);
    data = read;
  }
  std::int32_t v = 0, q = 0;
  r = ValidateEiiBankAddresses(ctx, data, namingMode, bank, &v, &q);
  if (voicesEnd != nullptr) *voicesEnd = v;
  if (sequenceStart != nullptr) *sequenceStart = q;
  if (!r.ok()) return finish(r);
  if (skipSamples != 0) return finish(r);
  // With v at 1280 or below no voice can have passed the address check, so the header is enough.
  // Given data is not extended and has to hold the voices itself.
  if (givenData == 0 && v > kEiiHeaderSize) {
    // Refilling `read` can move its memory, so `data` must not be used again until it is set anew
    // below. v is at most 26880 after the check.
    read.assign(static_cast<std::size_t>(v), 0);
    r = ReadBankClusters(ctx, bank->bankNumber, location,
                         {.first = base,
                          .last = base + static_cast<std::uint32_t>(v) - 1,
                          .buffer = read,
                          .progress = {.progressShare = 1000}},
                         &reading);
    if (!r.ok()) return finish(r);
    data = read;
  }
  return finish(CountEiiSamples(ctx, data, bank));
}

} // namespace qorv
