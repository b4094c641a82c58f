/*
 * Translates the Emulator II file system record between its form in memory, the packed system
 * block and the bytes laid out on the medium. Decoding and encoding share the packed offsets, so a
 * change to one side must be made on the other as well. Generating takes a finished record, or
 * decodes one from a disk index and adds the bank names, then checks the bank places and lays out
 * the area. These three fill their output parameters only after their checks have passed.
 */
#include "filesys/emu2/emu2_meta.h"

#include <algorithm>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"

namespace qorv {

namespace {

// Byte offsets in the packed block, whose tables lie end to end. Eight 32-bit format fields from
// 32 end at 64; 126 defects of 7 bytes from 109 end at 991; 126 bad sectors of 3 bytes end at
// 1369, where the slot bytes begin. Resizing one table moves those after it.
constexpr std::size_t kPackedFormat = 32;
constexpr std::size_t kPackedFormatName = 64;
constexpr std::size_t kPackedDefects = 109;
constexpr std::size_t kPackedDefectSize = 7;
constexpr std::size_t kPackedBadSectors = 991;
constexpr std::size_t kPackedSlots = 1369;
// Unused room of the packed block: the fourth byte of each bad-sector address.
constexpr std::size_t kPackedBadSectorHigh = kEiiPackedUsed;
// Stands for a bank without a slot in the packed block; the record in memory uses -1 for that.
constexpr std::uint8_t kNoSlot = 255;
constexpr std::uint8_t kEmptyEntryState = 130;

// The reason code is the offending count, slot or bank number itself, not a numbered cause.
ResultRecord InvalidMeta(std::int32_t reason) {
  return MakeResult(2406, 'F',
                    Format("Inconsistency error. Sampler file system is invalid. Reasoncode is %d. "
                           "QORV can not continue",
                           reason));
}

// Cuts or pads with blanks to the label length, so a name always fills its field and no old
// characters can remain behind it.
std::string FitName12(const std::string& name) {
  std::string n = name.substr(0, kEiiLabelLength);
  n.resize(kEiiLabelLength, ' ');
  return n;
}

bool IsEiiHardDiskType(ImageType t) { return t == kImageTypeEmuIIHardDisk || t == kImageTypeEmuIIHardDiskImage; }
bool IsFloppyType(ImageType t) { return t == kImageTypeEmuIIFloppyImage || t == kImageTypeEmuIIHxcImage; }

ResultRecord GenerationMissing(int reason) {
  return MakeResult(2404, 'F',
                    Format("Internal error. Input meta data is missing for generating sampler file system. "
                           "Reasoncode is %d. QORV can not continue",
                           reason));
}

ResultRecord GenerationUnsupported(int reason, ImageType imageType) {
  return MakeResult(kEmuIIMetaUnsupported,
                    Format(kEmuIIMetaUnsupportedText,
                           reason, imageType.value()));
}

// Mode 1: the bank entries of the packed record named by the read bank index.
ResultRecord TakeBankIndex(CallContext&, const DiskIndexEntryList& entries, int firstBank, int osCode,
                           EiiFileSystemMeta& m) {
  // Notes which places have been named. The maximum keeps a negative SlotCount from becoming a
  // huge vector size.
  std::vector<int> met(static_cast<std::size_t>(std::max(m.SlotCount, 0)), 0);
  int count = 0, last = -1, reason = 0;
  for (const DiskIndexEntry& e : entries) {
    // The entry of the operating system is no bank and does not count.
    if (e.number == osCode) continue;
    // Places count from 0: with firstBank 1, number 5 is place 4.
    const int place = e.number - firstBank;
    last = place;
    // Both limits are needed, since SlotCount bounds `met` and kEiiBankEntrySlots bounds
    // BankEntries.
    if (place < 0 || place >= m.SlotCount || place >= kEiiBankEntrySlots) {
      reason = 1;
      break;
    }
    if (met[static_cast<std::size_t>(place)] != 0) {
      reason = 2;
      break;
    }
    met[static_cast<std::size_t>(place)] = 1;
    ++count;
    EiiBankEntry& b = m.BankEntries[static_cast<std::size_t>(place)];
    const bool empty = e.state == kEmptyEntryState;
    // Index and packed block must agree: an empty entry needs a bank without a slot, and a filled
    // one needs a bank that has one.
    if (empty != (b.slot == -1)) {
      reason = 3;
      break;
    }
    // Only number, state and name are taken from an index entry. The -1 marks the cluster values
    // as unknown, and the generated directory shows them as 0.
    b.status = 0;
    b.firstCluster = b.clusterCount = b.unusedBytes = -1;
    b.name = empty ? std::string(kEiiLabelLength, ' ') : FitName12(e.name);
  }
  // Places are unique and in range by now, so a count equal to SlotCount proves that each one was
  // named exactly once.
  if (reason == 0 && count != m.SlotCount) reason = 4;
  if (reason == 0) return InitResultRecord();
  return MakeResult(kEmuIIIndexMismatch,
                    Format(kEmuIIIndexMismatchText,
                           reason, count, m.SlotCount, last));
}

// The bank entries, sorted by bank number, must be 0 .. SlotCount - 1 with
// FreeSlotCount of them without a slot.
ResultRecord CheckBankLocations(EiiFileSystemMeta& m) {
  // Entries numbered -1 go last, although -1 is less than 0, so that the walk below can stop at
  // the first of them. Two such entries compare as equal, which a strict ordering requires.
  std::stable_sort(m.BankEntries.begin(), m.BankEntries.end(), [](const EiiBankEntry& a, const EiiBankEntry& b) {
    if (a.bankNumber == -1 || b.bankNumber == -1) return a.bankNumber != -1 && b.bankNumber == -1;
    return a.bankNumber < b.bankNumber;
  });
  int inner = 0, position = 0, withoutSlot = 0;
  for (; position < kEiiBankEntrySlots; ++position) {
    const EiiBankEntry& b = m.BankEntries[static_cast<std::size_t>(position)];
    if (b.bankNumber == -1) {
      inner = 2;
      break;
    }
    // This can also be the normal end of the walk. Decoding numbers all 100 entries, so with
    // SlotCount 47 the walk stops at position 47 with inner 1, and the outcome can still be 0.
    if (b.bankNumber < 0 || b.bankNumber >= m.SlotCount) {
      inner = 1;
      break;
    }
    // Catches gaps and duplicates alike: numbers 0, 1, 1 fail at position 2, and so do 0, 1, 3 if
    // SlotCount is above 3.
    if (b.bankNumber != position) {
      inner = 3;
      break;
    }
    if (b.slot == -1) ++withoutSlot;
  }
  // The number of entries walked must equal SlotCount. With SlotCount 3 and only banks 0 and 1
  // present, the walk ends at position 2 and the outcome is 1.
  const int outcome = inner == 3 ? 3 : position != m.SlotCount ? 1 : withoutSlot != m.FreeSlotCount ? 2 : 0;
  if (outcome == 0) return InitResultRecord();
  return MakeResult(2407, 'F',
                    Format("Inconsistency error. Problem with available bank locations in sampler file system. "
                           "Reasoncode is %d/%d/%d/%d/%d. QORV can not continue",
                           inner, outcome, position, m.SlotCount, m.FreeSlotCount));
}

} // namespace

void InitEiiBankEntry(CallContext&, EiiBankEntry* entry) {
  if (entry != nullptr) *entry = EiiBankEntry{};
}

void InitEiiDefectEntry(CallContext&, EiiDefectEntry* entry) {
  if (entry != nullptr) *entry = EiiDefectEntry{};
}

// Resets one group of fields: 0 is kind, label and banks, 1 defects and bad sectors, 2 the
// configuration table, 3 the physical format. Another number changes nothing.
void InitFileSystemSection(CallContext& ctx, int section, EiiFileSystemMeta* m) {
  if (m == nullptr) return;
  static const EiiFileSystemMeta fresh; // the defaults; built once, it is large
  switch (section) {
  case 0:
    m->Kind = fresh.Kind;
    m->Label = fresh.Label;
    m->labelValue1 = m->labelValue2 = m->labelValue3 = m->labelValue4 = -1;
    m->SlotFlags = fresh.SlotFlags;
    m->SlotCount = m->UsedBankCount = m->FreeSlotCount = -1;
    m->BankEntries = fresh.BankEntries; // each as InitEiiBankEntry leaves it
    break;
  case 1:
    m->DefectCount = 0;
    m->Defects = fresh.Defects; // each as InitEiiDefectEntry leaves it
    m->AdditionalCylinder = m->additionalByte = m->BadSectorCount = 0;
    m->BadSectors.fill(0);
    break;
  case 2: m->ConfigTable.fill(0); break;
  case 3: InitPhysicalFormat(ctx, -1, &m->Format); break;
  default: break;
  }
}

// The bound must match the number of sections above, or a new section would stay uninitialised.
void InitFileSystemInfo(CallContext& ctx, EiiFileSystemMeta* record) {
  for (int s = 0; s < 4; ++s) InitFileSystemSection(ctx, s, record);
}

int GetEiiSpareSectorCount() { return kEiiDefectSlots; }

// Works on a copy, so a refused block leaves *record untouched. Kind, SlotFlags and the three slot
// counts are not taken from the block and keep the record's values, which is why
// GenerateSamplerFileSystem sets them after decoding.
ResultRecord DecodeEiiFileSystemMeta(CallContext& ctx, EiiFileSystemMeta* record,
                                     std::span<const std::uint8_t> packed) {
  if (record == nullptr || packed.size() < kPackedBadSectorHigh + kEiiDefectSlots)
    return MakeResult(2389, 'F', "Internal error. Data buffer is missing. QORV can not continue");
  EiiFileSystemMeta m = *record;
  InitPhysicalFormat(ctx, -1, &m.Format);
  m.ConfigTable.fill(0);
  m.DefectCount = 0;
  for (EiiDefectEntry& d : m.Defects) InitEiiDefectEntry(ctx, &d);
  m.labelValue1 = m.labelValue2 = m.labelValue3 = m.labelValue4 = 0;
  m.Label = std::string(kEiiLabelLength, ' ');
  for (EiiBankEntry& e : m.BankEntries) InitEiiBankEntry(ctx, &e);

  ByteReader in(packed);
  for (std::size_t i = 0; i < m.ConfigTable.size(); ++i) m.ConfigTable[i] = in.GetU8(i);
  PhysicalFormat& f = m.Format;
  f.cylinders = in.GetLeI32(kPackedFormat);
  f.tracks = in.GetLeI32(kPackedFormat + 4);
  f.sectors = in.GetLeI32(kPackedFormat + 8);
  f.sectorSize = in.GetLeI32(kPackedFormat + 12);
  f.rawTrackSize = in.GetLeI32(kPackedFormat + 16);
  f.rawTrackHeaderSize = in.GetLeI32(kPackedFormat + 20);
  f.rawSectorSize = in.GetLeI32(kPackedFormat + 24);
  f.interleave = in.GetLeI32(kPackedFormat + 28);
  f.name = in.GetTextZ(kPackedFormatName, kPhysicalNameMax);
  // The format counts as present only when these six fields are non-zero; header size and
  // interleave may be 0.
  f.enabled = f.cylinders != 0 && f.tracks != 0 && f.sectors != 0 && f.sectorSize != 0 && f.rawTrackSize != 0 &&
                      f.rawSectorSize != 0
                  ? 1
                  : 0;
  m.AdditionalCylinder = in.GetU8(84);
  m.additionalByte = in.GetU8(85);
  const int defects = in.GetLe16(86);
  const int badSectors = in.GetLe16(88);
  // The record holds 126 of each; a larger count is no packed record of ours.
  if (defects > kEiiDefectSlots) return InvalidMeta(defects);
  if (badSectors > kEiiDefectSlots) return InvalidMeta(badSectors);
  m.DefectCount = defects;
  m.BadSectorCount = badSectors;
  m.Label = in.GetText(90, kEiiLabelLength);
  m.labelValue3 = in.GetU8(102);
  m.labelValue1 = in.GetLe16(103);
  m.labelValue2 = in.GetLe16(105);
  m.labelValue4 = in.GetLe16(107);
  for (int i = 0; i < defects; ++i) {
    const std::size_t at = kPackedDefects + kPackedDefectSize * static_cast<std::size_t>(i);
    EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
    d.inUse = in.GetU8(at);
    d.cylinder = in.GetLe16(at + 1);
    d.head = in.GetU8(at + 3);
    // A 24-bit number, low word first: the bytes 34 12 05 give 0x051234.
    d.bytesFromIndex = static_cast<std::int32_t>(in.GetLe16(at + 4) | (std::uint32_t{in.GetU8(at + 6)} << 16));
  }
  for (int i = 0; i < badSectors; ++i) {
    const std::size_t at = kPackedBadSectors + 3 * static_cast<std::size_t>(i);
    // The address is split over two tables at the same index. 0x01020304 has 04 03 02 in the list
    // and 01 in the table of high bytes.
    m.BadSectors[static_cast<std::size_t>(i)] = in.GetLe16(at) | (std::uint32_t{in.GetU8(at + 2)} << 16) |
                                                (std::uint32_t{in.GetU8(kPackedBadSectorHigh + i)} << 24);
  }
  for (int i = 0; i < kEiiBankEntrySlots; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    // The bank number is the place in the packed list, so entries past SlotCount are numbered too.
    e.bankNumber = i;
    const std::uint8_t slot = in.GetU8(kPackedSlots + static_cast<std::size_t>(i));
    // A slot past the directory's 100 entries would be written outside it.
    if (slot != kNoSlot && slot >= kEiiBankEntrySlots) return InvalidMeta(slot);
    e.slot = slot == kNoSlot ? -1 : slot;
  }
  *record = m;
  return InitResultRecord();
}

ResultRecord EncodeEiiFileSystemMeta(CallContext&, const EiiFileSystemMeta& m,
                                     std::array<std::uint8_t, kEiiSystemBlockSize>* packed) {
  // Both counts are checked before anything is written because they bound the array accesses
  // below.
  if (m.DefectCount < 0 || m.DefectCount > kEiiDefectSlots) return InvalidMeta(m.DefectCount);
  if (m.BadSectorCount < 0 || m.BadSectorCount > kEiiDefectSlots) return InvalidMeta(m.BadSectorCount);
  std::array<std::uint8_t, kEiiSystemBlockSize> block{};
  ByteWriter out(block);
  for (std::size_t i = 0; i < m.ConfigTable.size(); ++i) out.PutU8(i, m.ConfigTable[i]);
  const PhysicalFormat& f = m.Format;
  // A format that is not enabled leaves its fields zero, and decoding then finds it disabled
  // again.
  if (f.enabled == 1) {
    const std::int32_t fields[] = {f.cylinders,    f.tracks,           f.sectors,       f.sectorSize,
                                   f.rawTrackSize, f.rawTrackHeaderSize, f.rawSectorSize, f.interleave};
    for (std::size_t i = 0; i < 8; ++i) out.PutLe32(kPackedFormat + 4 * i, static_cast<std::uint32_t>(fields[i]));
    out.PutText(kPackedFormatName, kPhysicalNameMax, f.name.substr(0, kPhysicalNameMax));
  }
  out.PutU8(84, static_cast<std::uint32_t>(m.AdditionalCylinder));
  out.PutU8(85, static_cast<std::uint32_t>(m.additionalByte));
  out.PutLe16(86, static_cast<std::uint32_t>(m.DefectCount));
  out.PutLe16(88, static_cast<std::uint32_t>(m.BadSectorCount));
  out.PutText(90, kEiiLabelLength, m.Label.substr(0, kEiiLabelLength));
  out.PutU8(102, static_cast<std::uint32_t>(m.labelValue3));
  out.PutLe16(103, static_cast<std::uint32_t>(m.labelValue1));
  out.PutLe16(105, static_cast<std::uint32_t>(m.labelValue2));
  out.PutLe16(107, static_cast<std::uint32_t>(m.labelValue4));
  for (int i = 0; i < m.DefectCount; ++i) {
    const std::size_t at = kPackedDefects + kPackedDefectSize * static_cast<std::size_t>(i);
    const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
    out.PutU8(at, static_cast<std::uint32_t>(d.inUse));
    out.PutLe16(at + 1, static_cast<std::uint32_t>(d.cylinder));
    out.PutU8(at + 3, static_cast<std::uint32_t>(d.head));
    out.PutLe16(at + 4, static_cast<std::uint32_t>(d.bytesFromIndex));
    out.PutU8(at + 6, static_cast<std::uint32_t>(d.bytesFromIndex) >> 16);
  }
  for (int i = 0; i < m.BadSectorCount; ++i) {
    const std::size_t at = kPackedBadSectors + 3 * static_cast<std::size_t>(i);
    const std::uint32_t a = m.BadSectors[static_cast<std::size_t>(i)];
    out.PutLe16(at, a);
    out.PutU8(at + 2, a >> 16);
    out.PutU8(kPackedBadSectorHigh + static_cast<std::size_t>(i), a >> 24);
  }
  int previous = -1;
  for (int i = 0; i < kEiiBankEntrySlots; ++i) {
    int found = -1;
    if (i < m.SlotCount) {
      // Tries the entry after the last one found, so banks stored in order need no search. The
      // starting -1 makes place 0 the first guess; a miss leads to a search through all entries.
      const int next = (previous + 1) % kEiiBankEntrySlots;
      if (m.BankEntries[static_cast<std::size_t>(next)].bankNumber == i) {
        found = next;
      } else {
        for (int k = 0; k < kEiiBankEntrySlots && found == -1; ++k)
          if (m.BankEntries[static_cast<std::size_t>(k)].bankNumber == i) found = k;
      }
      // Each bank number below SlotCount must occur in the record. Numbers from SlotCount on are
      // written as having no slot.
      if (found == -1) return InvalidMeta(i);
      previous = found;
      const int slot = m.BankEntries[static_cast<std::size_t>(found)].slot;
      out.PutU8(kPackedSlots + static_cast<std::size_t>(i), slot == -1 ? kNoSlot : static_cast<std::uint32_t>(slot));
    } else {
      out.PutU8(kPackedSlots + static_cast<std::size_t>(i), kNoSlot);
    }
  }
  // The checks above run even when `packed` is null, so a call without a target still tells
  // whether the record can be encoded.
  if (packed != nullptr) *packed = block;
  return InitResultRecord();
}

// sourceMode 0 lays out the given record, 1 builds the record from a disk index and its entries,
// and 2 only reports the size. A null size or buffer is simply not filled.
ResultRecord GenerateSamplerFileSystem(CallContext& ctx, const EiiGenerationRequest& q, EiiFileSystemMeta* record,
                                       std::uint32_t* size, std::vector<std::uint8_t>* buffer) {
  const ImageType t = q.imageType;
  if (q.sourceMode == 0 && record == nullptr) return GenerationMissing(1);
  if (q.sourceMode == 1 && (q.indexData == nullptr || q.entries == nullptr)) return GenerationMissing(2);
  if (q.sourceMode < 0 || q.sourceMode > 2 || q.directoryOnly < 0 || q.directoryOnly > 1)
    return GenerationMissing(3);
  if (q.sourceMode == 1 && IsFloppyType(t)) return GenerationMissing(4);

  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  if (q.sourceMode == 0) {
    m = *record;
    // Hard disk types need Kind 0 and floppy types Kind 1, because the layout below is chosen by
    // the image type but the contents by the Kind.
    if (!((IsEiiHardDiskType(t) && m.Kind == 0) || (IsFloppyType(t) && m.Kind == 1)))
      return GenerationUnsupported(1, t);
  }
  if (q.sourceMode == 1 && q.indexData->location.imageType != t) return GenerationUnsupported(2, t);
  if (!IsEiiHardDiskType(t) && !IsFloppyType(t)) return GenerationUnsupported(3, t);

  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, t, &v);
  if (!r.ok()) return r;
  const bool hd = IsEiiHardDiskType(t);
  const std::uint32_t slotFlagLength = v[8] - v[10];
  // Holds the whole table of bank entries: 100 entries of 32 bytes from 378 end at 3578, inside
  // these 3584 bytes.
  const std::uint32_t directory = 3584;
  std::uint32_t total = directory, directoryAt = 0, defectsAt = 0, tableAt = 0;
  if (q.directoryOnly == 0) {
    if (hd) {
      total = v[1];
      // Positions on the medium become offsets in the generated area, whose byte 0 is v[0].
      defectsAt = v[13] - v[0];
      tableAt = v[14] - v[0];
    } else {
      // From the end of the operating-system file up to the bank.
      total = v[0] + v[1] - (v[2] + v[3]);
      // The area starts before the directory here, with the configuration table at its very
      // beginning. With v[0] = 900 and v[2] + v[3] = 600, the directory begins at byte 300.
      directoryAt = v[0] - (v[2] + v[3]);
      tableAt = 0;
    }
  }

