/*
 * Drives StartCopyConvert, the entry of the copy and conversion flows, from hand-built list
 * screens, and checks which questions it asks, which selections it refuses and where it returns
 * to. List builds the screen with its banks, Run types the keys and turns the outcome or a fatal
 * exit into a number. Some tests let the real menus answer; others install EntryDoubles, whose
 * scripted replies and counters show the path taken between format question, target type menu and
 * run. The mode is passed as a number: 0 is a copy, 1 a conversion and 2 the way to WAV.
 */
#include "catalogue/image_types.h"
#include "process/copy_convert_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/service_registry.h"
#include "browse/flow_calls.h"
#include "catalogue/image_maps.h"
#include "catalogue/sampler_types.h"
#include "platform/base.h"
#include "platform/testing/platform_state.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "records/sampler_family.h"
#include "screen/flow_test_support.h"
#include "screen/overview_request.h"

namespace qorv {
namespace {

struct Item {
  int owner;
  int samplerCode; // of the bank at the line's number; -1 no bank
};

class CopyConvertEntryTest : public flowtest::FlowTest {
protected:
  // A fatal result then arrives as a ProcessExit exception that Run can catch, instead of ending
  // the test program.
  void SetUp() override { plat::testing::ThrowOnExit(true); }
  // Tests also call this by hand between cases. Clearing the pointer makes the second call, which
  // the framework makes at the end, find nothing to free.
  void TearDown() override {
    if (list != nullptr) {
      FreeEventObjectChain(ctx, list);
      list = nullptr;
    }
  }
  // A list screen of the type whose selected lines are the items.
  void List(int type, const std::vector<Item>& items, ImageType diskImageType = kImageTypeNone) {
    // Pushed without a parent, so a test that wants screens below the list links parent and child
    // itself afterwards.
    list = PushEventObject(ctx, nullptr, &depth, type);
    BankList banks;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      SetScreenLine(*list, n, "item");
      list->lines.back().ownerType = items[i].owner;
      list->lines.back().lineNumber = n;
      list->lines.back().number = n;
      list->lines.back().selected = 1;
      BankListNode bank;
      bank.bankNumber = n;
      bank.samplerCode = static_cast<std::int8_t>(items[i].samplerCode);
      // A line with code -1 gets no bank, but the following banks keep their line's number. With
      // codes 1, -1, 1 the list holds banks 1 and 3.
      if (items[i].samplerCode >= 0) banks.push_back(bank);
    }
    list->selectedCount = static_cast<int>(items.size());
    list->source.banks.Set(banks);
    // Only a disk's list gets a location; with the default type the source has banks alone.
    if (diskImageType != kImageTypeNone) {
      LocationRecord l = NewLocation(ctx);
      l.imageType = diskImageType;
      list->source.locations.Set(LocationList{l});
    }
  }
  // The final state, or 99 when the program ended with a fatal result.
  int Run(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    // The -1 shows up in the returned number if the flow leaves without setting a status.
    FlowOutcome status = FlowOutcomeOf(-1);
    try {
      EventObject* after = StartCopyConvert(ctx, list, &depth, static_cast<BankActionMode>(mode), nullptr, &status);
      EXPECT_EQ(after, list);
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
      // The exception skips the flow's own popping, so screens may still stand above the list.
      // They are freed here and the link is cleared, so that TearDown does not free them a second
      // time.
      if (list->child != nullptr) FreeEventObjectChain(ctx, list->child);
      list->child = nullptr;
      return 99;
    }
    return NumberOf(status);
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* list = nullptr;
  // What a test hands its context down: the program's services, doubles in
  // the place of some.
  ServiceRegistry services = ProgramServices();
};

TEST_F(CopyConvertEntryTest, RefusedSelectionsEndTheProgramWithTheirMessage) {
  // The first case mixes lines of 220 and 218. It is a mix of image types only as long as these
  // two screens have different ones.
  ASSERT_NE(GetScreenImageType(ctx, 220), GetScreenImageType(ctx, 218));
  // In order: two image types in one copy, two sampler families on the way to WAV, a line without
  // a bank, and two sound lines of different owner types. Each must end with its own error code,
  // so a refusal for another reason does not pass.
  struct Case {
    int mode, type;
    std::vector<Item> items;
    std::string message;
  } cases[] = {
      {0, 220, {{220, 1}, {218, 1}}, "Errorcode 1552"},
      {2, 220, {{220, 1}, {132, 0}}, "Errorcode 1553"},
      {0, 220, {{220, -1}}, "Errorcode 1458"},
      {0, 171, {{171, 6}, {167, 6}}, "Errorcode 1561"},
  };
  for (const Case& c : cases) {
    List(c.type, c.items);
    EXPECT_EQ(Run(c.mode, "x"), 99) << c.message;
    EXPECT_TRUE(Shows(c.message)) << c.message << console.Dump();
    // Frees this case's list before List overwrites the pointer with the next one.
    TearDown();
  }
}

TEST_F(CopyConvertEntryTest, ToWavAcceptsTwoFamiliesWithASampleListOnTheStack) {
  EventObject* samples = PushEventObject(ctx, nullptr, &depth, 83);
  List(220, {{220, 1}, {132, 0}});
  // List pushed its screen without a parent, so both directions of the link are set here to put
  // the sample list below it.
  list->parent = samples;
  samples->child = list;
  // Static because the replacement below is a lambda without captures, which can reach only such
  // variables. The count is reset afterwards so that a repeated run of the test starts at zero.
  static int extractions = 0;
  static int playFlag = -1;
  extractions = 0;
  // The copy reaches the extraction through the flows its context hands down.
  FlowCalls flows = Flows(ctx);
  // Stands in for the extraction and fails at once. The expected status 2 is that failure handed
  // up unchanged, which shows that two families, refused in the table above for codes reached
  // earlier, got this far.
  flows.PrepareSamplePlay = [](CallContext&, EventObject* current, int*, int, int play, PortSettings*, FlowOutcome* status,
                               int*) {
    ++extractions;
    playFlag = play;
    *status = FlowOutcome::Failed;
    return current;
  };
  services.Put(flows);
  ctx.services = &services;
  EXPECT_EQ(Run(2, "x"), 2);
  EXPECT_EQ(extractions, 1);
  EXPECT_EQ(playFlag, 0);
  // The sample list is now the bottom of the chain, so TearDown has to start there to free both
  // screens.
  list = samples;
}

// The same bank type is tried twice: as a selected bank, where the menu must leave out the half
// file, and as a sound list standing on that bank, where the half file must be offered. ESC ends
// both menus with status 0.
TEST_F(CopyConvertEntryTest, CopyOfAnEmulatorIBankOffersNoHalfFileUnlessFromASoundList) {
  List(167, {{167, 6}});
  EXPECT_EQ(Run(0, "\x1b"), 0);
  EXPECT_TRUE(Shows("PLEASE SELECT A TARGET EMULATOR-I FILE/DISK TYPE")) << console.Dump();
  EXPECT_TRUE(Shows("1.  Copy to EMULATOR-I Bank File(s)")) << console.Dump();
  EXPECT_FALSE(Shows("Lower/upper")) << console.Dump();
  TearDown();

  // Sounds of a bank take the bank's image type, and the half file stays.
  EventObject* bank = PushEventObject(ctx, nullptr, &depth, 167);
  // The bank below needs a selected line of its own, since the sounds above take their image type
  // from that bank.
  SetScreenLine(*bank, 1, "bank");
  bank->lines.back().selected = 1;
  bank->selectedCount = 1;
  List(171, {{171, 6}});
  list->parent = bank;
  bank->child = list;
  EXPECT_EQ(Run(0, "\x1b"), 0);
  EXPECT_TRUE(Shows("Lower/upper")) << console.Dump();
  // Hands the bottom of the linked pair to TearDown, which frees the sound list with it.
  list = bank;
}

TEST_F(CopyConvertEntryTest, AChosenTargetGoesToTheRun) {
  // The key 1 answers the target type menu. Error 1576 is none of the codes for refused
  // selections, so the entry's own checks have passed by then.
  List(220, {{220, 1}});
  // The run checks the selection: this list holds no image for its line.
  EXPECT_EQ(Run(0, "1x"), 99);
  EXPECT_TRUE(Shows("Errorcode 1576")) << console.Dump();
}

// Doubles of the menus and runs that record what the entry asks of them,
// put in the context's services: the entry's calls, and the Akai's own
// conversion in the family table. One set is in use at a time.
struct EntryDoubles {
  // One entry is added for each menu call, so its size also tells how often the menu was asked.
  std::vector<std::vector<int>> exclusions; // per target type menu
  int formatCalls = 0, menuCalls = 0, runs = 0, akaiRuns = 0, overviewCalls = 0;
  SamplerType formatTarget = kSamplerAkai;   // what the format menu answers
  ImageType menuImageType = kImageTypeNone; // what the target type menu answers (state 1)
  int menuState = 0;
  int menuShown = 1;              // whether the target type menu was shown
  int runState = 1, produced = 0; // what the run answers
  bool realMenu = false;          // the real target type menu answers instead
  bool backOutAfterRun = false;   // once the run has been, a shown menu is backed out of
  ImageType chosenImageType = kImageTypeNone; // what the real menu chose
  ImageType overviewImageType = kImageTypeNotChosen; // what the drive's overview was asked
  int overviewShowList = -1;
  std::string consoleAtSecondFormat;
  const plat::testing::VirtualConsole* console = nullptr;

