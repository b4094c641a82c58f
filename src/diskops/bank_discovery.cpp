/*
 * Lists the banks on a medium by reading and checking their headers. FindBanks sends a single-bank
 * file or floppy straight to its header check, and a sampler hard disk through WalkHardDisk, which
 * reads the index, opens the medium once and visits the banks in the order of their first
 * clusters. FindBanks then restores bank-number order and filters by sampler code. In the walk a
 * bank that fails its header check stays in the list, while a failed read ends the walk.
 * FindTargetBanks is stricter: the first bank that fails ends it.
 */
#include "diskops/bank_discovery.h"

#include <algorithm>
#include <vector>

#include "samplers/emax/bank_header.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "bank/bank_values.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_detail_traits.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr std::int32_t kOpenFailure = 126;
constexpr std::int32_t kCloseFailure = 2029;
// The room for one bank's leading bytes, 512 KB. Both the first read and the end of the preset
// name are capped to it.
constexpr std::size_t kBankBuffer = 0x80000;

// These codes mean that the bank's own header is wrong, so the walk lists the bank and goes on.
// Another code ends the walk: 513 keeps it going, 512 stops it.
bool IsHeaderCheckFailure(int code) {
  return (code >= 210 && code <= 216) || code == 1950 || (code >= 513 && code <= 519) || (code >= 567 && code <= 572);
}

// The walk words its own medium failures: the error number and the short name.
ResultRecord WalkMediumFailure(std::int32_t code, const char* doing, const DetailTextRecord& words,
                               const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Error is %u.%s", doing, words.noun.c_str(), words.shortName.c_str(),
                           SplitAppErrorValue(plat::GetLastError()), medium.lastResult.text.c_str()));
}

// Leaves out entries numbered 100 and up and those in state 0 or 0x82. FindTargetBanks skips the
// same two states but takes its upper number from the disk's slot count.
bool IsListedBank(const DiskIndexEntry& e) { return e.number < 100 && e.state != 0 && e.state != 0x82; }

// The sampler codes a listing accepts, both ends included. The default takes 0 to 0x7F, so a bank
// with a negative code is dropped even when no filter is set.
struct CodeRange {
  int low = 0, high = 0x7F;
  bool Holds(int code) const { return code >= low && code <= high; }
};

// A filter is a sampler type while banks carry sampler codes, so it is translated first and
// becomes a range of exactly one code.
CodeRange RangeOf(CallContext& ctx, SamplerType samplerTypeFilter) {
  if (samplerTypeFilter == kSamplerNone) return {};
  const int c = TranslateSamplerCode(ctx, samplerTypeFilter, 1);
  return {c, c};
}

// Validates an Emax bank from the bytes read so far, reading up to the end
// of its start-up preset's name when that lies beyond them; *filled is then
// the end of the bytes read.
ResultRecord ValidateHardDiskEmaxBank(CallContext& ctx, const LocationRecord& location, const DiskIndexEntry& entry,
                                      std::uint32_t readUnit, int diskCode, std::vector<std::uint8_t>& buffer,
                                      BankReadingContext* reading, BankListNode* node, std::size_t* filled) {
  // The first check fills the node, and the preset address needed for the name's end comes from
  // there.
  ResultRecord r = ValidateBankHeader(ctx, 0, location, node, 1, buffer, diskCode, entry.name.c_str());
  if (!r.ok()) return r;
  std::int32_t end = 0;
  r = GetCurrentPresetNameEnd(ctx, *node, &end);
  if (!r.ok()) return r;
  // The end is the position of a byte, so its highest value is the buffer size minus one.
  end = std::min<std::int32_t>(end, static_cast<std::int32_t>(buffer.size()) - 1);
  // Nothing more to read when the name ends inside the first read. With a readUnit of 512, bytes 0
  // to 511 are present: an end of 511 returns here, an end of 512 reads one more byte.
  if (static_cast<std::int64_t>(readUnit) > end) return r;
  *filled = static_cast<std::size_t>(end) + 1;
  // Only the bytes from readUnit on are fetched, and the subspan puts them directly behind those
  // already there. *filled is raised before the read, so that bytes of a read that fails part-way
  // are counted too.
  r = ReadBankClusters(ctx, entry.number, location,
                       {.first = readUnit,
                        .last = static_cast<std::uint32_t>(end),
                        .buffer = std::span<std::uint8_t>(buffer).subspan(readUnit)},
                       reading);
  if (!r.ok()) return r;
  // Checked again because the first check saw zeros wherever the name lay beyond readUnit.
  return ValidateBankHeader(ctx, 0, location, node, 1, buffer, diskCode, entry.name.c_str());
}

