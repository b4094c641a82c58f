/*
 * Builds the description of an Emulator II file system, and on request its bytes, from defaults or
 * from a physical configuration. FillEiiFileSystemMeta lays out banks and format;
 * BuildEiiFileSystemFromConfig starts from it and adds the configuration's table, defects and bad
 * sectors. ComputeEiiBankSlotCount builds such a description to learn how much space bad sectors
 * take before it divides the disk into slots. CreateDefaultEiiFileSystem does the same work for a
 * floppy and can append a bank. Results are gathered in local copies and handed out at the end, so
 * a failing call leaves the caller's data as it was.
 */
#include "filesys/emu2/emu2_config_fs.h"

#include <algorithm>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_sectors.h"
#include "media/hfe_geometry.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kSmallSlots = 23;
constexpr int kLargeSlots = 46;
constexpr std::uint32_t kBadSectorEnd = 0x00FFFFFF;
constexpr std::uint32_t kTrackBytes = 3584;
constexpr std::int32_t kFloppyBankTrack = 22;
// The last byte offset of bank memory; the size on the next line is one more. Offset 485887 falls
// in the track 135 places after the first bank track, which is track 157.
constexpr std::int32_t kBankLast = 485887;
constexpr std::int32_t kBankMemory = 485888;

// Tests for zero only, so negative values pass here; RawCapacity counts them as zero.
bool UsableGeometry(const PhysicalFormat& f) {
  return f.enabled == 1 && f.cylinders != 0 && f.tracks != 0 && f.sectors != 0 && f.sectorSize != 0;
}

// The format slot of the 10 MB disk for 1..23 banks, else of the 20 MB disk.
ResultRecord DefaultFormatForBanks(CallContext& ctx, int bankCount, PhysicalFormat* out) {
  // A count of 0 or below is treated like a large disk.
  int slot = bankCount >= 1 && bankCount <= kSmallSlots ? DefaultFormat23Banks() : DefaultFormat46Banks();
  // Accepts a preference only when it names slot 4 or 5; any other value falls back to 5 for up to
  // 23 banks and to 4 otherwise.
  if (slot < 4 || slot > 5) slot = bankCount >= 1 && bankCount <= kSmallSlots ? 5 : 4;
  return GetPhysicalFormat(ctx, slot, out);
}

std::uint64_t RawCapacity(const PhysicalFormat& f) {
  // Each factor is widened before multiplying, so the product is not formed in 32 bits.
  return static_cast<std::uint64_t>(std::max(f.cylinders, 0)) * static_cast<std::uint64_t>(std::max(f.tracks, 0)) *
         static_cast<std::uint64_t>(std::max(f.sectors, 0)) * static_cast<std::uint64_t>(std::max(f.sectorSize, 0));
}

std::string ConfigurationName(const PhysicalConfiguration& c) { return c.name.empty() ? "" : " " + c.name; }

// Describes a track as one sector of 3584 bytes. Track and side counts come from the HFE geometry
// and the raw track length from its cell bytes, so with one sector the raw sector is as long as
// the raw track.
ResultRecord EiiFloppyFormat(CallContext& ctx, PhysicalFormat* f) {
  HfeMeta geometry;
  InitHfeGeometry(ctx, 1, kImageTypeEmuIIHxcImage, 0, 0, &geometry);
  HfeTypeParams params;
  GetHfeTypeParams(ctx, kImageTypeEmuIIHxcImage, 0, 0, &params);
  InitPhysicalFormat(ctx, -1, f);
  f->cylinders = geometry.trackCount;
  f->tracks = geometry.sideCount;
  f->sectors = 1;
  f->sectorSize = static_cast<std::int32_t>(kTrackBytes);
  f->rawTrackSize = params.cellBytesPerSide;
  f->rawTrackHeaderSize = 0;
  f->rawSectorSize = f->sectors == 0 ? f->rawTrackSize - f->rawTrackHeaderSize
                                     : (f->rawTrackSize - f->rawTrackHeaderSize) / f->sectors;
  f->interleave = 1;
  f->enabled = 1;
  return InitResultRecord();
}

} // namespace

