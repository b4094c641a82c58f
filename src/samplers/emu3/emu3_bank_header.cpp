/*
 * Turns the first bytes of a bank into a checked header and a list of where its presets and
 * samples lie. A bank file enters through ReadEiiiBankHeader, which wraps it as a one-entry index
 * and passes it to CheckEiiiBankHeader; that one recognises the family, reads the full header,
 * checks its fields in order and lets DeriveLayout walk the address tables. GetEiiiBankDetails
 * runs this over a list of images and turns result codes into location statuses.
 * CheckEiiiBankFileLength needs the header and layout of a successful check, because it compares
 * the file's length with the sample area they describe.
 */
#include "samplers/emu3/emu3_bank_header.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "files/host_files.h"
#include "filesys/bank_clusters.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "media/disk_access.h"
#include "media/location_text.h"

namespace qorv {

namespace {

// Compared byte for byte with the start of the bank, so the padding spaces count: each text is 14
// characters long. The index found here also selects the entry of kFamilyCodes, so both arrays
// must keep the same order.
constexpr std::array<std::string_view, 3> kFamilyTexts{"EMULATOR THREE", "EMULATOR 3X   ", "EMU SI-32 v3  "};
constexpr std::array<std::int8_t, 3> kFamilyCodes{3, 4, 9};
// A failed field check returns this base plus its reason: reasons 2 to 6 give 515 to 519.
constexpr std::int32_t kHeaderCheckBase = 513;

// The bank number comes from the header, so header.bankNumber must be set before the first failure
// can be reported.
ResultRecord HeaderFailure(const BankHeader& header, const std::string& name, std::int32_t code) {
  return MakeResult(code, 'E', Format("Bank %d: %s is invalid. Errorcode is %d.", header.bankNumber, name.c_str(), code));
}

// The layout's lists and the two counts from the header bytes.
void DeriveLayout(CallContext& ctx, ByteReader& bytes, int samplerCode, std::uint32_t shift, std::uint32_t areaSize,
                  EiiiBankLayout* layout, std::int32_t* presets, std::int32_t* samples) {
  const bool small = samplerCode == 3;
  // Both tables lie wholly inside the header that was read. For code 3 the 101 preset entries take
  // bytes 108 to 511 and the 100 sample entries bytes 516 to 915 of 1866; for the others the 999
  // sample entries end at byte 11118 of 11122. The shift moves the tables and the header length
  // alike.
  const std::size_t presetTable = (small ? 0x6C : 0x17CA) + shift;
  const std::size_t sampleTable = (small ? 0x204 : 0x1BD2) + shift;
  // The number of presets, and also the index of one further entry that marks the end of the last
  // preset.
  const int last = small ? 100 : 256;
  const int sampleEntries = small ? 100 : 999;
  const std::uint32_t first = bytes.GetLe32(presetTable);
  // For code 3 the entries are addresses, made relative to the first one; for the other codes they
  // are already offsets and are taken as stored.
  auto position = [&](std::uint32_t entry) {
    return static_cast<std::int32_t>(small ? entry - first : entry);
  };
  auto presetAt = [&](std::int32_t number, std::int32_t offset) {
    EiiiPresetOffset o = NewEiiiPresetOffset(ctx);
    o.presetNumber = number;
    o.offset = offset;
    layout->presets.push_back(o);
  };
  FreeEiiiPresetOffsetList(ctx, layout->presets);
  *presets = 0;
  for (int i = 0; i < last; ++i) {
    const std::uint32_t entry = bytes.GetLe32(presetTable + 4 * static_cast<std::size_t>(i));
    // A preset's length is the distance to the next entry, so two equal neighbours mean an empty
    // preset. With entries 0x1A000, 0x1A000, 0x1A200, preset 0 is skipped and preset 1 gets offset
    // 0 for code 3. Skipping loses no length, since the next listed offset still equals this
    // preset's end.
    if (bytes.GetLe32(presetTable + 4 * static_cast<std::size_t>(i + 1)) == entry) continue;
    presetAt(i, position(entry));
    ++*presets;
  }
  // The closing node is added even when no preset is listed and is not counted in *presets.
  // LoadEiiiBank takes each preset's length from the node after it, so without this one the last
  // preset would have no end.
  presetAt(last, position(bytes.GetLe32(presetTable + 4 * static_cast<std::size_t>(last))));
  layout->presetAreaStart = small ? static_cast<std::int32_t>(first - kEiiiPresetAddressBase) : 11046;
  FreeEiiiSampleOffsetList(ctx, layout->samples);
  *samples = 0;
  for (int i = 0; i < sampleEntries; ++i) {
    const std::uint32_t v = bytes.GetLe32(sampleTable + 4 * static_cast<std::size_t>(i));
    // The subtraction is unsigned, so an address below the base wraps to a huge value and is
    // dropped by the same comparison: 0x3FFFFF becomes 0xFFFFFFFF. Zero needs its own test,
    // because it wraps to 0xFFC00000, which a very large areaSize would let through.
    if (v == 0 || v - kEiiiSampleAddressBase >= areaSize) continue;
    EiiiSampleOffset o = NewEiiiSampleOffset(ctx);
    // Samples are numbered from 1, while the presets above are numbered from 0.
    o.sampleNumber = i + 1;
    o.offset = static_cast<std::int32_t>(v - kEiiiSampleAddressBase);
    layout->samples.push_back(o);
    ++*samples;
  }
}

} // namespace

int IsEiiiPlainLayoutType(ImageType imageType) { return IsEmuIIIPlainBankType(imageType) ? 1 : 0; }

// Reads twice: a first part to learn the family, then the header at the length that family needs.
// The bank number and a valid status are set up front, and MarkBankInvalid is called on the
// failures found in the bank's own data. A failed read is returned as it came, before any field is
// decoded.
ResultRecord CheckEiiiBankHeader(CallContext& ctx, LocationRecord location, BankHeader* header,
                                 EiiiBankLayout* layout, int inMemory, std::span<const std::uint8_t> data,
                                 DiskIndexEntry entry) {
  header->bankNumber = entry.number;
  layout->bankNumber = entry.number;
  header->status = kStatusValid;
  const std::string& name = entry.name;

  std::vector<std::uint8_t> bytes;
  auto read = [&](std::uint32_t count) -> ResultRecord {
    if (inMemory == 1) {
      bytes.assign(count, 0);
      std::copy_n(data.begin(), std::min<std::size_t>(count, data.size()), bytes.begin());
      return InitResultRecord();
    }
    // The requested range is inclusive, hence count - 1 for its last byte; the buffer is sized to
    // the whole count first.
    bytes.assign(count, 0);
    return ReadBankClusters(ctx, entry.number, location, {.last = static_cast<std::uint32_t>(count - 1), .buffer = bytes}, nullptr);
  };
  // The header's length depends on the family, so the family text has to be read before the length
  // is known.
  ResultRecord r = read(512);
  if (!r.ok()) return r;
  int found = -1;
  for (std::size_t i = 0; i < kFamilyTexts.size() && found < 0; ++i)
    if (std::equal(kFamilyTexts[i].begin(), kFamilyTexts[i].end(), bytes.begin())) found = static_cast<int>(i);
  if (found < 0) {
    // No family is known at this point, so the bank is marked with code 3. The result tells the
    // two sources apart: 514 for bytes in memory, 513 for a medium.
    MarkBankInvalid(ctx, header, entry.number, name, 3, 1);
    return HeaderFailure(*header, name, inMemory == 1 ? 514 : 513);
  }
  const int code = kFamilyCodes[static_cast<std::size_t>(found)];
  header->samplerCode = static_cast<std::int8_t>(code);
  const bool plain = IsEiiiPlainLayoutType(location.imageType) == 1;
  // Code 3 in the plain layout needs 1866 bytes; code 4 or 9 in the disk variant needs 11122 + 436
  // = 11558.
  const std::uint32_t length = (code == 3 ? kEiiiHeaderSize : kEiiiXHeaderSize) + (plain ? 0 : kEiiiDiskVariantShift);
  // A bank too short for its own header has no tables to read; the whole
  // header is never read past the bank's end.
  if (inMemory != 1 && entry.size != 0 && entry.size < length) {
    DetailTextRecord words;
    DescribeLocation(ctx, location, &words);
    MarkBankInvalid(ctx, header, entry.number, name, code, 1);
    return MakeResult(kEmuIIIBankSizeWrong, Format(kEmuIIIBankSizeWrongText, words.noun.c_str(), words.taggedName.c_str()));
  }
  r = read(length);
  if (!r.ok()) return r;
  ByteReader in(bytes);

  // The fields from here to 0x64 lie at the same offsets in both variants; only the tables move by
  // the shift.
  const std::string bankName = in.GetText(0x10, 16);
  header->name = bankName;
  header->presetName = bankName;
  header->presetNameStatus = kStatusValid;
  header->locations = {location};
  header->locationCount = 1;
  header->diskNumber = in.GetLe16(0x28);
  const std::int32_t disks = in.GetLe16(0x2C);
  // The plain layout is always reported as needing one disk, yet the stored count is still
  // range-checked below as reason 3.
  header->requiredDisks = plain ? 1 : disks;
  // An information value with all 32 bits set is "none" (banks without
  // presets hold it); written back, -1 gives the same bits.
  auto information = [&](std::size_t offset) -> std::int32_t {
    // All 32 bits are compared but only the low 16 are returned. 0xFFFFFFFF becomes -1 and passes
    // the upper limits below, while 0x0000FFFF becomes 65535 and is refused.
    return in.GetLe32(offset) == 0xFFFFFFFFu ? -1 : in.GetLe16(offset);
  };
  header->startupPreset = information(0x5C);
  header->startupSequence = information(0x60);
  header->familyValue = information(0x64);

  int reason = 0;
  // The first failing check decides the reason. Limits follow the family: a startup preset of 150
  // is reason 4 for code 3 but accepted for codes 4 and 9. Name characters are compared as
  // unsigned bytes, so values from 0x80 up are refused rather than read as negative.
  if (header->diskNumber > 42) reason = 2;
  else if (disks > 42) reason = 3;
  else if (header->startupPreset > (code == 3 ? 99 : 255)) reason = 4;
  else if (header->startupSequence > (code == 3 ? 100 : 999)) reason = 5;
  else if (std::any_of(bankName.begin(), bankName.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) < 0x20 || static_cast<std::uint8_t>(c) > 0x7F; }))
    reason = 6;
  // The name and the other fields already read stay in the header; only the locations are taken
  // out again.
  if (reason != 0) {
    MarkBankInvalid(ctx, header, entry.number, name, code, reason);
    header->locations.clear();
    return HeaderFailure(*header, name, kHeaderCheckBase + reason);
  }

  const std::uint32_t areaStart = in.GetLe32(0x30);
  const std::uint32_t areaSize = in.GetLe32(0x34);
  layout->sampleAreaStart = static_cast<std::int32_t>(areaStart);
  std::int32_t presets = 0, samples = 0;
  DeriveLayout(ctx, in, code, plain ? 0 : kEiiiDiskVariantShift, areaSize, layout, &presets, &samples);

  std::fill_n(header->presetAddress.begin(), 101, 0);
  std::fill_n(header->sequenceAddress.begin(), 51, 0);
  std::fill_n(header->voiceAddress.begin(), 64, 0);
  header->sampleParameterAddress = static_cast<std::int32_t>(areaStart);
  header->sampleDataEnd = static_cast<std::int32_t>(areaStart + areaSize);
  header->sequenceDataSize = 0;
  // The 32-bit size is kept in a signed field. Code that uses it casts back to unsigned, so a size
  // above 2 GiB keeps its value.
  header->totalSampleBytes = static_cast<std::int32_t>(areaSize);
  // Capped so that the signed field cannot turn negative. LoadEiiiBank takes a size of 0 or less
  // as "no limit", so a wrapped value would remove its bounds.
  header->bankSize = static_cast<std::int32_t>(std::min<std::uint32_t>(entry.size, 0x7FFFFFFF));
  header->presetCount = presets;
  header->voiceCount = 0;
  header->sampleCount = samples;
  header->sequenceCount = -1;
  return InitResultRecord();
}

