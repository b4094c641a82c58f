/*
 * Walks the outer RIFF structure of a SoundFont 2 file and fills a header with texts, sizes,
 * offsets and record counts. ReadSf2File checks the RIFF head, then the INFO, sdta and pdta lists
 * in that order, as each list's position follows from the sizes before it and the pdta check needs
 * the version found in INFO. Bytes come through one Source, whether from memory or from a file,
 * and format errors go through Sf2Failure, which turns a numbered reason into a result. The
 * outputs are written only after the last check has passed.
 */
#include "samplers/sf2/sf2_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "files/host_files.h"
#include "media/location_text.h"

namespace qorv {
namespace {

// Bytes of the file by offset, from a memory image or through a window of
// the file, so that walking many small sub-chunks reads the file in few
// pieces. Bytes past the end read as zeros.
class Source {
 public:
  Source(CallContext& ctx, const LocationRecord* location, const std::uint8_t* image, std::uint64_t size)
      : ctx_(ctx), location_(location), image_(image), size_(size) {}

  // Succeeds even past the end, where `out` keeps its zeros, so callers find a truncated file
  // through a failed id or size test and not through a read error.
  ResultRecord Get(std::uint64_t off, std::size_t len, std::vector<std::uint8_t>& out) {
    out.assign(len, 0);
    if (off >= size_) return InitResultRecord();
    const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(len, size_ - off));
    if (image_ != nullptr) {
      std::memcpy(out.data(), image_ + off, have);
      return InitResultRecord();
    }
    // A miss moves the window to start at `off`, since the walk runs mostly forward. The range's
    // last byte is inclusive: in a file of 100000 bytes, a miss at 90000 loads 90000 to 99999, and
    // a request larger than kWindow widens the window to fit.
    if (off < windowStart_ || off + have > windowStart_ + window_.size()) {
      const std::uint64_t end = std::min<std::uint64_t>(size_, off + std::max<std::size_t>(have, kWindow));
      window_.assign(static_cast<std::size_t>(end - off), 0);
      windowStart_ = off;
      ResultRecord r = ReadFileRange(ctx_, location_->imageType, location_->fullPath,
                                     &location_->addressScheme, off, end - 1, window_);
      if (!r.ok()) {
        // Emptied so that a later call cannot take the zeros of the failed read for file data.
        window_.clear();
        return r;
      }
    }
    std::memcpy(out.data(), window_.data() + (off - windowStart_), have);
    return InitResultRecord();
  }

 private:
  static constexpr std::size_t kWindow = 65536;
  CallContext& ctx_;
  const LocationRecord* location_;
  const std::uint8_t* image_;
  std::uint64_t size_;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
};

bool Is(const std::vector<std::uint8_t>& bytes, std::size_t off, const char* id) {
  return bytes.size() >= off + 4 && std::memcmp(bytes.data() + off, id, 4) == 0;
}

// One known pdta sub-chunk: its id, the bytes of one record, and the reason reported when its size
// does not fit.
struct PdtaId {
  const char* id;
  std::uint32_t size;
  int reason;
};
// The order is fixed: CountOf selects the header field by this index, and ReadSf2RecordChunks
// takes places 2 and 6 for the modulator lists.
constexpr PdtaId kPdtaIds[] = {{"phdr", 38, 26}, {"pbag", 4, 27}, {"pmod", 10, 28}, {"pgen", 4, 29},
                               {"inst", 22, 30}, {"ibag", 4, 31}, {"imod", 10, 32}, {"igen", 4, 33},
                               {"shdr", 46, 34}};

// The header's count for one pdta sub-chunk, by its place in kPdtaIds.
std::int32_t* CountOf(Sf2InfoHeader& h, int which) {
  switch (which) {
    case 0: return &h.presetCount;
    case 1: return &h.presetZoneCount;
    case 2: return &h.presetModulatorCount;
    case 3: return &h.presetGeneratorCount;
    case 4: return &h.instrumentCount;
    case 5: return &h.instrumentZoneCount;
    case 6: return &h.instrumentModulatorCount;
    case 7: return &h.instrumentGeneratorCount;
    default: return &h.sampleCount;
  }
}

// The text of an INFO sub-chunk: up to its size or its first zero byte.
std::string InfoText(const std::vector<std::uint8_t>& data) {
  ByteReader in(data);
  return in.GetTextZ(0, data.size());
}

} // namespace