// Works on a copy of the given description and resets just the sections whose flags are 1, so the
// others carry over. The copy goes back only on success; without a given description the call has
// no visible result but its record.
ResultRecord FillEiiFileSystemMeta(CallContext& ctx, const EiiFillRequest& q, EiiFileSystemMeta* given) {
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  if (given != nullptr) m = *given;
  int count = q.bankCount;
  const std::int32_t usedBefore = m.UsedBankCount;
  // When the banks are not rebuilt, the requested count is ignored: the given description keeps
  // its own, and without one 46 is assumed.
  if (q.bankPart != 1) count = given != nullptr ? m.SlotCount : kLargeSlots;
  if (q.bankPart == 1) InitFileSystemSection(ctx, 0, &m);
  if (q.defects == 1) InitFileSystemSection(ctx, 1, &m);
  if (q.configTable == 1) InitFileSystemSection(ctx, 2, &m);
  if (q.physicalFormat == 1) InitFileSystemSection(ctx, 3, &m);
  ResultRecord r = InitResultRecord();
  if (q.bankPart == 1 && q.kind == 0) {
    // A count outside 23 to 46 is not an error but becomes 46, so both 22 and 100 give 46 slots.
    if (count < kSmallSlots || count > kLargeSlots) count = kLargeSlots;
    for (int i = 0; i < count; ++i) {
      EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      // Bank i sits in slot i and every slot is filled, which is why a hard disk ends up with no
      // free slot below.
      e.slot = i;
      e.status = 0;
      e.name = q.content != 0 ? "Init Preset " : "Null Preset ";
    }
    m.UsedBankCount = count;
  } else if (q.bankPart == 1) {
    count = 1;
    m.Label = std::string(kEiiLabelLength, ' ');
    m.labelValue1 = 10;
    m.labelValue2 = 136;
    m.labelValue3 = 1;
    m.labelValue4 = 1;
    m.SlotFlags.fill(0);
    // Tracks 0 to 21 lie before the first bank track and are marked as taken even when the floppy
    // holds no bank.
    for (int t = 0; t < kFloppyBankTrack; ++t) m.SlotFlags[static_cast<std::size_t>(t)] = 1;
    m.UsedBankCount = 0;
    if (q.content != 0) {
      // Bank memory can be filled from both ends: from offset 0 up to lastLow and from firstHigh
      // to the end. Content 1 and 2 replace the caller's limits; any other non-zero content uses
      // them.
      std::int32_t lastLow = q.lastLowByte, firstHigh = q.firstHighByte;
      if (q.content == 1) {
        std::int32_t size = 0;
        r = CallBuildNullPresetBankImage(ctx, nullptr, &size);
        if (!r.ok()) return r;
        lastLow = size - 1;
        // One past the last offset, so the test for a high part fails and only the low part is
        // marked.
        firstHigh = kBankMemory;
      } else if (q.content == 2) {
        lastLow = kBankLast;
      }
      // Keeps the track numbers derived from it between 22 and 157.
      lastLow = std::clamp(lastLow, 0, kBankLast);
      // An offset of 10000 gives 10000 / 3584 = 2, so tracks 22 to 24 are marked.
      const std::int32_t lowEnd = kFloppyBankTrack + lastLow / static_cast<std::int32_t>(kTrackBytes);
      std::int32_t lastTrack = lowEnd, unused = 0;
      for (std::int32_t t = kFloppyBankTrack; t <= lowEnd; ++t) m.SlotFlags[static_cast<std::size_t>(t)] = 1;
      // A high part exists only if it begins after the low part and inside bank memory. With
      // firstHigh 400000 the marks start at track 22 + 111 = 133 and run to track 157, and the
      // tracks between the two parts stay unmarked.
      if (q.content != 2 && firstHigh > lastLow && firstHigh <= kBankLast) {
        const std::int32_t highFirst = kFloppyBankTrack + firstHigh / static_cast<std::int32_t>(kTrackBytes);
        lastTrack = kFloppyBankTrack + (kBankLast - 1) / static_cast<std::int32_t>(kTrackBytes);
        for (std::int32_t t = highFirst; t <= lastTrack && t < kEiiSlotFlagCount; ++t)
          m.SlotFlags[static_cast<std::size_t>(t)] = 1;
        unused = static_cast<std::int32_t>(kTrackBytes) - (kBankLast % static_cast<std::int32_t>(kTrackBytes));
      } else if (q.content != 2) {
        // For a last offset of 10000 the final track holds 10001 - 7168 = 2833 bytes and leaves
        // 751 unused.
        unused = static_cast<std::int32_t>(kTrackBytes) - (lastLow + 1) % static_cast<std::int32_t>(kTrackBytes);
      }
      EiiBankEntry& e = m.BankEntries[0];
      e.bankNumber = 0;
      e.slot = 0;
      e.status = 0;
      e.name = m.Label;
      e.firstCluster = kFloppyBankTrack;
      // Counts from track 22 through the last track, including an unmarked gap: a bank with a high
      // part gets 157 - 22 + 1 = 136, one that ends at offset 10000 gets 3.
      e.clusterCount = lastTrack - kFloppyBankTrack + 1;
      e.unusedBytes = unused;
      m.UsedBankCount = 1;
    }
  }
  if (q.bankPart != 1 && given != nullptr) m.UsedBankCount = usedBefore;
  m.Kind = q.kind;
  m.SlotCount = count;
  if (q.bankPart == 1 && q.kind == 0) m.UsedBankCount = count;
  m.FreeSlotCount = q.kind == 0 ? 0 : m.SlotCount - std::max(m.UsedBankCount, 0);
  if (q.defects == 1) m.DefectCount = m.AdditionalCylinder = m.BadSectorCount = 0;
  if (q.configTable == 1) m.ConfigTable.fill(0);
  if (q.physicalFormat == 1) {
    r = q.kind == 0 ? DefaultFormatForBanks(ctx, count > kSmallSlots ? kLargeSlots : count, &m.Format)
                    : EiiFloppyFormat(ctx, &m.Format);
    if (!r.ok()) return r;
  }
  // Reached only when the bank service and the format lookup succeeded.
  if (given != nullptr) *given = m;
  return r;
}