  int firstBank = 0;
  // Stays in force unless a required part of kind 2 is found below. TakeBankIndex uses the code to
  // pass over the operating system's entry.
  int osCode = kOsCodeEiiSoftware;
  if (hd) {
    SamplerTypeInfo info;
    r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
    if (!r.ok()) return r;
    firstBank = info.FirstBankNumber;
    OsPartSlots codes{}, kinds{}, required{};
    int count = 0, found = 0;
    r = GetOsImageParts(ctx, t, &codes, &kinds, nullptr, &count, &found, &required);
    if (!r.ok()) return r;
    for (int i = 0; i < count && i < 3; ++i)
      if (kinds[static_cast<std::size_t>(i)] == 2 && required[static_cast<std::size_t>(i)] == 1) {
        osCode = codes[static_cast<std::size_t>(i)];
        break;
      }
  }
  // Asking for the size ends here, after the type checks; record and buffer are not touched.
  if (q.sourceMode == 2) {
    if (size != nullptr) *size = total;
    return r;
  }

  if (q.sourceMode == 1) {
    r = DecodeEiiFileSystemMeta(ctx, &m, q.indexData->eiiSystemBlock);
    if (!r.ok()) return r;
    // Decoding leaves these fields alone, and TakeBankIndex needs SlotCount to judge the places,
    // so they are set in between.
    m.Kind = 0;
    m.SlotFlags.fill(0);
    m.SlotCount = q.indexData->bankSlots;
    m.UsedBankCount = q.indexData->bankSlotsSecond;
    // CheckBankLocations compares this with the entries that have no slot: 50 places with 47 in
    // use require exactly 3 of them.
    m.FreeSlotCount = m.SlotCount - m.UsedBankCount;
    r = TakeBankIndex(ctx, *q.entries, firstBank, osCode, m);
    if (!r.ok()) return r;
  }
  // Also sorts the entries, so that below the entry at place i belongs to bank i.
  r = CheckBankLocations(m);
  if (!r.ok()) return r;

