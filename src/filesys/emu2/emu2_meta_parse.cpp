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

namespace {

// One reading of a meta area: the header, the bank index, the bank entries,
// the stray groups, the defect list and the defaults built where asked.
class MetaAreaParsing {
 public:
  MetaAreaParsing(CallContext& ctx, const EiiMetaParse& parse, const EiiMetaParseOutputs& outputs)
      : ctx_(ctx), parse_(parse), outputs_(outputs), d_(parse.data), len_(d_ != nullptr ? parse.length : 0),
        in_(d_, len_) {}

  ResultRecord Run() {
    ReadPreferences();
    PrepareRecord();
    CheckHeader();
    ReadIndex();
    CheckSlotCounts();
    ReadEntries();
    CountStrayEntries();
    const EiiFillRequest fill{.kind = 0, .bankPart = 1, .defects = 0, .configTable = 1, .physicalFormat = 1,
                              .bankCount = parse_.bankCount, .content = 0};
    BuildDefault(fill, 2, 0);
    ReadDefects();
    EiiFillRequest all = fill;
    all.defects = 1;
    BuildDefault(all, 1, 2);
    if (validity_ != 1 && outputs_.meta != nullptr) InitFileSystemInfo(ctx_, outputs_.meta);
    if (outputs_.validity != nullptr) *outputs_.validity = validity_;
    if (outputs_.generationKind != nullptr) *outputs_.generationKind = built_;
    if (outputs_.strayCount != nullptr) *outputs_.strayCount = stray_;
    return InitResultRecord();
  }

 private:
  void ReadPreferences() {
    const HardDiskPreferences hd = GetHardDiskPreferences(ctx_);
    smallSlots_ = hd.smallSlots;
    largeSlots_ = std::min(hd.largeSlots, kEiiBankEntrySlots);
    emptyBelowMax_ = hd.emptyBelow23;
    emptyFromMax_ = hd.emptyFrom23;
  }

  // The record is filled only when it is handed out or a default is built
  // into it: the detection parses most areas for their validity alone, and a
  // whole record is large. The caller's record is filled in place.
  void PrepareRecord() {
    m_ = outputs_.meta;
    if (m_ != nullptr) InitFileSystemInfo(ctx_, m_);
    else if (parse_.generationMode != 0) m_ = &own_.emplace();
  }

  void CheckHeader() {
    if (!ParseRangeZero(d_, len_, 0, 20)) validity_ = 0;
    else if (m_ != nullptr) m_->Kind = 0;
    if (validity_ == 1 && !ParseRangeZero(d_, len_, 20, 180)) validity_ = 0;
    // The label part stays as initialised.
    if (validity_ == 1 && !ParseRangeZero(d_, len_, 180, 182)) validity_ = 0;
  }

  void ReadIndex() {
    std::array<bool, kEiiBankEntrySlots> pointedAt{}; // by entry place, for the lower bank numbers
    for (int i = 0; validity_ == 1 && i < largeSlots_; ++i) {
      const std::size_t at = kParseIndexAt + 2 * static_cast<std::size_t>(i);
      const std::uint32_t v = at + 2 <= len_ ? in_.GetLe16(at) : 0;
      EiiBankEntry* e = m_ != nullptr ? &m_->BankEntries[static_cast<std::size_t>(i)] : nullptr;
      if (e != nullptr) {
        e->bankNumber = i;
        e->slot = -1;
      }
      offsets_[static_cast<std::size_t>(i)] = 0;
      if (v == 0) {
        if (i < smallSlots_) ++emptyBelow_;
        continue;
      }
      // Only the 100 places for bank entries can be pointed at.
      if (v < kParseEntriesAt || (v - kParseEntriesAt) % 32 != 0 ||
          (v - kParseEntriesAt) / 32 >= static_cast<std::uint32_t>(kEiiBankEntrySlots)) {
        validity_ = 0;
        break;
      }
      const std::size_t place = (v - kParseEntriesAt) / 32;
      if (pointedAt[place]) {
        validity_ = 0;
        break;
      }
      pointedAt[place] = true;
      offsets_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
      if (e != nullptr) e->slot = static_cast<std::int32_t>(place);
      highest_ = i;
    }
    if (validity_ == 1 && !ParseRangeZero(d_, len_, kParseIndexAt + 2 * static_cast<std::size_t>(largeSlots_),
                                          kParseEntriesAt))
      validity_ = 0;
  }

  void CheckSlotCounts() {
    if (validity_ != 1) return;
    slotCount_ = highest_ < smallSlots_ ? smallSlots_ : largeSlots_;
    if (m_ != nullptr) m_->SlotCount = slotCount_;
    int emptyFrom = 0;
    for (int i = smallSlots_; i < slotCount_; ++i)
      if (offsets_[static_cast<std::size_t>(i)] == 0) ++emptyFrom;
    if (emptyBelow_ > emptyBelowMax_ || emptyFrom > emptyFromMax_) validity_ = 0;
    else if (m_ != nullptr) m_->FreeSlotCount = emptyBelow_ + emptyFrom;
  }

