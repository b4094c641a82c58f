#include "catalogue/family_areas.h"

#include "catalogue/image_type_groups.h"

namespace qorv {

namespace {


} // namespace

ResultRecord GetEiiImageLayout(CallContext&, ImageType t, int kind, ImageBlockRange& part) {
  const bool hd = IsEmuIIHardDiskType(t);
  // This start and end make an empty part, as last - first + 1 is 0; an unknown kind keeps them.
  std::int32_t a = 0, b = -1, block = 7168;
  switch (kind) {
  case 0: b = 573439; break;
  case 1:
    a = hd ? 75264 : t == kImageTypeEmuIIBank ? 0 : 78848;
    // On hard disks the bank is one byte longer, 485888 bytes, which is exactly 949 sectors of
    // 512.
    b = a + (hd ? 485887 : 485886);
    break;
  case 4: b = 72703; break;
  case 5:
  case 6:
    b = 3071;
    block = 3072;
    break;
  case 7:
    // On hard disks this part covers 68096 to 75263 and ends right before the bank at 75264.
    a = hd ? 68096 : 75264;
    b = a + (hd ? 2 * 3584 : 3584) - 1;
    block = 3584;
    break;
  case 8:
    b = hd ? 68095 : 72703;
    block = hd ? 3584 : 7168;
    break;
  default: break;
  }
  // Must follow the switch, because it replaces the block sizes set there.
  if (hd) block = 512; // hard disks are read in their sectors
  part = {.first = a, .last = b, .blockSize = block, .firstBlockSize = block};
  return InitResultRecord();
}

ResultRecord GetEiiFileSystemInfo(CallContext& ctx, ImageType t, EiiFileSystemValues* values) {
  ImageBlockRange part;
  EiiFileSystemValues v{};
  (void)GetEiiImageLayout(ctx, t, kDataBank, part); // never fails
  v[5] = static_cast<std::uint32_t>(part.first);
  v[6] = static_cast<std::uint32_t>(part.last - part.first + 1);
  (void)GetEiiImageLayout(ctx, t, kDataOs, part);
  v[2] = static_cast<std::uint32_t>(part.first);
  v[3] = static_cast<std::uint32_t>(part.last - part.first + 1);
  (void)GetEiiImageLayout(ctx, t, kDataBeforeBank, part);
  // This query must come last: v[7] below takes its block size, 3584 off hard disks, where the
  // bank query would leave 7168.
  v[4] = static_cast<std::uint32_t>(part.last - part.first + 1);
  (void)GetEiiImageLayout(ctx, t, kDataBankParameters, part);
  v[0] = static_cast<std::uint32_t>(part.first);
  v[1] = static_cast<std::uint32_t>(part.last - part.first + 1);
  v[7] = static_cast<std::uint32_t>(part.blockSize);
  v[12] = 256;
  if (IsEmuIIHardDiskType(t)) {
    v[8] = v[0] + 182;
    v[9] = v[0] + 378;
    v[10] = v[0] + 20;
    v[11] = 512;
    v[13] = v[0] + 3584;
    v[14] = v[0] + 4608;
    v[15] = 512;
    v[16] = 126 * 512 + v[1];
  } else {
    v[8] = v[0] + 180;
    v[9] = v[0] + 378;
    v[10] = v[0] + 20;
    v[11] = 3584;
    v[13] = v[2];
    v[14] = v[2];
    v[15] = 512;
    v[16] = v[1];
  }
  if (values != nullptr) *values = v;
  return InitResultRecord();
}

ResultRecord GetEmuIPartRange(CallContext&, ImageType t, int kind, ImageBlockRange& part) {
  std::int32_t a = 0, length = 0;
  switch (kind) {
  case 0: length = 125440; break;
  case 1:
    a = t == kImageTypeEmuIBank ? 0 : 7168;
    length = 118272;
    break;
  case 2:
    a = t == kImageTypeEmuIBank || t == kImageTypeEmuIHalfBank ? 0 : 7168;
    length = 57344;
    break;
  case 3:
    // On a full disk the upper half follows the lower: 64512 is 7168 + 57344, and its last byte is
    // 121855.
    a = t == kImageTypeEmuIBank ? 57344 : t == kImageTypeEmuIHalfBank ? 0 : 64512;
    length = 57344;
    break;
  case 4:
  case 5:
  case 6: length = 7168; break;
  default: break;
  }
  part = {.first = a, .last = a + length - 1, .blockSize = 3584, .firstBlockSize = 3584};
  return InitResultRecord();
}

// Both densities come to 80 chunks: 819200 / 10240 and 1638400 / 20480. The image type has no
// influence.
int GetAkaiFloppyParameters(CallContext&, ImageType, int density, AkaiFloppyParameters& floppy) {
  if (density == 0 || density == 1)
    floppy = {.totalSize = density == 0 ? 819200 : 1638400,
              .chunkSize = density == 0 ? 10240 : 20480,
              .firstChunkSize = density == 0 ? 10240 : 20480,
              .volumeHeaderSize = density == 0 ? 4096 : 5120,
              .volumeNameOffset = density == 0 ? 3136 : 4736};
  return 2;
}

ResultRecord CheckMirageDisk(CallContext&, int, int, std::int32_t* code) {
  if (code != nullptr) *code = 999;
  return InitResultRecord();
}

} // namespace qorv