  // Filled with zeros, so entries of slots that no bank uses and gaps between the tables come out
  // as 0.
  std::vector<std::uint8_t> area(total, 0);
  ByteWriter out(area);
  ByteWriter dir(out.Sub(directoryAt, directory));
  dir.PutU8(0, static_cast<std::uint32_t>(m.Kind));
  if (m.Kind != 0) {
    dir.PutText(1, kEiiLabelLength, m.Label.substr(0, kEiiLabelLength), ' ');
    dir.PutU8(13, static_cast<std::uint32_t>(m.labelValue3));
    dir.PutLe16(14, static_cast<std::uint32_t>(m.labelValue1));
    dir.PutLe16(16, static_cast<std::uint32_t>(m.labelValue2));
    dir.PutLe16(18, static_cast<std::uint32_t>(m.labelValue4));
    const std::uint32_t flags = std::min<std::uint32_t>(slotFlagLength, kEiiSlotFlagCount);
    for (std::uint32_t i = 0; i < flags; ++i) dir.PutU8(20 + i, m.SlotFlags[i] != 0 ? 0xFF : 0);
  }
  const std::uint32_t indexAt = v[8] - v[0];
  for (int i = 0; i < m.SlotCount && i < kEiiBankEntrySlots; ++i) {
    const EiiBankEntry& b = m.BankEntries[static_cast<std::size_t>(i)];
    // The index holds the offset of the bank's entry within the directory, or 0 for a bank without
    // a slot. Slot 2 gives 378 + 64 = 442.
    dir.PutLe16(indexAt + 2 * static_cast<std::uint32_t>(i),
                b.slot == -1 ? 0 : 378 + 32 * static_cast<std::uint32_t>(b.slot));
    if (b.slot == -1) continue;
    const std::size_t at = 378 + 32 * static_cast<std::size_t>(b.slot);
    // Here and in the number fields below, the maximum turns the -1 of an unknown value into 0
    // instead of 0xFF bytes.
    dir.PutU8(at, static_cast<std::uint32_t>(std::max(b.status, 0)));
    dir.PutText(at + 1, kEiiLabelLength, FitName12(b.name));
    dir.PutU8(at + 13, static_cast<std::uint32_t>(std::max(b.firstCluster, 0)));
    dir.PutU8(at + 14, static_cast<std::uint32_t>(std::max(b.clusterCount, 0)));
    dir.PutLe16(at + 15, static_cast<std::uint32_t>(std::max(b.unusedBytes, 0)));
  }
  if (q.directoryOnly == 0) {
    if (hd) {
      const int defects = std::clamp(m.DefectCount, 0, kEiiDefectSlots);
      // The length of the list in bytes, not the number of defects: 3 defects give 24. The list
      // itself follows directly at offset 12.
      out.PutLe16(defectsAt + 10, 8 * static_cast<std::uint32_t>(defects));
      for (int i = 0; i < defects; ++i) {
        const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
        const std::size_t at = defectsAt + 12 + 8 * static_cast<std::size_t>(i);
        // These entries are big-endian, unlike the 16-bit fields around them. Cylinder 300, head 2
        // and position 5 give 00 01 2C 02 00 00 00 05.
        out.PutBe24(at, static_cast<std::uint32_t>(d.cylinder));
        out.PutU8(at + 3, static_cast<std::uint32_t>(d.head));
        out.PutBe32(at + 4, static_cast<std::uint32_t>(d.bytesFromIndex));
      }
    }
    for (std::size_t i = 0; i < m.ConfigTable.size(); ++i) out.PutU8(tableAt + i, m.ConfigTable[i]);
  }
  if (size != nullptr) *size = total;
  if (buffer != nullptr) *buffer = std::move(area);
  // Only a record built from an index is handed back, decoded, named and sorted. With sourceMode 0
  // the sorting touched just the copy, and the caller's record keeps its order.
  if (q.sourceMode == 1 && record != nullptr) *record = m;
  return r;
}

// A negative cylinder count, or one of 2^32 and more, has upper bits set and is refused at once.
// The other fields are widened to 64 bits before comparing, so a -1 in the format cannot match an
// unsigned 0xFFFFFFFF in the geometry.
int IsSameGeometryAsPhysicalFormat(const plat::DiskGeometry& g, const PhysicalFormat& f) {
  const auto cylinders = static_cast<std::uint64_t>(g.Cylinders);
  if ((cylinders >> 32) != 0) return 0;
  return static_cast<std::int64_t>(cylinders) == f.cylinders &&
                 static_cast<std::int64_t>(g.TracksPerCylinder) == f.tracks &&
                 static_cast<std::int64_t>(g.SectorsPerTrack) == f.sectors &&
                 static_cast<std::int64_t>(g.BytesPerSector) == f.sectorSize
             ? 1
             : 0;
}

} // namespace qorv
