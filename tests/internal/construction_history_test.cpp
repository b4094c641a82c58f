/*
 * Commits numbered changes to a construction record and steps back and forth through the history
 * that this leaves. A commit copies a working record into the committed one and adds a snapshot of
 * bank, header, selection and action to parallel lists; undoPosition is the index of the current
 * state in them. The length of the history comes from the shared preference UndoBufferSize, so
 * tests set it before they commit.
 */
#include "catalogue/sampler_types.h"
#include "internal/construction_history.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"

namespace qorv {
namespace {

class ConstructionHistoryTest : public ::testing::Test {
protected:
  CallContext ctx;
  std::unique_ptr<ConstructionRecord> committed = NewConstructionRecord(ctx);

  // Also called directly by a test that replaces the committed record in a loop, so it must work
  // more than once.
  void SetUp() override {
    committed->bank = NewInternalBank(ctx);
    committed->header.fileName = "CURRENT.QCF";
    committed->header.filePath = "C:\\WORK\\CURRENT.QCF";
  }

  // One editor action: a working copy changed to carry number n, committed.
  void Commit(int n) {
    std::unique_ptr<ConstructionRecord> working = DuplicateConstructionRecord(ctx, committed.get());
    working->pendingAction = ConstructionAction{200 + n, 'A', n, 0};
    working->bank->name = "BANK " + std::to_string(n);
    working->bank->presetCount = n;
    working->selectedPreset = n;
    working->selectedKeys[static_cast<std::size_t>(n)] = 1;
    working->header.settings[0] = 1000 + n;
    working->header.targetSamplerType = SamplerType{n % 3};
    ASSERT_TRUE(CommitConstructionChange(ctx, working.get(), committed.get(), 1).ok());
  }

