// HFE floppy images: the header area, the cells of whole tracks, and the
// medium handle over an image file. Each input starts from a good whole
// image of its kind and lays the fuzzed bytes over it, so that the decoders
// are reached past their first checks and reads meet the image's end.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"
#include "media/hfe_cells.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_memory.h"
#include "media/hfe_plan.h"
#include "media/medium.h"
#include "platform/files.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

struct HfeKind {
  ImageType type;
  std::int32_t variant;
};
// Every HFE image type, with the variants of the ones that have several.
constexpr std::array<HfeKind, 7> kKinds{{{kImageTypeEmuIHxcImage, 2},
                                          {kImageTypeEmuIIHxcImage, 0},
                                          {kImageTypeEmaxIHxcImage, 0},
                                          {kImageTypeEmaxIIHxcImage, 0},
                                          {kImageTypeAkaiHxcImage, 0},
                                          {kImageTypeAkaiHxcImage, 1},
                                          {kImageTypeEmuIIIOsHxcImage, 0}}};
constexpr std::size_t kHeaderArea = 1024;

// A good whole image of a kind: its sector data, and the file: the header
// area, then every track in block form. The work copy takes the patches of
// one input, and gets the good bytes back after it (a whole copy per input
// would cost more than the reads).
struct GoodImage {
  std::unique_ptr<HfeImageState> state;
  Bytes data;
  Bytes file;
  Bytes work;
  std::uint32_t trackData = 0;
  std::uint32_t trackBlock = 0;
};

