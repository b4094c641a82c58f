/*
 * Judges whether an open medium holds what a candidate image type promises. The dispatcher at the
 * end picks one check by type number, and the floppy checks written here read through the
 * validation's shared data buffer. A mismatch is no failure: it comes back as an ok result with a
 * nonzero content code, while failed seeks, reads and services come back as the result itself. At
 * level 4 a check can also leave the bytes or the index it read with the caller, and there a
 * second read carries on where the first one ended.
 */
#include "filesys/disk_content.h"
#include "filesys/akai/akai_volume_services.h"

#include <algorithm>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "filesys/bank_index.h"
#include "filesys/fs_check.h"
#include "filesys/os_services.h"
#include "media/disk_access.h"
#include "platform/files.h"
#include "records/os_info.h"

namespace qorv {

namespace {

// Where in the bank's parameters the sector with the sample parameters lies.
constexpr std::uint32_t kSampleParameterOffset = 28160;
// Measured from the start of the medium. The sample area begins at bankParameters.first, so the
// same sector lies there at kSampleParameterOffset alone.
constexpr std::uint32_t kParameterArea = kEmaxFloppyLayout.bankParameters.first + kSampleParameterOffset;

const char* MediumLastText(const DiskContentInput& in) { return in.medium->lastResult.text.c_str(); }

// The offset (with a length: also its end) lies on the medium and on a sector.
bool PositionOk(const DiskContentInput& in, std::uint64_t offset) {
  // When tooLarge is set, size32 can't hold the real size and only the sector test counts. With
  // 512-byte sectors 28160 passes, being 55 sectors, and 28161 does not. The sector size must not
  // be 0.
  return (offset < in.size32 || in.tooLarge != 0) && offset % in.sectorSize == 0;
}

bool SeekFailed(CallContext& ctx, const DiskContentInput& in, std::uint32_t offset) {
  return MediumSeekFailed(ctx, in.os, in.medium, offset);
}

// The byte count stays in here: a short read that ReadMedium reports as a success looks like a
// full one to the caller.
bool ReadFailed(CallContext& ctx, const DiskContentInput& in, std::uint8_t* to, std::size_t count) {
  plat::DWORD got = 0;
  return ReadMedium(ctx, in.os, to, static_cast<plat::DWORD>(count), &got, nullptr, in.medium) == plat::FALSE;
}

// "... can not be read": of the seek, or (part 1) of the read that follows it.
ResultRecord CannotRead(std::int32_t code, const DiskContentInput& in, bool readPart) {
  const char* n = in.words.capNoun.c_str();
  const char* m = in.words.taggedName.c_str();
  // The platform's last error is fetched while the text is built, so call this straight after the
  // failed seek or read; another platform call in between could replace the reason.
  return MakeResult(code, 'E',
                    readPart ? Format("%s %s can not be read. Reasoncode is 1/%u/%s", n, m, plat::LastErrorReason(),
                                      MediumLastText(in))
                             : Format("%s %s can not be read. Reasoncode is %u.%s", n, m, plat::LastErrorReason(),
                                      MediumLastText(in)));
}

ResultRecord ProblemReading(std::int32_t code, int part, const DiskContentInput& in) {
  return MakeResult(code, 'E',
                    Format("Problem reading %s %s. Reasoncode is %d/%u/%s", in.words.noun.c_str(),
                           in.words.taggedName.c_str(), part, plat::LastErrorReason(), MediumLastText(in)));
}

// Drops the top bit before any comparison: 0x81AC counts as 0x01AC, which is 428.
std::uint16_t Word15(ByteReader& b, std::size_t at) { return static_cast<std::uint16_t>(b.GetLe16(at) & 0x7FFF); }

// The bank area's first bytes: 0 when they can be an Emax bank.
std::int32_t BankAreaCode(ByteReader& b) {
  // The tests run in a fixed order and the first that fails gives the code. They reach up to byte
  // 427, so the data buffer has to hold at least 428 bytes.
  const std::uint16_t first = Word15(b, 0);
  if (first < 428 || first > 444) return 1;
  // Covers the 100 words from byte 2 to byte 200; 28672 itself still passes.
  for (std::size_t at = 2; at <= 200; at += 2)
    if (Word15(b, at) > 28672) return 14;
  const std::uint8_t b204 = b.GetU8(204);
  // 255 is accepted beside 0 to 99, so 100 to 254 are refused; byte 208 follows the same rule.
  if (b204 > 99 && b204 != 255) return 3;
  const std::uint8_t b208 = b.GetU8(208);
  if (b208 > 99 && b208 != 255) return 4;
  if (b.GetLe32(424) > 8388608) return 5;
  return 0;
}

// An operating system at the start of the data, for an OsInfo of the type.
ResultRecord FindOs(CallContext& ctx, const DiskContentInput& in, ImageType type, const std::vector<std::uint8_t>& data,
                    std::int32_t& model, std::int32_t& ownCode) {
  OsInfo info;
  InitOsInfo(ctx, &info);
  info.location = *in.location;
  // Only the copy inside info takes the wanted type; the validation's location keeps its own until
  // a check accepts the medium.
  info.location.imageType = type;
  ResultRecord secondary = InitResultRecord();
  ResultRecord r = CallReadImageOsInfo(ctx, &info, data, &secondary);
  // Without the reader (4991) no system is recognised, and the disk is still judged by its banks.
  if (!r.ok() && r.code != 198 && r.code != 4991) return r;
  // A system was found when the record's status says so (1 valid, 2 unverified).
  model = r.code == 4991 ? 0 : info.status;
  ownCode = secondary.code;
  // Codes 198 and 4991 end here as an ok result, so the callers must judge by model and ownCode.
  return InitResultRecord();
}

// Works in up to three steps: the bank area, then the sample parameters if the bank area passed,
// then an operating system if the code is nonzero and lookForOs is 1. A system found does not
// reset the code; osFound carries the acceptance, so a caller has to look at both.
ResultRecord CheckEmaxFloppyContent(CallContext& ctx, DiskContentInput& in, DiskContentOutcome& out) {
  std::vector<std::uint8_t>& data = *in.data;
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  // With full set, the sample area takes the whole bank parameter area, and the later parameter
  // test uses it instead of reading again.
  const bool full = in.checkLevel == 4 && in.sampleArea != nullptr;
  std::uint32_t count = 0;
  out.code = 0;
  if (!PositionOk(in, kEmaxFloppyLayout.bankParameters.first)) {
    out.code = -1;
  } else {
    if (SeekFailed(ctx, in, kEmaxFloppyLayout.bankParameters.first))
      return MakeResult(108, 'E',
                        Format("%s %s can not be checked for %s compatibility. Reasoncode is %u.%s",
                               in.words.capNoun.c_str(), in.words.taggedName.c_str(), in.samplerName.c_str(),
                               plat::LastErrorReason(), MediumLastText(in)));
    if (!PositionOk(in, kEmaxFloppyLayout.bankParameters.first + n) || n % in.sectorSize != 0) {
      out.code = -1;
    } else {
      // The buffer is shared with earlier reads, so it is zeroed: bytes that a short read leaves
      // out are then 0 and not remains of another area.
      std::fill(data.begin(), data.end(), std::uint8_t{0});
      if (ReadFailed(ctx, in, data.data(), n)) return ProblemReading(109, 1, in);
      if (full)
        std::copy_n(data.begin(), std::min<std::size_t>(n, kEmaxFloppyLayout.bankParameters.size()), in.sampleArea);
      ByteReader bank(data);
      out.code = BankAreaCode(bank);
      count = bank.GetLe32(424);
      // There is no seek here: the read relies on the medium still standing n bytes into the area,
      // so nothing may move it after the first read. If the bank area was refused and
      // spansFamilies is set, the rest is left unread.
      if (full && n < kEmaxFloppyLayout.bankParameters.size() && (out.code == 0 || !in.spansFamilies) &&
          ReadFailed(ctx, in, in.sampleArea + n, kEmaxFloppyLayout.bankParameters.size() - n))
        return ProblemReading(109, 2, in);
    }
  }
  // The count comes from byte 424 of the bank area. With 0 or 1 the parameter sector is not looked
  // at and the code stays 0.
  if (out.code == 0 && count > 1) {
    if (!PositionOk(in, kParameterArea)) {
      out.code = -1;
    } else if (full) {
      // A code of 0 means the whole area was loaded above, so this is byte 28669 of the sample
      // area, the same byte the other branch reads at 509 of its own buffer.
      if (in.sampleArea[kSampleParameterOffset + 509] > 8) out.code = 6;
    } else {
      if (SeekFailed(ctx, in, kParameterArea))
        return MakeResult(95, 'E',
                          Format("Sample parameter area %s %s %s can not be read. Reasoncode is %u.%s",
                                 in.words.preposition.c_str(), in.words.noun.c_str(), in.words.taggedName.c_str(),
                                 plat::LastErrorReason(), MediumLastText(in)));
      if (!PositionOk(in, kParameterArea + n) || n % in.sectorSize != 0) {
        out.code = -1;
      } else {
        std::fill(data.begin(), data.end(), std::uint8_t{0});
        if (ReadFailed(ctx, in, data.data(), n))
          return MakeResult(96, 'E',
                            Format("Sample parameter area %s %s %s can not be read. Reasoncode is %u.%s",
                                   in.words.preposition.c_str(), in.words.noun.c_str(), in.words.taggedName.c_str(),
                                   plat::LastErrorReason(), MediumLastText(in)));
        if (ByteReader(data).GetU8(509) > 8) out.code = 6;
      }
    }
  }
  if (out.code != 0 && in.lookForOs == 1) {
    // The earlier reads left the medium inside the bank parameters, while the system is looked for
    // from byte 0. This read overwrites the bank data in the buffer.
    if (SeekFailed(ctx, in, 0)) return CannotRead(2347, in, false);
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    if (ReadFailed(ctx, in, data.data(), n)) return CannotRead(2348, in, true);
    std::int32_t model = 0, own = 0;
    ResultRecord r = FindOs(ctx, in, kImageTypeEmaxFloppyDisk, data, model, own);
    if (!r.ok()) return r;
    if (model == 1 || model == 2) {
      out.osFound = 1;
      // What was stored there was read as bank parameters, which this disk turned out not to hold,
      // so the caller gets zeros instead.
      if (full) std::fill_n(in.sampleArea, kEmaxFloppyLayout.bankParameters.size(), std::uint8_t{0});
    }
  }
  if (out.code == 0 || out.osFound == 1) {
    out.declaredSize = out.formattedSize = in.size32;
    out.sizesSet = 1;
    in.location->imageType = kImageTypeEmaxFloppyDisk;
  }
  return InitResultRecord();
}

ResultRecord CheckEiiiOsFloppyContent(CallContext& ctx, DiskContentInput& in, DiskContentOutcome& out) {
  std::vector<std::uint8_t>& data = *in.data;
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  if (!PositionOk(in, n) || n % in.sectorSize != 0) {
    out.code = -1;
    return InitResultRecord();
  }
  if (SeekFailed(ctx, in, 0)) return CannotRead(2327, in, false);
  std::fill(data.begin(), data.end(), std::uint8_t{0});
  if (ReadFailed(ctx, in, data.data(), n)) return CannotRead(2328, in, true);
  std::int32_t model = 0, own = 0;
  ResultRecord r = FindOs(ctx, in, kImageTypeEmuIIIOsFloppyDisk, data, model, own);
  if (!r.ok()) return r;
  // A miss never yields 0: the reader's secondary code is used if it has one, otherwise 199. With
  // model 0, an own code of 12 gives 12 and an own code of 0 gives 199.
  out.code = model == 1 || model == 2 ? 0 : own != 0 ? own : 199;
  if (in.checkLevel == 4 && in.sampleArea != nullptr && (out.code == 0 || !in.spansFamilies)) {
    // With a 512-byte buffer, 512 bytes are copied and the remaining 32256 are read from where the
    // medium now stands. A buffer of 32768 bytes or more needs no second read.
    const std::size_t first = std::min<std::size_t>(n, kSampleAreaSize);
    std::copy_n(data.begin(), first, in.sampleArea);
    if (first < kSampleAreaSize && ReadFailed(ctx, in, in.sampleArea + first, kSampleAreaSize - first))
      return MakeResult(2329, 'E',
                        Format("Problem reading %s %s. Reasoncode is 2/%u/%s", in.words.noun.c_str(),
                               in.words.taggedName.c_str(), plat::LastErrorReason(), MediumLastText(in)));
  }
  if (out.code == 0) {
    out.declaredSize = out.formattedSize = in.size32;
    out.sizesSet = 1;
    in.location->imageType = kImageTypeEmuIIIOsFloppyDisk;
  }
  return InitResultRecord();
}

// Hands the medium to the file system check and uses its answer for the later candidates too.
// Reason -1 strikes each type after this one, floppy types included; another nonzero reason
// strikes only different types that share the signature layout check with this one.
ResultRecord CheckHardDiskContent(CallContext& ctx, DiskContentInput& in, std::vector<ImageType>& types,
                                  std::size_t index, DiskContentOutcome& out) {
  const ImageType type = types[index];
  std::int32_t reason = 0, family = -1, sizeFlag = 0;
  std::int64_t declared = 0, formatted = 0;
  ResultRecord r = CheckHardDiskFileSystem(ctx,
                                           {.imageType = type,
                                            .mediumSize = in.size64,
                                            .geometry = in.geometry,
                                            .sectorSize = static_cast<std::int32_t>(in.sectorSize)},
                                           in.os, in.medium, *in.location,
                                           {.reasonCode = &reason,
                                            .detectedType = &family,
                                            .sizeFlag = &sizeFlag,
                                            .declaredSize = &declared,
                                            .formattedSize = &formatted,
                                            .fileSystemMeta = &out.fileSystemMeta});
  // On a failed call the outcome keeps the dispatcher's code of -1, and the candidate list is left
  // as it was.
  if (!r.ok()) return r;
  out.code = reason;
  out.sizeFlag = sizeFlag;
  // The detected family is taken over even when the reason is nonzero, so the location's type can
  // change on a mismatch; reason 7 or a family of -1 leaves it alone.
  if (reason != 7 && family != -1) in.location->imageType = ImageType{family};
  if (reason == 0) {
    out.declaredSize = declared;
    out.formattedSize = formatted;
    out.sizesSet = 1;
    return r;
  }
  // Emax II and Emulator III share one signature-area check.
  for (std::size_t i = index + 1; i < types.size(); ++i)
    if (reason == -1 || (types[i] != type && IsBankHardDiskCheckedAs(type, HardDiskLayoutCheck::kSignatureLayout) &&
                         IsBankHardDiskCheckedAs(types[i], HardDiskLayoutCheck::kSignatureLayout)))
      types[i] = kImageTypeNone;
  // The outcome is carried from one candidate to the next, so sizes that an earlier check set are
  // withdrawn here.
  out.declaredSize = out.formattedSize = 0;
  out.sizesSet = 0;
  return r;
}

// The volume header of an Akai floppy; at level 4 the volume's index goes
// into the reading context.
ResultRecord CheckAkaiFloppyContent(CallContext& ctx, DiskContentInput& in, DiskContentOutcome& out) {
  std::vector<std::uint8_t>& data = *in.data;
  const std::size_t n = data.size();
  // Leaves with the code still at the dispatcher's -1: the type does not fit, and that is no
  // error.
  if (!PositionOk(in, 0) || !PositionOk(in, n) || n % in.sectorSize != 0) return InitResultRecord();
  if (SeekFailed(ctx, in, 0)) return CannotRead(391, in, false);
  if (ReadFailed(ctx, in, data.data(), n)) return CannotRead(392, in, false);
  ResultRecord r = CallValidateAkaiVolumeImage(ctx, *in.location, data.data(), n, in.size32);
  // These eight codes mean that the volume does not match, so they become the content code; any
  // other failure goes back as an error.
  if (r.code >= 1003 && r.code <= 1010) {
    out.code = r.code;
    return InitResultRecord();
  }
  if (!r.ok()) return r;
  out.code = 0;
  BankReadingContext* rc = in.readingContext;
  if (in.checkLevel == 4 && rc != nullptr) {
    r = CallReadAkaiFileIndexMap(ctx, *in.location, &rc->indexData, data.data(), n, in.size32);
    if (!r.ok()) return r;
    // The context may still hold another medium's index. It is emptied before reading and again on
    // failure, so no partial list of entries stays behind.
    rc->entries.clear();
    int count = 0;
    r = CallReadAkaiFileIndex(ctx, rc->indexData, rc->entries, &count, data.data(), n);
    if (!r.ok() || count == 0) rc->entries.clear();
    if (!r.ok()) return r;
    r = SortDiskIndexEntries(ctx, rc->entries, 1, kModelAkai);
    if (!r.ok()) {
      rc->entries.clear();
      return r;
    }
    rc->clusters.clear();
    // The cursor marks a place in the old cluster map; kept, it would start a later chain walk at
    // a position that means nothing in the new one.
    DropChainCursor(*rc);
    r = CallReadAkaiClusters(ctx, rc->clusters, *in.location, rc->indexData, data.data(), n);
    if (!r.ok()) {
      rc->clusters.clear();
      return r;
    }
    // Joins the two halves of the size: a high part of 1 and a low part of 512 give 4294967808.
    out.declaredSize = static_cast<std::int64_t>(rc->indexData.dataSizeLow) |
                       (static_cast<std::int64_t>(rc->indexData.dataSizeHigh) << 32);
    // The cast comes before the multiplication, so the product is formed in 64 bits. 100 clusters
    // of 1024 bytes behind a data start of 5120 give 107520.
    out.formattedSize = static_cast<std::int64_t>(rc->indexData.clusterSize) * rc->indexData.clusterCount +
                        rc->indexData.dataStart;
  } else {
    // Without level 4 or a reading context no index is read, and both sizes come from the layout
    // computed for the medium's size.
    out.declaredSize = out.formattedSize = static_cast<std::int64_t>(CallComputeAkaiVolumeLayout(ctx, in.size32));
  }
  out.sizesSet = 1;
  return InitResultRecord();
}

} // namespace

ResultRecord CheckSamplerDiskContent(CallContext& ctx, DiskContentInput& in, std::vector<ImageType>& types,
                                     std::size_t index, DiskContentOutcome& out) {
  // Set before the switch because some paths return without touching the code, and an earlier
  // candidate's 0 would then pass for a match.
  out.code = -1;
  switch (types[index]) {
  // Only the code is handed over, so this check sets no sizes in the outcome.
  case 26: return CheckMirageDisk(ctx, 0, 0, &out.code);
  case 12: return CheckAkaiFloppyContent(ctx, in, out);
  case 2: return CheckEmaxFloppyContent(ctx, in, out);
  case 52: return CheckEiiiOsFloppyContent(ctx, in, out);
  case 3:
  case 5:
  case 19:
  case 55: return CheckHardDiskContent(ctx, in, types, index, out);
  // Struck candidates end up here as well and keep the code -1.
  default: return InitResultRecord();
  }
}

} // namespace qorv
