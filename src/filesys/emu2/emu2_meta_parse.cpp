#include "filesys/emu2/emu2_meta_parse.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "base/byte_access.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "prefs/name_chars.h"
#include "prefs/physical_formats.h"

namespace qorv {

namespace {

constexpr std::size_t kParseIndexAt = 182;
constexpr std::size_t kParseEntriesAt = 378;
constexpr std::size_t kParseDefectsAt = 3584;
constexpr std::size_t kParseConfigAt = 4608;
constexpr std::size_t kParseAreaEnd = 7168;

// Every byte of [from, to) that lies within the data is zero. Looked at
// eight bytes at a time: the detection parses hundreds of areas per medium.
bool ParseRangeZero(const std::uint8_t* data, std::size_t length, std::size_t from, std::size_t to) {
  const std::size_t end = std::min(to, length);
  std::size_t i = from;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, sizeof word);
    if (word != 0) return false;
  }
  for (; i < end; ++i)
    if (data[i] != 0) return false;
  return true;
}

// One non-zero group per `group` bytes of [from, to) within the data.
int CountStrayGroups(const std::uint8_t* data, std::size_t length, std::size_t from, std::size_t to,
                     std::size_t group) {
  int n = 0;
  for (std::size_t p = from; p < to && p < length; p += group)
    if (!ParseRangeZero(data, length, p, p + group)) ++n;
  return n;
}

} // namespace