  void ReadEntries() {
    if (validity_ != 1) return;
    if (m_ != nullptr) m_->UsedBankCount = 0;
    for (int i = 0; validity_ == 1 && i < slotCount_; ++i) {
      const auto at = static_cast<std::size_t>(offsets_[static_cast<std::size_t>(i)]);
      if (at == 0) continue;
      if (!ParseRangeZero(d_, len_, at, at + 1)) validity_ = 0;
      // Bytes 1..12 as far as the data reaches; the name ends after the
      // first that is no bank-name character.
      const std::span<const std::uint8_t> chars =
          validity_ == 1 && at + 1 < len_ ? in_.Sub(at + 1, std::min<std::size_t>(12, len_ - at - 1))
                                          : std::span<const std::uint8_t>();
      std::size_t named = 0;
      while (named < chars.size() && IsBankNameChar(chars[named]) != 0) ++named;
      if (named < chars.size()) {
        validity_ = 0;
        ++named;
      }
      if (validity_ == 1 && !ParseRangeZero(d_, len_, at + 13, at + 32)) validity_ = 0;
      if (m_ == nullptr) continue;
      ++m_->UsedBankCount;
      EiiBankEntry& e = m_->BankEntries[static_cast<std::size_t>(i)];
      e.status = 0;
      e.name.assign(reinterpret_cast<const char*>(chars.data()), named);
    }
  }

  void CountStrayEntries() {
    if (validity_ != 1) return;
    std::array<bool, kEiiBankEntrySlots> referenced{}; // by entry place
    for (int i = 0; i < slotCount_; ++i)
      if (offsets_[static_cast<std::size_t>(i)] != 0)
        referenced[(static_cast<std::size_t>(offsets_[static_cast<std::size_t>(i)]) - kParseEntriesAt) / 32] = true;
    for (std::size_t p = kParseEntriesAt; p < 1024 && p < len_; p += 32)
      if (!referenced[(p - kParseEntriesAt) / 32] && !ParseRangeZero(d_, len_, p, p + 32)) ++stray_;
    if (parse_.extent == 1) {
      if (m_ != nullptr)
        for (std::size_t i = 0; i < 32; ++i)
          m_->ConfigTable[i] = kParseConfigAt + i < len_ ? in_.GetU8(kParseConfigAt + i) : 0;
      stray_ += CountStrayGroups(d_, len_, kParseConfigAt + 32, kParseAreaEnd, 32);
    }
  }

  // Builds the default where the generation mode asks for it; `kind` is the
  // generation kind handed out on success, `failed` the validity otherwise.
  void BuildDefault(const EiiFillRequest& fill, std::int32_t kind, std::int32_t failed) {
    if (!(parse_.generationMode == 2 || (parse_.generationMode == 1 && validity_ != 1))) return;
    InitFileSystemInfo(ctx_, m_);
    if (FillEiiFileSystemMeta(ctx_, fill, m_).ok()) {
      validity_ = 1;
      built_ = kind;
    } else {
      validity_ = failed;
    }
  }

  void ReadDefects() {
    if (!(validity_ == 1 && (parse_.extent == 1 || parse_.extent == 2))) return;
    if (!ParseRangeZero(d_, len_, kParseDefectsAt, kParseDefectsAt + 10)) ++stray_;
    const std::uint32_t bytes = kParseDefectsAt + 12 <= len_ ? in_.GetLe16(kParseDefectsAt + 10) : 0;
    if (bytes > 1012 || bytes % 8 != 0) {
      validity_ = 2;
      return;
    }
    const int count = static_cast<int>(bytes / 8);
    if (m_ != nullptr) m_->DefectCount = count;
    for (int i = 0; i < count; ++i) {
      const std::size_t at = kParseDefectsAt + 12 + 8 * static_cast<std::size_t>(i);
      // A partly collected area is judged only as far as it reaches.
      if (at + 8 > len_) break;
      EiiDefectEntry e;
      e.inUse = 1;
      e.cylinder = in_.GetBe16(at + 1);
      e.head = in_.GetU8(at + 3);
      e.bytesFromIndex = static_cast<std::int32_t>(in_.GetBe32(at + 4));
      const ErrorLogEntry entry{e.inUse, e.cylinder, e.head, e.bytesFromIndex};
      if (ValidateErrorLogEntry(ctx_, entry) == 0) validity_ = 2;
      if (m_ != nullptr) m_->Defects[static_cast<std::size_t>(i)] = e;
    }
    stray_ += CountStrayGroups(d_, len_, kParseDefectsAt + 12 + 8 * static_cast<std::size_t>(count), 4604, 8);
  }

  CallContext& ctx_;
  const EiiMetaParse& parse_;
  const EiiMetaParseOutputs& outputs_;
  const std::uint8_t* d_;
  std::size_t len_;
  ByteReader in_;
  int smallSlots_ = 23, largeSlots_ = 46, emptyBelowMax_ = 5, emptyFromMax_ = 5;
  std::int32_t validity_ = 1;
  int stray_ = 0;
  int built_ = 0;
  std::optional<EiiFileSystemMeta> own_; // defaults equal InitFileSystemInfo
  EiiFileSystemMeta* m_ = nullptr;
  std::int32_t slotCount_ = -1;
  std::array<std::int32_t, kEiiBankEntrySlots> offsets_{};
  int emptyBelow_ = 0, highest_ = -1;
};

} // namespace

ResultRecord ParseEiiMetaArea(CallContext& ctx, const EiiMetaParse& parse, const EiiMetaParseOutputs& outputs) {
  return MetaAreaParsing(ctx, parse, outputs).Run();
}

} // namespace qorv