int Sf2ReasonResultCode(int reason) {
  // The default also takes the sub-chunk size reasons 20 to 34: a first sample chunk overrunning
  // sdta (13) gives 797, but a shdr chunk that is no multiple of 46 bytes (34) gives 798.
  switch (reason) {
    case 8: return 796;
    case 5: case 6: case 10: case 13: case 15: case 17: return 797;
    default: return 798;
  }
}

namespace {

// A failure with its reason: of the data, or of the file named in words.
struct Sf2Failure {
  const DetailTextRecord& words;
  bool ofData = false;
  ResultRecord operator()(int reason) const {
    const std::string text = ofData ? Format("The SoundFont data is invalid, reason %d", reason)
                                    : Format("%s %s is not a valid SoundFont file, reason %d", words.noun.c_str(),
                                             words.taggedName.c_str(), reason);
    return MakeResult(Sf2ReasonResultCode(reason), 'E', text);
  }
  // Version 3 keeps its samples compressed (Ogg Vorbis), which are not read:
  // the refusal says so, naming the file where there is one.
  ResultRecord Compressed() const {
    const std::string text =
        words.taggedName.empty()
            ? std::string("The SoundFont data holds compressed samples (SoundFont version 3), which QORV does not read")
            : Format("%s %s holds compressed samples (SoundFont version 3), which QORV does not read",
                     words.noun.c_str(), words.taggedName.c_str());
    return MakeResult(Sf2ReasonResultCode(8), 'E', text);
  }
};

// INFO sub-chunks, each of odd size followed by its pad byte as in any
// RIFF list (the last one's may be missing); one whose data would pass the
// list's end does not add up with it.
ResultRecord ReadSf2InfoChunks(Source& src, std::uint64_t infoEnd, const Sf2Failure& fail, Sf2InfoHeader& h,
                               Sf2RenameFacts& f) {
  std::vector<std::uint8_t> b;
  ResultRecord r = InitResultRecord();
  // 12 bytes of RIFF head, 8 of LIST head and 4 of the "INFO" type come before the first
  // sub-chunk.
  std::uint64_t pos = 24;
  int known = 0;
  int ifils = 0;
  bool reachedEnd = false;
  // Ends after six known sub-chunks or at the list's end; unknown ids are stepped over without
  // counting.
  while (known < 6) {
    if (pos + 8 > infoEnd) {
      reachedEnd = true;
      break;
    }
    if (!(r = src.Get(pos, 8, b)).ok()) return r;
    const std::uint64_t chunk = ByteReader(b).GetLe32(4);
    if (pos + 8 + chunk > infoEnd) return fail(6);
    // A chunk of 5 bytes at 100 puts the next one at 114 (8 + 5 + 1). If its data ends exactly at
    // infoEnd there is no pad, so `pos` never passes the list's end.
    const std::uint64_t pad = chunk % 2 == 1 && pos + 8 + chunk < infoEnd ? 1 : 0;
    // Copied out because the reads below overwrite `b`.
    const std::string id(b.begin(), b.begin() + 4);
    int limitReason = 0;
    std::string* text = nullptr;
    if (id == "isng") { limitReason = 21; text = &h.engine; }
    else if (id == "INAM") { limitReason = 22; text = &h.name; }
    else if (id == "IENG") { limitReason = 23; text = &h.engineers; }
    else if (id == "ICOP") { limitReason = 24; text = &h.copyright; }
    else if (id == "ICRD") { limitReason = 25; text = &h.creationDate; }
    if (id == "ifil") {
      if (chunk != 4) return fail(20);
      if (!(r = src.Get(pos + 8, 4, b)).ok()) return r;
      ByteReader version(b);
      h.versionMajor = version.GetLe16(0);
      h.versionMinor = version.GetLe16(2);
      ++ifils;
      ++known;
    } else if (text != nullptr) {
      // Tested before the read, so a huge size field cannot cause a huge allocation.
      if (chunk > kSf2InfoTextMax) return fail(limitReason);
      if (!(r = src.Get(pos + 8, static_cast<std::size_t>(chunk), b)).ok()) return r;
      *text = InfoText(b);
      if (id == "INAM") {
        f.inamPresent = 1;
        f.inamOffset = static_cast<std::uint32_t>(pos);
        // Covers head, data and pad, the whole span from inamOffset to the next sub-chunk.
        f.inamLength = static_cast<std::uint32_t>(chunk + 8 + pad);
      }
      ++known;
    }
    pos += 8 + chunk + pad;
  }
  if (reachedEnd && ifils != 1) return fail(7);
  if (h.versionMajor == 3) return fail.Compressed();
  // Versions 2.0 to 2.4 pass.
  if (h.versionMajor != 2 || h.versionMinor > 4) return fail(8);
  return r;
}

// pdta: the nine record sub-chunks from pos on, counted from their sizes.
ResultRecord ReadSf2RecordChunks(Source& src, std::uint64_t pos, std::uint64_t pdtaEnd, const Sf2Failure& fail,
                                 Sf2InfoHeader& h) {
  std::vector<std::uint8_t> b;
  ResultRecord r = InitResultRecord();
  int known = 0;
  while (known < 9) {
    // Running out of list before nine known sub-chunks is an error here, unlike in INFO.
    if (pos + 8 > pdtaEnd) return fail(19);
    if (!(r = src.Get(pos, 8, b)).ok()) return r;
    const std::uint64_t chunk = ByteReader(b).GetLe32(4);
    if (pos + 8 + chunk > pdtaEnd) return fail(19);
    for (int i = 0; i < 9; ++i) {
      if (!Is(b, 0, kPdtaIds[i].id)) continue;
      std::uint32_t record = kPdtaIds[i].size;
      const bool modulators = i == 2 || i == 6;
      int form = 1;
      // The 10-byte form wins whenever it fits; 6-byte records are tried only for version 2.0.
      // There a chunk of 30 bytes is three 10-byte records and one of 12 is two 6-byte records,
      // while under 2.1 the 12 bytes fail the check below.
      if (modulators && !(chunk >= 10 && chunk % 10 == 0)) {
        if (h.versionMinor == 0 && chunk >= 6 && chunk % 6 == 0) {
          record = 6;
          form = 0;
        }
      }
      // The first test catches an empty chunk, which the remainder test would let through; at
      // least the terminal record must be there.
      if (chunk < record || chunk % record != 0 || chunk / record > kSf2MaxChunkRecords)
        return fail(kPdtaIds[i].reason);
      *CountOf(h, i) = static_cast<std::int32_t>(chunk / record) - 1;
      if (i == 2) h.pmodForm = form;
      if (i == 6) h.imodForm = form;
      ++known;
      break;
    }
    pos += 8 + chunk;
  }
  return r;
}

} // namespace