// Gives a lone file the index entry that CheckEiiiBankHeader expects from a disk with many banks:
// number 0 and a placeholder name, which then appear in its messages.
ResultRecord ReadEiiiBankHeader(CallContext& ctx, LocationRecord location, BankHeader* header,
                                EiiiBankLayout* layout) {
  const int type = location.imageType;
  if (type != kImageTypeEmuIIIBank && type != kImageTypeEmuIIIXBank && type != kImageTypeEsiBank)
    return MakeResult(1485, 'F',
                      Format("Inconsistency error. Image type %d is not supported for getting bank details.", type));
  DiskIndexData index;
  ResultRecord r = ReadDiskIndexData(ctx, location, &index);
  if (!r.ok()) return r;
  const std::uint64_t size = static_cast<std::uint64_t>(index.dataSizeHigh) << 32 | index.dataSizeLow;
  // The smallest header of any family, checked before the family is known. A 5000-byte file that
  // starts with "EMULATOR 3X   " passes here and is refused later against 11122.
  if (size < kEiiiHeaderSize) {
    DetailTextRecord words;
    DescribeLocation(ctx, location, &words);
    return MakeResult(kEmuIIIBankSizeWrong, Format(kEmuIIIBankSizeWrongText, words.noun.c_str(), words.taggedName.c_str()));
  }
  DiskIndexEntry entry;
  entry.number = 0;
  entry.name = "(no name)";
  entry.state = 0x81;
  // Capped, not truncated: a file of exactly 4 GiB would otherwise become size 0, which the header
  // check lets pass as unknown.
  entry.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  return CheckEiiiBankHeader(ctx, location, header, layout, 0, {}, entry);
}

