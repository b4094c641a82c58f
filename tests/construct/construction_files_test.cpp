/*
 * Takes construction files through their life on a temporary drive: new, saved, listed, opened and
 * left. NewConstruction puts a preset list over the start screen, and both share one record, whose
 * time stamps decide whether leaving has to ask about saving. Saves by the user go to the Cons
 * folder and generation copies to Temp. The chooser tests write real files first, because the
 * overview reads them from disk into records that run parallel to its lines. Keys are queued
 * before each flow, and the count left over shows whether a dialogue appeared that should not
 * have, or the reverse.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "construct/construction_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "browse/construction_file_overview.h"
#include "browse/overview_fixture.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "construct/construction_save.h"
#include "internal/construction_file.h"
#include "internal/construction_history.h"
#include "platform/testing/faults.h"
#include "prefs/folder_prefs.h"
#include "screen/list_view.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kChooser = 188;

class ConstructionFilesTest : public testing::OverviewFlowTest {
protected:
  // The folders must exist before the preferences point to them, since the saves write into them.
  void SetUp() override {
    OverviewFlowTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Cons"));
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
    SetTypeFolder(ctx, kImageTypeConstruction, 0, Win("Cons\\").c_str());
    SetTypeFolder(ctx, kImageTypeTemporary, 1, Win("Temp\\").c_str());
    // This type and the key '2' turn up again in the first undo step of a new construction.
    start = PushEventObject(ctx, menu, &depth, -180);
    start->key = '2';
  }
  // The screens go first, while the drive and context set up by the base class still exist.
  void TearDown() override {
    DropScreensAboveMenu();
    OverviewFlowTest::TearDown();
  }
  // A new Emax II construction: the preset list over the starting menu.
  EventObject* StartNew(SamplerType type = kSamplerEmaxII) {
    // Needs a live start screen. After DropScreensAboveMenu a test has to push a new one before
    // calling this.
    EventObject* editor = NewConstruction(ctx, start, &depth, type);
    EXPECT_EQ(editor->type, kPresetListScreen);
    return editor;
  }
  // The pointer is borrowed: the screens own the record, so it must be fetched again once they
  // have been dropped.
  static ConstructionRecord* Held(EventObject* screen) { return GetScreenConstruction(screen, nullptr); }
  // Writes a real file and returns the record it came from. What the chooser lists is read from
  // disk, so changing the returned record later has no effect there.
  std::unique_ptr<ConstructionRecord> Stored(const std::string& name, SamplerType type = kSamplerEmaxII, int samples = 0) {
    auto record = NewConstructionRecord(ctx);
    EXPECT_TRUE(InitConstructionFileHeader(ctx, 1, 0, type, &record->header).ok());
    record->bank = NewInternalBank(ctx);
    for (int n = 0; n < samples; ++n) {
      InternalSample s = NewInternalSample(ctx);
      s.number = n;
      record->bank->samples.push_back(s);
    }
    record->header.fileName = name;
    record->header.filePath = Win("Cons\\" + name);
    EXPECT_TRUE(WriteConstructionFile(ctx, 0, record.get()).ok());
    return record;
  }
  // Warnings about invalid files are switched on but no key is queued, so a file that failed
  // validation would stop the test at its warning.
  EventObject* Chooser() {
    EventObject* chooser = PushEventObject(ctx, start, &depth, kChooser);
    OverviewBuilderArgs a;
    a.invalidFileWarnings = 1;
    const ResultRecord r = ShowConstructionFileOverview(ctx, chooser, &depth, a);
    EXPECT_TRUE(r.ok()) << r.text;
    return chooser;
  }
  // Marks one line by its index from 0 and keeps selectedCount in step with the marks.
  static void Mark(EventObject& s, int index) {
    for (ScreenLine& l : s.lines) l.selected = 0;
    s.lines[static_cast<std::size_t>(index)].selected = 1;
    s.selectedCount = 1;
  }
  // Captures the screen a flow is waiting on. The step must need a key that is not queued; if it
  // ends normally, that is a failure and the text is empty.
  std::string ScreenWhenKeysRunOut(const std::function<void()>& step) {
    try {
      step();
      ADD_FAILURE() << "the flow ended";
    } catch (const plat::testing::ScriptExhausted& e) {
      return e.screen();
    }
    return "";
  }

  EventObject* start = nullptr;
};

TEST_F(ConstructionFilesTest, ANewConstructionOpensTheEmptyBank) {
  EventObject* editor = StartNew();
  ConstructionRecord* record = Held(editor);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record, Held(start)); // one record, shared
  EXPECT_EQ(record->header.targetSamplerType, kSamplerEmaxII);
  EXPECT_EQ(record->undoPosition, 0);
  // The untouched construction is already a snapshot, at undo position 0, so the first change has
  // a state to go back to.
  EXPECT_EQ(record->snapshotCount, 1);
  EXPECT_EQ(record->actions[0].eventType, -180);
  EXPECT_EQ(record->actions[0].key, '2');
  EXPECT_NE(record->header.times[2].wYear, 1800);
  // Both stamps are set together at the start. Leaving relies on this to see that nothing has
  // changed.
  EXPECT_EQ(record->header.times[2].wSecond, record->header.times[3].wSecond);
  EXPECT_EQ(GetListViewOption(ctx, editor), 1);
  ASSERT_TRUE(record->bank);
  EXPECT_TRUE(record->bank->name.empty());
  int leave = -1;
  // The editor is returned rather than closed, and the decision comes back in the last argument.
  EXPECT_EQ(LeaveConstructionEditor(ctx, editor, &depth, &leave), editor);
  EXPECT_EQ(leave, kLeaveNothingToSave);
}

TEST_F(ConstructionFilesTest, TheFirstSaveAsksForTheFileName) {
  EventObject* editor = StartNew();
  const std::string screen = ScreenWhenKeysRunOut([&] { SaveConstructedBank(ctx, editor, &depth, 0, 0, nullptr, nullptr, nullptr); });
  EXPECT_TRUE(Shows(screen, "PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE")) << screen;
  EXPECT_TRUE(Shows(screen, "EMAXIICONSTRUCTION")) << screen;
  // The exception left the file-name dialogue open. All screens above the menu are dropped, start
  // included, so both are made anew.
  DropScreensAboveMenu();
  start = PushEventObject(ctx, menu, &depth, -180);
  editor = StartNew();
  ConstructionRecord* record = Held(editor);
  // Enter accepts the suggested name, and x passes the message after the save.
  keys.Type("\r").Type("x");
  int saved = 0;
  EXPECT_EQ(SaveConstructedBank(ctx, editor, &depth, 0, 0, nullptr, nullptr, &saved), editor);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(record->header.fileName, "EMAXIICONSTRUCTION.QORV");
  EXPECT_EQ(record->header.filePath, Win("Cons\\EMAXIICONSTRUCTION.QORV"));
  EXPECT_NE(record->header.times[0].wYear, 1800);
  // The first save is also the last one so far, so both stamps agree.
  EXPECT_EQ(record->header.times[0].wSecond, record->header.times[1].wSecond);
  EXPECT_FALSE(drive_->ReadHostFile("QORV/Cons/EMAXIICONSTRUCTION.QORV").empty());

  // A plain save of the named file: no dialogue, the first save stays.
  record->header.times[0].wYear = 2001;
  // One key is enough now: the name is known, so no dialogue may ask for it.
  keys.Type("x");
  EXPECT_EQ(SaveConstructedBank(ctx, editor, &depth, 0, 0, nullptr, nullptr, &saved), editor);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  // The year 2001 was planted beforehand. It survives in the first-save stamp, while the last-save
  // stamp moves on.
  EXPECT_EQ(record->header.times[0].wYear, 2001);
  EXPECT_NE(record->header.times[1].wYear, 2001);

  // Save As under the same name in another case keeps the first save.
  Prefs().PrefillResponse = 0;
  // The prefill is off, so the typed name is not added to a suggested one. It differs in case
  // alone and so means the same file; y confirms and x passes the message.
  keys.Type("emaxiiconstruction\r").Type("y").Type("x");
  EXPECT_EQ(SaveConstructedBank(ctx, editor, &depth, 1, 0, nullptr, nullptr, &saved), editor);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(record->header.times[0].wYear, 2001);

  // A failing write keeps the old file and the save times.
  const std::string before = drive_->ReadHostFile("QORV/Cons/EMAXIICONSTRUCTION.QORV");
  const plat::SystemTime lastSave = record->header.times[1];
  // Changes the content, so a file that was written after all would differ from the one kept for
  // comparison.
  record->bank->name = "CHANGED";
  // Fails the first write on the drive as if the disk were full, before any new content is stored.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", 1, plat::ERROR_DISK_FULL);
  keys.Type("x");
  EXPECT_EQ(SaveConstructedBank(ctx, editor, &depth, 0, 0, nullptr, nullptr, &saved), editor);
  // Reset at once, so that the fault can't reach the checks and tests that follow.
  plat::testing::ResetFaults();
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Cons/EMAXIICONSTRUCTION.QORV"), before);
  EXPECT_EQ(record->header.times[0].wYear, 2001);
  // The stamps may move only once the write has succeeded; otherwise the record would claim a save
  // that is not on disk.
  EXPECT_EQ(record->header.times[1].wMilliseconds, lastSave.wMilliseconds);
  EXPECT_EQ(record->header.times[1].wSecond, lastSave.wSecond);
}

TEST_F(ConstructionFilesTest, GenerationCopiesGoToTempAndLeaveTheRecord) {
  auto record = NewConstructionRecord(ctx);
  ASSERT_TRUE(InitConstructionFileHeader(ctx, 1, 0, kSamplerEmaxII, &record->header).ok());
  record->bank = NewInternalBank(ctx);
  record->header.fileName = "MINE.QORV";
  record->header.filePath = Win("Cons\\MINE.QORV");
  record->header.writerVersion = {1, 2, 3};
  LocationRecord written;
  int saved = 0;
  // The record is passed in directly, so no editor has to be open. Mode 2 derives a file name from
  // the bank and leaves the record's own name unused.
  SaveConstructedBank(ctx, start, &depth, 0, 2, record.get(), &written, &saved);
  EXPECT_EQ(saved, 1);
  // The bank has no samples yet, so the name is built from the target family.
  EXPECT_EQ(written.fullPath, Win("Temp\\WAV2EMAXII.QORV"));
  InternalSample s = NewInternalSample(ctx);
  s.status = kItemValid;
  s.wavPath = "P:\\WAVS\\PIANO_C3.WAV";
  record->bank->samples.push_back(s);
  // The count is kept beside the sample list and has to be updated by hand.
  record->bank->sampleCount = 1;
  SaveConstructedBank(ctx, start, &depth, 0, 2, record.get(), &written, &saved);
  // With a valid sample, the first WAV file gives the name: PIANO_C3.WAV becomes PIANO_C3.QORV.
  EXPECT_EQ(written.fullPath, Win("Temp\\PIANO_C3.QORV"));
  SaveConstructedBank(ctx, start, &depth, 0, 1, record.get(), &written, &saved);
  // Mode 1 keeps the record's own file name and changes the folder alone.
  EXPECT_EQ(written.fullPath, Win("Temp\\MINE.QORV"));
  EXPECT_EQ(record->header.fileName, "MINE.QORV");
  EXPECT_EQ(record->header.filePath, Win("Cons\\MINE.QORV"));
  // Name, path, save mode and writer version must be as before. If the copy's values stayed in the
  // record, the user's next plain save would go to the wrong file.
  EXPECT_EQ(record->header.settings[9], 0);
  EXPECT_EQ(record->header.writerVersion, (std::array<std::int32_t, 3>{1, 2, 3}));
  // The copy carries its save mode.
  auto copy = NewConstructionRecord(ctx);
  ASSERT_TRUE(ReadConstructionFile(ctx, written, copy.get()).ok());
  EXPECT_EQ(copy->header.settings[9], 1);
  std::string name;
  EXPECT_EQ(GetFirstSampleWavName(ctx, record->bank.get(), &name), 1);
  EXPECT_EQ(name, "PIANO_C3");
}

TEST_F(ConstructionFilesTest, LeavingAfterAChange) {
  EventObject* editor = StartNew();
  ConstructionRecord* record = Held(editor);
  // Moves one stamp away from the one it was set with. That alone makes the construction count as
  // changed; the bank itself is untouched.
  record->header.times[2].wYear = 2030;
  const struct {
    const char* key;
    int leave;
  } cases[] = {{"y", kLeaveDropChanges}, {"\x1b", kLeaveStay}};
  for (const auto& c : cases) {
    keys.Type(c.key);
    int leave = -1;
    // Even the answer that drops the changes just reports it. The record stays changed, so the
    // next case gets the same question.
    EXPECT_EQ(LeaveConstructionEditor(ctx, editor, &depth, &leave), editor);
    EXPECT_EQ(leave, c.leave) << c.key;
    EXPECT_EQ(keys.Remaining(), 0u);
  }
  // Another key saves; the file-name dialogue left with ESC saves nothing.
  keys.Type("n").Type("\x1b");
  int leave = -1;
  LeaveConstructionEditor(ctx, editor, &depth, &leave);
  // Giving up the file name must keep the user in the editor, as leaving now would lose the
  // changes.
  EXPECT_EQ(leave, kLeaveStay);
  // The same path with the suggested name accepted: n asks for the save, Enter takes the name and
  // x passes the message.
  keys.Type("n").Type("\r").Type("x");
  LeaveConstructionEditor(ctx, editor, &depth, &leave);
  EXPECT_EQ(leave, kLeaveSaved);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ConstructionFilesTest, TheChooserListsValidFilesAndOpensOne) {
  // The two counts lie on either side of the point where thousands are shortened.
  Stored("ONE.QORV", kSamplerSoundFont, 1000);
  Stored("TWO.QORV", kSamplerSoundFont, 999);
  EventObject* chooser = Chooser();
  ASSERT_EQ(chooser->lines.size(), 2u);
  EXPECT_EQ(chooser->lines[0].columns[2], "#Samp: 1K");
  EXPECT_EQ(chooser->lines[1].columns[2], "#Samp: 999");
  EXPECT_EQ(chooser->lines[0].columns[1], "#Pres: 0");
  ASSERT_TRUE(chooser->source.contexts && chooser->source.contexts->internalBank);
  // The records read for the list stay with the chooser, one for each line, so a marked line leads
  // to its record by position.
  EXPECT_EQ(chooser->source.contexts->internalBank->records.size(), 2u);
  Mark(*chooser, 1);
  EventObject* editor = OpenConstructionFile(ctx, chooser, &depth);
  ASSERT_EQ(editor->type, kPresetListScreen);
  ConstructionRecord* record = Held(editor);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->header.targetSamplerType, kSamplerSoundFont);
  EXPECT_EQ(record->header.fileName, "TWO.QORV");
  // The full sample count shows that the file's content was loaded and not its header alone.
  EXPECT_EQ(record->bank->samples.size(), 999u);
  EXPECT_EQ(record->undoPosition, 0);
  int leave = -1;
  LeaveConstructionEditor(ctx, editor, &depth, &leave);
  // Opening a file must not count as changing it.
  EXPECT_EQ(leave, kLeaveNothingToSave);
}

TEST_F(ConstructionFilesTest, TheRefreshModeSortsTheListedFilesWithoutReadingThem) {
  Stored("ALPHA.QORV", kSamplerSoundFont, 1);
  Stored("BETA.QORV", kSamplerSoundFont, 2);
  EventObject* chooser = Chooser();
  ASSERT_EQ(chooser->lines.size(), 2u);
  // A copy is needed, because the lines are rebuilt by the second call.
  const std::string firstName = chooser->lines[0].text;
  OverviewBuilderArgs a;
  a.resortOnly = 1;
  a.sortKey = -1;
  a.direction = 1;
  const ResultRecord r = ShowConstructionFileOverview(ctx, chooser, &depth, a);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(chooser->lines.size(), 2u);
  const ConstructionRecordList& records = chooser->source.contexts->internalBank->records;
  ASSERT_EQ(records.size(), 2u);
  // Reversed, and each record still with its line and location.
  EXPECT_EQ(chooser->lines[1].text, firstName);
  // Lines, records and locations are three parallel lists. If the sort moved one without the
  // others, opening a line would load another file.
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(records[i]->header.fileName, (*chooser->source.locations)[i].name);
  EXPECT_EQ((*chooser->source.locations)[1].name, "ALPHA.QORV");
}

TEST_F(ConstructionFilesTest, InvalidFilesAreWarnedAboutOneByOne) {
  Touch("Cons/A.QORV", std::string(512, 'a'));
  Touch("Cons/B.QORV", std::string(1000, 'b'));
  EventObject* chooser = PushEventObject(ctx, start, &depth, kChooser);
  OverviewBuilderArgs a;
  a.invalidFileWarnings = 1;
  // One key for each of the two files, as every warning waits for its own.
  keys.Type("xx");
  ResultRecord r = ShowConstructionFileOverview(ctx, chooser, &depth, a);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(r.code, 1320);
  EXPECT_EQ(r.text, "No QORV files found !");
  // ESC at the first warning ends them all, so one key is enough for the same two files. The
  // result is still that no files were found.
  keys.Type("\x1b");
  r = ShowConstructionFileOverview(ctx, chooser, &depth, a);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(r.code, 1320);
}

TEST_F(ConstructionFilesTest, EmptyInvalidAndDamagedSelections) {
  auto stored = Stored("GOOD.QORV");
  EventObject* chooser = Chooser();
  Mark(*chooser, 0);
  ConstructionRecordList& records = chooser->source.contexts->internalBank->records;
  // Changed in memory alone, which shows that opening looks at the listed record and not just at
  // the file.
  records[0]->header.version = 903;
  keys.Type("x");
  OpenConstructionFile(ctx, chooser, &depth);
  EXPECT_TRUE(ScreenShows("is invalid and can not be processed.")) << console.Dump();
  records[0]->header.version = 1;
  // The version is valid again, so the refusal now comes from the missing bank and has another
  // wording.
  records[0]->bank.reset();
  keys.Type("x");
  OpenConstructionFile(ctx, chooser, &depth);
  EXPECT_TRUE(ScreenShows("is empty and can not be processed.")) << console.Dump();
  // Damaged after its header: refused rather than opened as an empty bank.
  records[0]->bank = NewInternalBank(ctx);
  std::string bytes = drive_->ReadHostFile("QORV/Cons/GOOD.QORV");
  // Flipping the lowest bit changes the byte whatever its value, while the file keeps its length.
  bytes[600] = static_cast<char>(bytes[600] ^ 1);
  Touch("Cons/GOOD.QORV", bytes);
  keys.Type("x");
  // A refused file returns the chooser itself, so the user can mark another one.
  EXPECT_EQ(OpenConstructionFile(ctx, chooser, &depth), chooser);
  EXPECT_TRUE(ScreenShows("is invalid and can not be processed.")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ConstructionFilesTest, LeavingWithoutAConstructionIsFatal) {
  EventObject* bare = PushEventObject(ctx, start, &depth, kPresetListScreen);
  keys.Type("x");
  int leave = -1;
  // The message waits for the queued key before the program ends, and the end reaches the test as
  // an exception.
  EXPECT_THROW(LeaveConstructionEditor(ctx, bare, &depth, &leave), plat::ProcessExit);
  EXPECT_TRUE(ScreenShows("No construction file in memory. Reason code 1.")) << console.Dump();
}

TEST(ConstructionCountTest, ThousandsAsK) {
  EXPECT_EQ(FormatConstructionCount("#Samp", 999), "#Samp: 999");
  EXPECT_EQ(FormatConstructionCount("#Samp", 1000), "#Samp: 1K");
  // Thousands are cut, not rounded: 1999 divided by 1000 gives 1K. Below 1000 the exact count is
  // shown.
  EXPECT_EQ(FormatConstructionCount("#Samp", 1999), "#Samp: 1K");
  EXPECT_EQ(FormatConstructionCount("#Pres", 7), "#Pres: 7");
}

} // namespace
} // namespace qorv
