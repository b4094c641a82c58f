// A bank that the user builds from WAV files: the construction settings of
// the target sampler, the internal bank built so far, the editor's selection
// and a bounded history of snapshots for undo and redo. Nothing is shared
// between two records: a copy is always deep.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"
#include "platform/time.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kConstructionSettingCount = 20;
// Setting 10: the count that validation passes to the SP-12 limit check and
// the process hands to the conversion.
inline constexpr int kConstructionCountSetting = 10;
// Further settings the key-area services read: the target variant (memory
// size), the default data selector (lowest sample rate), the Emulator I's
// key areas of the lower and the upper half, the stereo handling, the
// alternative data selector (highest sample rate) and its switch, and
// whether one WAV file assigned twice gives one sample.
inline constexpr int kConstructionVariantSetting = 0;
inline constexpr int kConstructionDataSelectorSetting = 1;
inline constexpr int kConstructionLowerAreasSetting = 3;
inline constexpr int kConstructionUpperAreasSetting = 4;
inline constexpr int kConstructionStereoSetting = 5;
inline constexpr int kConstructionAltSelectorSetting = 7;
inline constexpr int kConstructionAltSwitchSetting = 8;
inline constexpr int kConstructionSameFileSetting = 11;

// 1800-01-.. : a time stamp of a construction that is not set.
inline constexpr plat::SystemTime kUnsetConstructionTime{1800, 1, 0, 0, 0, 0, 0, 0};

// The settings part of a construction record.
struct ConstructionFileHeader {
  std::int32_t id = 0;
  std::int32_t version = 1;
  std::array<std::int32_t, 3> writerVersion{3, 11, 5};
  std::array<plat::SystemTime, 4> times{kUnsetConstructionTime, kUnsetConstructionTime, kUnsetConstructionTime,
                                        kUnsetConstructionTime};
  std::string fileName; // the construction file the record was last saved to
  std::string filePath;
  SamplerType targetSamplerType{};
  std::array<std::int32_t, kConstructionSettingCount> settings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
};

inline constexpr int kConstructionKeyCount = 88;

// The editor action that produced a change: where the user acted, the key
// chosen there (' ' none), the item or legend row and a further selector.
struct ConstructionAction {
  std::int32_t eventType = 0;
  char key = ' ';
  std::int32_t item = 0;
  std::int32_t variant = 0;
};

struct KeySelectionSnapshot {
  std::int32_t selectedPreset = -1;
  std::array<std::int32_t, kConstructionKeyCount> selectedKeys{};
};

struct ConstructionRecord {
  ConstructionFileHeader header;
  std::unique_ptr<InternalBank> bank; // the bank under construction; none at first
  std::int32_t selectedPreset = -1;
  std::array<std::int32_t, kConstructionKeyCount> selectedKeys{};
  // History: snapshot i of every list below belongs together, oldest first;
  // snapshotCount is their length, undoPosition the one equal to the current
  // state (-1 none).
  std::int32_t undoPosition = -1;
  std::int32_t snapshotCount = 0;
  ConstructionAction pendingAction; // the action of the change being committed
  std::int32_t lastStepDirection = 0; // 0 none, 1 undo, 2 redo
  ConstructionAction lastStepAction;
  std::vector<ConstructionAction> actions;
  std::vector<ConstructionFileHeader> headerSnapshots;
  std::vector<std::unique_ptr<InternalBank>> bankSnapshots;
  std::vector<KeySelectionSnapshot> selectionSnapshots;
};

// A list of construction records with a single one beside it: the
// construction-file list of a screen, and the committed record of the
// editor (the first of the list).
// A copy of a set is deep.
struct ConstructionSet {
  std::vector<std::unique_ptr<ConstructionRecord>> records;
  std::unique_ptr<ConstructionRecord> single;

  ConstructionSet() = default;
  ConstructionSet(const ConstructionSet& other);
  ConstructionSet& operator=(const ConstructionSet& other);
  ConstructionSet(ConstructionSet&&) noexcept = default;
  ConstructionSet& operator=(ConstructionSet&&) noexcept = default;
  ~ConstructionSet() = default;
};

// The internal-bank slot of a screen's family contexts holds the
// construction-file list (a copy of the set is deep).
struct InternalBankHolder : ConstructionSet {};

// The construction slot: a reference to the bank under construction. Every
// screen of the editor holds a copy of the holder, and all copies refer to
// the one record, which goes when the last holder goes.
struct ConstructionHolder {
  std::shared_ptr<ConstructionRecord> record;
};

ConstructionHolder NewPointerHolder(CallContext& ctx);
// A new holder that refers to the same record (none for none).
ConstructionHolder CopyPointerHolder(CallContext& ctx, const ConstructionHolder& holder);
// Drops the holder's reference; the record stays while others refer to it.
void FreePointerHolder(CallContext& ctx, ConstructionHolder& holder);

std::unique_ptr<ConstructionRecord> NewConstructionRecord(CallContext& ctx);
// Frees what the record owns (bank, history); the record stays, as new.
void FreeConstructionRecord(CallContext& ctx, ConstructionRecord* record);
// Makes target a deep copy of source; nothing happens when either is null.
void CopyConstructionRecord(CallContext& ctx, const ConstructionRecord* source, ConstructionRecord* target);
// Null does nothing.
void DeleteConstructionRecord(CallContext& ctx, std::unique_ptr<ConstructionRecord>& record);
// Null gives null; else a new deep copy.
std::unique_ptr<ConstructionRecord> DuplicateConstructionRecord(CallContext& ctx, const ConstructionRecord* record);

using ConstructionRecordList = std::vector<std::unique_ptr<ConstructionRecord>>;
void FreeConstructionRecordList(CallContext& ctx, ConstructionRecordList& list);
ConstructionRecordList CopyConstructionRecordList(CallContext& ctx, const ConstructionRecordList& list);

std::unique_ptr<ConstructionSet> NewConstructionSet(CallContext& ctx);
void FreeConstructionSet(CallContext& ctx, std::unique_ptr<ConstructionSet>& set);
std::unique_ptr<ConstructionSet> CopyConstructionSet(CallContext& ctx, const ConstructionSet* set);

using BankSnapshotList = std::vector<std::unique_ptr<InternalBank>>;
void FreeBankSnapshotList(CallContext& ctx, BankSnapshotList& list);
BankSnapshotList CopyBankSnapshotList(CallContext& ctx, const BankSnapshotList& list);

// The n-th node of a list, counted from 1 (1 or less gives the first); null
// and found 0 when the list is shorter.
template <class T> T* GetNthListNode(std::vector<T>& list, int n, int* found) {
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  T* node = index < list.size() ? &list[index] : nullptr;
  if (found != nullptr) *found = node != nullptr ? 1 : 0;
  return node;
}
template <class T> const T* GetNthListNode(const std::vector<T>& list, int n, int* found) {
  return GetNthListNode(const_cast<std::vector<T>&>(list), n, found);
}

} // namespace qorv
