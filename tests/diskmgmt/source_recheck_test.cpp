/*
 * Runs VerifySourceUnchanged on an image file in the test drive and checks both its outcome and
 * the screens it shows. A test writes hd.ez2 and queues its keys first, then calls Verify, which
 * builds the request and returns the outcome. The key reader stores a dump of the console at each
 * key read, and the tests search those dumps for the expected texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskmgmt/source_recheck.h"
#include "filesys/filesys_fixture.h"
#include "filesys/check/check_images.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

class RecheckKeys : public plat::testing::ScriptedKeys {
public:
  explicit RecheckKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  // The dump is taken before the key is handed over, so it holds the screen as it stood while the
  // question was waiting. A screen that waits for no key is not recorded.
  int ReadKeyByte() override {
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class SourceRecheckTest : public FilesysTest {
protected:
  struct Outcome {
    int retarget = -1, shown = -1, status = -1;
  };
  // The image with a recorded size of `recordedSize` (checked when above 0).
  Outcome Verify(std::uint32_t recordedSize, const LocationRecord* target) {
    Outcome o;
    int depth = 0;
    const LocationRecord image = FileLocation("hd.ez2", kImageTypeEmaxIIHardDiskImage);
    // The original and the current source are the same record, so in these tests a difference can
    // only come from the recorded size. With 0 the size check is switched off.
    const SourceRecheckRequest check{.imageType = kImageTypeEmaxIIHardDiskImage,
                                     .original = image,
                                     .measured = {.size = recordedSize,
                                                  .checkSize = recordedSize > 0 ? 1 : 0,
                                                  .sectorSize = 512},
                                     .currentSource = image,
                                     .target = target,
                                     .titlePrefix = "Processing item 1/1",
                                     .progress = {.progressOn = 1}};
    SourceRecheckOutcome got;
    EXPECT_EQ(VerifySourceUnchanged(ctx, nullptr, &depth, check, got), nullptr);
    o.retarget = got.retarget;
    o.shown = got.comparisonShown;
    o.status = got.status;
    EXPECT_EQ(depth, 0);
    return o;
  }
  // The prefix goes in as "Processing item 1/1" but is searched for in capitals, as the title
  // shows it. Each key read on the correction screen counts once.
  int Corrections() const {
    int n = 0;
    for (const std::string& s : keys_.screens)
      if (s.find("PROCESSING ITEM 1/1 - PLEASE CORRECT") != std::string::npos) ++n;
    return n;
  }
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  plat::testing::VirtualConsole console_{80, 25};
  // Declared after console_, because it keeps a reference to it and members are built in this
  // order.
  RecheckKeys keys_{console_};
};

TEST_F(SourceRecheckTest, AnUnchangedSourceAsksNothingEvenWithTheTargetOnItsMedium) {
  SignatureImage image;
  image.e = 1;
  image.a = 2;
  image.c = 4;
  image.t = 32 + 4 * 128;
  image.n = 4;
  // t is 32 + 4 * 128 = 544, so the size is 544 * 512 = 278528 bytes.
  image.size = static_cast<std::uint64_t>(image.t) * 512;
  WriteBytes("hd.ez2", image.Build());
  const LocationRecord same = FileLocation("hd.ez2", kImageTypeEmaxIIHardDiskImage);
  const Outcome o = Verify(0, &same);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.retarget, 0);
  EXPECT_EQ(o.shown, 0); // an image source gets no progress screen
  EXPECT_TRUE(keys_.screens.empty());
}

TEST_F(SourceRecheckTest, IgnoringTheWarningAcceptsTheSourceWithoutAnotherTarget) {
  WriteBytes("hd.ez2", std::vector<std::uint8_t>(4096, 0));
  const LocationRecord same = FileLocation("hd.ez2", kImageTypeEmaxIIHardDiskImage);
  keys_.Type("y");
  // The file has 4096 bytes but 8192 are recorded, so the source counts as changed until the
  // queued "y" accepts it.
  const Outcome o = Verify(8192, &same);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.retarget, 0);
  EXPECT_EQ(Corrections(), 1);
  EXPECT_TRUE(Seen("QORV detected that the current file hd.ez2"));
  EXPECT_TRUE(Seen("has been changed and is not the same anymore as the original"));
  EXPECT_TRUE(Seen("(you will also have to select another target file again)"));
  EXPECT_TRUE(Seen("corresponds with the original source file again and press ENTER."));
}

TEST_F(SourceRecheckTest, EnterComparesAgainAndEscapeGoesBack) {
  WriteBytes("hd.ez2", std::vector<std::uint8_t>(4096, 0));
  // Enter repeats the comparison, which still finds 4096 bytes against 8192 and asks again. Escape
  // then leaves with status 0, which makes two correction screens.
  keys_.Type("\r\x1b");
  const Outcome o = Verify(8192, nullptr);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.retarget, 0);
  EXPECT_EQ(Corrections(), 2);
  // Without a target there is nothing to select again, so the hint about it must be absent.
  EXPECT_FALSE(Seen("select another target"));
}

} // namespace
} // namespace qorv::testing
