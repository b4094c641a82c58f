/*
 * Turns the bytes of a sample header into an AkaiSample and judges whether it can be used.
 * ParseAkaiSampleHeader works on bytes alone; GetAkaiSampleDetails reads them from a sample file,
 * runs the parse and then tests name and file size for the later model. A header with bad values
 * still gives a good result, so callers look at the status or *usable as well as at the
 * ResultRecord. The two tune functions share one form, a sign with magnitudes in semitones and
 * cents.
 */
#include "samplers/akai/akai_sample.h"

#include <cmath>
#include <cstdlib>

#include "base/byte_access.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "samplers/akai/akai_volume.h"

namespace qorv {
namespace {

// Takes all 12 codes without trimming, so a padded name keeps its padding in the record.
std::string SampleNameFromCodes(ByteReader& b, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 12; ++i) name += AkaiCharToAscii(b.GetU8(at + i));
  return name;
}

} // namespace

AkaiSample NewAkaiSample(CallContext&) { return AkaiSample{}; }

// Bytes 0xFF and 0x80 make -128, which is half a semitone: sign -1, 0 semitones, 50 cents. The
// magnitude is taken as int because 32768, from the lowest value, does not fit 16 bits.
AkaiTuneOffset DecodeAkaiTune(CallContext&, std::uint8_t wholeByte, std::uint8_t fractionByte) {
  const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>((wholeByte << 8) | fractionByte));
  const int magnitude = std::abs(static_cast<int>(value));
  const int total = RoundToNearest(magnitude * 100.0 / 256.0);
  int whole = total / 100;
  if (whole > 99) whole = 99;
  return {.sign = value < 0 ? -1 : 1, .semitones = whole, .cents = total % 100};
}

ResultRecord ParseAkaiSampleHeader(CallContext& ctx, int mode, std::int32_t number,
                                   std::span<const std::uint8_t> header, AkaiSample* out, int* usable) {
  if (usable != nullptr) *usable = 0;
  std::string samplerName;
  int nameOk = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerAkai, 0, &samplerName, &nameOk);
  if (nameOk == 0)
    return MakeResult(1616, 'F', "Sampler subtype -1 of samplertype 7 not supported");
  if (out == nullptr) return InitResultRecord();
  ByteReader b(header);
  AkaiSample& s = *out;
  s.number = number == -1 ? 0 : number;
  s.flag = 0;
  s.status = 1;
  s.nominalRate = b.GetU8(1) != 0 ? 44100 : 22050;
  s.rootKey = b.GetU8(2);
  s.name = SampleNameFromCodes(b, 3);
  s.loopCount = b.GetU8(16);
  // The checks run in header order and the first that fails sets the status. Fields behind it are
  // then not read and keep what *out held before, so only the status tells whether they count.
  if (s.loopCount > kAkaiLoopSlots) {
    s.status = 2;
  } else {
    s.playMode = b.GetU8(19);
    if (s.playMode > 3) {
      s.status = 3;
    } else {
      const AkaiTuneOffset tune = DecodeAkaiTune(ctx, b.GetU8(21), b.GetU8(20));
      s.tuneSign = tune.sign;
      s.semitones = tune.semitones;
      s.cents = tune.cents;
      s.length = b.GetLe32(26);
      s.playStart = b.GetLe32(30);
      s.playEnd = b.GetLe32(34);
      // An end equal to either limit passes. The sum is 64 bits wide: start 0xFFFFFFF0 plus length
      // 0x20 would wrap to 0x10 in 32 bits and reject an end of 0xFFFFFFF8.
      if (s.playEnd < s.playStart) s.status = 4;
      else if (static_cast<std::uint64_t>(s.playEnd) > static_cast<std::uint64_t>(s.playStart) + s.length)
        s.status = 5;
      if (s.status == 1) {
        // Fills all slots whatever loopCount says; users of the loops must stop at loopCount. Slot
        // 7 starts at byte 122 and ends at 133.
        for (int k = 0; k < kAkaiLoopSlots; ++k) {
          const std::size_t at = 38 + 12 * static_cast<std::size_t>(k);
          s.loops[k] = AkaiLoop{b.GetLe32(at), b.GetLe16(at + 4), b.GetLe32(at + 6), b.GetLe16(at + 10)};
        }
        s.rate = b.GetLe16(138);
        s.secondTuneOffset = 0;
        // Set last, so a record of status 98 is filled as completely as a valid one.
        if (s.length < static_cast<std::uint32_t>(GetMinSamplePoints(ctx, kSamplerAkai, 3))) s.status = 98;
      }
    }
  }
  if (usable != nullptr) *usable = (s.status == 1 || (mode == 1 && s.status == 98)) ? 1 : 0;
  return InitResultRecord();
}