  // The doubles are lambdas without captures, so they find their data through this one pointer.
  // The set installed last is the one in use, and it must stay alive for as long as the flow runs.
  static EntryDoubles*& Active() {
    static EntryDoubles* active = nullptr;
    return active;
  }

  // Hands the doubles down in the context's services.
  void Install(CallContext& ctx, ServiceRegistry& services) {
    // A later Install takes over from an earlier one, as in the tests that use a second set for
    // their second half.
    Active() = this;
    CopyConvertEntryCalls c;
    c.RunOverviewScreen = [](CallContext&, EventObject* current, int*, OverviewRequest* request, PortSettings*, int,
                             const ProgressPart&, ResultRecord*, int* status) {
      EntryDoubles& d = *Active();
      ++d.overviewCalls;
      // The request is noted before the answer, so a test can see which image type and list mode
      // the entry asked for.
      d.overviewImageType = request->imageType;
      d.overviewShowList = request->showList;
      *status = 0; // ESC in the disk's list
      return current;
    };
    c.SelectTargetSamplerFormat = [](CallContext&, EventObject* current, int*, int, SamplerType, ImageType,
                                     TargetSamplerFormatChoice& choice, int* state) {
      EntryDoubles& d = *Active();
      ++d.formatCalls;
      // The screen is kept at this moment because whatever was shown between the two questions may
      // be drawn over later.
      if (d.formatCalls == 2 && d.console != nullptr) d.consoleAtSecondFormat = d.console->Dump();
      // The first question is answered with this format and state 1, and later ones with state 0.
      // A walk that comes back to the format therefore ends there, with a count of 2.
      choice.samplerType = d.formatTarget;
      *state = d.formatCalls == 1 ? 1 : 0;
      return current;
    };
    c.BuildTargetTypeMenu = [](CallContext& cx, EventObject* current, int* depth, const TargetTypeMenuRequest& menu,
                               TargetTypeMenuChoice& choice, int* state) {
      EntryDoubles& d = *Active();
      ++d.menuCalls;
      // Noted before either branch, so the exclusions are known for the real menu as well as for
      // the scripted one.
      d.exclusions.push_back(menu.exclusions);
      if (d.realMenu) {
        EventObject* after = BuildTargetTypeMenu(cx, current, depth, menu, choice, state);
        d.chosenImageType = choice.target.imageType;
        return after;
      }
      choice.target.imageType = d.menuImageType;
      choice.target.affiliated = 0;
      choice.screenShown = d.menuShown;
      *state = d.menuState;
      // Overrides the scripted state once a run has been made. Without it a menu that keeps
      // answering 1 after a run that was backed out of would start the run again without end. An
      // unshown menu keeps its state, so the entry itself has to step back past it.
      if (d.backOutAfterRun && d.runs > 0 && choice.screenShown) *state = 0;
      return current;
    };
    c.RunCopyConvertProcess = [](CallContext&, EventObject* current, int*, const CopyConvertTarget&,
                                 CopyConvertRunOutputs& made, int* state) {
      EntryDoubles& d = *Active();
      ++d.runs;
      // Tells the entry whether targets were made, which decides together with the state whether
      // screens are popped.
      made.reportHasItems = d.produced;
      *state = d.runState;
      return current;
    };
    services.Put(c);
    // The table is copied, so the replacement below changes only what this test's context sees.
    SamplerFamilyTable families = *ProgramServices().Find<SamplerFamilyTable>();
    // Only families that have a conversion of their own get the counting one. The null entries
    // stay null, so the entry still tells the two kinds apart.
    for (SamplerFamily& family : families.families)
      if (family.runTargetConversion != nullptr)
        family.runTargetConversion = [](CallContext&, EventObject* current, int*, int* state) {
          ++Active()->akaiRuns;
          *state = 1;
          return current;
        };
    services.Put(families);
    ctx.services = &services;
  }
};

TEST_F(CopyConvertEntryTest, CopyKeepsTheOtherFamilyMembersDiskOfTheTargetTypes) {
  struct Case {
    int owner;
    ImageType imageType;
    int samplerCode, mode;
    std::vector<int> excluded;
  } cases[] = {
      {222, kImageTypeEmaxIIHardDisk, 1, 0, {kImageTypeEmaxIHardDisk}},
      {223, kImageTypeEmaxIIHardDiskImage, 1, 0, {kImageTypeEmaxIHardDiskImage}},
      {65, kImageTypeEmaxIHardDisk, 0, 0, {kImageTypeEmaxIIHardDisk}},
      {67, kImageTypeEmaxIHardDiskImage, 0, 0, {kImageTypeEmaxIIHardDiskImage}},
      {223, kImageTypeEmaxIIHardDiskImage, 1, 1, {}}, // a conversion excludes nothing
      {167, kImageTypeNone, 6, 0, {kImageTypeEmuIHalfBank}},
  };
  for (const Case& c : cases) {
    EntryDoubles doubles;
    doubles.formatTarget = kSamplerEmaxII;
    doubles.Install(ctx, services);
    List(c.owner, {{c.owner, c.samplerCode}}, c.imageType);
    EXPECT_EQ(Run(c.mode, ""), 0) << c.imageType;
    // Has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(doubles.exclusions.size(), 1u) << c.imageType;
    EXPECT_EQ(doubles.exclusions[0], c.excluded) << c.imageType;
    TearDown();
  }
}

TEST_F(CopyConvertEntryTest, NoTargetTypeWarnsThenAsksTheFormatAgainOrEnds) {
  EntryDoubles doubles;
  doubles.console = &console;
  doubles.menuState = 1; // no type, no failure
  doubles.formatTarget = kSamplerEmaxII;
  doubles.Install(ctx, services);
  List(220, {{220, 1}});
  // The walk is: format answered, menu without a type, warning left with the space, format asked a
  // second time and backed out of. That gives two format calls, no run and status 0.
  EXPECT_EQ(Run(1, " "), 0);
  EXPECT_EQ(doubles.formatCalls, 2) << "a conversion asks for the format again";
  EXPECT_NE(doubles.consoleAtSecondFormat.find("No target disk/file types are available to copy or convert"),
            std::string::npos)
      << doubles.consoleAtSecondFormat;
  EXPECT_NE(doubles.consoleAtSecondFormat.find("the source EMAX-II"), std::string::npos)
      << doubles.consoleAtSecondFormat;
  EXPECT_EQ(doubles.runs, 0);
  TearDown();

  // The same dead end for a copy. It has no format question to go back to, so the flow ends after
  // one menu call.
  EntryDoubles copy;
  copy.menuState = 1;
  copy.Install(ctx, services);
  List(220, {{220, 1}});
  EXPECT_EQ(Run(0, " "), 0) << "a copy ends";
  EXPECT_EQ(copy.menuCalls, 1);
  EXPECT_GE(keys.Consumed(), 1u) << "the warning waited for a key";
  EXPECT_EQ(copy.runs, 0);
}

TEST_F(CopyConvertEntryTest, AkaiTargetsOnlyForEmaxBanks) {
  EntryDoubles doubles;
  doubles.menuState = 1;
  doubles.menuImageType = kImageTypeAkaiAnyFile;
  doubles.Install(ctx, services);
  // The menu answer is the same in both halves. Only the source differs: sampler code 3 is refused
  // before the conversion starts, code 1 goes through to it.
  List(26, {{26, 3}}); // an Emulator III bank file
  EXPECT_EQ(Run(1, "x"), 99);
  EXPECT_TRUE(Shows("Errorcode 1554")) << console.Dump();
  EXPECT_EQ(doubles.akaiRuns, 0);
  TearDown();

  EntryDoubles emax;
  emax.menuState = 1;
  emax.menuImageType = kImageTypeAkaiAnyFile;
  emax.Install(ctx, services);
  List(220, {{220, 1}});
  EXPECT_EQ(Run(1, ""), 1);
  EXPECT_EQ(emax.akaiRuns, 1);
  // The family's own conversion takes the place of the general run; the two are not made one after
  // the other.
  EXPECT_EQ(emax.runs, 0);
}

// The Akai conversion writes program and sample files: its target type
// menu names nothing else, so no image or disk is chosen that it would not
// write.
TEST_F(CopyConvertEntryTest, TheAkaiTargetOfferedIsTheFilesTheConversionWrites) {
  EntryDoubles doubles;
  doubles.formatTarget = kSamplerAkai;
  doubles.realMenu = true;
  doubles.Install(ctx, services);
  List(220, {{220, 1}});
  // No key is typed, so the real menu must settle on the single type left to it without waiting
  // for an answer.
  EXPECT_EQ(Run(1, ""), 1) << console.Dump();
  EXPECT_EQ(doubles.chosenImageType, kImageTypeAkaiAnyFile);
  ASSERT_EQ(doubles.exclusions.size(), 1u);
  const std::vector<int>& excluded = doubles.exclusions[0];
  for (const ImageType image : {kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage, kImageTypeAkaiFloppyDisk})
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), image), excluded.end()) << image;
  EXPECT_EQ(std::find(excluded.begin(), excluded.end(), kImageTypeAkaiAnyFile), excluded.end());
  EXPECT_FALSE(Shows("Floppy Disk Image")) << console.Dump();
  EXPECT_EQ(doubles.akaiRuns, 1);
}