// Settles the format first, then the banks, then the defects and the bad sectors, because each
// step reads what the earlier ones stored in m. The configuration comes by value, and meta serves
// as input for bank mode 2 as well as output.
ResultRecord BuildEiiFileSystemFromConfig(CallContext& ctx, const EiiConfigBuild& b, PhysicalConfiguration c,
                                          EiiFileSystemMeta* meta, std::span<std::uint8_t> metaArea,
                                          std::span<std::uint8_t> badSectorBlock, EiiConfigBuildValues* values) {
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  const bool usable = UsableGeometry(c.format);
  // A missing geometry can be replaced by a default, but not when errors are recorded, since their
  // positions refer to a geometry.
  if (c.enabled != 1 || (!usable && c.errorCount > 0))
    return MakeResult(kConfigurationNotEnabled,
                      Format(kConfigurationNotEnabledText,
                             std::to_string(c.identifier + 1).c_str(), c.name.c_str()));
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, kImageTypeEmuIIHardDisk, kind);
  if (!r.ok()) return r;
  PhysicalFormat f = c.format;
  if (!usable) {
    r = DefaultFormatForBanks(ctx, b.bankCount, &f);
    if (!r.ok()) return r;
  }
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
  if (!r.ok()) return r;
  // A preference flag of 0 bypasses the user's settings: the extra cylinder may then be generated,
  // and a stored error list is used whenever the configuration has one.
  const bool generation = b.preferenceFlag == 0 || Prefs().AddExtraCylinder == 1;
  const bool storedList = c.additionalCylinder == 1 && (b.preferenceFlag == 0 || UseAdditionalCylinderErrorList(ctx) == 1);
  // The stored sector count applies only if the extra cylinder is requested, allowed and backed by
  // a usable list; in all other cases the number of logged errors is used.
  const int reserve = c.additionalCylinder == 1 && b.additionalCylinder == 1 && generation && storedList
                          ? c.errorSectorCount
                          : c.errorCount;
  int count = b.bankCount;
  int bankMode = b.bankMode;
  bool rebuildBanks = true;
  // Mode 2 keeps the caller's banks and clears only sections 1 to 3, which are the defects, the
  // configuration table and the format. If there is no description with slots, it continues as
  // mode 0 and builds new banks.
  if (bankMode == 2 && meta != nullptr && meta->SlotCount > 0) {
    m = *meta;
    for (int s = 1; s <= 3; ++s) InitFileSystemSection(ctx, s, &m);
    count = m.SlotCount;
    rebuildBanks = false;
  }
  if (bankMode == 2) bankMode = 0;
  // Only -1 asks for a count derived from the disk. The copy carries the settled format, so a
  // default geometry is sized too.
  if (count == -1 && rebuildBanks) {
    PhysicalConfiguration sized = c;
    sized.format = f;
    r = GetConfigurationBankCount(ctx, sized, &count, reserve);
    if (!r.ok()) return r;
  }
  if (rebuildBanks) {
    // Bank mode 1 yields the "Init Preset" names, any other mode "Null Preset".
    r = FillEiiFileSystemMeta(ctx, {.kind = 0, .bankPart = 1, .bankCount = count, .content = bankMode == 1 ? 1 : 0},
                              &m);
    if (!r.ok()) return r;
  }
  m.ConfigTable = c.configTable;
  // The count is limited to the size of the table, while the loop copies every entry, also those
  // beyond the count.
  m.DefectCount = std::clamp(c.errorCount, 0, kEiiDefectSlots);
  for (int i = 0; i < kEiiDefectSlots; ++i) {
    const ErrorLogEntry& e = c.errorLog[static_cast<std::size_t>(i)];
    m.Defects[static_cast<std::size_t>(i)] = {e[0], e[1], e[2], e[3]};
  }
  m.Format = f;
  // The caller's request alone is not enough; the settings must allow the cylinder as well unless
  // the preference flag is 0.
  m.AdditionalCylinder = b.additionalCylinder == 1 && generation ? 1 : 0;
  if (m.AdditionalCylinder == 1) {
    if (storedList) {
      m.BadSectors = c.errorSectors;
      m.BadSectorCount = std::clamp(c.errorSectorCount, 0, kEiiDefectSlots);
    } else {
      EiiBadSectorList l;
      // The call works from m, so the defects and the format have to be in place by now.
      r = ComputeEiiBadSectorAddresses(ctx, 1, 0, 1, m, &l);
      if (!r.ok()) return r;
      m.BadSectors.fill(0);
      for (int i = 0; i < l.count; ++i)
        m.BadSectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(l.addresses[static_cast<std::size_t>(i)]);
      m.BadSectorCount = l.count;
    }
  }
  std::vector<std::uint8_t> area;
  std::vector<std::uint8_t> block(512, 0);
  if (b.buffersFlag == 1) {
    // The generator takes a pointer it may write through, so it gets a copy and m stays as built.
    EiiFileSystemMeta source = m;
    r = GenerateSamplerFileSystem(ctx, {.directoryOnly = 0, .sourceMode = 0, .imageType = kImageTypeEmuIIHardDisk},
                                  &source, nullptr, &area);
    if (!r.ok()) return r;
    r = BuildBadSectorBlock(ctx, 1, m, nullptr, nullptr, block);
    if (!r.ok()) return r;
  }
  // Both buffers are complete at this point, so an error while building them has not touched any
  // output.
  if (meta != nullptr) *meta = m;
  if (values != nullptr) *values = {v[2], v[0], v[1], v[15]};
  if (b.buffersFlag == 1) {
    // Copies no more than the caller's span holds. An empty span receives nothing, and bytes
    // beyond the generated data keep their old content.
    std::copy_n(area.begin(), std::min(area.size(), metaArea.size()), metaArea.begin());
    std::copy_n(block.begin(), std::min(block.size(), badSectorBlock.size()), badSectorBlock.begin());
  }
  return r;
}