// Example: the area starts at 1076 and holds 500 bytes, and the file has 1376. Then 300 bytes of
// the area are there and 200 are missing. Of samples at offsets 0, 250 and 400, the first ends at
// 250 and is whole; the other two end at 400 and 500 and are cut.
ResultRecord CheckEiiiBankFileLength(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                     const EiiiBankLayout& layout, std::uint64_t fileSize) {
  const std::uint64_t areaStart = kEiiiFileHeaderSize + static_cast<std::uint64_t>(std::max(layout.sampleAreaStart, 0));
  const std::uint64_t areaSize = static_cast<std::uint32_t>(header.totalSampleBytes);
  if (fileSize >= areaStart + areaSize) return InitResultRecord();
  const std::uint64_t there = fileSize > areaStart ? fileSize - areaStart : 0;
  // A sample's bytes run from its block to the next sample's, the last one's
  // to the area's end.
  std::vector<EiiiSampleOffset> order = layout.samples;
  // The layout lists samples by number, not by position, so they are put in address order to find
  // each one's end. Offsets are compared unsigned, as they were derived.
  std::stable_sort(order.begin(), order.end(), [](const EiiiSampleOffset& a, const EiiiSampleOffset& b) {
    return static_cast<std::uint32_t>(a.offset) < static_cast<std::uint32_t>(b.offset);
  });
  std::vector<std::int32_t> cut;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint64_t end = i + 1 < order.size() ? static_cast<std::uint32_t>(order[i + 1].offset) : areaSize;
    if (end > there) cut.push_back(order[i].sampleNumber);
  }
  // Back to number order for the message.
  std::sort(cut.begin(), cut.end());
  std::string numbers;
  for (const std::int32_t n : cut) numbers += (numbers.empty() ? "" : ", ") + Format("%d", n);
  const std::string samples = cut.empty()        ? std::string("no sample is cut")
                              : cut.size() == 1 ? Format("sample %s is cut", numbers.c_str())
                                                : Format("samples %s are cut", numbers.c_str());
  // Cannot wrap, since a file long enough has already returned above.
  const unsigned long long missing = areaStart + areaSize - fileSize;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  const std::string size = Format(kEmuIIIBankSizeWrongText, words.noun.c_str(), words.taggedName.c_str());
  return MakeResult(kEiiiBankFileCut, Format(kEiiiBankFileCutText, size.c_str(), missing, missing == 1 ? "byte" : "bytes",
                                             missing == 1 ? "is" : "are", samples.c_str()));
}