// Fills scratch in disk order and, for Emulator III disks, layouts with one layout per listed
// bank. Returns the error that ended the walk, or else the warning about a check still to come, or
// else success.
ResultRecord WalkHardDisk(CallContext& ctx, const LocationRecord& location, int kind, const DetailTextRecord& words,
                          BankList* scratch, EiiiBankLayoutList* layouts) {
  const ImageType type = location.imageType;
  BankReadingContext reading = NewBankReadingContext(ctx);
  ResultRecord r = ReadDiskIndex(ctx, location, 0, 0, &reading);
  if (!r.ok()) {
    FreeBankReadingContext(ctx, &reading);
    return r;
  }
  // Sorted as a copy, so that the entries in the reading context keep their own order.
  std::vector<DiskIndexEntry> banks;
  for (const DiskIndexEntry& e : reading.entries)
    if (IsListedBank(e)) banks.push_back(e);
  if (banks.empty()) {
    FreeBankReadingContext(ctx, &reading);
    return MakeResult(363, 'E', "No banks found");
  }
  // Reads follow the disk: by first cluster, banks sharing one all kept.
  std::stable_sort(banks.begin(), banks.end(),
                   [](const DiskIndexEntry& a, const DiskIndexEntry& b) { return a.firstCluster < b.firstCluster; });

  r = OpenMediumForReading(ctx, location, kind, words, kOpenFailure, &reading.medium, &reading.osHandle);
  if (!r.ok()) {
    r = WalkMediumFailure(kOpenFailure, "opening", words, reading.medium);
    FreeBankReadingContext(ctx, &reading);
    return r;
  }
  // Marks the context as holding an open medium, which the cluster reads below work through. It is
  // cleared again after the close and before the context is freed.
  reading.indexLoaded = 1;
  // The lower bound of 512 also covers a sector size given as 0, which would otherwise divide by
  // zero in the rounding below.
  const std::uint32_t sector = std::max<std::uint32_t>(LocationSectorSize(location), 512);
  std::uint32_t readUnit = sector;
  // One sector plus 0x2C00 bytes, rounded up to whole sectors. Sectors of 512 bytes give 11776,
  // which is exactly 23 of them; sectors of 2048 give 13312, rounded up to 14336.
  if (IsEmuIIIHardDiskType(type)) readUnit = (sector + 0x2C00 + sector - 1) / sector * sector;
  else if (IsEmuIIHardDiskType(type)) readUnit = 0x600;
  readUnit = std::min<std::uint32_t>(readUnit, kBankBuffer);
  // The first read of an Emulator III bank has to fit into one cluster; with 512-byte sectors,
  // clusters below 11776 bytes are refused. The error is not returned here: it keeps the loop from
  // starting, and the medium is still closed and the context freed below.
  if (IsEmuIIIHardDiskType(type) && reading.indexData.clusterSize < readUnit) {
    r = MakeResult(488, 'E', Format("Unsupported clustersize %s %s %s. Error is %u.%s", words.preposition.c_str(),
                                    words.noun.c_str(), words.taggedShortName.c_str(), 0u, ""));
  }
  const int diskCode = reading.indexData.mediumModel;
  ResultRecord missing = InitResultRecord();
  // One buffer for the walk: every bank finds it zero past what was read
  // for it, as a fresh one would be.
  std::vector<std::uint8_t> buffer(kBankBuffer, 0);
  // How many bytes at the front of the buffer the previous bank may have written.
  std::size_t filled = 0;
  for (std::size_t i = 0; r.ok() && i < banks.size(); ++i) {
    const DiskIndexEntry& entry = banks[i];
    BankListNode node;
    node.bankNumber = entry.number;
    node.indexState = entry.state;
    node.name = entry.name;
    int found = 0;
    const int emaxIIDisk = IsEmaxIIHardDiskType(type) ? 1 : 0;
    const int kindType = MapBankKindToSamplerType(ctx, entry.typeCode, 0, emaxIIDisk, &found);
    if (found == 0) {
      // An index entry of an unknown kind: that bank is corrupt, the others are listed.
      MarkBankInvalid(ctx, &node, entry.number, "INVALID", 0, 2394);
      scratch->push_back(std::move(node));
      // Its layout stays empty, so that the layouts keep in step with the banks.
      if (layouts != nullptr && IsEmuIIIHardDiskType(type)) layouts->push_back(NewEiiiBankLayout(ctx));
      continue;
    }
    // Clearing only what the last bank used keeps the buffer zero past the new read without wiping
    // 512 KB for each bank.
    std::fill_n(buffer.begin(), filled, std::uint8_t{0});
    filled = readUnit;
    r = ReadBankClusters(ctx, entry.number, location,
                         {.last = readUnit - 1, .buffer = std::span<std::uint8_t>(buffer).first(readUnit)}, &reading);
    if (r.ok()) {
      if (IsEmuIIIHardDiskType(type)) {
        EiiiBankLayout layout = NewEiiiBankLayout(ctx);
        r = CheckEiiiBankHeader(ctx, location, &node, &layout, 1, std::span<const std::uint8_t>(buffer).first(readUnit),
                                entry);
        // Added whatever the check said, because a bank with a bad header is still listed and
        // FindBanks pairs banks and layouts by position.
        if (layouts != nullptr) layouts->push_back(std::move(layout));
      } else if (IsEmuIIHardDiskType(type)) {
        // The check works on a whole bank record, so the node's header part is copied in and the
        // result copied back, even after a failure, to keep what the check found.
        BankRecord checked;
        static_cast<BankHeader&>(checked) = node;
        r = CheckEiiBank(ctx, location, 0, 2, 0, {}, &checked, nullptr, nullptr);
        static_cast<BankHeader&>(node) = checked;
      } else {
        r = ValidateHardDiskEmaxBank(ctx, location, entry, readUnit, diskCode, buffer, &reading, &node, &filled);
      }
    }
    if (r.code == kNotAvailableYetCode) {
      // A check still to come: the bank is listed as its index entry
      // describes it, unchecked, and the warning is told once.
      if (missing.ok()) {
        missing = r;
        missing.severity = 'W';
      }
      node.samplerCode = static_cast<std::int8_t>(TranslateSamplerCode(ctx, kindType, 1));
      // The size in the index is unsigned. Without the cap a size of 0x80000000 would turn
      // negative in the signed field.
      node.bankSize = static_cast<std::int32_t>(std::min<std::uint32_t>(entry.size, 0x7FFFFFFF));
      node.status = kStatusValid;
      r = InitResultRecord();
    }
    // Leaves before the bank is added, with the error still in r for the return at the end.
    if (!r.ok() && !IsHeaderCheckFailure(r.code)) break;
    // A header failure has done its work in the node's status; left in r it would stop the loop.
    r = InitResultRecord();
    // A valid bank shows the name from the index; any other keeps the name that its check left in
    // the node.
    if (node.status == kStatusValid) node.name = entry.name;
    scratch->push_back(std::move(node));
  }
  if (CloseMedium(ctx, reading.osHandle, &reading.medium) == plat::FALSE)
    AppendSecondaryFailure(r, WalkMediumFailure(kCloseFailure, "closing", words, reading.medium));
  reading.osHandle = 0;
  reading.indexLoaded = 0;
  FreeBankReadingContext(ctx, &reading);
  // An error outranks the warning, which is returned only when the walk itself succeeded.
  return r.ok() ? missing : r;
}

