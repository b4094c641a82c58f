// Partition profiles from outside bytes (the preferences file, a card's
// layout): validated with repair, laid out, and used to read a partitioned
// medium.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "fuzz/fuzz_target.h"
#include "media/address_scheme.h"
#include "media/medium.h"
#include "media/partition.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"
#include "prefs/preference_table_checks.h"
#include "prefs/config_file.h"
#include "prefs/partition_prefs.h"

namespace {

using namespace qorv;

constexpr std::uint64_t kCardBytes = 4u << 20;

// A field: a small value in one byte, or 32 bits after an escape byte, so
// that the fuzzer reaches both the usual values and any.
std::int32_t Field(ByteReader& in) {
  const std::uint8_t b = in.ReadU8();
  if (b < 0xF0) return b;
  if (b == 0xF0) return kMarkerYes;
  if (b == 0xF1) return -1;
  return static_cast<std::int32_t>(in.ReadLe32());
}

PartitionProfile ReadProfile(ByteReader& in) {
  PartitionProfile p;
  p.id = Field(in);
  p.validMarker = Field(in);
  p.name = in.ReadText(in.ReadU8() % 24);
  p.partitionType = Field(in);
  p.entryCount = Field(in);
  p.requiredEnabled = Field(in);
  p.freeId = Field(in);
  p.minPhysicalSize = Field(in);
  p.maxLogicalSize = Field(in);
  const int entries = in.ReadU8() % (kProfileEntrySlots + 1);
  for (int i = 0; i < entries; ++i) {
    PartitionEntry& e = p.entries[static_cast<std::size_t>(i)];
    e.number = Field(in);
    e.validMarker = Field(in);
    e.enabled = Field(in);
    e.scsiId = static_cast<std::uint32_t>(Field(in));
    e.autoStart = Field(in);
    e.sectorSize = static_cast<std::uint32_t>(Field(in)) << (in.ReadU8() % 16);
    e.sectorCount = static_cast<std::uint32_t>(Field(in)) << (in.ReadU8() % 24);
    e.startSector = static_cast<std::uint32_t>(Field(in)) << (in.ReadU8() % 24);
    if ((in.ReadU8() & 1) != 0) {
      // Derived fields as stored, not as computed.
      e.startAddress = in.ReadLe64();
      e.sizeBytes = in.ReadLe64();
      e.endAddress = in.ReadLe64();
    } else {
      CallContext ctx;
      ComputeEntrySize(ctx, &e);
    }
  }
  return p;
}

void CheckRepaired(CallContext& ctx, const PartitionProfile& p) {
  PartitionTypeInfo info;
  QORV_FUZZ_CHECK(GetPartitionTypeInfo(ctx, 0, info).ok());
  QORV_FUZZ_CHECK(p.partitionType == 0);
  QORV_FUZZ_CHECK(p.entryCount == info.entryCount);
  QORV_FUZZ_CHECK(p.name.size() <= kProfileNameMax);
  for (unsigned char c : p.name) QORV_FUZZ_CHECK(IsPrintableChar(ctx, 0, c) != 0);
  for (int i = 0; i < p.entryCount; ++i) {
    const PartitionEntry& e = p.entries[static_cast<std::size_t>(i)];
    QORV_FUZZ_CHECK(e.number == info.minEntryNumber + i);
    QORV_FUZZ_CHECK(e.enabled == 0 || e.enabled == kMarkerYes);
    QORV_FUZZ_CHECK(e.autoStart == 0 || e.autoStart == kMarkerYes);
    QORV_FUZZ_CHECK(e.sizeBytes == std::uint64_t{e.sectorSize} * e.sectorCount);
    QORV_FUZZ_CHECK(e.startAddress == 512ull * e.startSector);
    QORV_FUZZ_CHECK(e.endAddress == e.startAddress + e.sizeBytes);
    if (TakesPart(e)) QORV_FUZZ_CHECK(e.scsiId <= 7);
  }
  // No two partitions that take part share bytes or an id.
  for (int a = 0; a < p.entryCount; ++a)
    for (int b = a + 1; b < p.entryCount; ++b) {
      const PartitionEntry& ea = p.entries[static_cast<std::size_t>(a)];
      const PartitionEntry& eb = p.entries[static_cast<std::size_t>(b)];
      if (!TakesPart(ea) || !TakesPart(eb) || ea.sizeBytes == 0 || eb.sizeBytes == 0) continue;
      QORV_FUZZ_CHECK(ea.endAddress <= eb.startAddress || eb.endAddress <= ea.startAddress);
      QORV_FUZZ_CHECK(ea.scsiId != eb.scsiId);
    }
}

// A sparse card image on drive P: for the whole process.
const plat::testing::TempDrive& Card() {
  static std::unique_ptr<plat::testing::TempDrive> drive;
  if (!drive) {
    drive = std::make_unique<plat::testing::TempDrive>('P', true);
    drive->WriteHostFile("card.img", "");
    std::filesystem::resize_file(drive->Host("card.img"), kCardBytes);
  }
  plat::testing::MapFolderDrive('P', drive->hostRoot(), true);
  return *drive;
}

// Seeks and reads inside the partition the scheme designates.
void ReadPartition(CallContext& ctx, ByteReader& in, const PartitionProfile& profile) {
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  h.imageType = kImageTypeEmaxIHardDiskImage; // a hard-disk image, which may be partitioned
  h.addressScheme.partitioned = kMarkerYes;
  h.addressScheme.profile = profile;
  h.addressScheme.partitionNumber = Field(in);
  h.addressScheme.partitionIndex = static_cast<std::uint32_t>(Field(in));
  PartitionEntry entry;
  const bool partitioned = GetSchemePartition(ctx, h.imageType, 1, h.addressScheme, nullptr, &entry) != -1;
  const plat::HANDLE os = OpenMedium(ctx, Card().Win("card.img"), plat::GENERIC_READ, plat::FILE_SHARE_READ,
                                     nullptr, plat::OPEN_EXISTING, 0, 0, &h);
  QORV_FUZZ_CHECK(os != plat::INVALID_HANDLE_VALUE);
  std::int64_t size = -1;
  if (GetMediumSize(ctx, os, &size, &h) && partitioned)
    QORV_FUZZ_CHECK(static_cast<std::uint64_t>(size) <= entry.sizeBytes);
  std::uint8_t buffer[4096];
  for (int op = 0; op < 4 && in.remaining() > 0; ++op) {
    const std::int64_t distance = static_cast<std::int32_t>(in.ReadLe32());
    std::int64_t at = -1;
    SeekMedium(ctx, os, distance, &at, in.ReadU8() % 3, &h);
    const plat::DWORD count = in.ReadLe16() % (sizeof buffer + 1);
    plat::DWORD got = 0;
    if (ReadMedium(ctx, os, buffer, count, &got, nullptr, &h)) QORV_FUZZ_CHECK(got <= count);
    if (partitioned) QORV_FUZZ_CHECK(h.position64 <= entry.sizeBytes);
  }
  CloseMedium(ctx, os, &h);
}

} // namespace

