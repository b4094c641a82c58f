/*
 * Turns the header area of an HFE image into an HfeMeta and back, and decides which standard
 * geometry of an image type a header stands for. Reading runs from ReadHfeImage, which fetches the
 * header area or takes the caller's bytes, through ParseHfeHeader to IdentifyHfeVariant, which
 * settles variant, parameters and geometry status in the HfeImageState. Writing runs from
 * WriteHfeImage, which demands geometryStatus 1 and a meta, through BuildHfeHeader to a single
 * write of the header area. Failed file calls come back in the ResultRecord, whereas a header that
 * cannot be parsed or matched is reported through a kHfeHeader code in status or geometryReason,
 * with the result still good.
 */
#include "media/hfe_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "media/hfe_cells.h"
#include "media/location_text.h"
#include "media/medium_handle.h"
#include "platform/files.h"

namespace qorv {

namespace {

constexpr char kSignature[] = "HXCPICFE";
// The last fixed field is the pair at offsets 24 and 25. The track list is not part of these
// bytes: it starts at trackListBlock * 512.
constexpr std::int32_t kHeaderBytes = 26;

// Others may read, write and delete a file being read; only read one being written.
constexpr plat::DWORD kReadShareMode = plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE;
constexpr plat::DWORD kWriteShareMode = plat::FILE_SHARE_READ;

// The standard geometries of an image type, in the order of its variant list.
struct StandardGeometry {
  HfeVariant variant = 0;
  HfeMeta meta;
  std::int32_t trackLength = 0; // every track of a standard geometry is alike
  // Decoded bytes of one track over all its sides, not of one side.
  std::int32_t trackData = 0;
};

// Builds one entry per variant, in list order, so the front entry is the type's default. The list
// is empty for a type that is not HFE, and callers must test for that before they use front(). A
// geometry without tracks keeps length and data at 0.
std::vector<StandardGeometry> StandardGeometries(CallContext& ctx, ImageType imageType) {
  std::vector<StandardGeometry> list;
  if (IsHfeImageType(ctx, imageType) != 1) return list;
  std::int32_t count = 0;
  GetHfeVariant(ctx, imageType, 0, &count);
  for (std::int32_t i = 0; i < count; ++i) {
    StandardGeometry g;
    g.variant = GetHfeVariant(ctx, imageType, i, nullptr);
    InitHfeGeometry(ctx, kHfeStandardGeometry, imageType, g.variant, 0, &g.meta);
    if (!g.meta.trackList.empty()) {
      g.trackLength = g.meta.trackList[0].length;
      g.trackData = g.meta.trackList[0].dataBytes;
    }
    list.push_back(std::move(g));
  }
  return list;
}

// Blocks of 512 bytes that a track of this length takes, rounded up: 25000 gives 49, 25088 still
// 49, and 25089 gives 50.
std::int32_t BlocksOf(std::int32_t length) { return (length + 511) / 512; }

// The standard geometry a track length of the type belongs to: the variant of
// that length, else one whose tracks take as many blocks (other tools write
// other lengths), else the type's default variant (the first).
const StandardGeometry* GeometryOfLength(const std::vector<StandardGeometry>& standards, std::int32_t length) {
  // The exact match has a pass of its own, so that it wins even when an earlier variant takes the
  // same number of blocks.
  for (const StandardGeometry& g : standards)
    if (g.trackLength == length) return &g;
  for (const StandardGeometry& g : standards)
    if (BlocksOf(g.trackLength) == BlocksOf(length)) return &g;
  // Null is returned just for an empty list. The pointer aims into the caller's vector and must
  // not outlive it.
  return standards.empty() ? nullptr : &standards.front();
}

// The order in which CompareHfeMeta looks at the fields: a later first
// difference is a nearer miss.
int NearnessOf(std::int32_t comparison) {
  // This table has to stay in step with the order of tests in CompareHfeMeta. If a test is moved
  // there and not here, IdentifyHfeVariant reports the wrong variant's difference.
  static constexpr std::int32_t kOrder[] = {
      kHfeHeaderMissing,       kHfeHeaderSignature,  kHfeHeaderRevision,   kHfeHeaderTracks,
      kHfeHeaderSides,         kHfeHeaderBitRate,    kHfeHeaderEncoding,   kHfeHeaderInterfaceMode,
      kHfeHeaderSingleStep,    kHfeHeaderSide0Alt,   kHfeHeaderSide1Alt,   kHfeHeaderTrackListBlock,
      kHfeHeaderTrackList,     kHfeHeaderTrackEntry, kHfeHeaderTotal,      kHfeHeaderValid};
  for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
    if (kOrder[i] == comparison) return i;
  // A code outside the table ranks below every listed one, so it can't displace a real difference.
  return -1;
}

// Takes into the standard geometry the stored length of each track that
// differs from it but still holds the track's sectors in the same blocks:
// images of other tools carry such lengths, and their tracks decode exactly.
void AcceptStoredLengths(CallContext& ctx, ImageType imageType, HfeVariant variant, const HfeMeta& stored,
                         HfeMeta& standard) {
  // With unequal lists the standard stays as it is, and the comparison that follows names the
  // difference.
  if (stored.trackList.size() != standard.trackList.size() || stored.sideCount < 1) return;
  std::int32_t needed = 0;
  if (!GetHfeSectorCellBytes(ctx, imageType, variant, &needed).ok() || needed <= 0) return;
  std::int64_t total = 0;
  for (std::size_t t = 0; t < standard.trackList.size(); ++t) {
    HfeTrackEntry& e = standard.trackList[t];
    const std::int32_t length = stored.trackList[t].length;
    // All three conditions must hold. Against a standard length of 25000 (49 blocks), a stored
    // 25060 is also 49 blocks and is taken if its half, 12530, covers the needed cell bytes. A
    // stored 25100 takes 50 blocks, so the entry stays 25000 and the comparison later stops at
    // this track.
    if (length != e.length && length / 2 >= needed && BlocksOf(length) == BlocksOf(e.length)) e.length = length;
    total += static_cast<std::int64_t>(e.length / 2) * standard.sideCount;
  }
  // The sum is made again by the same formula as in ParseHfeHeader. With the old total, a geometry
  // whose lengths were just accepted would still differ in totalCellBytes.
  standard.totalCellBytes = static_cast<std::int32_t>(total);
}

// The standard geometries that the track lengths of a header are measured
// against: for MFM those of the image type asked for, for E-mu FM those of
// the first E-mu FM type.
std::vector<StandardGeometry> GeometriesOfEncoding(CallContext& ctx, ImageType imageType, std::int32_t encoding) {
  // The encoding comes from the header and need not suit the image type, so this list can hold
  // geometries of another encoding; DeriveTrackDataBytes checks for that. Encodings other than
  // these two get an empty list, and their tracks count 0 data bytes.
  if (encoding == kHfeEncodingMfm) return StandardGeometries(ctx, imageType);
  if (encoding == kHfeEncodingEmuFm)
    return StandardGeometries(ctx, ImageType{ListHfeTypesOfEncoding(ctx, kHfeEncodingEmuFm, kHfeTypeAt, 0)});
  return {};
}

// Decoded bytes of one track of the list, from the header's encoding and the
// geometries of GeometriesOfEncoding (made once for the whole list).
ResultRecord DeriveTrackDataBytes(CallContext& ctx, const HfeMeta& meta, const std::vector<StandardGeometry>& standards,
                                  std::int32_t length, std::int32_t* dataBytes, bool* estimated) {
  *dataBytes = 0;
  *estimated = true;
  if (meta.trackEncoding == kHfeEncodingMfm) {
    // The front entry's encoding is tested because the type asked for may be an E-mu FM type while
    // the header says MFM. Its geometries would then give wrong sizes, and the estimate below is
    // used instead.
    if (!standards.empty() && standards.front().meta.trackEncoding == kHfeEncodingMfm) {
      *dataBytes = GeometryOfLength(standards, length)->trackData;
      return InitResultRecord();
    }
    // A type of no MFM geometry: as many sectors of 512 bytes as the track holds.
    std::int32_t header = 0, sector = 0;
    const ResultRecord r = EstimateHfeSectorOverhead(ctx, kHfeEncodingMfm, 0, &header, &sector);
    // Clearing the flag tells ParseHfeHeader that this result is a failure to pass on, not a size.
    if (!r.ok()) {
      *estimated = false;
      return r;
    }
    // Half of the length belongs to one side, and MFM spends two cell bytes on a data byte, hence
    // length / 4. If the overheads were 100 for the track and 100 for a sector, 25000 would give
    // (6250 - 100) / 612 = 10 sectors, and 10240 bytes for two sides.
    std::int32_t sectors = (length / 4 - header) / (sector + 512);
    // A track shorter than its own overhead can make the quotient negative, which would turn the
    // running data offsets backwards.
    if (sectors < 0) sectors = 0;
    *dataBytes = sectors * 512 * meta.sideCount;
    return InitResultRecord();
  }
  // The first geometry's data are scaled to the header's side count, multiplying before dividing
  // so that nothing is rounded away early. If a two-sided standard track held 6000 bytes, a
  // one-sided header would get 3000.
  if (meta.trackEncoding == kHfeEncodingEmuFm) {
    // Every E-mu FM geometry holds the same data on a side, whatever the type asked for.
    if (!standards.empty())
      *dataBytes = meta.sideCount * standards.front().trackData / standards.front().meta.sideCount;
  }
  return InitResultRecord();
}

// The variant whose standard track length every track of the list has, or -1:
// for MFM among the variants of the type asked for, for E-mu FM among those
// of every E-mu FM type, where the side count tells them apart.
std::int32_t VariantHint(CallContext& ctx, ImageType imageType, const HfeMeta& meta) {
  auto all = [&](std::int32_t length) {
    for (const HfeTrackEntry& t : meta.trackList)
      if (t.length != length) return false;
    // An empty list passes the loop without a mismatch, so it is refused here; otherwise it would
    // match the first variant tried.
    return !meta.trackList.empty();
  };
  // Stays empty for an encoding that is neither MFM nor E-mu FM, which makes the hint -1.
  std::vector<ImageType> types;
  if (meta.trackEncoding == kHfeEncodingMfm) types.push_back(imageType);
  if (meta.trackEncoding == kHfeEncodingEmuFm)
    for (int i = 0; i < ListHfeTypesOfEncoding(ctx, kHfeEncodingEmuFm, kHfeCountTypes, 0); ++i)
      types.push_back(ImageType{ListHfeTypesOfEncoding(ctx, kHfeEncodingEmuFm, kHfeTypeAt, i)});
  // The first match wins, in type order and then variant order. Lengths are compared exactly here,
  // without the block tolerance of GeometryOfLength.
  for (const ImageType type : types)
    for (const StandardGeometry& g : StandardGeometries(ctx, type))
      if (g.meta.trackEncoding == meta.trackEncoding && all(g.trackLength) &&
          (meta.trackEncoding != kHfeEncodingEmuFm || g.meta.sideCount == meta.sideCount))
        return g.variant;
  return -1;
}

// The alternate-encoding pair of track 0 of one side.
bool WriteAltEncoding(ByteWriter& out, std::size_t at, std::int32_t flag, std::int32_t encoding) {
  // The flag byte is inverted: 0x00 says that track 0 of the side has its own encoding, given in
  // the next byte, and 0xFF says that it has none. Any other pairing, such as flag 0 with encoding
  // 3, is refused, because ReadAltEncoding could not give it back.
  if (flag == 1) {
    out.PutU8(at, 0x00);
    out.PutU8(at + 1, static_cast<std::uint32_t>(encoding));
    return true;
  }
  if (flag == 0 && encoding == -1) {
    out.PutU8(at, 0xFF);
    out.PutU8(at + 1, 0xFF);
    return true;
  }
  return false;
}

// Both outputs are set together or left alone when the flag byte is neither 0x00 nor 0xFF. After
// 0xFF the second byte is ignored and the encoding becomes -1, the value that WriteAltEncoding
// requires with flag 0.
bool ReadAltEncoding(ByteReader& in, std::size_t at, std::int32_t& flag, std::int32_t& encoding) {
  if (in.GetU8(at) == 0x00) {
    flag = 1;
    encoding = in.GetU8(at + 1);
    return true;
  }
  if (in.GetU8(at) == 0xFF) {
    flag = 0;
    encoding = -1;
    return true;
  }
  return false;
}

} // namespace

// Checks and writes field by field and stops at the first problem, so after any status but
// kHfeHeaderValid the buffer may hold part of a header and must not be used. The returned record
// does not show this; the caller has to look at status.
ResultRecord BuildHfeHeader(CallContext&, std::uint8_t* buffer, std::int32_t length,
                            const HfeMeta* meta, std::int32_t* status) {
  auto done = [&](std::int32_t s) {
    if (status != nullptr) *status = s;
    return InitResultRecord();
  };
  if (meta == nullptr || buffer == nullptr || length <= 0) return done(kHfeHeaderMissing);
  ByteWriter area(buffer, static_cast<std::size_t>(length));
  // Everything that no field covers keeps 0xFF, including the space before and after the track
  // list.
  area.Fill(0, area.size(), 0xFF);
  ByteWriter out(area.Sub(0, kHeaderBytes));
  // An overrun is recorded in the area that was cut from, not in the piece, so area is the one to
  // ask after each Sub.
  if (area.overrun()) return done(kHfeHeaderShort);
  if (meta->signature != kSignature) return done(kHfeHeaderSignature);
  out.PutText(0, 8, kSignature);
  out.PutU8(8, static_cast<std::uint32_t>(meta->revision));
  if (meta->trackCount == 0) return done(kHfeHeaderTracks);
  out.PutU8(9, static_cast<std::uint32_t>(meta->trackCount));
  if (meta->sideCount < 1 || meta->sideCount > 2) return done(kHfeHeaderSides);
  out.PutU8(10, static_cast<std::uint32_t>(meta->sideCount));
  out.PutU8(11, static_cast<std::uint32_t>(meta->trackEncoding));
  if (meta->bitRate > 500) return done(kHfeHeaderBitRate);
  out.PutLe16(12, static_cast<std::uint32_t>(meta->bitRate));
  out.PutLe16(14, static_cast<std::uint32_t>(meta->rpm));
  out.PutU8(16, static_cast<std::uint32_t>(meta->interfaceMode));
  out.PutU8(17, static_cast<std::uint32_t>(meta->spareByte));
  if (meta->trackListBlock < 1) return done(kHfeHeaderTrackListBlock);
  out.PutLe16(18, static_cast<std::uint32_t>(meta->trackListBlock));
  // Inverted like the step byte that follows: 0x00 means protected. Values other than 1 are
  // written as unprotected.
  out.PutU8(20, meta->writeProtected == 1 ? 0x00 : 0xFF);
  if (meta->doubleStep == 0)
    out.PutU8(21, 0xFF);
  else if (meta->doubleStep == 1)
    out.PutU8(21, 0x00);
  else
    return done(kHfeHeaderSingleStep);
  if (!WriteAltEncoding(out, 22, meta->track0Side0AltEncoding, meta->track0Side0Encoding))
    return done(kHfeHeaderSide0Alt);
  if (!WriteAltEncoding(out, 24, meta->track0Side1AltEncoding, meta->track0Side1Encoding))
    return done(kHfeHeaderSide1Alt);
  // The sign is tested before the conversion to size_t, which would turn a negative count into a
  // huge one.
  if (meta->trackCount < 0 || meta->trackList.size() < static_cast<std::size_t>(meta->trackCount))
    return done(kHfeHeaderTrackList);
  const auto count = static_cast<std::size_t>(meta->trackCount);
  // Four bytes per track, block offset and then length, both little endian. With the list in block
  // 1 and 80 tracks, it takes bytes 512 to 831, so the buffer must hold at least 832.
  ByteWriter list(area.Sub(static_cast<std::size_t>(meta->trackListBlock) * 512, 4 * count));
  if (area.overrun()) return done(kHfeHeaderTrackList);
  std::int64_t total = 0;
  for (std::size_t t = 0; t < count; ++t) {
    const HfeTrackEntry& e = meta->trackList[t];
    list.WriteLe16(static_cast<std::uint32_t>(e.blockOffset));
    list.WriteLe16(static_cast<std::uint32_t>(e.length));
    // The length covers two sides whatever the side count, so half of it is one side's cell bytes.
    // Eighty tracks of 25000 with two sides add up to 12500 * 2 * 80 = 2000000.
    total += static_cast<std::int64_t>(e.length / 2) * meta->sideCount;
  }
  // The total has no field in the header. It is a cross-check of the meta, made after all bytes
  // are in place.
  return done(total == meta->totalCellBytes ? kHfeHeaderValid : kHfeHeaderTotal);
}

// Fields go into meta as they pass their checks. After a failure meta holds the ones before the
// bad field, with an empty track list and a total of 0, and should not be taken for a header.
ResultRecord ParseHfeHeader(CallContext& ctx, ImageType imageType, const std::uint8_t* buffer,
                            std::int32_t bytes, HfeMeta* meta, std::int32_t* variantHint,
                            std::int32_t* status) {
  // Set ahead of every early return, so that a caller never reads a stale hint.
  if (variantHint != nullptr) *variantHint = -1;
  auto done = [&](std::int32_t s) {
    if (status != nullptr) *status = s;
    return InitResultRecord();
  };
  if (meta == nullptr || buffer == nullptr || bytes <= 0) return done(kHfeHeaderMissing);
  meta->trackList.clear();
  meta->totalCellBytes = 0;
  ByteReader area(buffer, static_cast<std::size_t>(bytes));
  ByteReader in = area.SubReader(0, kHeaderBytes);
  if (area.overrun()) return done(kHfeHeaderShort);
  if (in.GetText(0, 8) != kSignature) return done(kHfeHeaderSignature);
  meta->signature = kSignature;
  meta->revision = in.GetU8(8);
  if (in.GetU8(9) == 0) return done(kHfeHeaderTracks);
  meta->trackCount = in.GetU8(9);
  if (in.GetU8(10) == 0 || in.GetU8(10) > 2) return done(kHfeHeaderSides);
  meta->sideCount = in.GetU8(10);
  meta->trackEncoding = in.GetU8(11);
  // Held in a local until checked, so a rate above 500 does not reach meta.
  const std::int32_t bitRate = in.GetLe16(12);
  if (bitRate > 500) return done(kHfeHeaderBitRate);
  meta->bitRate = bitRate;
  meta->rpm = in.GetLe16(14);
  meta->interfaceMode = in.GetU8(16);
  meta->spareByte = in.GetU8(17);
  const std::int32_t listBlock = in.GetLe16(18);
  if (listBlock < 1) return done(kHfeHeaderTrackListBlock);
  meta->trackListBlock = listBlock;
  // Any byte other than 0xFF counts as protected, whereas the step byte below accepts just its two
  // defined values.
  meta->writeProtected = in.GetU8(20) == 0xFF ? 0 : 1;
  if (in.GetU8(21) == 0xFF)
    meta->doubleStep = 0;
  else if (in.GetU8(21) == 0x00)
    meta->doubleStep = 1;
  else
    return done(kHfeHeaderSingleStep);
  if (!ReadAltEncoding(in, 22, meta->track0Side0AltEncoding, meta->track0Side0Encoding))
    return done(kHfeHeaderSide0Alt);
  if (!ReadAltEncoding(in, 24, meta->track0Side1AltEncoding, meta->track0Side1Encoding))
    return done(kHfeHeaderSide1Alt);
  const auto count = static_cast<std::size_t>(meta->trackCount);
  ByteReader entries = area.SubReader(static_cast<std::size_t>(listBlock) * 512, 4 * count);
  if (area.overrun()) return done(kHfeHeaderTrackList);
  // Filled apart from meta and moved in at the end, so a failure halfway leaves no partial list
  // behind.
  std::vector<HfeTrackEntry> list(count);
  std::int32_t data = 0;
  std::int64_t total = 0;
  // Made once here because building it sets up a geometry for each variant, too much work to
  // repeat per track.
  const std::vector<StandardGeometry> standards = GeometriesOfEncoding(ctx, imageType, meta->trackEncoding);
  for (HfeTrackEntry& e : list) {
    // The reader advances with each call, so these two reads must stay in this order.
    e.blockOffset = entries.ReadLe16();
    e.length = entries.ReadLe16();
    bool estimated = true;
    const ResultRecord r = DeriveTrackDataBytes(ctx, *meta, standards, e.length, &e.dataBytes, &estimated);
    if (!estimated) {
      // Here both channels report: status is not valid and the failing result is handed on, which
      // ReadHfeImage checks first.
      if (status != nullptr) *status = kHfeHeaderMissing;
      return r;
    }
    // Data offsets run on from track to track and are inclusive. Tracks of 9216 bytes cover 0 to
    // 9215, then 9216 to 18431. A track without data keeps its default offsets, since an inclusive
    // range cannot be empty.
    if (e.dataBytes > 0) {
      e.firstDataOffset = data;
      e.lastDataOffset = data + e.dataBytes - 1;
    }
    data += e.dataBytes;
    total += static_cast<std::int64_t>(e.length / 2) * meta->sideCount;
  }
  meta->trackList = std::move(list);
  meta->totalCellBytes = static_cast<std::int32_t>(total);
  // VariantHint reads the track list from meta, so this has to follow the move above.
  if (variantHint != nullptr) *variantHint = VariantHint(ctx, imageType, *meta);
  return done(kHfeHeaderValid);
}

// Returns the first difference found, and NearnessOf relies on the order of these tests. Rotation
// speed, spare byte, write protection and the data sizes and offsets of the tracks are not
// compared, so headers that differ in those alone still match.
std::int32_t CompareHfeMeta(CallContext&, const HfeMeta* a, const HfeMeta* b) {
  if (a == nullptr || b == nullptr) return kHfeHeaderMissing;
  if (a->signature != b->signature) return kHfeHeaderSignature;
  if (a->revision != b->revision) return kHfeHeaderRevision;
  if (a->trackCount != b->trackCount) return kHfeHeaderTracks;
  if (a->sideCount != b->sideCount) return kHfeHeaderSides;
  if (a->bitRate != b->bitRate) return kHfeHeaderBitRate;
  if (a->trackEncoding != b->trackEncoding) return kHfeHeaderEncoding;
  if (a->interfaceMode != b->interfaceMode) return kHfeHeaderInterfaceMode;
  if (a->doubleStep != b->doubleStep) return kHfeHeaderSingleStep;
  // The encoding counts only when the alternate flag is 1; without it the value has no effect on
  // the track.
  if (a->track0Side0AltEncoding != b->track0Side0AltEncoding ||
      (a->track0Side0AltEncoding == 1 && a->track0Side0Encoding != b->track0Side0Encoding))
    return kHfeHeaderSide0Alt;
  if (a->track0Side1AltEncoding != b->track0Side1AltEncoding ||
      (a->track0Side1AltEncoding == 1 && a->track0Side1Encoding != b->track0Side1Encoding))
    return kHfeHeaderSide1Alt;
  if (a->trackListBlock != b->trackListBlock) return kHfeHeaderTrackListBlock;
  const auto n = static_cast<std::size_t>(a->trackCount);
  // Lists may be longer than the track count; the entries beyond it are ignored.
  if (a->trackCount > 0 && (a->trackList.size() < n || b->trackList.size() < n)) return kHfeHeaderTrackList;
  for (std::size_t t = 0; t < n; ++t)
    if (a->trackList[t].blockOffset != b->trackList[t].blockOffset ||
        a->trackList[t].length != b->trackList[t].length)
      return kHfeHeaderTrackEntry;
  if (a->totalCellBytes != b->totalCellBytes) return kHfeHeaderTotal;
  return kHfeHeaderValid;
}

// Brings the state to a known start for reading or writing. A variant of -1 selects the type's
// default and a reserved of -1 gives revision 1. The status becomes 1 if a standard meta is made,
// and otherwise 0 with reason -1, also when a meta was asked for but the type is not HFE.
void InitHfeImageState(CallContext& ctx, int createMeta, ImageType imageType, std::int32_t variant,
                       std::int32_t reserved, HfeImageState* state) {
  if (state == nullptr) return;
  state->imageType = imageType;
  state->variant = variant == -1 ? GetHfeVariant(ctx, imageType, -1, nullptr) : variant;
  state->revision = reserved == -1 ? 1 : reserved;
  state->isHfe = IsHfeImageType(ctx, imageType);
  GetHfeTypeParams(ctx, imageType, state->variant, 0, &state->params);
  if (createMeta == kHfeWithMeta && state->isHfe == 1) {
    state->geometryStatus = 1;
    state->geometryReason = 0;
    state->meta = NewHfeMeta(ctx, kHfeStandardGeometry, imageType, state->variant, 0);
  } else {
    state->geometryStatus = 0;
    state->geometryReason = -1;
    // A meta from earlier use must not stay beside a status that says there is no geometry.
    FreeHfeMeta(ctx, state->meta);
  }
}

std::unique_ptr<HfeImageState> NewHfeImageState(CallContext& ctx, int createMeta,
                                                ImageType imageType, std::int32_t variant,
                                                std::int32_t reserved) {
  auto state = std::make_unique<HfeImageState>();
  InitHfeImageState(ctx, createMeta, imageType, variant, reserved, state.get());
  return state;
}

void FreeHfeImageState(CallContext&, std::unique_ptr<HfeImageState>& state) { state.reset(); }

// Compares the state's meta with the standard geometry of its own variant or of every variant, and
// takes the first that matches. Status 1 means matched, 2 means that a comparison failed, with the
// nearest difference as reason. A mismatch is not an error in the returned record.
ResultRecord IdentifyHfeVariant(CallContext& ctx, int mode, HfeImageState* state) {
  if (state == nullptr) return InitResultRecord();
  if (IsHfeImageType(ctx, state->imageType) != 1) {
    // A type that is not HFE has no header to match, so it passes at once.
    state->geometryStatus = 1;
    state->geometryReason = 0;
    return InitResultRecord();
  }
  std::vector<std::int32_t> variants;
  if (mode == kHfeEveryVariant) {
    std::int32_t count = 0;
    GetHfeVariant(ctx, state->imageType, 0, &count);
    for (std::int32_t i = 0; i < count; ++i) variants.push_back(GetHfeVariant(ctx, state->imageType, i, nullptr));
  } else {
    variants.push_back(state->variant);
  }
  // Of the variants that do not match, the one that came nearest gives the reason.
  std::int32_t nearest = kHfeHeaderMissing;
  for (const std::int32_t v : variants) {
    // A fresh geometry for each variant, because AcceptStoredLengths changes it to suit the stored
    // header.
    HfeMeta standard;
    InitHfeGeometry(ctx, kHfeStandardGeometry, state->imageType, v, 0, &standard);
    if (state->meta != nullptr) AcceptStoredLengths(ctx, state->imageType, v, *state->meta, standard);
    const std::int32_t comparison = CompareHfeMeta(ctx, &standard, state->meta.get());
    // On a tie the later variant gives the reason. If one variant differs in sides and the next
    // one only in a track entry, the track entry is reported. A null meta compares as
    // kHfeHeaderMissing for all of them.
    if (NearnessOf(comparison) >= NearnessOf(nearest)) nearest = comparison;
    if (comparison == kHfeHeaderValid) {
      // The tracks hold the data of the standard geometry at its places.
      for (std::size_t t = 0; t < std::min(standard.trackList.size(), state->meta->trackList.size()); ++t) {
        // ParseHfeHeader had sized the tracks by length alone, possibly after another variant with
        // the same block count. The matched variant's sizes and offsets replace those; the stored
        // block offsets and lengths stay. The meta can't be null here, as a null one does not
        // compare as valid.
        HfeTrackEntry& e = state->meta->trackList[t];
        e.dataBytes = standard.trackList[t].dataBytes;
        e.firstDataOffset = standard.trackList[t].firstDataOffset;
        e.lastDataOffset = standard.trackList[t].lastDataOffset;
      }
      state->geometryStatus = 1;
      state->geometryReason = 0;
      state->variant = v;
      state->revision = 0;
      GetHfeTypeParams(ctx, state->imageType, v, 0, &state->params);
      return InitResultRecord();
    }
  }
  state->geometryStatus = 2;
  state->geometryReason = nearest;
  // Variant and meta stay as they were, but the parameters become those for variant -1, since no
  // variant was confirmed.
  GetHfeTypeParams(ctx, state->imageType, -1, 0, &state->params);
  return InitResultRecord();
}

ResultRecord ReadHfeImage(CallContext& ctx, int mode, int sizeFlag, ImageType imageType,
                          const LocationRecord* location, plat::HANDLE file, MediumHandle* handle,
                          const std::uint8_t* headerBytes, std::int32_t headerLength,
                          HfeImageState* state) {
  std::string noun = "file";
  std::string name;
  if (location != nullptr) {
    DetailTextRecord words;
    DescribeLocation(ctx, *location, &words);
    noun = words.noun;
    name = " " + words.taggedName;
  }
  // A mode whose input is absent falls back to opening the location, and so does an unknown mode.
  // Only after these steps is it known whether a location is required.
  if (mode == kHfeHeaderBytes && (headerBytes == nullptr || headerLength <= 0)) mode = kHfeOpenLocation;
  if (mode == kHfeThroughHandle && handle == nullptr) mode = kHfeOpenLocation;
  if (mode != kHfeHeaderBytes && mode != kHfeThroughHandle) mode = kHfeOpenLocation;
  if (mode == kHfeOpenLocation && location == nullptr)
    return MakeResult(2113, 'F',
                      " Internal error. Impossible to read image because no image information is "
                      "available. QORV can not continue.");
  if (state == nullptr) return InitResultRecord();
  InitHfeImageState(ctx, kHfeWithoutMeta, imageType, -1, -1, state);
  if (state->isHfe != 1) {
    state->geometryStatus = 1;
    state->geometryReason = 0;
    return InitResultRecord();
  }
  std::int32_t variantCount = 0;
  std::int32_t variant = GetHfeVariant(ctx, imageType, 999999, &variantCount);
  HfeTypeParams params;
  // Until a variant is known, this one's parameters say where the header area lies and how long it
  // is.
  GetHfeTypeParams(ctx, imageType, variant, 0, &params);

  // Declared outside the block below because bytes points into it until the header has been
  // parsed.
  std::vector<std::uint8_t> buffer;
  const std::uint8_t* bytes = headerBytes;
  std::int32_t length = headerLength;
  ResultRecord result;
  if (mode != kHfeHeaderBytes) {
    // The size and the read go through a plain handle: the caller's when it is one.
    MediumHandle local;
    InitMediumHandle(ctx, &local);
    // A handle bound to an image type is not used for the raw reads; a local one takes its place,
    // working on the operating system handle passed in file.
    MediumHandle* plain = mode == kHfeThroughHandle && handle->imageType == kImageTypeNone ? handle : &local;
    plat::HANDLE os = file;
    if (mode == kHfeOpenLocation) {
      os = OpenPlainMedium(ctx, location->fullPath, plat::GENERIC_READ, kReadShareMode, nullptr,
                      plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, plain);
      if (os == plat::INVALID_HANDLE_VALUE)
        return MakeResult(2107, 'E',
                          Format(" Problem opening %s%s. Reasoncode is %u.%s", noun.c_str(),
                                 name.c_str(), plat::LastErrorReason(), plain->lastResult.text.c_str()));
    }
    // Once cleared, the later steps are skipped but control still reaches the close, so a file
    // opened here is not left open.
    bool proceed = true;
    std::int64_t size = 0;
    if (!GetPlainMediumSize(ctx, os, &size, plain)) {
      result = MakeResult(2111, 'E',
                          Format(" Problem reading size of %s%s. Reasoncode is %u.%s", noun.c_str(),
                                 name.c_str(), plat::LastErrorReason(), plain->lastResult.text.c_str()));
      proceed = false;
    } else if (size >= (std::int64_t{1} << 32)) {
      // Size limits are findings about the image, not failed calls: the result stays good, and
      // geometryStatus is still 0 from InitHfeImageState.
      state->geometryReason = kHfeReasonFileTooLarge;
      proceed = false;
    } else if (size == 0) {
      state->geometryReason = kHfeReasonEmptyFile;
      proceed = false;
    }
    if (proceed && sizeFlag == kHfeVariantBySize) {
      for (std::int32_t i = 0; i < variantCount; ++i) {
        const std::int32_t v = GetHfeVariant(ctx, imageType, i, nullptr);
        HfeTypeParams p;
        GetHfeTypeParams(ctx, imageType, v, 0, &p);
        // The first variant with exactly this file size wins. It decides which header area is
        // read; the final variant still comes from the header itself.
        if (p.fileSize == size) {
          variant = v;
          params = p;
          state->revision = 0;
          break;
        }
      }
    }
    if (proceed) {
      buffer.assign(static_cast<std::size_t>(params.headerSize), 0xFF);
      // The header area is read from its place, wherever the pointer was left.
      if (SetPlainMediumPointer(ctx, os, params.headerOffset, nullptr, plat::FILE_BEGIN, plain) ==
              plat::INVALID_SET_FILE_POINTER &&
          plat::GetLastError() != 0) {
        // Both tests are needed because INVALID_SET_FILE_POINTER can also be the low half of a
        // valid position; only a nonzero last error makes it a failure.
        result = MakeResult(2109, 'E',
                            Format(" Problem initializing %s%s. Reasoncode is %u.%s", noun.c_str(),
                                   name.c_str(), plat::LastErrorReason(), plain->lastResult.text.c_str()));
        proceed = false;
      }
    }
    plat::DWORD got = 0;
    if (proceed && !ReadPlainMedium(ctx, os, buffer.data(), static_cast<plat::DWORD>(buffer.size()), &got,
                               nullptr, plain)) {
      result = MakeResult(2110, 'E',
                          Format(" Problem reading %s%s. Reasoncode is %u.%s", noun.c_str(),
                                 name.c_str(), plat::LastErrorReason(), plain->lastResult.text.c_str()));
      proceed = false;
    }
    // Closes just what was opened here; a file supplied by the caller stays open. A failure to
    // close is added to the result and does not replace an earlier error.
    if (mode == kHfeOpenLocation && !ClosePlainMedium(ctx, os, plain)) {
      AppendSecondaryFailure(
          result, MakeResult(2108, 'E',
                             Format(" Problem closing %s%s. Reasoncode is %u.%s", noun.c_str(),
                                    name.c_str(), plat::LastErrorReason(), plain->lastResult.text.c_str())));
    }
    if (!result.ok() || !proceed) return result;
    bytes = buffer.data();
    // A short read is no error in itself. Only the bytes received are parsed, so a truncated file
    // shows up as kHfeHeaderShort or kHfeHeaderTrackList.
    length = static_cast<std::int32_t>(got);
  }

  auto meta = NewHfeMeta(ctx, kHfeEmptyGeometry, imageType, variant, 0);
  std::int32_t hint = -1;
  std::int32_t status = kHfeHeaderMissing;
  result = ParseHfeHeader(ctx, imageType, bytes, length, meta.get(), &hint, &status);
  if (!result.ok()) return result;
  if (status != kHfeHeaderValid) {
    // A bad header is reported in the state, with a good result and no meta, so callers must look
    // at geometryStatus as well.
    state->geometryStatus = 0;
    state->geometryReason = status;
    return result;
  }
  state->revision = meta->revision;
  state->meta = std::move(meta);
  // The hint and the parameters are provisional. IdentifyHfeVariant sets the parameters whether it
  // finds a match or not, and the variant when it does; without a match the hinted variant
  // remains.
  if (hint != -1) variant = hint;
  state->variant = variant;
  state->params = params;
  return IdentifyHfeVariant(ctx, kHfeEveryVariant, state);
}

// Writes the header area and nothing else. The file pointer is not moved here: in handle mode the
// bytes go to where the caller left it, while a file opened here starts at 0.
ResultRecord WriteHfeImage(CallContext& ctx, int mode, int, const LocationRecord* location,
                           plat::HANDLE file, MediumHandle* handle, const HfeImageState* state) {
  std::string tagged;
  if (location != nullptr) {
    DetailTextRecord words;
    DescribeLocation(ctx, *location, &words);
    tagged = " " + words.taggedName;
  }
  if (mode == kHfeThroughHandle && handle == nullptr) mode = kHfeOpenLocation;
  if (mode != kHfeCreateLocation && mode != kHfeThroughHandle) mode = kHfeOpenLocation;
  if (mode != kHfeThroughHandle && location == nullptr)
    return MakeResult(2138, 'F',
                      "Internal error. Impossible to write image because no image information is "
                      "available. QORV can not continue.");
  if (state == nullptr)
    return MakeResult(2139, 'F',
                      "Internal error. Impossible to write image because no file header is "
                      "available. QORV can not continue.");
  if (state->geometryStatus != 1)
    return MakeResult(2140, 'F',
                      "Internal error. Impossible to write image because the file header is "
                      "invalid. QORV can not continue.");
  // Checked in every mode, so a handle bound to an image type is refused even if it would not be
  // used.
  if (handle != nullptr && handle->imageType != kImageTypeNone)
    return MakeResult(2143, 'F',
                      Format("Internal error. Impossible to write image because dus to incorrect "
                             "file type. Reasoncode is %d. QORV can not continue.",
                             handle->imageType.value()));
  HfeTypeParams params;
  GetHfeTypeParams(ctx, state->imageType, state->variant, 0, &params);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(params.headerSize), 0xFF);
  // A type without a header area has nothing to write, which counts as success and needs no meta.
  if (buffer.empty()) return InitResultRecord();
  if (state->meta == nullptr)
    return MakeResult(2146, 'F',
                      "Internal error. Impossible to write image because no HxC header is "
                      "available. QORV can not continue.");
  std::int32_t status = kHfeHeaderMissing;
  ResultRecord result = BuildHfeHeader(ctx, buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                       state->meta.get(), &status);
  if (!result.ok()) return result;
  if (status != kHfeHeaderValid)
    return MakeResult(2147, 'F',
                      Format("Internal error. Impossible to write image because HxC header is "
                             "invalid. Reasoncode is %d. QORV can not continue.",
                             status));
  MediumHandle local;
  InitMediumHandle(ctx, &local);
  MediumHandle* plain = mode == kHfeThroughHandle ? handle : &local;
  plat::HANDLE os = file;
  // The file is opened only after the header has been built and found valid. Creation empties an
  // existing file, so opening sooner would lose its contents over a header that is then refused.
  // Plain opening keeps the data behind the header area.
  if (mode != kHfeThroughHandle) {
    os = OpenPlainMedium(ctx, location->fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kWriteShareMode,
                    nullptr, mode == kHfeCreateLocation ? plat::CREATE_ALWAYS : plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, plain);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MakeResult(2141, 'E',
                        Format("Problem opening file%s. Reasoncode is %u.%s", tagged.c_str(),
                               plat::LastErrorReason(), plain->lastResult.text.c_str()));
  }
  plat::DWORD written = 0;
  // A write that succeeds but stores fewer bytes than asked is treated as a failure too, since it
  // leaves an incomplete header.
  if (!WritePlainMedium(ctx, os, buffer.data(), static_cast<plat::DWORD>(buffer.size()), &written, nullptr,
                   plain) ||
      written != buffer.size()) {
    result = MakeResult(2144, 'E',
                        Format("Problem writing file%s. Reasoncode is %u.%s", tagged.c_str(),
                               plat::LastErrorReason(), plain->lastResult.text.c_str()));
  }
  // Also runs after a failed write, so the file opened here is not leaked, and the write error
  // stays the primary one.
  if (mode != kHfeThroughHandle && !ClosePlainMedium(ctx, os, plain))
    AppendSecondaryFailure(result, MakeResult(2145, 'E',
                                              Format("Problem closing file%s. Reasoncode is %u.%s",
                                                     tagged.c_str(), plat::LastErrorReason(),
                                                     plain->lastResult.text.c_str())));
  return result;
}

} // namespace qorv