// The severity counts as well as the code: only the walk's own warning lets FindBanks go on to
// deliver its list.
bool IsMissingCheck(const ResultRecord& r) { return r.code == kNotAvailableYetCode && r.severity == 'W'; }

} // namespace

// Adds the name length to the start-up preset's address and steps back one to the last byte: an
// address of 1000 and a length of 12 give 1011. Sampler codes other than 0, 1 and 5 are refused,
// with *end left at 0.
ResultRecord GetCurrentPresetNameEnd(CallContext& ctx, BankHeader header, std::int32_t* end) {
  if (end != nullptr) *end = 0;
  if (header.samplerCode != 0 && header.samplerCode != 1 && header.samplerCode != 5)
    return MakeResult(2604, 'F',
                      Format("Internal error. Getting meta-data related to current preset is not supported. "
                             "Reasoncode is %d. QORV can not continue",
                             header.samplerCode));
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, header.samplerCode), -1, &info);
  if (!r.ok()) return r;
  // The preset number comes from the bank itself, so it is held inside the address table before it
  // is used as an index.
  const int startup = std::clamp(header.startupPreset, 0, kAddressTableSize - 1);
  if (end != nullptr) *end = header.presetAddress[static_cast<std::size_t>(startup)] + info.MaxNameLength - 1;
  return r;
}