TEST_F(CopyConvertEntryTest, TheAkaiDriveListReadsTheDiskAtOnceAndEscEndsQuietly) {
  list = PushEventObject(ctx, nullptr, &depth, 4);
  SetScreenLine(*list, 1, "A:");
  list->lines.back().selected = 1;
  list->lines.back().ownerType = 4;
  list->selectedCount = 1;
  EntryDoubles doubles;
  doubles.Install(ctx, services);
  // The doubled overview answers 0, as if its list had been left with ESC, and the entry has to
  // end with that status and no message.
  EXPECT_EQ(Run(0, ""), 0);
  EXPECT_EQ(doubles.overviewCalls, 1);
  EXPECT_EQ(doubles.overviewImageType, kImageTypeAkaiFloppyDisk);
  EXPECT_EQ(doubles.overviewShowList, 0) << "acts on the selected drive at once";
  EXPECT_EQ(doubles.menuCalls, 0) << "nothing else is shown";
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(CopyConvertEntryTest, BackingOutReturnsToTheLastQuestionTheUserSaw) {
  // Row two runs as follows: format, menu, run answering 0, menu again and backed out of, format
  // again answering 0. That is two format calls, two menu calls and one run. In row three the
  // second menu is not shown, so the entry goes past it to the format by itself. A copy has no
  // format question, hence the zeros in rows four and five.
  struct Case {
    const char* what;
    int mode, menuState, menuShown, runState;
    int formatCalls, menuCalls, runs, status;
  } cases[] = {
      {"ESC in the target type menu asks the format again", 1, 0, 1, 1, 2, 1, 0, 0},
      {"ESC in the run goes back to the target type menu", 1, 1, 1, 0, 2, 2, 1, 0},
      {"ESC in the run passes an unshown menu back to the format", 1, 1, 0, 0, 2, 2, 1, 0},
      {"a copy passes an unshown menu back and out", 0, 1, 0, 0, 0, 2, 1, 0},
      {"a copy whose run is done", 0, 1, 0, 1, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, since the counters and the scripted first format answer depend on
    // starting at zero.
    EntryDoubles doubles;
    doubles.formatTarget = kSamplerEmaxII;
    doubles.menuImageType = kImageTypeEmaxIBank;
    doubles.menuState = c.menuState;
    doubles.menuShown = c.menuShown;
    doubles.runState = c.runState;
    // Once the run has been, a shown menu is backed out of, to end the walk.
    doubles.backOutAfterRun = true;
    doubles.Install(ctx, services);
    List(220, {{220, 1}});
    EXPECT_EQ(Run(c.mode, ""), c.status) << c.what;
    EXPECT_EQ(doubles.formatCalls, c.formatCalls) << c.what;
    EXPECT_EQ(doubles.menuCalls, c.menuCalls) << c.what;
    EXPECT_EQ(doubles.runs, c.runs) << c.what;
    TearDown();
  }
}

TEST_F(CopyConvertEntryTest, AProducingRunLeavesTheTargetsOverviewFurtherUp) {
  const ImageType targetImageType = kImageTypeSoundFontBank; // SoundFont 2 files
  const int overviewType = GetImageTypeScreen(ctx, targetImageType, 1);
  ASSERT_NE(overviewType, -2);
  struct Case {
    const char* what;
    bool overviewBelow;
    int produced, runState;
    bool popped;
  } cases[] = {
      {"targets made: the screens above the overview go", true, 1, 1, true},
      {"nothing made: nothing is popped", true, 0, 1, false},
      {"no overview of the target on the stack", false, 1, 1, false},
      {"a failed run pops nothing", true, 1, 2, false},
  };
  for (const Case& c : cases) {
    // The stack is built from below: the target's overview or an unrelated type 69, a screen
    // between, then the list with the selection. Only the first row meets every condition for
    // popping: targets made, overview present, run state 1.
    EventObject* bottom = PushEventObject(ctx, nullptr, &depth, c.overviewBelow ? overviewType : 69);
    EventObject* middle = PushEventObject(ctx, bottom, &depth, 1);
    List(220, {{220, 1}});
    list->parent = middle;
    middle->child = list;
    EntryDoubles doubles;
    doubles.formatTarget = kSamplerSoundFont;
    doubles.menuState = 1;
    doubles.menuImageType = targetImageType;
    doubles.produced = c.produced;
    doubles.runState = c.runState;
    // The flow is called directly here because Run expects to get the list back, and the first
    // case returns the overview.
    keys.Clear();
    keys.Type("x");
    FlowOutcome status = FlowOutcomeOf(-1);
    doubles.Install(ctx, services);
    EventObject* after = StartCopyConvert(ctx, list, &depth, BankActionMode::kConvert, nullptr, &status);
    EXPECT_EQ(status, c.runState == 1 ? FlowOutcome::Done : FlowOutcome::Failed) << c.what;
    if (c.popped) {
      EXPECT_EQ(after, bottom) << c.what;
      EXPECT_EQ(bottom->child, nullptr) << c.what;
      EXPECT_EQ(bottom->key, 'Z') << c.what << ": left on the next turn";
    } else {
      EXPECT_EQ(after, list) << c.what;
      EXPECT_NE(bottom->key, 'Z') << c.what;
    }
    // In the popped case the flow has already freed the list and the middle screen. Pointing at
    // the bottom before TearDown frees what is left, whichever case it was.
    list = bottom;
    TearDown();
  }
}

} // namespace
} // namespace qorv