ResultRecord ReadSf2File(CallContext& ctx, const LocationRecord* location, const std::uint8_t* image,
                         std::uint32_t fileSize, Sf2InfoHeader* out, Sf2RenameFacts* facts) {
  DetailTextRecord words;
  Sf2InfoHeader h;
  // Defaults for what INFO may leave out; the name falls back to the location's short name until
  // an INAM chunk replaces it.
  h.versionMajor = 2;
  h.versionMinor = 0;
  h.engine = "EMU8000";
  h.imodForm = 0;
  h.pmodForm = 0;
  if (location != nullptr) {
    DescribeLocation(ctx, *location, &words);
    DetailTextRecord named;
    DescribeLocationWithArticle(ctx, 1, 0, *location, &named);
    h.name = named.shortName;
    h.location = *location;
  } else {
    h.name = "(no name)";
  }
  if (h.name.size() > kSf2InfoTextMax) h.name.resize(kSf2InfoTextMax);
  Sf2RenameFacts f;

  const Sf2Failure fail{words, image != nullptr || location == nullptr};
  if (image == nullptr && location == nullptr) return fail(1);

  Source src(ctx, location, image, fileSize);
  std::vector<std::uint8_t> b;
  const std::uint64_t size = fileSize;
  ResultRecord r = src.Get(0, static_cast<std::size_t>(std::min<std::uint64_t>(24, size)), b);
  if (!r.ok()) return r;
  b.resize(24, 0);
  ByteReader head(b);
  if (!Is(b, 0, "RIFF")) return fail(1);
  if (!Is(b, 8, "sfbk")) return fail(2);
  if (!Is(b, 12, "LIST")) return fail(3);
  if (!Is(b, 20, "INFO")) return fail(4);
  const std::uint64_t riff = head.GetLe32(4);
  // Size must be exactly riff + 8, so a file of 1000 bytes needs 992 here. A riff value above the
  // size wraps around to a large number and fails as well.
  if (size < 8 || size - riff != 8) return fail(5);
  const std::uint64_t infoSize = head.GetLe32(16);
  if (infoSize + 20 > size) return fail(6);
  f.riffSize = static_cast<std::uint32_t>(riff);
  f.infoSize = static_cast<std::uint32_t>(infoSize);
  h.riffSize = f.riffSize;

  if (!(r = ReadSf2InfoChunks(src, 20 + infoSize, fail, h, f)).ok()) return r;

  // sdta: one or two sample sub-chunks.
  const std::uint64_t sdta = 20 + infoSize;
  if (!(r = src.Get(sdta, 20, b)).ok()) return r;
  ByteReader sd(b);
  if (!Is(b, 0, "LIST")) return fail(9);
  const std::uint64_t sdtaSize = sd.GetLe32(4);
  if (size < infoSize + 28 + sdtaSize) return fail(10);
  if (!Is(b, 8, "sdta")) return fail(11);
  const bool firstSmpl = Is(b, 12, "smpl");
  if (!firstSmpl && !Is(b, 12, "sm24")) return fail(12);
  // Signed, so that the differences below may go negative and reject a list too short for its
  // sub-chunk heads.
  const std::int64_t n = sd.GetLe32(16);
  const std::int64_t s = static_cast<std::int64_t>(sdtaSize);
  if (n > s - 12) return fail(13);
  if (firstSmpl) {
    h.sampleDataSize = static_cast<std::uint32_t>(n);
    h.sampleDataOffset = static_cast<std::uint32_t>(infoSize + 40);
  } else {
    h.sample24Size = static_cast<std::uint32_t>(n);
  }
  // A second sub-chunk is sought when the first was sm24, as smpl must still come, or when room is
  // left. With sdtaSize 1012 and n 600 it starts at infoSize + 640 and may hold up to 392 bytes.
  if (!firstSmpl || n < s - 12) {
    const std::uint64_t second = infoSize + 40 + static_cast<std::uint64_t>(n);
    if (!(r = src.Get(second, 8, b)).ok()) return r;
    const bool smpl = Is(b, 0, "smpl");
    if (!smpl && !Is(b, 0, "sm24")) return fail(14);
    const std::int64_t m = ByteReader(b).GetLe32(4);
    if (m > s - 20 - n) return fail(15);
    if (smpl) {
      h.sampleDataSize = static_cast<std::uint32_t>(m);
      h.sampleDataOffset = static_cast<std::uint32_t>(second + 8);
    } else {
      h.sample24Size = static_cast<std::uint32_t>(m);
    }
  }
  // The sum fits 32 bits, since with two sub-chunks n + m is at most sdtaSize - 20.
  h.sampleChunksSize = h.sampleDataSize + h.sample24Size;

  // pdta: the nine record sub-chunks, counted from their sizes.
  const std::uint64_t pdta = infoSize + sdtaSize + 28;
  if (!(r = src.Get(pdta, 12, b)).ok()) return r;
  if (!Is(b, 0, "LIST")) return fail(16);
  const std::uint64_t pdtaSize = ByteReader(b).GetLe32(4);
  // The 28 bytes are the "sfbk" type and three list heads of 8, so nothing may follow pdta, and
  // pdtaEnd below equals the file size.
  if (infoSize + sdtaSize + pdtaSize + 28 != riff) return fail(17);
  if (!Is(b, 8, "pdta")) return fail(18);
  h.pdtaSize = static_cast<std::uint32_t>(pdtaSize);
  // Points at the "pdta" type, where ParseSf2PdtaBytes expects its bytes to start; the sub-chunks
  // begin 4 bytes later.
  h.pdtaOffset = static_cast<std::uint32_t>(pdta + 8);
  const std::uint64_t pdtaEnd = pdta + 8 + pdtaSize;
  if (!(r = ReadSf2RecordChunks(src, pdta + 12, pdtaEnd, fail, h)).ok()) return r;

  h.status = kSf2Valid;
  if (out != nullptr) *out = h;
  if (facts != nullptr) *facts = f;
  return InitResultRecord();
}

ResultRecord ReadSf2FileHeader(CallContext& ctx, LocationRecord location, std::uint32_t fileSize,
                               Sf2InfoHeader& header) {
  return ReadSf2File(ctx, &location, nullptr, fileSize, &header, nullptr);
}

} // namespace qorv