// Outputs are filled only at the end, so after an error the caller's lists and count are as
// before. *banks is replaced, whereas layouts is appended to. A type that is neither a single bank
// nor a bank hard disk gives an empty list and success.
ResultRecord FindBanks(CallContext& ctx, LocationRecord location, SamplerType samplerTypeFilter, BankList* banks, int* count,
                       std::span<const std::uint8_t> floppyData, EiiiBankLayoutList* layouts) {
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  const CodeRange range = RangeOf(ctx, samplerTypeFilter);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  BankList found;
  const ImageType type = location.imageType;
  if (ImageDiskTraitsOf(type).oneBankByHeader) {
    BankListNode node;
    node.bankNumber = 0;
    node.indexState = 0x81;
    // A floppy disk's bank is checked in the data read from the drive.
    r = IsFloppyDiskType(type) ? ValidateBankHeader(ctx, 0, location, &node, 1, floppyData, 0, nullptr)
                               : ValidateBankHeader(ctx, 0, location, &node, 0, {}, 0, nullptr);
    if (!r.ok()) return r;
    // A bank of another sampler type is no error: the list is just empty.
    if (range.Holds(node.samplerCode)) found.push_back(std::move(node));
  } else if (IsBankHardDiskType(type)) {
    BankList scratch;
    EiiiBankLayoutList scratchLayouts;
    r = WalkHardDisk(ctx, location, kind, words, &scratch, &scratchLayouts);
    if (!r.ok() && !IsMissingCheck(r)) return r;
    // Listed by bank number; banks sharing a number keep their disk order.
    std::vector<std::size_t> order(scratch.size());
    // Positions are sorted instead of the banks, so that each layout can be fetched with its bank.
    // Banks numbered 5, 2, 9 in disk order give the positions 1, 0, 2.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scratch[a].bankNumber < scratch[b].bankNumber; });
    for (std::size_t i : order) {
      if (!range.Holds(scratch[i].samplerCode)) continue;
      found.push_back(scratch[i]);
      // The walk fills the layouts for Emulator III disks only; for other disks the list is empty
      // and the size test skips it.
      if (layouts != nullptr && i < scratchLayouts.size()) layouts->push_back(scratchLayouts[i]);
    }
  }
  if (count != nullptr) *count = static_cast<int>(found.size());
  if (banks != nullptr) *banks = std::move(found);
  return r;
}

// Banks come in index order and without a filter. A type that fits neither branch below succeeds
// with no banks, capacity 0 and no slots.
ResultRecord FindTargetBanks(CallContext& ctx, LocationRecord location, TargetBanks& out) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  SamplerType samplerType{};
  ResultRecord r = GetImageTypeSamplerType(ctx, location.imageType, samplerType);
  if (!r.ok()) return r;
  SamplerTypeInfo info;
  const ImageType type = location.imageType;
  BankList found;
  int cap = 0, slotCount = 0;
  const bool eiiBank = ImageDetailTraitsOf(type).reader == ImageDetailsReader::kEmuIIBank;
  if (IsEmaxSingleBankType(type) || eiiBank) {
    BankListNode node;
    node.bankNumber = 0;
    node.indexState = 0x81;
    if (eiiBank) {
      BankRecord checked;
      static_cast<BankHeader&>(checked) = node;
      r = CheckEiiBank(ctx, location, 0, 2, 0, {}, &checked, nullptr, nullptr);
      static_cast<BankHeader&>(node) = checked;
    } else {
      r = ValidateBankHeader(ctx, 0, location, &node, 0, {}, 0, nullptr);
    }
    if (!r.ok()) return r;
    found.push_back(std::move(node));
    // A medium of one bank has a single slot, and the bank just checked fills it.
    cap = slotCount = 1;
  } else if (IsEmaxHardDiskType(type) || IsEmuIIHardDiskType(type)) {
    r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
    if (!r.ok()) return r;
    DiskIndexData summary;
    r = ReadDiskIndexData(ctx, location, &summary, nullptr, nullptr, &meta, 1);
    if (!r.ok()) return r;
    DiskIndexEntryList entries;
    int listed = 0;
    r = ReadBankIndex(ctx, summary, entries, &listed, 0, &meta, 1);
    if (!r.ok()) return r;
    slotCount = summary.bankSlots;
    // The second slot count, when the index gives one, is the capacity, while slots stays at the
    // first count.
    cap = summary.bankSlotsSecond != 0 ? summary.bankSlotsSecond : summary.bankSlots;
    // The highest number a slot can have: 100 slots counted from 0 end at 99, counted from 1 at
    // 100. Entries above it are skipped.
    const int highest = slotCount + info.FirstBankNumber - 1;
    for (const DiskIndexEntry& e : entries) {
      if (e.state == 0 || e.state == 0x82 || e.number > highest) continue;
      BankListNode node;
      node.bankNumber = e.number;
      node.indexState = e.state;
      if (IsEmuIIHardDiskType(type)) {
        BankRecord checked;
        static_cast<BankHeader&>(checked) = node;
        r = CheckEiiBank(ctx, location, 0, 2, 0, {}, &checked, nullptr, nullptr);
        static_cast<BankHeader&>(node) = checked;
      } else {
        r = ValidateBankHeader(ctx, 0, location, &node, 0, {}, 0, nullptr);
      }
      if (!r.ok()) return r;
      // Set after the check, so that the name in the index replaces one the check may have read
      // from the bank.
      node.name = e.name;
      found.push_back(std::move(node));
    }
  }
  out.banks = std::move(found);
  out.capacity = cap;
  out.slots = slotCount;
  return r;
}

} // namespace qorv
