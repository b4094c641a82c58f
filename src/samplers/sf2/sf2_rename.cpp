/*
 * Renames a SoundFont bank by putting a freshly written INAM sub-chunk in the place of the old one
 * and correcting the two chunk sizes that enclose it. Both rename functions have ReadSf2File parse
 * the image and fill Sf2RenameFacts, then derive from these where the old name begins and ends and
 * by how much the length changes. One writes the whole result into a buffer; the other makes just
 * the leading bytes and an offset from which the rest can be streamed unchanged.
 */
#include "samplers/sf2/sf2_rename.h"

#include <cstring>
#include <vector>

#include "base/byte_access.h"
#include "files/host_files.h"
#include "samplers/sf2/sf2_reader.h"
#include "samplers/sf2/sf2_writer.h"

namespace qorv {

void InitSf2InfoHeader(CallContext& ctx, Sf2InfoHeader* header) {
  if (header == nullptr) return;
  *header = Sf2InfoHeader{};
  header->engine.clear();
  header->versionMajor = 0;
  header->versionMinor = 0;
  header->imodForm = 0;
  header->pmodForm = 0;
  InitLocation(ctx, &header->location);
}

ResultRecord RenameSf2Bank(CallContext& ctx, int mode, const char* name, const std::uint8_t* image,
                           std::uint32_t length, std::uint8_t* out, std::uint32_t* newLength) {
  if (newLength != nullptr) *newLength = length;
  if (name == nullptr || image == nullptr || length == 0) return InitResultRecord();
  Sf2RenameFacts facts;
  ResultRecord r = ReadSf2File(ctx, nullptr, image, length, nullptr, &facts);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> chunk;
  (void)WriteSf2InfoSubChunk(ctx, "INAM", name, chunk, nullptr); // never fails
  // inamLength spans the whole old sub-chunk, since copying resumes at inamOffset + inamLength.
  // With 20 old bytes and 26 new ones d is 6; without an old name d is the full 26.
  const std::int64_t d = static_cast<std::int64_t>(chunk.size()) - (facts.inamPresent == 1 ? facts.inamLength : 0);
  const std::int64_t grown = static_cast<std::int64_t>(length) + d;
  // RIFF sizes have 32 bits, so a longer result means no rename: the call succeeds, *newLength
  // keeps the input length and `out` is not written.
  if (grown > 0xFFFFFFFFll) return InitResultRecord();
  if (newLength != nullptr) *newLength = static_cast<std::uint32_t>(grown);
  if (mode != 1 || out == nullptr) return InitResultRecord();
  // The copy keeps the source bytes intact while `out` is written, even when `out` is `image`.
  std::vector<std::uint8_t> scratch(image, image + length);
  ByteWriter sizes(scratch);
  sizes.PutLe32(4, static_cast<std::uint32_t>(static_cast<std::int32_t>(facts.riffSize + d)));
  sizes.PutLe32(16, static_cast<std::uint32_t>(static_cast<std::int32_t>(facts.infoSize + d)));
  // Without an old name the new one goes in at 24, after the 12-byte RIFF header and the 12-byte
  // INFO list header, as the list's first sub-chunk.
  const std::size_t cut = facts.inamPresent == 1 ? facts.inamOffset : 24;
  const std::size_t rest = facts.inamPresent == 1 ? facts.inamOffset + facts.inamLength : 24;
  if (d == 0) {
    // Its size too: an odd one with its pad byte is as long as the new one.
    std::memcpy(scratch.data() + cut, chunk.data(), chunk.size());
    std::memcpy(out, scratch.data(), scratch.size());
    return InitResultRecord();
  }
  std::memcpy(out, scratch.data(), cut);
  std::memcpy(out + cut, chunk.data(), chunk.size());
  std::memcpy(out + cut + chunk.size(), scratch.data() + rest, scratch.size() - rest);
  return InitResultRecord();
}

ResultRecord RenameSf2BankStart(CallContext& ctx, const char* name, const LocationRecord& location,
                                std::uint32_t length, std::vector<std::uint8_t>& start, std::uint32_t* rest) {
  start.clear();
  *rest = 0;
  if (name == nullptr || length == 0) return InitResultRecord();
  Sf2RenameFacts facts;
  ResultRecord r = ReadSf2File(ctx, &location, nullptr, length, nullptr, &facts);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> chunk;
  (void)WriteSf2InfoSubChunk(ctx, "INAM", name, chunk, nullptr); // never fails
  const std::int64_t d = static_cast<std::int64_t>(chunk.size()) - (facts.inamPresent == 1 ? facts.inamLength : 0);
  if (static_cast<std::int64_t>(length) + d > 0xFFFFFFFFll) return InitResultRecord();
  const std::size_t cut = facts.inamPresent == 1 ? facts.inamOffset : 24;
  const std::size_t from = facts.inamPresent == 1 ? facts.inamOffset + facts.inamLength : 24;
  // The bytes before the name, with the RIFF and INFO sizes of the new length.
  start.assign(cut, 0);
  // The range ends at its last byte, hence cut - 1. The sizes are patched after this read, which
  // would otherwise overwrite them.
  r = ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme, 0, cut - 1, start);
  if (!r.ok()) {
    start.clear();
    return r;
  }
  ByteWriter sizes(start);
  sizes.PutLe32(4, static_cast<std::uint32_t>(static_cast<std::int32_t>(facts.riffSize + d)));
  sizes.PutLe32(16, static_cast<std::uint32_t>(static_cast<std::int32_t>(facts.infoSize + d)));
  start.insert(start.end(), chunk.begin(), chunk.end());
  *rest = static_cast<std::uint32_t>(from);
  return InitResultRecord();
}

} // namespace qorv
