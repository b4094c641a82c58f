/*
 * Checks which menu the file screen leads to, given the files selected on it. FileScreen pushes
 * one screen of type 246 or 247 with its location and bank lists, and Choose then asks for the
 * menu and returns its code. Choose also expects the same top screen back, so choosing must leave
 * the stack as it was. TearDown pops whatever top still points to.
 */
#include "browse/sp12/sp12_file_menu.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "screen/screen_lines.h"

namespace qorv::testing {
namespace {

using namespace sp12test;

class Sp12FileMenu : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    console.Install();
    keys.Install();
  }
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  EventObject* FileScreen(int type, const std::vector<LocationRecord>& files, int selected) {
    ObjectLists lists;
    lists.locations.Set(files);
    // One default bank node per location keeps the two lists the same length, so an index means
    // the same file in both.
    lists.banks.Set(std::vector<BankListNode>(files.size()));
    top = PushEventObject(ctx, top, &depth, type, &lists);
    for (std::size_t i = 0; i < files.size(); ++i) SetScreenLine(*top, static_cast<int>(i) + 1, "file");
    // Marks the first lines of the list, so selected must not exceed the number of files;
    // selectedCount is not derived from the marks and has to be set to match.
    for (int i = 0; i < selected; ++i) top->lines[static_cast<std::size_t>(i)].selected = 1;
    top->selectedCount = selected;
    return top;
  }
  int Choose() {
    int menu = 0;
    EXPECT_EQ(ChooseSp12FileMenu(ctx, top, &depth, &menu), top);
    return menu;
  }
  LocationRecord SoundFile(const std::string& name) {
    SoundImage image;
    image.Words(1000, 0).RamSound(0, 0, 1000);
    WriteBytes(name, File(image.bytes, SoundNames()));
    return FileLocation(name, kImageTypeSp12SoundBank);
  }
  CallContext ctx;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(Sp12FileMenu, AFileKeepingThePageRuleOffersItsSingleSounds) {
  FileScreen(246, {SoundFile("a.sp1")}, 1);
  EXPECT_EQ(Choose(), -248);
}

TEST_F(Sp12FileMenu, TwoFilesALoadedRecordOrAFaultyLocationOfferTheWholeFile) {
  const LocationRecord a = SoundFile("a.sp1"), b = SoundFile("b.sp1");
  FileScreen(246, {a, b}, 2);
  EXPECT_EQ(Choose(), -246);
  // This screen was pushed on a null top and is the whole stack. Top is cleared before the next
  // push, or the popped screen would be passed on as its parent.
  PopEventObject(ctx, top, &depth);
  LocationRecord faulty = a;
  faulty.status = 2;
  top = nullptr;
  FileScreen(246, {faulty}, 1);
  EXPECT_EQ(Choose(), -246);
  top->source.bank.Set(BankRecord{});
  // Moves the status off 2, so that the bank record set above is tested as the reason for -246 and
  // not the faulty location.
  top->source.locations->front().status = 1;
  EXPECT_EQ(Choose(), -246);
}

TEST_F(Sp12FileMenu, ASequenceFileThatCannotBeReadFailsAndShowsIt) {
  LocationRecord missing = FileLocation("gone.sp2", kImageTypeSp12Sequences);
  FileScreen(247, {missing}, 1);
  keys.Type(" ");
  EXPECT_EQ(Choose(), -1);
}

} // namespace
} // namespace qorv::testing
