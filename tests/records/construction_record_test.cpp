#include "records/construction_record.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

std::unique_ptr<ConstructionRecord> RecordWithHistory(CallContext& ctx, int snapshots) {
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  record->bank = NewInternalBank(ctx);
  record->bank->name = "CURRENT";
  for (int i = 0; i < snapshots; ++i) {
    std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
    bank->name = "SNAP " + std::to_string(i);
    record->bankSnapshots.push_back(std::move(bank));
    record->headerSnapshots.push_back(ConstructionFileHeader{});
    record->selectionSnapshots.push_back(KeySelectionSnapshot{});
    record->actions.push_back(ConstructionAction{i, 'X', i, i});
  }
  record->snapshotCount = snapshots;
  record->undoPosition = snapshots - 1;
  return record;
}

TEST(ConstructionRecordTest, ANewRecordHasNoHistoryAndNoSelection) {
  CallContext ctx;
  const std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  EXPECT_EQ(record->bank, nullptr);
  EXPECT_EQ(record->selectedPreset, -1);
  EXPECT_EQ(record->undoPosition, -1);
  EXPECT_EQ(record->snapshotCount, 0);
  EXPECT_EQ(record->pendingAction.key, ' ');
  EXPECT_EQ(record->header.version, 1);
  EXPECT_EQ(record->header.times[3].wYear, 1800);
}

TEST(ConstructionRecordTest, ADuplicatesHistoryOutlivesTheOriginal) {
  CallContext ctx;
  std::unique_ptr<ConstructionRecord> original = RecordWithHistory(ctx, 3);
  std::unique_ptr<ConstructionRecord> copy = DuplicateConstructionRecord(ctx, original.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->bank.get(), original->bank.get());
  EXPECT_NE(copy->bankSnapshots[0].get(), original->bankSnapshots[0].get());
  DeleteConstructionRecord(ctx, original);
  EXPECT_EQ(original, nullptr);
  ASSERT_EQ(copy->bankSnapshots.size(), 3u);
  EXPECT_EQ(copy->bankSnapshots[2]->name, "SNAP 2");
  EXPECT_EQ(copy->actions.size(), 3u);
  EXPECT_EQ(copy->snapshotCount, 3);
  EXPECT_EQ(copy->bank->name, "CURRENT");
}

TEST(ConstructionRecordTest, CopyingFreesTheTargetsOwnHistoryFirst) {
  CallContext ctx;
  std::unique_ptr<ConstructionRecord> source = RecordWithHistory(ctx, 1);
  std::unique_ptr<ConstructionRecord> target = RecordWithHistory(ctx, 5);
  CopyConstructionRecord(ctx, source.get(), target.get());
  EXPECT_EQ(target->bankSnapshots.size(), 1u);
  EXPECT_EQ(target->snapshotCount, 1);
  CopyConstructionRecord(ctx, nullptr, target.get()); // nothing happens
  EXPECT_EQ(target->snapshotCount, 1);
  EXPECT_EQ(DuplicateConstructionRecord(ctx, nullptr), nullptr);
}

TEST(ConstructionRecordTest, SetsCopyDeepAndKeepEmptyMembersEmpty) {
  CallContext ctx;
  ConstructionSet empty;
  std::unique_ptr<ConstructionSet> copy = CopyConstructionSet(ctx, &empty);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->records.empty());
  EXPECT_EQ(copy->single, nullptr);
  EXPECT_EQ(CopyConstructionSet(ctx, nullptr), nullptr);

  InternalBankHolder holder;
  holder.records.push_back(RecordWithHistory(ctx, 2));
  holder.single = RecordWithHistory(ctx, 1);
  InternalBankHolder held = holder; // as a screen's context set copies it
  holder.records[0]->bank->name = "CHANGED";
  EXPECT_EQ(held.records[0]->bank->name, "CURRENT");
  EXPECT_EQ(held.single->bankSnapshots.size(), 1u);
}

TEST(ConstructionRecordTest, NthListNodeCountsFromOne) {
  std::vector<int> list{10, 20};
  int found = -1;
  EXPECT_EQ(*GetNthListNode(list, 0, &found), 10);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(*GetNthListNode(list, 2, &found), 20);
  EXPECT_EQ(GetNthListNode(list, 3, &found), nullptr);
  EXPECT_EQ(found, 0);
}

} // namespace
} // namespace qorv
