/*
 * Runs the dialogs of a format run (kind, sampler, volume name, size) against scripted keys and a
 * virtual console, checking both the values they return and the text they draw. SetUp swaps in a
 * key source that captures the console before a key is handed over, and puts a service table in
 * the context that leads profile list calls to a scripted double. A test queues its keys first,
 * then calls the dialog, then searches the captures. A dialog that reads no key leaves no capture,
 * which is how silence is checked.
 */
#include "catalogue/sampler_types.h"
#include "diskmgmt/format_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/service_registry.h"
#include "browse/overview_fixture.h"
#include "diskmgmt/format_run.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "records/partition_records.h"
#include "screen/event_object.h"
#include "catalogue/image_types.h"

namespace qorv::testing {
namespace {

class FormatScreenKeys : public plat::testing::ScriptedKeys {
public:
  explicit FormatScreenKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // The dump comes before the key is handed over, so it holds the screen that key answers. Text
    // drawn after the last key read is not captured.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  // Held by reference, so the console has to outlive the key source.
  plat::testing::VirtualConsole& console_;
};

// What the doubled partition profile list answers, call by call.
struct ProfileListScript {
  // Entry i of statuses and ids answers call i. Past the end of a list the double falls back to
  // status 0 and id -1, so an empty script acts as a list that is left without a choice.
  std::vector<int> statuses;
  std::vector<int> ids;
  // Filled by the double, not by the test: one request mode per call, so an empty vector proves
  // the list was not opened.
  std::vector<int> modes;
  std::size_t calls = 0;
};
// The double is a free function with no object to hold its state, so the script lives in a
// function static. It outlasts a test and has to be reset in SetUp.
ProfileListScript& ProfileList() {
  static ProfileListScript script;
  return script;
}

// Stands in for the profile list without drawing or reading a key, and hands the current event
// back unchanged. The id is written only when the caller passes a place for it; status must not be
// null.
EventObject* ScriptedProfileList(CallContext&, EventObject* current, int*, const PartitionProfileListRequest& request,
                                 PartitionProfile*, int* selectedId, int*, int* status) {
  ProfileListScript& s = ProfileList();
  s.modes.push_back(request.mode);
  // The index is taken before the count goes up, so the first call uses entry 0.
  const std::size_t i = s.calls++;
  *status = i < s.statuses.size() ? s.statuses[i] : 0;
  if (selectedId != nullptr) *selectedId = i < s.ids.size() ? s.ids[i] : -1;
  return current;
}

class FormatScreensTest : public OverviewFlowTest {
protected:
  void SetUp() override {
    OverviewFlowTest::SetUp();
    // The inherited key source comes off before the capturing one goes on, so that key reads pass
    // through ReadKeyByte above.
    keys.Uninstall();
    watching.Install();
    ProfileList() = ProfileListScript{};
    // The screens reach the scripted profile list through the context.
    FormatServiceCalls calls = RealFormatCalls();
    // One entry of the real table is replaced; the other calls keep their real targets.
    calls.ShowPartitionProfileList = &ScriptedProfileList;
    services.Put(calls);
    ctx.services = &services;
  }
  // Joins the captures since the last clear. A test with several parts has to clear them in
  // between, or text from an earlier dialog would satisfy a later check.
  std::string Seen() const {
    std::string all;
    for (const std::string& s : watching.screens) all += s;
    return all;
  }
  bool Saw(const std::string& text) const { return Seen().find(text) != std::string::npos; }
  // A file of the Images folder as a target of the image type.
  LocationRecord File(const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    return l;
  }
  // Describes a drive by its device path, so 'E' gives \\.\E: once the doubled backslashes of the
  // literal are read. There is no file path, and fullPath repeats the display name.
  LocationRecord Disk(char letter, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "EXT HD CD";
    l.fullPath = l.name;
    l.device.path = std::string("\\\\.\\") + letter + ":";
    l.device.kind = 5;
    return l;
  }
  struct Kind {
    // No test expects -9, so an output the dialog forgets to write fails its comparison.
    int type = -9, profile = -9, status = -9;
  };
  // Also checks that the menu depth is back at 1 whichever way the dialog ended; a screen left
  // open would shift the ones after it.
  Kind RunKind(ImageType imageType, int preselect = -1) {
    Kind k;
    (void)ChooseFormatKind(ctx, menu, &depth, {.profileStep = 1, .imageType = imageType, .preselectType = preselect},
                           &k.type, &k.profile, &k.status);
    EXPECT_EQ(depth, 1);
    return k;
  }
  struct Size {
    FormatSizeAnswer answer;
    int status = -9;
  };
  Size RunSize(const FormatSizeRequest& request) {
    Size s;
    (void)ChooseFormatSize(ctx, menu, &depth, request, &s.answer, &s.status);
    EXPECT_EQ(depth, 1);
    return s;
  }
  FormatScreenKeys watching{console};
  ServiceRegistry services;
};

// A megabyte of 1024 * 1024 bytes, the unit the dialogs print: 700 * kFormatMb is 734003200 bytes
// and appears as [700 MB].
constexpr std::int64_t kFormatMb = 1048576;

TEST_F(FormatScreensTest, AnImageTypeWithoutPartitionTypesAsksNoKind) {
  for (const ImageType type : {kImageTypeEmaxFloppyDisk, kImageTypeAkaiFloppyDisk, kImageTypeEmuIIHardDiskImage}) {
    const Kind k = RunKind(type);
    // Status 1 lets the caller go on although nothing was chosen; type and profile stay at -1 for
    // a format without partitions.
    EXPECT_EQ(k.status, 1) << type;
    EXPECT_EQ(k.type, -1) << type;
    EXPECT_EQ(k.profile, -1) << type;
  }
  EXPECT_TRUE(watching.screens.empty());
}

TEST_F(FormatScreensTest, TheKindListSpeaksOfFormattingDisksAndGeneratingImages) {
  // Enter alone takes the line marked on opening, the standard one, which is reported as type -1.
  watching.Type("\r");
  Kind k = RunKind(kImageTypeEmaxIIHardDisk);
  EXPECT_EQ(k.status, 1);
  EXPECT_EQ(k.type, -1);
  EXPECT_TRUE(Saw("SELECT THE TYPE OF EMAX-II HARD DISK TO BE FORMATTED")) << Seen();
  EXPECT_TRUE(Saw("Format a standard EMAX-II hard disk")) << Seen();
  EXPECT_TRUE(Saw("Format a multi-device SCSI2SD EMAX-II hard disk"));
  // The footnote mark belongs to the image wording, so it must be absent while a disk is
  // formatted.
  EXPECT_FALSE(Saw("(*)"));

  watching.screens.clear();
  watching.Type("\r");
  k = RunKind(kImageTypeEmaxIIHardDiskImage);
  EXPECT_EQ(k.status, 1);
  EXPECT_TRUE(Saw("Generate a standard EMAX-II hard disk image (*)")) << Seen();
  EXPECT_TRUE(Saw("Generate a multi-device SCSI2SD EMAX-II hard disk image"));
  EXPECT_TRUE(Saw("(*) this includes generating a single device on an existing"));
  EXPECT_TRUE(Saw("    multi-device SCSI2SD hard disk image"));
  // The standard line needs no profile, so neither of the two runs may have reached the profile
  // list.
  EXPECT_TRUE(ProfileList().modes.empty());
}

TEST_F(FormatScreensTest, EscapeInTheProfileListBringsTheKindListBack) {
  // Call 0 answers status 0, the list being left, and call 1 answers status 1 with id 4. The kind
  // dialog must therefore loop once and end with profile 4.
  ProfileList().statuses = {0, 1};
  ProfileList().ids = {-1, 4};
  // The multi line, ESC in the profile list, then Enter on the line still
  // marked and the profile.
  watching.Type("2\r").Type("\r");
  const Kind k = RunKind(kImageTypeEmuIIIHardDiskImage);
  EXPECT_EQ(k.status, 1);
  EXPECT_EQ(k.type, 0);
  EXPECT_EQ(k.profile, 4);
  // Two entries show that the list was opened a second time, and with the same mode as before.
  EXPECT_EQ(ProfileList().modes, (std::vector<int>{4, 4}));

  ProfileList() = ProfileListScript{};
  watching.Type("\x1b");
  const Kind left = RunKind(kImageTypeEmuIIIHardDiskImage);
  // ESC in the kind list itself leaves the dialog: status 0 instead of 1, and no type.
  EXPECT_EQ(left.status, 0);
  EXPECT_EQ(left.type, -1);
}

TEST_F(FormatScreensTest, OneSamplerTypeOrEqualLimitsAskNoSampler) {
  for (const ImageType type : {kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHardDiskImage}) {
    FormatSamplerAnswer a;
    int status = -9;
    (void)ChooseFormatSampler(ctx, menu, &depth, type, -2, &a, &status);
    EXPECT_EQ(status, 1) << type;
    // The shown flag tells the caller that the sampler was settled without a question, with index
    // 0 as the answer.
    EXPECT_EQ(a.shown, 0) << type;
    EXPECT_EQ(a.samplerIndex, 0) << type;
  }
  EXPECT_TRUE(watching.screens.empty());
}

TEST_F(FormatScreensTest, TheEmulatorIIIImageOffersThreeSamplersAndRemembersTheChoice) {
  // The table is indexed by image type, and 20 is the slot of the Emulator III hard disk image.
  // The stored 2 marks the ESI, so a plain Enter takes it.
  PrefTables().FormatSamplerChoice[20] = 2;
  watching.Type("\r" "\r"); // the ESI, then its question as it stands
  FormatSamplerAnswer a;
  int status = -9;
  (void)ChooseFormatSampler(ctx, menu, &depth, kImageTypeEmuIIIHardDiskImage, -2, &a, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(a.shown, 1);
  EXPECT_EQ(a.samplerIndex, 2);
  EXPECT_EQ(a.samplerType, kSamplerEsi);
  EXPECT_EQ(a.esiLimit, 0);
  EXPECT_TRUE(Saw("SELECT THE SAMPLER FOR WHICH THE HARD DISK IMAGE SHOULD BE FORMATTED")) << Seen();
  EXPECT_TRUE(Saw("Format hard disk image for use on")) << Seen();

  watching.Type("1\r");
  (void)ChooseFormatSampler(ctx, menu, &depth, kImageTypeEmuIIIHardDiskImage, -2, &a, &status);
  EXPECT_EQ(a.samplerIndex, 0);
  EXPECT_EQ(a.samplerType, kSamplerEmulatorIII);
  // The choice just made replaces the stored 2 and will be the marked line next time.
  EXPECT_EQ(PrefTables().FormatSamplerChoice[20], 0);
}

TEST_F(FormatScreensTest, AnEsiDiskAsksWhetherTheOtherSamplersShareItAndLimitsItsSize) {
  struct Case {
    ImageType imageType;
    const char* keys;
    int status, samplerType, esiLimit;
    const char* title;
  };
  const std::vector<Case> cases = {
      {kImageTypeEmuIIIHardDiskImage, "\r" "2\r", 1, kSamplerEsi, 1, "GENERATED BY QORV WILL BE USED ON"},
      {kImageTypeEmuIIIHardDisk, "\r" "1\r", 1, kSamplerEsi, 0, "FORMATTED BY QORV WILL BE USED ON"},
      // ESC on the question goes back to the sampler choice.
      {kImageTypeEmuIIIHardDiskImage, "\r" "\x1b" "1\r", 1, kSamplerEmulatorIII, 0, "GENERATED BY QORV WILL BE USED ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    watching.screens.clear();
    // Stored again for each row, because a finished dialog overwrites it; Enter would otherwise
    // take the sampler of the row before.
    PrefTables().FormatSamplerChoice[static_cast<std::size_t>(c.imageType)] = 2;
    watching.Type(c.keys);
    FormatSamplerAnswer a;
    int status = -9;
    (void)ChooseFormatSampler(ctx, menu, &depth, c.imageType, -2, &a, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(a.samplerType, c.samplerType);
    EXPECT_EQ(a.esiLimit, c.esiLimit);
    EXPECT_TRUE(Saw(c.title)) << Seen();
  }
  // With the question switched off the stored answer counts and nothing is shown but the sampler choice.
  Prefs().FormattedDisksShared = 0;
  // The two preferences differ on purpose. A limit of 1 below proves that an image follows the one
  // for generated disks.
  Prefs().GeneratedDisksShared = 1;
  // The last row stored index 0, so without this line Enter would take the Emulator III and no
  // limit would apply.
  PrefTables().FormatSamplerChoice[20] = 2;
  watching.screens.clear();
  watching.Type("\r");
  FormatSamplerAnswer a;
  int status = -9;
  (void)ChooseFormatSampler(ctx, menu, &depth, kImageTypeEmuIIIHardDiskImage, -2, &a, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(a.esiLimit, 1);
  EXPECT_FALSE(Saw("WILL BE USED ON")) << Seen();
}

TEST_F(FormatScreensTest, VolumeNamesTakeTheAkaiCharacterSet) {
  // Results have 12 characters: letters go to upper case, characters outside the set become
  // blanks, and longer input is cut. The 15 characters of VERYLONGNAME123 lose their last three,
  // and an empty name becomes NOT NAMED.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"piano 12", "PIANO 12    "}, {"a_b*c", "A B C       "}, {"VERYLONGNAME123", "VERYLONGNAME"},
               {"", "NOT NAMED   "}, {"#+-.", "#+-.        "}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseAkaiVolumeName(ctx, c.in), c.out) << c.in;

  watching.Type("\r");
  std::string name = "bass";
  int status = -9;
  (void)EnterVolumeName(ctx, menu, &depth, 0, 0, File("a.img", kImageTypeAkaiFloppyImage), &name, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(name, "BASS        ");
  EXPECT_TRUE(Saw("Please specify a volume name for the ")) << Seen();
  // The proposal is shown without the padding that the returned name carries.
  EXPECT_TRUE(Saw("Suggested name is [BASS]"));
  EXPECT_FALSE(Saw("A.IMG"));
  EXPECT_FALSE(Saw("a.img"));

  // A field cleared of the proposal gives the unnamed volume.
  const struct {
    // Four backspaces clear the four letters of BASS, which works because the field holds the
    // proposal without its trailing blanks.
    const char* keys;
    const char* out;
  } typed[] = {{"\b\b\b\b\r", "NOT NAMED   "}, {"\b\b\b\bdrum 2\r", "DRUM 2      "}};
  for (const auto& t : typed) {
    watching.Type(t.keys);
    // The string is both proposal and result, so it has to be set again before each round.
    name = "bass";
    status = -9;
    (void)EnterVolumeName(ctx, menu, &depth, 0, 0, File("a.img", kImageTypeAkaiFloppyImage), &name, nullptr, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(name, t.out) << t.keys;
  }
}

TEST_F(FormatScreensTest, AnImageOfUnknownSizeListsTheFixedSizesAndAnotherSize) {
  watching.Type("\x1b");
  Size s = RunSize({.imageType = kImageTypeEmuIIIHardDiskImage,
                    .target = File("e3.img", kImageTypeEmuIIIHardDiskImage)});
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.answer.sizeCode, -1);
  EXPECT_TRUE(Saw("SELECT THE SIZE THAT THE")) << Seen();
  EXPECT_TRUE(Saw("   96MB (e.g. ZIP 100MB)")) << Seen();
  EXPECT_TRUE(Saw("  962MB (e.g. HD 1GB)"));
  EXPECT_TRUE(Saw("  Specify another size"));
  // With no physical size given there is nothing to base a recommendation on.
  EXPECT_FALSE(Saw("recommended"));

  // The last line is preselected: Enter opens the size entry.
  watching.screens.clear();
  // Enter opens the entry field, the first ESC returns to the list and the second leaves it, hence
  // status 0.
  watching.Type("\r").Type("\x1b").Type("\x1b");
  s = RunSize({.imageType = kImageTypeEmuIIIHardDiskImage, .target = File("e3.img", kImageTypeEmuIIIHardDiskImage)});
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(Saw("PLEASE ENTER A SIZE FOR THE TARGET FILE")) << Seen();

  watching.screens.clear();
  // Index 2 is the ESI in the sampler dialog, and its list has to contain the 11445MB line.
  watching.Type("\x1b");
  (void)RunSize({.samplerIndex = 2,
                 .imageType = kImageTypeEmuIIIHardDiskImage,
                 .target = File("e3.img", kImageTypeEmuIIIHardDiskImage)});
  EXPECT_TRUE(Saw("11445MB")) << Seen();
}

TEST_F(FormatScreensTest, AHardDiskOfSevenHundredMegabytesRecommendsItsSize) {
  const LocationRecord disk = Disk('E', kImageTypeEmaxIIHardDisk);
  // The 962 MB line is too large: its warning, declined, shows the list again.
  watching.Type("6\r").Type("n").Type("\x1b");
  Size s = RunSize({.imageType = kImageTypeEmaxIIHardDisk, .target = disk, .physicalSize = 700 * kFormatMb});
  EXPECT_EQ(s.status, 0);
  const std::string all = Seen();
  EXPECT_TRUE(Saw("(= recommended)")) << all;
  const std::size_t at = all.find("(Disk is too small)");
  ASSERT_NE(at, std::string::npos) << all;
  // Cuts out the one screen line that holds the remark, to prove that the remark stands beside the
  // 962MB size. If no newline precedes it, npos + 1 wraps to 0, the start of the text.
  const std::size_t lineStart = all.rfind('\n', at) + 1;
  const std::string line = all.substr(lineStart, all.find('\n', at) - lineStart);
  EXPECT_NE(line.find("962MB (e.g. HD 1GB)"), std::string::npos) << line;
  // The remark is 19 characters long, so the sum is the column behind its closing bracket. That
  // must lie 54 columns after the start of 962MB, which pins the right alignment.
  EXPECT_EQ(line.find("(Disk is too small)") + 19 - line.find("962MB"), 56u - 2u) << line;

  // Another size: the range ends at the usable size, 700 MB less a sector.
  watching.screens.clear();
  watching.Type("7\r").Type("\r");
  s = RunSize({.imageType = kImageTypeEmaxIIHardDisk, .target = disk, .physicalSize = 700 * kFormatMb});
  EXPECT_TRUE(Saw("The size should be in the range [1 MB] - [700 MB]")) << Seen();
  EXPECT_TRUE(Saw("the default is [700 MB]"));
  EXPECT_EQ(s.status, 1);
  // Code 1000 marks a size from the entry field, 1001 further down the recommended line, even
  // where both lead to about the same size.
  EXPECT_EQ(s.answer.sizeCode, 1000);
  // The usable size is 734003200 - 512 = 734002688 bytes, which still prints as 700 MB. The bytes
  // must not be taken from the rounded text.
  EXPECT_LE(s.answer.size, 700 * kFormatMb);

  // Enter on the preselected recommended line takes it.
  watching.Type("\r");
  s = RunSize({.imageType = kImageTypeEmaxIIHardDisk, .target = disk, .physicalSize = 700 * kFormatMb});
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.answer.sizeCode, 1001);
  EXPECT_EQ(s.answer.samplerType, kSamplerEmaxII);
}

TEST_F(FormatScreensTest, TheSuggestedValueReturnsTheSuggestedBytes) {
  DetailTextRecord w;
  DescribeLocation(ctx, Disk('E', kImageTypeEmaxIIHardDisk), &w);
  watching.Type("\r");
  std::int64_t size = 0;
  int status = -9;
  // Deliberately not a whole number of megabytes. Reading the printed 700 MB back would give 512
  // bytes too many, so accepting the suggestion has to return the exact bytes.
  const std::int64_t suggested = 700 * kFormatMb - 512;
  (void)EnterFormatSize(ctx, menu, &depth, w, 900 * kFormatMb, suggested, 513 * 512, suggested, &size, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(size, suggested);
  EXPECT_EQ(depth, 1);
}

TEST_F(FormatScreensTest, AutomaticModeShowsNothing) {
  Size s = RunSize({.automatic = 1,
                    .imageType = kImageTypeEmaxIIHardDiskImage,
                    .target = File("p.img", kImageTypeEmaxIIHardDiskImage),
                    .physicalSize = 300 * kFormatMb});
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.answer.sizeCode, 1001);
  // A loose lower bound: the recommended size may fall somewhat short of the 300 MB given, but not
  // by 10 MB.
  EXPECT_GT(s.answer.size, 290 * kFormatMb);
  // Without free sizes the Emax-I takes its one fixed size.
  s = RunSize({.automatic = 1,
               .imageType = kImageTypeEmaxIHardDiskImage,
               .target = File("p.img", kImageTypeEmaxIHardDiskImage),
               .physicalSize = 30 * kFormatMb});
  EXPECT_EQ(s.status, 1);
  // Code 0 is the position in the list of fixed sizes, unlike the codes from 1000 up for free
  // sizes.
  EXPECT_EQ(s.answer.sizeCode, 0);
  // An Akai floppy image too small for any system area.
  s = RunSize({.automatic = 1,
               .imageType = kImageTypeAkaiFloppyImage,
               .target = File("a.img", kImageTypeAkaiFloppyImage),
               .physicalSize = 2000});
  EXPECT_EQ(s.status, 1);
  // In automatic mode an image that is too small still gives status 1, with -1 for no size. The
  // interactive call below shows a warning for the same 2000 bytes and ends with status 0.
  EXPECT_EQ(s.answer.sizeCode, -1);
  EXPECT_TRUE(watching.screens.empty());

  watching.Type(" ");
  s = RunSize({.imageType = kImageTypeAkaiFloppyImage,
               .target = File("a.img", kImageTypeAkaiFloppyImage),
               .physicalSize = 2000});
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(Saw("File ")) << Seen();
  EXPECT_TRUE(Saw("is too small.")) << Seen();
  EXPECT_TRUE(Saw("It can not be formatted for AKAI S1000 samplers.")) << Seen();
  EXPECT_TRUE(Saw("Please select another (larger) file."));
}

TEST_F(FormatScreensTest, RefusedRequestsFailWithTheirCodes) {
  // The rows are a floppy type, a size of zero, sampler index 5 on an Emax-II image, and 1000
  // bytes for an Emulator III image. The differing codes tell the caller which request was
  // refused.
  const struct {
    FormatSizeRequest request;
    int code;
  } cases[] = {
      {{.automatic = 1, .imageType = kImageTypeEmaxFloppyDisk, .physicalSize = 800 * 1024}, 1691},
      {{.automatic = 1, .imageType = kImageTypeEmaxIIHardDiskImage, .physicalSize = 0}, 2237},
      {{.automatic = 1, .samplerIndex = 5, .imageType = kImageTypeEmaxIIHardDiskImage, .physicalSize = 100 * kFormatMb}, 2297},
      {{.automatic = 1, .imageType = kImageTypeEmuIIIHardDiskImage, .physicalSize = 1000}, 2289},
  };
  for (const auto& c : cases) {
    const Size s = RunSize(c.request);
    // Status 2 is a failure with its code in the result, as opposed to 0 for a dialog the user
    // left.
    EXPECT_EQ(s.status, 2) << c.code;
    EXPECT_EQ(s.answer.result.code, c.code);
  }
  EXPECT_TRUE(watching.screens.empty());
}

} // namespace
} // namespace qorv::testing