// Slots are what remains of the disk after the system area and the bad sectors, divided by the
// slot size. If a configuration and a description are both given, the configuration supplies the
// geometry.
ResultRecord ComputeEiiBankSlotCount(CallContext& ctx, const EiiSlotCountRequest& q, int* slotCount) {
  const PhysicalConfiguration* c = q.configuration;
  if (c == nullptr && q.meta == nullptr)
    return MakeResult(2470, 'F',
                      "Internal error. Meta data about file system or physical configuration is missing. QORV can "
                      "not continue");
  if (c != nullptr && q.checkFlag == 1) {
    int code = 0;
    std::string field, reason;
    if (ValidatePhysicalConfiguration(ctx, *c, -1, -1, -1, &code, &field, &reason) == 0)
      return MakeResult(2456, 'E',
                        Format("Physical configuration %d%s is invalid and can not be used. The value for the %s "
                               "parameter %s. Reasoncode is %d.",
                               c->identifier + 1, ConfigurationName(*c).c_str(), field.c_str(), reason.c_str(), code));
  }
  const PhysicalFormat& f = c != nullptr ? c->format : q.meta->Format;
  int count = 0;
  // Without a geometry there is nothing to divide: a configuration answers 46, or 0 when it is
  // disabled, and a description answers its own slot count.
  if (!UsableGeometry(f)) {
    count = c != nullptr ? kLargeSlots : q.meta->SlotCount;
    if (c != nullptr && c->enabled != 1) count = 0;
    if (slotCount != nullptr) *slotCount = count;
    return InitResultRecord();
  }
  if (c != nullptr && c->enabled != 1) {
    if (slotCount != nullptr) *slotCount = 0;
    return InitResultRecord();
  }
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  ResultRecord r = InitResultRecord();
  if (c != nullptr) {
    // The count of 100 differs from -1, so no bank count is derived on the way, and the fill step
    // turns it into 46. Only the bad sectors of the result matter here.
    r = BuildEiiFileSystemFromConfig(ctx, {.bankMode = 0, .preferenceFlag = q.preferenceFlag, .bankCount = 100}, *c,
                                     &m, {}, {});
    if (!r.ok()) return r;
  } else {
    m = *q.meta;
  }
  EiiBadSectorList l;
  r = GetEiiBadSectorAddresses(ctx, q.preferenceFlag, 2, 1, 0, m, &l);
  if (!r.ok()) return r;
  std::uint64_t total = RawCapacity(f);
  // A known disk size can only lower the capacity; null or zero leaves the geometry's figure.
  if (q.diskSize != nullptr && *q.diskSize > 0 && *q.diskSize < total) total = *q.diskSize;
  std::uint64_t reserve = static_cast<std::uint64_t>(l.count) * static_cast<std::uint64_t>(f.sectorSize);
  // An image type with class flag 0 gives no space to bad sectors, provided that the caller asks
  // for its type to be considered.
  if ((q.imageType == kImageTypeEmuIIHardDisk || q.imageType == kImageTypeEmuIIHardDiskImage) &&
      q.imageTypeFlag == 1 && GetEiiImageClassFlag(ctx, q.imageType) == 0)
    reserve = 0;
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
  if (!r.ok()) return r;
  const std::uint64_t used = static_cast<std::uint64_t>(v[5]) + reserve;
  // The comparison prevents an unsigned wrap when the system area alone exceeds the disk. With
  // 20000000 bytes in total, 500000 in use and slots of 500000, the result is 39.
  const std::uint64_t slots = total > used ? (total - used) / v[6] : 0;
  const std::string name = c != nullptr ? ConfigurationName(*c) : std::string();
  // Tested in 64 bits before the value is narrowed to int. From 101 slots on the size is refused,
  // while 47 to 100 are accepted and cut to 46.
  if (slots >= 101) {
    const int high = static_cast<int>(slots >> 32);
    const unsigned low = static_cast<unsigned>(slots & 0xFFFFFFFFu);
    return MakeResult(2457, 'E',
                      c != nullptr
                          ? Format("The total physical disk size corresponding to physical configuration %d%s is out "
                                   "of range. This configuration can not be used. Reasoncode is %d/%u",
                                   c->identifier + 1, name.c_str(), high, low)
                          : Format("The total physical disk size corresponding to the filesystem is out of range. "
                                   "This filesystem can not be used. Reasoncode is %d/%u",
                                   high, low));
  }
  count = static_cast<int>(slots);
  // A file system never gets more slots than it already records, even on a larger disk.
  if (c == nullptr) count = std::min(count, q.meta->SlotCount);
  count = std::min(count, kLargeSlots);
  // The test follows both limits, so a description that records fewer than 23 slots is refused
  // too.
  if (count < kSmallSlots)
    return MakeResult(2605, 'E',
                      c != nullptr
                          ? Format("The total physical disk size corresponding to physical configuration %d%s is out "
                                   "of range. This configuration can not be used. Reasoncode is %d/%d",
                                   c->identifier + 1, name.c_str(), count, kSmallSlots)
                          : Format("The total physical disk size corresponding to the filesystem is out of range. "
                                   "This filesystem can not be used. Reasoncode is %d/%d",
                                   count, kSmallSlots));
  if (slotCount != nullptr) *slotCount = count;
  return r;
}