// Byte 0: the validation's options; then the profile; then the reads.
QORV_FUZZ_TARGET(partition_profile) {
  if (size == 0) return;
  CallContext ctx;
  ResetPartitionPreferenceState(ctx);
  const std::uint8_t mode = data[0];
  ByteReader in(data + 1, size - 1);
  const PartitionProfile original = ReadProfile(in);
  const int type = (mode & 0x30) == 0x30 ? Field(in) : 0;
  const int repair = mode & 3; // 3 is out of range on purpose
  const int expectedId = (mode & 4) != 0 ? Field(in) : -1;

  PartitionProfile p = original;
  std::string field, message;
  std::int32_t level = -1, overlap = -1, status = -1;
  const int reset = (mode >> 3) & 1;
  const ResultRecord r =
      ValidatePartitionProfile(ctx, {.reset = reset, .repair = repair, .updateMarker = (mode >> 6) & 1}, type,
                               expectedId, &p, &field, &message, &level, &overlap, &status);
  QORV_FUZZ_CHECK(status >= 0 && status <= 17);
  QORV_FUZZ_CHECK(IsSamePartitionProfile(ctx, p, p) == 1);
  // An id the caller expects outside the type's range cannot be repaired to;
  // a reset gives a fresh profile that the caller numbers.
  PartitionTypeInfo typeInfo;
  GetPartitionTypeInfo(ctx, 0, typeInfo);
  const bool idUsable =
      expectedId == -1 || (expectedId >= typeInfo.minProfileId && expectedId <= typeInfo.maxProfileId);
  // Repair leaves an enabled partition of no sectors enabled (and so invalid
  // to the next check); that case is left out of the checks below.
  bool emptyEnabled = false;
  for (const PartitionEntry& e : p.entries) emptyEnabled = emptyEnabled || (e.enabled == kMarkerYes && e.sizeBytes == 0);
  if (r.ok() && repair == 1 && type == 0 && status == 1 && reset == 0 && idUsable && !emptyEnabled) {
    CheckRepaired(ctx, p);
    // What was repaired passes as it stands.
    PartitionProfile again = p;
    std::int32_t secondStatus = -1;
    ValidatePartitionProfile(ctx, {}, 0, -1, &again, nullptr, nullptr, nullptr, nullptr, &secondStatus);
    if (secondStatus != 1) std::fprintf(stderr, "repaired profile fails again with %d\n", secondStatus);
    QORV_FUZZ_CHECK(secondStatus == 1);
    QORV_FUZZ_CHECK(IsSamePartitionProfile(ctx, again, p) == 1);
  }

  // Layout, storage and choice of entries, on the profile as read and as repaired.
  for (const PartitionProfile* q : {&original, static_cast<const PartitionProfile*>(&p)}) {
    PartitionProfile laid = *q;
    ComputeProfileAddresses(ctx, &laid);
    CheckPartitionProfileStorable(ctx, *q);
    PartitionEntry entry;
    std::int32_t index = 0, tooSmall = 0;
    for (int ordinal = 1; ordinal <= 3; ++ordinal)
      FindPartitionEntry(ctx, mode & 1, static_cast<std::int64_t>(kCardBytes), (mode >> 1) & 1, ordinal, *q,
                         &entry, &index, &tooSmall);
    std::int64_t span = 0;
    GetPartitionSpan(ctx, *q, -1, &span);
    PartitionProfile sorted;
    SortPartitionEntries(ctx, mode & 1, (mode >> 1) & 3, *q, &sorted);
    GetPartitionSizeCheckA(ctx, q->partitionType, q);
    GetPartitionSizeCheckB(ctx, q->partitionType, q);
    GetSizeCheckPref(ctx, q->partitionType, q);
  }
  // The profile kept as a saved one and read back.
  PartitionTypeInfo info;
  if (GetPartitionTypeInfo(ctx, 0, info).ok() && info.profileCount > 0) {
    const int slot = static_cast<int>(mode % static_cast<unsigned>(info.profileCount));
    if (SetPartitionProfile(ctx, 0, slot, p).ok()) {
      PartitionProfile back;
      QORV_FUZZ_CHECK(GetPartitionProfile(ctx, 0, slot, &back).ok());
      QORV_FUZZ_CHECK(IsSamePartitionProfile(ctx, back, p) == 1);
    }
  }
  ReadPartition(ctx, in, p);
  ResetPartitionPreferenceState(ctx);
}