// Returns the failure that stopped the walk, or success when every record was passed. Records
// after a stop keep the status they came with.
ResultRecord GetEiiiBankDetails(CallContext& ctx, int mode, std::vector<ImageDetails>& list,
                                EiiiBankLayoutList* layouts, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const double total = static_cast<double>(list.size());
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, total, progressShare);
  if (layouts != nullptr) layouts->clear();
  ResultRecord r = InitResultRecord();
  double done = 0;
  for (ImageDetails& d : list) {
    // Added before the status is looked at, so entry i of the layouts belongs to record i even
    // when that record is skipped, and back() below is the current one.
    if (layouts != nullptr) layouts->push_back(NewEiiiBankLayout(ctx));
    LocationRecord& loc = d.location;
    const int type = loc.imageType;
    if (loc.status == 1) {
      int attempt = 0;
      // A hard disk is not a file, so it is not probed; attempt then stays 0 and the record goes
      // on to its reader.
      if (type != kImageTypeEmuIIIHardDisk) {
        r = ProbeFileReadable(ctx, loc.fullPath, &attempt);
        if (!r.ok()) break;
      }
      if (attempt == 2) {
        loc.status = 9;
      } else if (type == kImageTypeEmuIIIBank || type == kImageTypeEmuIIIXBank || type == kImageTypeEsiBank) {
        d.bankCount = 0;
        d.usedPercent = 100;
        r = ReadDiskIndexData(ctx, loc, &d.indexData);
        if (!r.ok()) break;
        if (d.indexData.dataSizeHigh != 0) {
          loc.status = 36;
        } else {
          BankHeader header;
          InitBankRecord(ctx, &header);
          EiiiBankLayout layout = NewEiiiBankLayout(ctx);
          r = ReadEiiiBankHeader(ctx, loc, &header, &layout);
          const std::int32_t code = r.code;
          // Code 0, 1484 and 513 to 529 are findings about this one bank and become a status
          // below. Anything else ends the walk with that result.
          if (code != 0 && code != 1484 && (code < 513 || code > 529)) break;
          r = InitResultRecord();
          d.bank = header;
          if (layouts != nullptr) layouts->back() = layout;
          switch (code) {
          case 0: {
            // Cut short: listed with its warning, as an image smaller than formatted is.
            d.failure = CheckEiiiBankFileLength(ctx, loc, header, layout, d.indexData.dataSizeLow);
            loc.status = d.failure.ok() ? 1 : 25;
            break;
          }
          case 513: case 514: loc.status = 30; break;
          // Maps the five field failures in order: 515 gives 31, 517 gives 33, 519 gives 35.
          case 515: case 516: case 517: case 518: case 519: loc.status = 31 + (code - 515); break;
          case 1484: loc.status = 36; break;
          default: break;
          }
        }
      } else if (type == kImageTypeEmuIIIHardDisk || type == kImageTypeEmuIIIHardDiskImage) {
        r = GetFileSystemDetails(ctx, mode, &d);
        // One disk's failure stays with it and the next one is read; a fatal
        // failure, or a reader still to come, ends the walk.
        if (!r.ok() && r.severity != 'F' && r.code != kNotAvailableYetCode) {
          d.failure = r;
          loc.status = kImageReadFailed;
          r = InitResultRecord();
        }
        if (!r.ok()) break;
      } else {
        DetailTextRecord words;
        DescribeLocation(ctx, loc, &words);
        r = MakeResult(511, 'F',
                       Format("It's impossible to get details of %s %s. Reasoncode is %d. QORV can not continue",
                              words.noun.c_str(), words.taggedName.c_str(), type));
        break;
      }
    }
    // Counts skipped records too, so the progress reaches the list's size.
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, ++done);
  }
  // Also runs after an early stop, so the step is brought to its total either way.
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, total);
  return r;
}

// The pointer leads into the caller's list and is valid only as long as that list is neither
// changed nor destroyed.
const EiiiBankLayout* GetNthEiiiListNode(CallContext&, const EiiiBankLayoutList& list, int n, int* found) {
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  const bool there = index < list.size();
  if (found != nullptr) *found = there ? 1 : 0;
  return there ? &list[index] : nullptr;
}

} // namespace qorv