// Writes the bad sectors as ascending 32-bit little-endian sector numbers followed by an end mark.
// They come from the recorded list if there is an additional cylinder, and are computed from the
// defects otherwise.
ResultRecord BuildBadSectorBlock(CallContext& ctx, int emptyWhenUnrecorded, const EiiFileSystemMeta& m,
                                 std::uint32_t* blockSize, std::uint32_t* written, std::span<std::uint8_t> block) {
  std::vector<std::uint8_t> out(512, 0);
  std::uint32_t bytes = 0;
  ResultRecord r = InitResultRecord();
  std::vector<std::uint64_t> addresses;
  bool write = true;
  if (m.AdditionalCylinder == 0) {
    if (emptyWhenUnrecorded == 1) {
      // The block then stays all zero without an end mark, and the written length is 0.
      write = false;
    } else {
      EiiBadSectorList l;
      r = ComputeEiiBadSectorAddresses(ctx, 1, 0, 1, m, &l);
      if (!r.ok()) return r;
      addresses.assign(l.addresses.begin(), l.addresses.begin() + l.count);
    }
  } else {
    for (int i = 0; i < std::clamp(m.BadSectorCount, 0, kEiiDefectSlots); ++i)
      addresses.push_back(m.BadSectors[static_cast<std::size_t>(i)]);
  }
  if (write) {
    const std::uint64_t s = m.Format.enabled == 1 && m.Format.sectorSize > 0 ? static_cast<std::uint64_t>(m.Format.sectorSize) : 512;
    std::vector<std::uint64_t> sectors;
    // Several addresses in one sector become one entry. With 512-byte sectors, 1536, 1024 and 1600
    // give 3, 2 and 3; after sorting, 2 and 3 remain, and with the end mark 12 bytes are written.
    for (std::uint64_t a : addresses) sectors.push_back(a / s);
    std::sort(sectors.begin(), sectors.end());
    sectors.erase(std::unique(sectors.begin(), sectors.end()), sectors.end());
    // Cutting after the sort keeps the lowest numbers. The entries of four bytes each and the end
    // mark must fit into the 512 bytes of out.
    if (sectors.size() > static_cast<std::size_t>(kEiiDefectSlots)) sectors.resize(kEiiDefectSlots);
    ByteWriter w(out);
    for (std::uint64_t n : sectors) {
      w.PutLe32(bytes, static_cast<std::uint32_t>(n));
      bytes += 4;
    }
    w.PutLe32(bytes, kBadSectorEnd);
    bytes += 4;
  }
  // Reports the full block size even when the caller's span is shorter and receives less.
  if (blockSize != nullptr) *blockSize = 512;
  if (written != nullptr) *written = bytes;
  std::copy_n(out.begin(), std::min(out.size(), block.size()), block.begin());
  return r;
}