GoodImage& Good(std::size_t kind) {
  static std::map<std::size_t, GoodImage> images;
  auto found = images.find(kind);
  if (found != images.end()) return found->second;
  CallContext ctx;
  GoodImage g;
  g.state = NewHfeImageState(ctx, 1, kKinds[kind].type, kKinds[kind].variant, -1);
  g.trackData = static_cast<std::uint32_t>(g.state->meta->trackList[0].dataBytes);
  g.data.resize(GetHfeImageDataBytes(ctx, g.state.get()));
  for (std::size_t i = 0; i < g.data.size(); ++i) g.data[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
  const ResultRecord r = EncodeHfeImageBytes(ctx, kKinds[kind].type, kKinds[kind].variant, g.data, &g.file);
  QORV_FUZZ_CHECK(r.ok() && g.file.size() > kHeaderArea);
  g.work = g.file;
  g.trackBlock = static_cast<std::uint32_t>((g.state->meta->trackList[0].length + 511) / 512 * 512);
  return images.emplace(kind, std::move(g)).first->second;
}

// The byte ranges of the work copy that an input patched.
struct Patched {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
};

// Lays patches (24-bit offset, length, bytes) over `bytes` from `base` of the
// work copy; over no bytes they are only passed.
void Patch(ByteReader& in, std::span<std::uint8_t> bytes, std::size_t base, int patches, Patched& patched) {
  for (int i = 0; i < patches && in.remaining() > 3; ++i) {
    const std::uint32_t offset = in.ReadBe24();
    const std::span<const std::uint8_t> b = in.ReadBytes(std::min<std::size_t>(in.ReadU8(), in.remaining()));
    if (bytes.empty()) continue;
    const std::size_t at = offset % bytes.size();
    const std::size_t n = std::min(b.size(), bytes.size() - at);
    std::copy_n(b.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    patched.ranges.emplace_back(base + at, n);
  }
}

// Gives the work copy its good bytes back when the input is done.
struct Restore {
  GoodImage& good;
  Patched& patched;
  ~Restore() {
    for (const auto& [at, n] : patched.ranges)
      std::copy_n(good.file.begin() + static_cast<std::ptrdiff_t>(at), n,
                  good.work.begin() + static_cast<std::ptrdiff_t>(at));
  }
};

} // namespace

namespace {

// The header area alone, as the parser and the variant check meet it.
void ReadHeader(CallContext& ctx, const HfeKind& kind, const Bytes& header) {
  HfeMeta meta;
  std::int32_t hint = -2, status = -1;
  ParseHfeHeader(ctx, kind.type, header.data(), static_cast<std::int32_t>(header.size()), &meta, &hint, &status);
  QORV_FUZZ_CHECK(status >= kHfeHeaderMissing && status <= kHfeHeaderTotal);
  if (status == kHfeHeaderValid) QORV_FUZZ_CHECK(meta.trackList.size() == static_cast<std::size_t>(meta.trackCount));
  auto state = NewHfeImageState(ctx, 1, kind.type, -1, -1);
  ReadHfeImage(ctx, 1, 0, kind.type, nullptr, 0, nullptr, header.data(), static_cast<std::int32_t>(header.size()),
               state.get());
  IdentifyHfeVariant(ctx, 1, state.get());
  FreeHfeImageState(ctx, state);
}

// Whole tracks decoded from their cells: up to three tracks from any track
// of the image (the last ones too), named by a fuzzed first track.
void DecodeTracks(CallContext& ctx, ByteReader& in, const GoodImage& good, std::span<const std::uint8_t> tracks) {
  const std::uint32_t trackCount = static_cast<std::uint32_t>(tracks.size() / good.trackBlock);
  const std::uint32_t from = in.ReadU8() % std::max<std::uint32_t>(trackCount, 1);
  const std::uint32_t firstTrack = in.ReadU8() % 4 == 0 ? in.ReadU8() : from;
  const std::span<const std::uint8_t> window =
      tracks.subspan(from * good.trackBlock, std::min<std::size_t>(3 * good.trackBlock, tracks.size() - from * good.trackBlock));
  const std::uint32_t offset = in.ReadLe16() % (3 * good.trackData + 16);
  const std::uint32_t count = in.ReadLe16() % (3 * good.trackData + 16);
  // Kept for the process: a fresh buffer of three tracks for each input is
  // new memory to the sanitizer every time.
  static fuzz::KeptBytes kept;
  Bytes& out = kept.Assign(count + 1, 0xA5);
  std::uint32_t copied = 0;
  std::int32_t reason = 0;
  ClearHfeDecodeStatus(ctx, good.state.get());
  DecodeHfeTrack(ctx, good.state.get(), window.data(), static_cast<std::uint32_t>(window.size()), firstTrack,
                 offset, count, out.data(), &copied, &reason);
  QORV_FUZZ_CHECK(copied <= count);
  QORV_FUZZ_CHECK(out[count] == 0xA5);
  GetHfeDecodeStatus(ctx, good.state.get(), 1);
}

// The image file held in memory, through the medium handle: its size, reads
// from a fuzzed position (measured from the end of the data too), and on
// request the whole-image decode. An image left as it was must deliver, from
// every position, each byte up to the end of its data.
void ReadThroughMedium(CallContext& ctx, ByteReader& in, const HfeKind& kind, const GoodImage& good,
                       std::span<const std::uint8_t> image, bool untouched) {
  const std::size_t cut = in.ReadLe16() % 1024;
  const std::span<const std::uint8_t> file = image.first(image.size() - cut);
  const bool whole = untouched && cut == 0;
  // Decoded whole, an image costs most of a second under the sanitizers. The
  // image left as it was decodes to the same data every time: it is decoded
  // and checked once per kind. A patched one is read cut after its third
  // track, as a file that ends early; the reads below reach its other tracks.
  static std::set<std::pair<ImageType, std::int32_t>> checkedWhole;
  if (in.ReadU8() % 16 == 0 && (!whole || checkedWhole.insert({kind.type, kind.variant}).second)) {
    const std::size_t decoded = whole ? file.size() : std::min(file.size(), kHeaderArea + 3 * good.trackBlock);
    Bytes data;
    const ResultRecord r = DecodeHfeImageBytes(ctx, kind.type, file.first(decoded), &data);
    if (whole) QORV_FUZZ_CHECK(r.ok() && data == good.data);
  }
  MediumHandle h;
  const plat::HANDLE os =
      OpenMemoryMedium(ctx, file, kind.type,
                       in.ReadU8() % 2 == 0 ? -1 : kind.variant, &h);
  QORV_FUZZ_CHECK(os != plat::INVALID_HANDLE_VALUE);
  std::int64_t size = -1;
  const bool sized = GetMediumSize(ctx, os, &size, &h) == plat::TRUE;
  if (whole) QORV_FUZZ_CHECK(sized && size == static_cast<std::int64_t>(good.data.size()));
  // Room for a read from the track before the last one past the end; kept
  // for the process, zeroed as a fresh one would be.
  static fuzz::KeptBytes kept;
  Bytes& buffer = kept.Assign(2 * good.trackData + 512, 0);
  for (int op = 0; op < 3 && in.remaining() > 0; ++op) {
    std::int64_t at = -1;
    const std::uint8_t how = in.ReadU8();
    // Bit 7: a distance back from the end of the data, where tracks end.
    const bool fromEnd = (how & 0x80) != 0;
    const std::int32_t distance =
        fromEnd ? -static_cast<std::int32_t>(in.ReadBe24() % (good.data.size() + 1)) : static_cast<std::int32_t>(in.ReadLe32());
    const bool sought = SeekMedium(ctx, os, distance, &at, fromEnd ? plat::FILE_END : how % 3, &h) == plat::TRUE;
    const plat::DWORD count = in.ReadLe16() % (static_cast<plat::DWORD>(buffer.size()) + 1);
    plat::DWORD got = 0;
    if (!ReadMedium(ctx, os, buffer.data(), count, &got, nullptr, &h)) {
      QORV_FUZZ_CHECK(!whole || !sought);
      continue;
    }
    QORV_FUZZ_CHECK(got <= count);
    if (!whole || !sought || at < 0 || at >= size) continue;
    const std::uint64_t left = static_cast<std::uint64_t>(size - at);
    QORV_FUZZ_CHECK(got == std::min<std::uint64_t>(count, left));
    QORV_FUZZ_CHECK(std::equal(buffer.begin(), buffer.begin() + got, good.data.begin() + at));
  }
  QORV_FUZZ_CHECK(CloseMedium(ctx, os, &h));
}

} // namespace

// Byte 0: the kind (low three bits) and the reader (bits 3-4: header area,
// tracks, medium); byte 1: how many patches go to the header area (low four
// bits), the rest to the tracks; none leaves the image as it was.
QORV_FUZZ_TARGET(hfe_image) {
  if (size < 2) return;
  const std::size_t kind = (data[0] & 7) % kKinds.size();
  const int reader = (data[0] >> 3) & 3;
  GoodImage& good = Good(kind);
  CallContext ctx;
  ByteReader in(data + 2, size - 2);
  Patched patched;
  if (reader == 0) {
    Bytes header(good.file.begin(), good.file.begin() + kHeaderArea);
    Patch(in, header, 0, data[1] & 15, patched);
    Patch(in, {}, 0, data[1] >> 4, patched);
    ReadHeader(ctx, kKinds[kind], header);
    // A header area that ends early.
    header.resize(in.ReadLe16() % (header.size() + 1));
    ReadHeader(ctx, kKinds[kind], header);
    return;
  }
  const Restore restore{good, patched};
  const std::span<std::uint8_t> all(good.work);
  Patch(in, all.first(kHeaderArea), 0, data[1] & 15, patched);
  Patch(in, all.subspan(kHeaderArea), kHeaderArea, data[1] >> 4, patched);
  if (reader == 3) ReadThroughMedium(ctx, in, kKinds[kind], good, all, data[1] == 0);
  else DecodeTracks(ctx, in, good, all.subspan(kHeaderArea));
}