  int Step(int direction) {
    // The position can truly be -1, when nothing is recorded, so the outputs start at -2 to reveal
    // one that was not written.
    UndoRedoStep step{.done = -1, .undoPosition = -2, .snapshotCount = -2, .bufferSize = -2};
    EXPECT_TRUE(StepUndoRedo(ctx, committed.get(), direction, step).ok());
    EXPECT_EQ(step.undoPosition, committed->undoPosition);
    EXPECT_EQ(step.snapshotCount, committed->snapshotCount);
    EXPECT_EQ(step.bufferSize, Prefs().UndoBufferSize);
    return step.done;
  }
};

TEST_F(ConstructionHistoryTest, TwelveCommitsKeepTheLastTenOfTheBuffer) {
  Prefs().UndoBufferSize = 10;
  for (int n = 1; n <= 12; ++n) Commit(n);
  EXPECT_EQ(committed->snapshotCount, 10);
  EXPECT_EQ(committed->undoPosition, 9);
  ASSERT_EQ(committed->bankSnapshots.size(), 10u);
  // Ten places for twelve commits: states 1 and 2 are dropped from the front, and the newest, 12,
  // is at position 9.
  EXPECT_EQ(committed->bankSnapshots.front()->name, "BANK 3");
  EXPECT_EQ(committed->actions.front().eventType, 203);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Step(0), 1) << i;
  // Ten snapshots allow nine steps, as the oldest is itself a state and has none before it. The
  // refused step changes neither position nor bank.
  EXPECT_EQ(Step(0), 0);
  EXPECT_EQ(committed->undoPosition, 0);
  EXPECT_EQ(committed->bank->name, "BANK 3");
}

TEST_F(ConstructionHistoryTest, ACommitAfterUndoDiscardsTheRedoTail) {
  Prefs().UndoBufferSize = 10;
  Commit(1);
  Commit(2);
  Commit(3);
  EXPECT_EQ(Step(0), 1);
  EXPECT_EQ(Step(0), 1);
  // Two undos went from position 2 to 0, where state 1 is current. The commit discards states 2
  // and 3 and leaves 1 and 4, with nothing to redo.
  Commit(4);
  EXPECT_EQ(committed->snapshotCount, 2);
  EXPECT_EQ(committed->undoPosition, 1);
  EXPECT_EQ(Step(1), 0);
  EXPECT_EQ(committed->bank->name, "BANK 4");
}

TEST_F(ConstructionHistoryTest, SmallBuffersRecordLittleOrNothing) {
  struct Case {
    int size, snapshots, position;
  } cases[] = {{0, 0, -1}, {1, 1, 0}};
  for (const Case& c : cases) {
    committed = NewConstructionRecord(ctx);
    SetUp();
    Prefs().UndoBufferSize = c.size;
    Commit(1);
    Commit(2);
    EXPECT_EQ(committed->bank->name, "BANK 2") << c.size; // the commit itself always lands
    EXPECT_EQ(committed->snapshotCount, c.snapshots) << c.size;
    EXPECT_EQ(committed->undoPosition, c.position) << c.size;
    EXPECT_EQ(Step(0), 0) << c.size;
    EXPECT_EQ(Step(1), 0) << c.size;
  }
}

TEST_F(ConstructionHistoryTest, AReducedBufferDropsEverySnapshotBeyondIt) {
  Prefs().UndoBufferSize = 10;
  for (int n = 1; n <= 8; ++n) Commit(n);
  Prefs().UndoBufferSize = 3;
  Commit(9);
  EXPECT_EQ(committed->snapshotCount, 3);
  EXPECT_EQ(committed->undoPosition, 2);
  EXPECT_EQ(committed->bankSnapshots.size(), 3u);
  EXPECT_EQ(committed->headerSnapshots.size(), 3u);
  EXPECT_EQ(committed->selectionSnapshots.size(), 3u);
  EXPECT_EQ(committed->actions.size(), 3u);
  // The new size takes effect at the next commit. Of nine states only 7, 8 and 9 remain, and all
  // four lists must shrink alike to stay parallel.
  EXPECT_EQ(committed->bankSnapshots.front()->name, "BANK 7");
}

TEST_F(ConstructionHistoryTest, UndoRestoresTheStateButKeepsTheFileAndItsName) {
  Prefs().UndoBufferSize = 10;
  Commit(1);
  Commit(2);
  committed->header.fileName = "SAVED.QCF";
  committed->header.filePath = "C:\\WORK\\SAVED.QCF";
  committed->header.times[0].wYear = 2024;
  // A year found only in the snapshot shows that times[2] is restored by undo, while times[0]
  // above must keep the value it has now.
  committed->headerSnapshots[0].times[2].wYear = 1999;
  const InternalBank* bankObject = committed->bank.get();
  ASSERT_EQ(Step(0), 1);
  // Undo replaces the contents of the bank and not the object, so a pointer to it held elsewhere
  // stays usable.
  EXPECT_EQ(committed->bank.get(), bankObject);
  EXPECT_EQ(committed->bank->name, "BANK 1");
  EXPECT_EQ(committed->selectedPreset, 1);
  EXPECT_EQ(committed->selectedKeys[1], 1);
  EXPECT_EQ(committed->selectedKeys[2], 0);
  EXPECT_EQ(committed->header.settings[0], 1001);
  EXPECT_EQ(committed->header.targetSamplerType, kSamplerEmaxII);
  EXPECT_EQ(committed->header.fileName, "SAVED.QCF");
  EXPECT_EQ(committed->header.filePath, "C:\\WORK\\SAVED.QCF");
  EXPECT_EQ(committed->header.times[0].wYear, 2024);
  EXPECT_EQ(committed->header.times[2].wYear, 1999);
  // The direction is stored as 1 for undo and 2 for redo, while the step is asked for with 0 and
  // 1.
  EXPECT_EQ(committed->lastStepDirection, 1);
  EXPECT_EQ(committed->lastStepAction.eventType, 202); // the change undone
  ASSERT_EQ(Step(1), 1);
  EXPECT_EQ(committed->bank->name, "BANK 2");
  EXPECT_EQ(committed->lastStepDirection, 2);
  EXPECT_EQ(committed->lastStepAction.eventType, 202); // the change redone
}

TEST_F(ConstructionHistoryTest, ACommitStampsTheChangeTimesByMode) {
  Prefs().UndoBufferSize = 10;
  struct Case {
    int stampMode;
    bool third, fourth;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    std::unique_ptr<ConstructionRecord> working = DuplicateConstructionRecord(ctx, committed.get());
    // Puts the times back to the default year 1800. Without this, the stamps of the previous case
    // would come along in the duplicate and hide what this mode does.
    working->header.times = ConstructionFileHeader{}.times;
    ASSERT_TRUE(CommitConstructionChange(ctx, working.get(), committed.get(), c.stampMode).ok());
    EXPECT_EQ(committed->header.times[2].wYear != 1800, c.third) << c.stampMode;
    EXPECT_EQ(committed->header.times[3].wYear != 1800, c.fourth) << c.stampMode;
    EXPECT_EQ(committed->header.times[0].wYear, 1800) << c.stampMode;
  }
}

TEST_F(ConstructionHistoryTest, HeaderDefaultsTakeTheConstructionSettings) {
  ConstructionFileHeader header;
  // Stale values are put in first, so the checks show that they are replaced and not just left at
  // their defaults.
  header.version = 7;
  header.fileName = "OLD";
  header.settings[12] = 0;
  const ResultRecord r = InitConstructionFileHeader(ctx, 1, 42, kSamplerEmulatorI, &header);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(header.settings[12], -1);
  EXPECT_EQ(header.settings[3], 0); // no bank: no Emulator I key areas
  EXPECT_EQ(header.id, 42);
  EXPECT_EQ(header.version, 1);
  EXPECT_EQ(header.targetSamplerType, kSamplerEmulatorI);
  EXPECT_TRUE(header.fileName.empty());
  EXPECT_EQ(header.times[1].wYear, 1800);
  EXPECT_EQ(header.times[1].wMonth, 1);
}

} // namespace
} // namespace qorv