// Part 0 builds the file system and the bank, 1 the file system, 2 the bank and 3 the directory
// only. Parts 0 and 2 fail without the service that builds the null preset bank, and so does
// content 1 in parts 1 and 3.
ResultRecord CreateDefaultEiiFileSystem(CallContext& ctx, int part, int content, std::int32_t lastLowByte,
                                        std::int32_t firstHighByte, std::vector<std::uint8_t>* buffer,
                                        EiiFileSystemMeta* meta) {
  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIFloppyImage, &v);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> out;
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  if (part == 0 || part == 1 || part == 3) {
    // Translates the caller's content into that of the fill step: 1 stays 1, 2 becomes 3, which
    // uses the two byte limits, and anything else becomes 2, a full bank memory.
    const int passed = content == 1 ? 1 : content == 2 ? 3 : 2;
    r = FillEiiFileSystemMeta(ctx,
                              {.kind = 1, .bankPart = 1, .defects = 1, .configTable = 1, .physicalFormat = 1,
                               .bankCount = -1, .content = passed, .lastLowByte = lastLowByte,
                               .firstHighByte = firstHighByte},
                              &m);
    if (!r.ok()) return r;
    EiiFileSystemMeta source = m;
    r = GenerateSamplerFileSystem(
        ctx, {.directoryOnly = part == 3 ? 1 : 0, .sourceMode = 0, .imageType = kImageTypeEmuIIFloppyImage}, &source,
        nullptr, &out);
    if (!r.ok()) return r;
  }
  if (part == 0 || part == 2) {
    std::vector<std::uint8_t> bank;
    std::int32_t size = 0;
    r = CallBuildNullPresetBankImage(ctx, &bank, &size);
    if (!r.ok()) return r;
    // Alone, the bank starts at 0. After the file system it starts at an offset taken relative to
    // v[2] + v[3]: values 1000, 200, 100 and 50 give 1050.
    const std::size_t at = part == 0 ? v[0] + v[1] - (v[2] + v[3]) : 0;
    // The buffer only grows, and a gap before the bank is filled with zeros.
    if (out.size() < at + bank.size()) out.resize(at + bank.size(), 0);
    std::copy(bank.begin(), bank.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (buffer != nullptr) *buffer = std::move(out);
  // For part 2 no description was filled in, so the caller's one is left alone.
  if (meta != nullptr && part != 2) *meta = m;
  return r;
}

} // namespace qorv