ResultRecord GetAkaiSampleDetails(CallContext& ctx, int mode, const LocationRecord& location, std::int32_t number,
                                  AkaiSample* out, int* usable) {
  // This return and the one after a failed read come before the parse and leave *usable as passed.
  if (location.imageType != kImageTypeAkaiSample)
    return MakeResult(1614, 'F',
                      "It's not possible to retrieve sample details from a non-sample AKAI S1000 file. QORV can "
                      "not continue.");
  std::vector<std::uint8_t> header(kAkaiSampleHeaderSize, 0);
  // Bytes 0 to 148 are read and the last one stays 0; the parse reads nothing beyond byte 139.
  ResultRecord r = ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme, 0,
                                 kAkaiSampleHeaderSize - 2, std::span<std::uint8_t>(header.data(), 149));
  if (!r.ok()) {
    r.code = 1615;
    return r;
  }
  r = ParseAkaiSampleHeader(ctx, mode, number, header, out, usable);
  // Other statuses end here, since the size test below needs a length that passed the checks.
  if (!r.ok() || out == nullptr || (out->status != 1 && out->status != 98)) return r;
  // A later model's sample keeps the first 150 bytes of the header as they
  // are: read as an S1000 sample its points would come 21 words late.
  bool later = IsAkaiLaterModelSampleName(location.name);
  if (!later) {
    std::uint32_t low = 0, high = 0;
    int fits = 0;
    r = GetFileSizeChecked(ctx, &location, "", nullptr, 0, &low, &high, &fits);
    if (!r.ok()) {
      r.code = 1615;
      return r;
    }
    later = IsAkaiLaterModelSampleSize((static_cast<std::uint64_t>(high) << 32) | low, out->length);
  }
  if (later) {
    out->status = kAkaiSampleLaterModel;
    if (usable != nullptr) *usable = 0;
  }
  return r;
}

bool IsAkaiLaterModelSampleName(std::string_view name) { return CompareTextEnd(name, ".A3S") == 0; }

// With 1000 words the later header gives 2192 bytes, where the 150-byte header would give 2150.
bool IsAkaiLaterModelSampleSize(std::uint64_t fileSize, std::uint32_t length) {
  return fileSize == kAkaiLaterModelSampleHeaderSize + 2ull * length && fileSize % kAkaiBlockSize != 0;
}

// Equal rates, or one that is 0 or negative, give no offset, which also keeps the logarithm
// defined. From 44100 to 48000 the result is 147 cents: sign 1, 1 semitone, 47 cents.
AkaiTuneOffset ComputeRateTuneOffset(CallContext&, std::int32_t rateA, std::int32_t rateB) {
  int t = 0;
  if (rateA != rateB && rateA > 0 && rateB > 0)
    t = RoundToNearest(1200.0 * std::log2(static_cast<double>(rateB) / static_cast<double>(rateA)));
  const int s = t < 0 ? -1 : 1;
  if (t < 0) t = -t;
  return {.sign = s, .semitones = t / 100, .cents = t % 100};
}

std::uint32_t GetValidAkaiSampleLength(const AkaiSample& sample) {
  return sample.status == 1 || sample.status == 98 ? sample.length : 0;
}

std::uint64_t SumValidAkaiSampleLengths(CallContext&, const AkaiSampleList& list) {
  std::uint64_t sum = 0;
  for (const AkaiSample& s : list) sum += GetValidAkaiSampleLength(s);
  return sum;
}

} // namespace qorv
