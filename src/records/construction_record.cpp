/*
 * Creates, deep-copies and frees construction records, the sets and lists that hold them, and the
 * bank snapshots of their history. Ownership lies in unique pointers, so copies are built by
 * cloning each internal bank, and the set and list functions pass every record through the same
 * duplicate and delete functions. The pointer holder at the end is the exception: copying it
 * shares one record.
 */
#include "records/construction_record.h"

#include <utility>

namespace qorv {

std::unique_ptr<ConstructionRecord> NewConstructionRecord(CallContext&) {
  return std::make_unique<ConstructionRecord>();
}

// Releases the bank and the four history lists only. Header, selection, undoPosition and
// snapshotCount are left alone; CopyConstructionRecord overwrites them next, and
// DeleteConstructionRecord destroys the record.
void FreeConstructionRecord(CallContext& ctx, ConstructionRecord* record) {
  if (record == nullptr) return;
  FreeInternalBank(ctx, record->bank);
  FreeBankSnapshotList(ctx, record->bankSnapshots);
  record->headerSnapshots.clear();
  record->selectionSnapshots.clear();
  record->actions.clear();
}

void CopyConstructionRecord(CallContext& ctx, const ConstructionRecord* source, ConstructionRecord* target) {
  // Copying a record onto itself must stop here, because the target is freed first and the source
  // would be lost with it.
  if (source == nullptr || target == nullptr || source == target) return;
  FreeConstructionRecord(ctx, target);
  target->header = source->header;
  target->bank = CloneInternalBank(ctx, source->bank.get());
  target->selectedPreset = source->selectedPreset;
  target->selectedKeys = source->selectedKeys;
  // Position and count describe the history lists copied below, so they must be taken over
  // together with them.
  target->undoPosition = source->undoPosition;
  target->snapshotCount = source->snapshotCount;
  target->pendingAction = source->pendingAction;
  target->lastStepDirection = source->lastStepDirection;
  target->lastStepAction = source->lastStepAction;
  target->actions = source->actions;
  target->headerSnapshots = source->headerSnapshots;
  // The snapshots are held by unique pointers, which a plain vector assignment cannot copy, so
  // each bank is cloned.
  target->bankSnapshots = CopyBankSnapshotList(ctx, source->bankSnapshots);
  target->selectionSnapshots = source->selectionSnapshots;
}

// Leaves the caller's pointer null, so a second call does nothing.
void DeleteConstructionRecord(CallContext& ctx, std::unique_ptr<ConstructionRecord>& record) {
  if (record == nullptr) return;
  FreeConstructionRecord(ctx, record.get());
  record.reset();
}

std::unique_ptr<ConstructionRecord> DuplicateConstructionRecord(CallContext& ctx, const ConstructionRecord* record) {
  if (record == nullptr) return nullptr;
  std::unique_ptr<ConstructionRecord> copy = NewConstructionRecord(ctx);
  CopyConstructionRecord(ctx, record, copy.get());
  return copy;
}

void FreeConstructionRecordList(CallContext& ctx, ConstructionRecordList& list) {
  for (std::unique_ptr<ConstructionRecord>& record : list) DeleteConstructionRecord(ctx, record);
  list.clear();
}

// A null entry stays a null entry, so every record keeps its position in the list.
ConstructionRecordList CopyConstructionRecordList(CallContext& ctx, const ConstructionRecordList& list) {
  ConstructionRecordList copy;
  copy.reserve(list.size());
  for (const std::unique_ptr<ConstructionRecord>& record : list)
    copy.push_back(DuplicateConstructionRecord(ctx, record.get()));
  return copy;
}

// The unique pointers rule out a generated copy constructor. A copy constructor gets no context
// from its caller, so it makes its own; CopyConstructionSet does the same work with the caller's.
ConstructionSet::ConstructionSet(const ConstructionSet& other) {
  CallContext ctx;
  records = CopyConstructionRecordList(ctx, other.records);
  single = DuplicateConstructionRecord(ctx, other.single.get());
}

ConstructionSet& ConstructionSet::operator=(const ConstructionSet& other) {
  if (this != &other) {
    // The full copy is made before anything is replaced, so an exception while copying leaves this
    // set unchanged. The move then goes to the defaulted move assignment, not back into this
    // operator.
    ConstructionSet copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::unique_ptr<ConstructionSet> NewConstructionSet(CallContext&) { return std::make_unique<ConstructionSet>(); }

void FreeConstructionSet(CallContext& ctx, std::unique_ptr<ConstructionSet>& set) {
  if (set == nullptr) return;
  FreeConstructionRecordList(ctx, set->records);
  DeleteConstructionRecord(ctx, set->single);
  set.reset();
}

std::unique_ptr<ConstructionSet> CopyConstructionSet(CallContext& ctx, const ConstructionSet* set) {
  if (set == nullptr) return nullptr;
  std::unique_ptr<ConstructionSet> copy = NewConstructionSet(ctx);
  copy->records = CopyConstructionRecordList(ctx, set->records);
  copy->single = DuplicateConstructionRecord(ctx, set->single.get());
  return copy;
}

void FreeBankSnapshotList(CallContext& ctx, BankSnapshotList& list) {
  for (std::unique_ptr<InternalBank>& bank : list) FreeInternalBank(ctx, bank);
  list.clear();
}

// Gives one entry per source entry in the same order, so snapshot i still matches entry i of the
// action, header and selection lists.
BankSnapshotList CopyBankSnapshotList(CallContext& ctx, const BankSnapshotList& list) {
  BankSnapshotList copy;
  copy.reserve(list.size());
  for (const std::unique_ptr<InternalBank>& bank : list) copy.push_back(CloneInternalBank(ctx, bank.get()));
  return copy;
}

ConstructionHolder NewPointerHolder(CallContext&) { return ConstructionHolder{}; }

// Copies the shared pointer, not the record: a change made through one holder is seen through the
// other.
ConstructionHolder CopyPointerHolder(CallContext&, const ConstructionHolder& holder) {
  return ConstructionHolder{holder.record};
}

void FreePointerHolder(CallContext&, ConstructionHolder& holder) { holder.record.reset(); }

} // namespace qorv