ResultRecord ParseEiiMetaArea(CallContext& ctx, const EiiMetaParse& parse, const EiiMetaParseOutputs& outputs) {
  const std::uint8_t* d = parse.data;
  const std::size_t len = d != nullptr ? parse.length : 0;
  ByteReader in(d, len);
  int smallSlots = 23, largeSlots = 46, emptyBelowMax = 5, emptyFromMax = 5;
  GetHardDiskPreferences(ctx, &smallSlots, &largeSlots, &emptyBelowMax, &emptyFromMax, nullptr);
  largeSlots = std::min(largeSlots, kEiiBankEntrySlots);

  std::int32_t validity = 1;
  int stray = 0;
  int built = 0;
  // The record is filled only when it is handed out or a default is built
  // into it: the detection parses most areas for their validity alone, and a
  // whole record is large. The caller's record is filled in place.
  std::optional<EiiFileSystemMeta> own; // defaults equal InitFileSystemInfo
  EiiFileSystemMeta* m = outputs.meta;
  if (m != nullptr) InitFileSystemInfo(ctx, m);
  else if (parse.generationMode != 0) m = &own.emplace();
  std::int32_t slotCount = -1;

  if (!ParseRangeZero(d, len, 0, 20)) validity = 0;
  else if (m != nullptr) m->Kind = 0;
  if (validity == 1 && !ParseRangeZero(d, len, 20, 180)) validity = 0;
  // The label part stays as initialised.
  if (validity == 1 && !ParseRangeZero(d, len, 180, 182)) validity = 0;

  std::array<std::int32_t, kEiiBankEntrySlots> offsets{};
  std::array<bool, kEiiBankEntrySlots> pointedAt{}; // by entry place, for the lower bank numbers
  int emptyBelow = 0, highest = -1;
  for (int i = 0; validity == 1 && i < largeSlots; ++i) {
    const std::size_t at = kParseIndexAt + 2 * static_cast<std::size_t>(i);
    const std::uint32_t v = at + 2 <= len ? in.GetLe16(at) : 0;
    EiiBankEntry* e = m != nullptr ? &m->BankEntries[static_cast<std::size_t>(i)] : nullptr;
    if (e != nullptr) {
      e->bankNumber = i;
      e->slot = -1;
    }
    offsets[static_cast<std::size_t>(i)] = 0;
    if (v == 0) {
      if (i < smallSlots) ++emptyBelow;
      continue;
    }
    // Only the 100 places for bank entries can be pointed at.
    if (v < kParseEntriesAt || (v - kParseEntriesAt) % 32 != 0 ||
        (v - kParseEntriesAt) / 32 >= static_cast<std::uint32_t>(kEiiBankEntrySlots)) {
      validity = 0;
      break;
    }
    const std::size_t place = (v - kParseEntriesAt) / 32;
    if (pointedAt[place]) {
      validity = 0;
      break;
    }
    pointedAt[place] = true;
    offsets[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
    if (e != nullptr) e->slot = static_cast<std::int32_t>(place);
    highest = i;
  }
  if (validity == 1 && !ParseRangeZero(d, len, kParseIndexAt + 2 * static_cast<std::size_t>(largeSlots),
                                       kParseEntriesAt))
    validity = 0;
  if (validity == 1) {
    slotCount = highest < smallSlots ? smallSlots : largeSlots;
    if (m != nullptr) m->SlotCount = slotCount;
    int emptyFrom = 0;
    for (int i = smallSlots; i < slotCount; ++i)
      if (offsets[static_cast<std::size_t>(i)] == 0) ++emptyFrom;
    if (emptyBelow > emptyBelowMax || emptyFrom > emptyFromMax) validity = 0;
    else if (m != nullptr) m->FreeSlotCount = emptyBelow + emptyFrom;
  }
  if (validity == 1) {
    if (m != nullptr) m->UsedBankCount = 0;
    for (int i = 0; validity == 1 && i < slotCount; ++i) {
      const auto at = static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]);
      if (at == 0) continue;
      if (!ParseRangeZero(d, len, at, at + 1)) validity = 0;
      // Bytes 1..12 as far as the data reaches; the name ends after the
      // first that is no bank-name character.
      const std::span<const std::uint8_t> chars =
          validity == 1 && at + 1 < len ? in.Sub(at + 1, std::min<std::size_t>(12, len - at - 1))
                                        : std::span<const std::uint8_t>();
      std::size_t named = 0;
      while (named < chars.size() && IsBankNameChar(chars[named]) != 0) ++named;
      if (named < chars.size()) {
        validity = 0;
        ++named;
      }
      if (validity == 1 && !ParseRangeZero(d, len, at + 13, at + 32)) validity = 0;
      if (m == nullptr) continue;
      ++m->UsedBankCount;
      EiiBankEntry& e = m->BankEntries[static_cast<std::size_t>(i)];
      e.status = 0;
      e.name.assign(reinterpret_cast<const char*>(chars.data()), named);
    }
  }
  if (validity == 1) {
    std::array<bool, kEiiBankEntrySlots> referenced{}; // by entry place
    for (int i = 0; i < slotCount; ++i)
      if (offsets[static_cast<std::size_t>(i)] != 0)
        referenced[(static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]) - kParseEntriesAt) / 32] = true;
    for (std::size_t p = kParseEntriesAt; p < 1024 && p < len; p += 32)
      if (!referenced[(p - kParseEntriesAt) / 32] && !ParseRangeZero(d, len, p, p + 32)) ++stray;
    if (parse.extent == 1) {
      if (m != nullptr)
        for (std::size_t i = 0; i < 32; ++i)
          m->ConfigTable[i] = kParseConfigAt + i < len ? in.GetU8(kParseConfigAt + i) : 0;
      stray += CountStrayGroups(d, len, kParseConfigAt + 32, kParseAreaEnd, 32);
    }
  }

  const EiiFillRequest fill{.kind = 0, .bankPart = 1, .defects = 0, .configTable = 1, .physicalFormat = 1,
                            .bankCount = parse.bankCount, .content = 0};
  if (parse.generationMode == 2 || (parse.generationMode == 1 && validity != 1)) {
    InitFileSystemInfo(ctx, m);
    if (FillEiiFileSystemMeta(ctx, fill, m).ok()) {
      validity = 1;
      built = 2;
    } else {
      validity = 0;
    }
  }

  if (validity == 1 && (parse.extent == 1 || parse.extent == 2)) {
    if (!ParseRangeZero(d, len, kParseDefectsAt, kParseDefectsAt + 10)) ++stray;
    const std::uint32_t bytes = kParseDefectsAt + 12 <= len ? in.GetLe16(kParseDefectsAt + 10) : 0;
    if (bytes > 1012 || bytes % 8 != 0) {
      validity = 2;
    } else {
      const int count = static_cast<int>(bytes / 8);
      if (m != nullptr) m->DefectCount = count;
      for (int i = 0; i < count; ++i) {
        const std::size_t at = kParseDefectsAt + 12 + 8 * static_cast<std::size_t>(i);
        // A partly collected area is judged only as far as it reaches.
        if (at + 8 > len) break;
        EiiDefectEntry e;
        e.inUse = 1;
        e.cylinder = in.GetBe16(at + 1);
        e.head = in.GetU8(at + 3);
        e.bytesFromIndex = static_cast<std::int32_t>(in.GetBe32(at + 4));
        const ErrorLogEntry entry{e.inUse, e.cylinder, e.head, e.bytesFromIndex};
        if (ValidateErrorLogEntry(ctx, entry) == 0) validity = 2;
        if (m != nullptr) m->Defects[static_cast<std::size_t>(i)] = e;
      }
      stray += CountStrayGroups(d, len, kParseDefectsAt + 12 + 8 * static_cast<std::size_t>(count), 4604, 8);
    }
  }
  if (parse.generationMode == 2 || (parse.generationMode == 1 && validity != 1)) {
    EiiFillRequest all = fill;
    all.defects = 1;
    InitFileSystemInfo(ctx, m);
    if (FillEiiFileSystemMeta(ctx, all, m).ok()) {
      validity = 1;
      built = 1;
    } else {
      validity = 2;
    }
  }
  if (validity != 1 && outputs.meta != nullptr) InitFileSystemInfo(ctx, outputs.meta);
  if (outputs.validity != nullptr) *outputs.validity = validity;
  if (outputs.generationKind != nullptr) *outputs.generationKind = built;
  if (outputs.strayCount != nullptr) *outputs.strayCount = stray;
  return InitResultRecord();
}

} // namespace qorv
