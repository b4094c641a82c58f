/*
 * Drives ExecuteProcessFlow over planned stages while recording doubles stand in for the five
 * sub-steps, then checks the call order, the settings handed on, the recorded flow and the files
 * left on a virtual drive. The fixture plans the stages with BuildProcessFlow, puts the doubles
 * into a service registry and keeps the run's outputs in its members. The doubles give default
 * answers that a test changes through hooks, and they write small files so that clean-up and
 * restoring can be observed. Plan has to come before Run, and tests that loop over cases plan
 * again, since a run can change the stages.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/flow_executor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "files/program_drive_fixture.h"
#include "platform/base.h"
#include "platform/safe_replace.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/naming_prefs.h"
#include "process/flow_plan.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// What a double answers.
struct Answer {
  // 1 lets the run go on, 2 is a failure and 0 a cancel. In the tests where a hook sets 2 or 0,
  // the run ends with that same number as its status.
  int outcome = 1;
  ResultRecord result;
  // 1 says that the sub-step has already put its failure on the screen, so the executor is
  // expected not to show it a second time.
  int shown = 0;
};

// What a conversion step was given.
struct SeenRequest {
  // `image` is filled from the request's partIteration, which counts from 0.
  int stage = 0, part = 0, image = 0;
  CopyFunction copyFunction{};
  int conversionKind = 0;
  // Held by value, so it keeps the settings as they were at the call, before a hook could change
  // the request.
  ConversionSettings settings;
  // The progress slice of the step: where it starts and how much of the bar it takes. Both are
  // expected to be 0 while progress is off.
  int start = 0, size = 0;
  int sourcePartNumber = 0, targetPartNumber = 0;
};

// Doubles of the five sub-steps that record their calls. By default every
// one succeeds: the source check names the image it reads, the item step
// names a target (in Temp on an intermediate stage) and the copy writes it,
// the translation reports the banks it made in Temp with a report page.
class SubStepDoubles {
public:
  // touch makes a file below the program folder ("Temp/A.X"), win gives the
  // Windows path of such a name ("Temp\\A.X").
  SubStepDoubles(std::function<void(const std::string&)> touch, std::function<std::string(const std::string&)> win)
      : touch_(std::move(touch)), win_(std::move(win)) {}

  // One entry for each sub-step call, written as the step's name and then stage.part.image, all
  // from 0: "convert 0.0.2" is the copy of the third image in the first stage. The tests compare
  // this list to prove the order of steps and where a run stopped.
  std::vector<std::string> calls;
  std::vector<SeenRequest> requests;
  std::vector<std::vector<std::uint8_t>> previousData; // what each source check was handed
  // Pairs of progress start and share, one pair for each call of the two operating-system steps.
  std::vector<std::pair<int, int>> transferSlices, targetOsSlices;
  // The banks the conversion stage reports, with the parts each takes.
  std::vector<std::string> bankNames{"PIANO"};
  // Handed to the request as it stands. While it is empty the request carries no part counts, and
  // a bank is then expected to take one target disk.
  std::vector<std::int32_t> bankPartCounts;
  int firstBankNumber = 1; // the reported banks are numbered from it on
  // Source files of the images (by image index); empty: the item's location.
  std::vector<std::string> sourceFiles;
  // False: the item step only names its target, the copy (onConvert) writes it.
  bool itemWritesTarget = true;
  // The hooks run after the double has filled in its defaults, so a hook can alter or reset what
  // the double has just set. An empty hook leaves the default success.
  std::function<void(SourceBankContext&, Answer&)> onSource;
  std::function<void(ItemStepContext&, Answer&)> onItem;
  std::function<void(OsTransferContext&, Answer&)> onTransfer;
  std::function<void(CopyFunctionRequest&, Answer&)> onConvert;
  std::function<void(TargetOsContext&, Answer&)> onTargetOs;

  // The doubles as the executor's sub-steps, in the context's services;
  // one set is in use at a time.
  FlowSubSteps Steps() {
    // The lambdas below capture nothing and reach the doubles through this pointer. The object
    // must therefore outlive the run, and a later Steps() on another object redirects steps that
    // were handed out earlier.
    Active() = this;
    FlowSubSteps steps;
    steps.CheckSourceBank = [](CallContext& ctx, EventObject* screen, int* depth, SourceBankContext& c,
                               const ProgressPart& progress, const SubStepOutputs& out) {
      return Active()->Source(ctx, screen, depth, c, progress, out);
    };
    steps.ExecuteItemStep = [](CallContext& ctx, EventObject* screen, int* depth, ItemStepContext& c, int change,
                               const ProgressPart& progress, int level, const SubStepOutputs& out) {
      return Active()->Item(ctx, screen, depth, c, change, progress, level, out);
    };
    steps.RunOsTransferStep = [](CallContext& ctx, EventObject* screen, int* depth, OsTransferContext& c, int given,
                                 const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                                 const SubStepOutputs& out) {
      return Active()->Transfer(ctx, screen, depth, c, given, data, progress, out);
    };
    steps.RunConversionStep = [](CallContext& ctx, EventObject* screen, int* depth, CopyFunctionRequest& r,
                                 OsTransferContext* transfer, TargetOsContext* targetOs, const ProgressPart& progress,
                                 const SubStepOutputs& out) {
      return Active()->Convert(ctx, screen, depth, r, transfer, targetOs, progress, out);
    };
    steps.CheckTargetOs = [](CallContext& ctx, EventObject* screen, int* depth, TargetOsContext& c, int given,
                             const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                             const SubStepOutputs& out) {
      return Active()->TargetOs(ctx, screen, depth, c, given, data, progress, out);
    };
    return steps;
  }

private:
  // A function-local static holds the one active set; it is null until Steps() has been called for
  // the first time.
  static SubStepDoubles*& Active() {
    static SubStepDoubles* active = nullptr;
    return active;
  }

  EventObject* Source(CallContext&, EventObject* screen, int*, SourceBankContext& c, const ProgressPart&,
                      const SubStepOutputs& out) {
    calls.push_back(Format("source %d.%d.%d", c.stageIndex, c.partIndex, c.imageIndex));
    // Recorded before sourceData is replaced below, so the entry shows what the executor passed in
    // and not what this call answers.
    previousData.push_back(c.prevData);
    FileNameRecord name;
    name.location = *c.itemLocation;
    // Image k takes sourceFiles[k] when the list reaches that far; beyond its end the item's own
    // location stays. With an empty list, each image thus names the same file.
    if (static_cast<std::size_t>(c.imageIndex) < sourceFiles.size()) {
      name.location.name = sourceFiles[static_cast<std::size_t>(c.imageIndex)];
      name.location.fullPath = win_("Images\\" + name.location.name);
    }
    // The type comes from the stage and not from the item, because a later stage reads what an
    // earlier one wrote, in another image type.
    name.location.imageType = c.stage->sourceImageType;
    c.sourceName = name;
    // Two bytes that identify the read: stage 0, image 1 gives {0, 1}. When they come back as
    // prevData of the next image, the test can tell which read they came from.
    c.sourceData = {static_cast<std::uint8_t>(c.stageIndex), static_cast<std::uint8_t>(c.imageIndex)};
    c.sourceBank = BankRecord{};
    // Deliberately different from the fixture's bank name: the main test expects "PIANO" in the
    // recorded step although this bank is called "READ 0".
    c.sourceBank->name = Format("READ %d", c.imageIndex);
    return Finish(screen, onSource, c, out.redraw, out.result, out.shown, out.outcome);
  }
  EventObject* Item(CallContext& ctx, EventObject* screen, int*, ItemStepContext& c, int, const ProgressPart&,
                    int, const SubStepOutputs& out) {
    calls.push_back(Format("item %d.%d.%d", c.stageIndex, c.partIndex, c.imageIndex));
    // lastKind is nonzero on the stage that makes the final target. That decides between the
    // Images folder, whose files stay, and Temp, whose files the run has to remove.
    const bool last = c.lastKind != 0;
    FileNameRecord name;
    InitFileNameRecord(ctx, &name);
    name.folder = win_(last ? "Images\\" : "Temp\\");
    // The indices make each target name unique within a run: stage 3, part 0, image 0 becomes
    // S3_P0_I0, and ".X" follows from the extension.
    name.baseName = Format("S%d_P%d_I%d", c.stageIndex, c.partIndex, c.imageIndex);
    name.extension = "X";
    // Builds the location's name from the folder, base name and extension set above, so it has to
    // run before the location is used for the file and for chosenLocation.
    ComposeFileRecordNames(ctx, &name);
    name.location.imageType = c.stage->targetImageType;
    // A translation makes its banks itself; other stages write the file named here.
    if (itemWritesTarget && (c.stage->isConversion == 0 || c.stage->familyCopy == 1))
      touch_(Format("%s/%s", last ? "Images" : "Temp", name.location.name.c_str()));
    // The target is answered twice, as a plain location and as a full name record. A test that
    // resets only targetName thereby leaves the chosen location in place.
    c.chosenLocation = name.location;
    c.targetName = name;
    return Finish(screen, onItem, c, out.redraw, out.result, out.shown, out.outcome);
  }
  EventObject* Transfer(CallContext&, EventObject* screen, int*, OsTransferContext& c, int,
                        const std::vector<std::uint8_t>*, const ProgressPart& progress, const SubStepOutputs& out) {
    calls.push_back(Format("transfer %d.%d.%d", c.stageIndex, c.partIndex, c.imageIndex));
    transferSlices.emplace_back(progress.progressStart, progress.progressShare);
    return Finish(screen, onTransfer, c, out.redraw, out.result, out.shown, out.outcome);
  }
  EventObject* Convert(CallContext& ctx, EventObject* screen, int*, CopyFunctionRequest& r, OsTransferContext*,
                       TargetOsContext*, const ProgressPart& progress, const SubStepOutputs& out) {
    calls.push_back(Format("convert %d.%d.%d", r.stageIndex, r.partIndex, r.partIteration));
    // The values follow the field order of SeenRequest, since this is aggregate initialisation: a
    // field added or moved there must be matched here.
    requests.push_back(SeenRequest{r.stageIndex, r.partIndex, r.partIteration, r.copyFunction, r.conversionKind,
                                   r.settings, progress.progressStart, progress.progressShare, r.sourcePartNumber,
                                   r.targetPartNumber});
    // Kind 1 is the translation, the one stage that makes banks of its own. The banks are reported
    // before the hook runs, so a hook sees them in the request.
    if (r.conversionKind == 1) ReportBanks(ctx, r);
    return Finish(screen, onConvert, r, out.redraw, out.result, out.shown, out.outcome);
  }
  EventObject* TargetOs(CallContext&, EventObject* screen, int*, TargetOsContext& c, int,
                        const std::vector<std::uint8_t>*, const ProgressPart& progress, const SubStepOutputs& out) {
    calls.push_back(Format("target os %d.%d.%d", c.stageIndex, c.partIndex, c.imageIndex));
    targetOsSlices.emplace_back(progress.progressStart, progress.progressShare);
    return Finish(screen, onTargetOs, c, out.redraw, out.result, out.shown, out.outcome);
  }

  // Common end of the five doubles. The hook sees the finished context and a default Answer, and
  // what it leaves in the Answer is then copied to the executor's outputs. The template lets each
  // double pass its own context type to its own hook.
  template <class Context>
  static EventObject* Finish(EventObject* screen, const std::function<void(Context&, Answer&)>& hook, Context& c,
                             int* redraw, ResultRecord* result, int* shown, int* outcome) {
    Answer answer;
    if (hook) hook(c, answer);
    *redraw = 0;
    *shown = answer.shown;
    *outcome = answer.outcome;
    // The result pointer may be null, in which case the answer's result is dropped; the other
    // three outputs are written without a check.
    if (result != nullptr) *result = answer.result;
    // The same screen goes back, as a double opens no page that stays. Run relies on this when it
    // expects its own screen returned.
    return screen;
  }

  // Fills the request as a translation would: a number, a name, a location and a file in Temp for
  // each bank, and a report page with one line for each bank. The three lists grow in step, so
  // index k means the same bank in each of them.
  void ReportBanks(CallContext& ctx, CopyFunctionRequest& r) {
    r.bankCount = static_cast<std::int32_t>(bankNames.size());
    // A depth counter of its own, starting at 0, keeps the report page apart from the screens the
    // run has open.
    int depth = 0;
    EventObject* report = PushEventObject(ctx, nullptr, &depth, 113);
    SetScreenLine(*report, 1, "PIANO has been translated to banks:");
    for (std::size_t k = 0; k < bankNames.size(); ++k) {
      const std::int32_t number = firstBankNumber + static_cast<std::int32_t>(k);
      r.bankNumbers.push_back(number);
      r.bankNames.push_back(bankNames[k]);
      // File names count from 1 whatever the bank numbers are: the first bank is BANK1.X even when
      // firstBankNumber is 255.
      const std::string file = Format("BANK%zu.X", k + 1);
      touch_("Temp/" + file);
      LocationRecord location = NewLocation(ctx);
      location.name = file;
      location.fullPath = win_("Temp\\" + file);
      r.bankLocations.push_back(location);
      SetScreenLine(*report, static_cast<int>(k) + 2, Format("  %zu. (waiting)", k + 1));
      ScreenLine* line = GetScreenLine(*report, static_cast<int>(k) + 2);
      line->nameMarker = 1;
      // Only the low byte is kept: with banks starting at 255 the tags are 255 and then 256 & 0xFF
      // = 0. Whoever looks for a line by its bank number has to reduce the number in the same way.
      line->tag = number & 0xFF; // as the report headings tag their lines
      // The prefix "  1. " is five characters long; it is still there in the finished line, "  1.
      // PIANO".
      line->nameWidth = 5;
    }
    r.bankPartCounts = bankPartCounts;
    // The page is copied into the request before it is popped, because the request has to keep the
    // report after this page is gone.
    r.reportScreen.CopyFrom(ctx, report);
    PopEventObject(ctx, report, &depth);
  }

  std::function<void(const std::string&)> touch_;
  std::function<std::string(const std::string&)> win_;
};

class FlowExecutorTest : public testing::ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    // Makes the end of the program arrive as a ProcessExit exception, which RunToFatalEnd catches;
    // a fatal result could not be examined otherwise.
    plat::testing::ThrowOnExit(true);
    // The intermediate stages write here, so the folder has to exist before the first double
    // touches a file.
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
    source = NewLocation(ctx);
    source.name = "PIANO.EM1FD";
    source.fullPath = Win("Images\\PIANO.EM1FD");
    source.imageType = kImageTypeEmaxIFloppyImage;
    bank.name = "PIANO";
    // A number that must not show up for a file image: the main test expects -1 in the recorded
    // step.
    bank.bankNumber = 3;
    InitTargetImageSpec(ctx, kSamplerSoundFont, &targetFormat);
    targetFormat.format.imageType = kImageTypeSoundFontBank;
    // One blank location to begin with. The first recorded source is expected at index 0, so it
    // takes this place and is not added behind it.
    processed.assign(1, NewLocation(ctx));
    screen = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    // Popped before the base class is torn down, while the context and the console are still in
    // use. This needs `screen` to be alive, which is why RunToFatalEnd frees only what lies below
    // it.
    PopEventObject(ctx, screen, &depth);
    ProgramDriveTest::TearDown();
  }

  // Both callbacks capture the fixture, so the doubles must not outlive the test.
  SubStepDoubles Doubles() {
    return SubStepDoubles([this](const std::string& relative) { Touch(relative); },
                          [this](const std::string& relative) { return Win(relative); });
  }
  // Describes one translated item. A partCount above 1 means that the bank's source is spread over
  // that many images, which the plan turns into a merged first part.
  static FlowSpec ItemPlan(SamplerType sourceSampler, ImageType sourceImage, SamplerType targetSampler, ImageType targetImage, int partCount = 1) {
    FlowSpec itemPlan;
    itemPlan.sourceSamplerType = sourceSampler;
    itemPlan.sourceImageType = sourceImage;
    itemPlan.targetSamplerType = targetSampler;
    itemPlan.targetImageType = targetImage;
    itemPlan.translate = 1;
    itemPlan.partCount = partCount;
    itemPlan.autoPartialFiles = 1;
    return itemPlan;
  }
  // A failed ASSERT in a helper leaves the helper and not the test, so a caller that indexes into
  // `stages` should check its size first.
  void Plan(const FlowSpec& flowSpec) {
    int count = 0;
    ASSERT_TRUE(BuildProcessFlow(ctx, flowSpec, 1, 0, -1, nullptr, &count, &stages).ok());
  }
  // Runs the item with the doubles.
  void Run(SubStepDoubles& doubles, int errorAutomation = 0) {
    // The run gets pointers to the fixture's members, so sources, flow and outputs can be read
    // after it returns, and also after it ends by an exception.
    FlowExecution run;
    run.sourceLocation = &source;
    run.sourceBank = &bank;
    run.targetLocation = &target;
    run.errorAutomation = errorAutomation;
    run.targetSpec = targetFormat;
    run.stages = &stages;
    run.processedSources = &processed;
    run.processedCount = &processedCount;
    run.flow = &flow;
    run.noConversionReports = noConversionReports;
    run.progressOn = progressOn;
    run.progressStart = 0;
    // Gives the bar 1000 units; they are shared out among the steps only when progressOn is set.
    run.progressEnd = 1000;
    run.resultOut = &result;
    run.shownOut = &shown;
    run.statusOut = &status;
    run.sortOrderOut = &sortOrder;
    // Built afresh for each run, so that no doubles of an earlier run remain; the new ones are
    // then put in. The registry is a member because ctx keeps a pointer to it after this function
    // returns.
    services = ProgramServices();
    services.Put(doubles.Steps());
    ctx.services = &services;
    // The executor has to give back the screen it was called with, so that the caller's screen
    // stack is unchanged.
    EXPECT_EQ(ExecuteProcessFlow(ctx, screen, &depth, run), screen);
  }
  // Looks at one console row at a time, so a text that wraps onto the next row is not found.
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Runs a flow that ends the program with a fatal result.
  void RunToFatalEnd(SubStepDoubles& doubles, int errorAutomation) {
    // The key is queued beforehand because the fatal screen waits for one while the run is still
    // inside the executor.
    keys.Type("x");
    try {
      Run(doubles, errorAutomation);
      // A return without ProcessExit means the result was not treated as fatal, so the test fails
      // here.
      ADD_FAILURE() << "returned";
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
    }
    // The error screen stays on the stack when the program ends.
    if (screen->child != nullptr) {
      // Frees the screens below the main one and clears the link, so that TearDown pops a screen
      // without dangling children.
      FreeEventObjectChain(ctx, screen->child);
      screen->child = nullptr;
    }
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  LocationRecord source, target;
  BankRecord bank;
  TargetImageSpec targetFormat;
  FlowStageArray stages;
  LocationList processed;
  // The outputs start at -1, a value the tests do not expect from them, so an output that the run
  // left untouched is noticed.
  int processedCount = -1;
  ProcessFlow flow;
  int noConversionReports = 0, progressOn = 0;
  ResultRecord result;
  int shown = -1, status = -1, sortOrder = -1;
  // Shared by SetUp, the run and TearDown: each push and pop of a screen has to go through this
  // one counter.
  int depth = 0;
  EventObject* screen = nullptr;
  // The program's services, with the doubles of the sub-steps.
  ServiceRegistry services;
};

// Follows a complete successful run of four stages: the order of steps, the settings each copy
// gets, the flow record and the files that remain.
TEST_F(FlowExecutorTest, TheMainRoadOfAnEmaxImageToSoundFont) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  ASSERT_EQ(stages.size(), 4u);
  // These options must reach the settings of each stage, partly under other names: memoryOption
  // arrives as memoryVariant, category as imageSubtype, and the minimum and maximum rate as
  // lowerRate and upperRate.
  targetFormat.format.minSampleRate = 22050;
  targetFormat.format.maxSampleRate = 44100;
  targetFormat.format.memoryOption = 3;
  targetFormat.format.chorusToDetunedVoices = 1;
  targetFormat.format.layerSelection = 2;
  targetFormat.format.stereoLayerMode = 1;
  targetFormat.format.stereoSampleHandling = 2;
  targetFormat.format.category = 7;
  Prefs().PerConversionReport = 1;
  SubStepDoubles doubles = Doubles();
  Run(doubles);

  EXPECT_EQ(status, 1);
  EXPECT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(shown, 0);
  // The floppy image's operating system goes with the image's own copy, so
  // the first stage has no transfer of its own.
  const std::vector<std::string> order{
      "source 0.0.0", "item 0.0.0", "convert 0.0.0", "target os 0.0.0",
      "source 1.0.0", "item 1.0.0", "transfer 1.0.0", "convert 1.0.0", "target os 1.0.0",
      "source 2.0.0", "item 2.0.0", "transfer 2.0.0", "convert 2.0.0", "target os 2.0.0",
      "source 3.0.0", "item 3.0.0", "transfer 3.0.0", "convert 3.0.0", "target os 3.0.0"};
  EXPECT_EQ(doubles.calls, order);

  ASSERT_EQ(doubles.requests.size(), 4u);
  const CopyFunction functions[] = {CopyFunction::kFloppyMediumCopy, CopyFunction::kEmaxFamilyCopy,
                                    CopyFunction::kEmaxConversion, CopyFunction::kWholeImageCopy};
  // Stage 2 is the translation. The target sampler is still 0 in the two stages before it and
  // becomes 5 from the translation on, whereas the target image type is the final one in all four
  // stages.
  const int kinds[] = {0, 0, 1, 0}, targets[] = {0, 0, 5, 5};
  for (std::size_t s = 0; s < 4; ++s) {
    const SeenRequest& seen = doubles.requests[s];
    EXPECT_EQ(seen.copyFunction, functions[s]) << s;
    EXPECT_EQ(seen.conversionKind, kinds[s]) << s;
    EXPECT_EQ(seen.settings.targetSamplerType, targets[s]) << s;
    EXPECT_EQ(seen.settings.targetImageType, kImageTypeSoundFontBank) << s;
    EXPECT_EQ(seen.settings.memoryVariant, 3);
    EXPECT_EQ(seen.settings.imageSubtype, 7);
    EXPECT_EQ(seen.settings.lowerRate, 22050);
    EXPECT_EQ(seen.settings.upperRate, 44100);
    EXPECT_EQ(seen.settings.chorusMode, 1);
    EXPECT_EQ(seen.settings.layerSelection, 2);
    EXPECT_EQ(seen.settings.stereoLayerMode, 1);
    EXPECT_EQ(seen.settings.stereoMode, 2);
    EXPECT_EQ(seen.settings.reportOption, 1);
    EXPECT_EQ(seen.settings.writeReportFile, 1);
    EXPECT_EQ(seen.start, 0) << "progress off";
    EXPECT_EQ(seen.size, 0) << "progress off";
  }
  for (const auto& slice : doubles.transferSlices) EXPECT_EQ(slice, std::make_pair(0, 0));
  for (const auto& slice : doubles.targetOsSlices) EXPECT_EQ(slice, std::make_pair(0, 0));

  // The flow: the source read, the one bank produced, the report page.
  ASSERT_TRUE(flow.step);
  EXPECT_EQ(flow.hasConversion, 1);
  EXPECT_EQ(flow.reportKind, 0);
  EXPECT_EQ(flow.step->imageType, kImageTypeEmaxIFloppyImage);
  EXPECT_EQ(flow.step->mediumClass, 1);
  EXPECT_EQ(flow.step->samplerType, kSamplerEmaxI);
  EXPECT_EQ(flow.step->name, "PIANO");
  EXPECT_EQ(flow.step->number, -1) << "only disks number their banks";
  EXPECT_EQ(flow.step->locationCount, 1);
  ASSERT_EQ(flow.step->locations.size(), 1u);
  EXPECT_EQ(flow.step->locations[0].fullPath, source.fullPath);
  // One step for each bank produced, kept apart from flow.step, which describes the source.
  ASSERT_EQ(flow.steps.size(), 1u);
  const ProcessStep& produced = flow.steps[0];
  EXPECT_EQ(produced.imageType, kImageTypeSoundFontBank);
  EXPECT_EQ(produced.samplerType, kSamplerSoundFont);
  EXPECT_EQ(produced.name, "PIANO");
  EXPECT_EQ(produced.locationCount, 1);
  ASSERT_EQ(produced.locations.size(), 1u);
  EXPECT_EQ(produced.locations[0].fullPath, Win("Images\\S3_P0_I0.X"));
  // -1 is what remains when no double reports anything done about an operating system; compare the
  // test with three produced banks, where the flags are set.
  EXPECT_EQ(produced.osActions, (std::vector<std::int32_t>{-1}));
  ASSERT_TRUE(flow.eventObject);
  EXPECT_EQ(GetScreenLine(*flow.eventObject.get(), 1)->text, "PIANO has been translated to banks:");
  // state is 1 after success and 0 after a failure or a cancel, while index repeats the outcome: 1
  // here, 2 after a failure, 0 after a cancel.
  EXPECT_EQ(flow.runState.state, 1);
  EXPECT_EQ(flow.runState.index, 1);
  EXPECT_EQ(target.fullPath, Win("Images\\S3_P0_I0.X"));

  // The intermediate files are gone, the target stays.
  EXPECT_EQ(Names("Temp"), std::vector<std::string>{});
  // Only the last stage's target is left in Images. The source is absent from the list because the
  // doubles merely name it and no file was made for it.
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"S3_P0_I0.X"}));
  // A file image is a source of its own.
  EXPECT_EQ(processedCount, 1);
  EXPECT_EQ(processed[0].fullPath, source.fullPath);
}

// A report file needs both the preference and the caller's consent. First the preference is on and
// the caller refuses, then the caller agrees and the preference is off; both give 0.
TEST_F(FlowExecutorTest, NoSeparateReportWhenTheCallerSaysSo) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  Prefs().PerConversionReport = 1;
  noConversionReports = 1;
  SubStepDoubles doubles = Doubles();
  Run(doubles);
  ASSERT_EQ(doubles.requests.size(), 4u);
  for (const SeenRequest& seen : doubles.requests) EXPECT_EQ(seen.settings.writeReportFile, 0);
  Prefs().PerConversionReport = 0;
  noConversionReports = 0;
  SubStepDoubles again = Doubles();
  Run(again);
  for (const SeenRequest& seen : again.requests) EXPECT_EQ(seen.settings.writeReportFile, 0);
}

// Stages 0 to 2 have finished and left files in Temp when the copy of stage 3 fails, so the
// clean-up cannot depend on reaching the end.
TEST_F(FlowExecutorTest, IntermediateFilesGoAlsoWhenALaterStageFails) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  SubStepDoubles doubles = Doubles();
  doubles.onConvert = [](CopyFunctionRequest& r, Answer& a) {
    // The other stages return with the Answer untouched, which means success.
    if (r.stageIndex != 3) return;
    a.outcome = 2;
    a.result = MakeResult(616, 'E', "Problem writing the file X. Reasoncode is 112.");
  };
  // With errorAutomation at 1 the failure is handed back through `result` and not displayed, so no
  // key has to be queued.
  Run(doubles, 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 616);
  EXPECT_EQ(shown, 0) << "the caller shows it";
  EXPECT_FALSE(ScreenShows("Errorcode 616"));
  EXPECT_EQ(doubles.calls.back(), "convert 3.0.0");
  EXPECT_TRUE(Names("Temp").empty());
  EXPECT_EQ(flow.runState.state, 0);
  EXPECT_EQ(flow.runState.index, 2);
  // 0 where the failure is left for the caller to show. The tests of an already shown failure and
  // of a cancel expect 1 here.
  EXPECT_EQ(flow.runState.counter, 0);
  EXPECT_EQ(flow.runState.result.code, 616);
  ASSERT_TRUE(flow.step) << "the main step recorded so far stays";
}

// Calls the executor directly and puts no doubles into the services. The image named by the
// fixture was not made on the drive, so the floppy copy has nothing to read.
TEST_F(FlowExecutorTest, AnItemWhoseImageIsMissingStopsAtTheFloppyCopy) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  FlowExecution run;
  run.sourceLocation = &source;
  run.sourceBank = &bank;
  run.targetLocation = &target;
  run.errorAutomation = 1;
  run.targetSpec = targetFormat;
  run.stages = &stages;
  run.flow = &flow;
  run.resultOut = &result;
  run.shownOut = &shown;
  run.statusOut = &status;
  ExecuteProcessFlow(ctx, screen, &depth, run);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1954);
  EXPECT_EQ(result.severity, 'E');
  // The message has to name the file, since in a run over several items the code alone would not
  // tell which one is missing.
  EXPECT_NE(result.text.find("PIANO.EM1FD"), std::string::npos) << result.text;
  ASSERT_TRUE(flow.step) << "the source was read and recorded";
}

TEST_F(FlowExecutorTest, AFailureShownByASubStepIsNotShownAgain) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  SubStepDoubles doubles = Doubles();
  doubles.onItem = [](ItemStepContext& c, Answer& a) {
    if (c.stageIndex != 1) return;
    a.outcome = 2;
    // Marks the failure as already displayed. Even with errorAutomation at 0 the executor must
    // then neither draw the error nor wait for a key.
    a.shown = 1;
    a.result = MakeResult(618, 'E', "Problem opening the file X. Reasoncode is 2.");
  };
  Run(doubles, 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ScreenShows("Errorcode 618"));
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_EQ(doubles.calls.back(), "item 1.0.0");
  EXPECT_EQ(flow.runState.counter, 1);
}

// The counterpart of the test above: the double leaves `shown` at 0 and the run does not handle
// errors itself, so the executor has to display the failure.
TEST_F(FlowExecutorTest, AFailureIsShownUnlessTheRunSolvesProblemsItself) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  SubStepDoubles doubles = Doubles();
  doubles.onTargetOs = [](TargetOsContext& c, Answer& a) {
    if (c.stageIndex != 0) return;
    a.outcome = 2;
    a.result = MakeResult(616, 'E', "Problem writing the disk in drive A:. Reasoncode is 21.");
  };
  // The error screen waits for a key. Nothing remaining afterwards proves that the key was read,
  // and so that the screen really came up.
  keys.Type("x");
  Run(doubles, 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ScreenShows("Errorcode 616")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(FlowExecutorTest, ACancelEndsTheItemQuietly) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  SubStepDoubles doubles = Doubles();
  doubles.onItem = [](ItemStepContext& c, Answer& a) {
    // Outcome 0 without a result is a cancel. The run stops at this step with an ok result, shows
    // nothing and reads no key.
    if (c.stageIndex == 2) a.outcome = 0;
  };
  Run(doubles, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(doubles.calls.back(), "item 2.0.0");
  EXPECT_EQ(flow.runState.state, 0);
  EXPECT_EQ(flow.runState.index, 0);
  EXPECT_EQ(flow.runState.counter, 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_TRUE(Names("Temp").empty()) << "the clean-up as after any end";
}

// Merged means several source images are read, split means several target images are written; one
// part may not do both. The empty call list shows that this is found before the first source
// check.
TEST_F(FlowExecutorTest, APartThatMergesAndSplitsStopsBeforeAnySubStep) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  stages[1].parts[0].merged = 1;
  stages[1].parts[0].split = 1;
  SubStepDoubles doubles = Doubles();
  // Fatal: shown even when the run would solve problems itself.
  stages[0].parts[0].merged = 1;
  stages[0].parts[0].split = 1;
  RunToFatalEnd(doubles, 1);
  EXPECT_TRUE(doubles.calls.empty());
  // The outputs are filled in before the exit is thrown, so they can still be read here.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1474);
  EXPECT_EQ(result.severity, 'F');
  EXPECT_EQ(result.text, "Inconsistency in internal process flow. It's not possible to read and write multiple "
                         "multi-image bank files in the same process step. QORV can not continue.");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ScreenShows("F A T A L   E R R O R   !"));
}

// Each case lets a double succeed while leaving out a name the executor depends on. That counts as
// an internal inconsistency and ends the program.
TEST_F(FlowExecutorTest, MissingSourceAndTargetNames) {
  struct Case {
    const char* what;
    std::function<void(SubStepDoubles&)> setUp;
    int code;
    std::string text;
    std::string lastCall;
  } cases[] = {
      {"the source check names no source",
       [](SubStepDoubles& d) { d.onSource = [](SourceBankContext& c, Answer&) { c.sourceName.reset(); }; }, 1525,
       "Inconsistency error. Missing internal source image data. QORV can not continue.", "source 0.0.0"},
      {"the last item step names no target",
       [](SubStepDoubles& d) {
         d.onItem = [](ItemStepContext& c, Answer&) {
           // The hook runs after the double has set targetName, so the reset takes it away again.
           // Only the last stage is hit, which is why the run gets as far as "item 3.0.0".
           if (c.lastKind != 0) c.targetName.reset();
         };
       },
       1526, "Inconsistency error. Missing internal target image data. QORV can not continue.", "item 3.0.0"},
  };
  for (const Case& c : cases) {
    Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
    SubStepDoubles doubles = Doubles();
    c.setUp(doubles);
    // The fixture's flow outlives one pass of the loop; without this, the record of one case would
    // still be there in the next.
    flow = ProcessFlow{};
    RunToFatalEnd(doubles, 0);
    EXPECT_EQ(result.code, c.code) << c.what;
    EXPECT_EQ(result.severity, 'F') << c.what;
    EXPECT_EQ(result.text, c.text) << c.what;
    EXPECT_EQ(doubles.calls.back(), c.lastCall) << c.what;
    // A fatal end has to clean up as well: the second case stops after three stages have written
    // to Temp.
    EXPECT_TRUE(Names("Temp").empty()) << c.what;
  }
}

// A merged part runs its four steps for one image before it starts the next, and hands the bytes
// read so far along from image to image.
TEST_F(FlowExecutorTest, ABankOverThreeFilesIsReadImageByImage) {
  source.name = "PART1.EM2FD";
  source.fullPath = Win("Images\\PART1.EM2FD");
  source.imageType = kImageTypeEmaxIIFloppyImage;
  Plan(ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 3));
  // The plan sets this flag because the item has three parts; the loop over images tested below
  // rests on it.
  ASSERT_EQ(stages[0].parts[0].merged, 1);
  SubStepDoubles doubles = Doubles();
  doubles.sourceFiles = {"PART1.EM2FD", "PART2.EM2FD", "PART3.EM2FD"};
  Run(doubles);
  EXPECT_EQ(status, 1) << result.text;
  const std::vector<std::string> first{"source 0.0.0", "item 0.0.0", "convert 0.0.0", "target os 0.0.0",
                                       "source 0.0.1", "item 0.0.1", "convert 0.0.1", "target os 0.0.1",
                                       "source 0.0.2", "item 0.0.2", "convert 0.0.2", "target os 0.0.2"};
  ASSERT_GE(doubles.calls.size(), first.size());
  // Twelve calls are three images with four steps each. The calls of the later stages follow and
  // are not compared here.
  EXPECT_EQ(std::vector<std::string>(doubles.calls.begin(), doubles.calls.begin() + 12), first);
  // Each image gets what the one before read; the next part starts afresh.
  EXPECT_TRUE(doubles.previousData[0].empty());
  // Stage 0, image 0: what the source double answered for the image before. The third image gets
  // {0, 1} in the same way.
  EXPECT_EQ(doubles.previousData[1], (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(doubles.previousData[2], (std::vector<std::uint8_t>{0, 1}));
  EXPECT_TRUE(doubles.previousData[3].empty()) << "the next stage";
  // Part numbers count from 1, so the request for image index 1 carries 2.
  EXPECT_EQ(doubles.requests[1].sourcePartNumber, 2);
  ASSERT_TRUE(flow.step);
  EXPECT_EQ(flow.step->locationCount, 3);
  ASSERT_EQ(flow.step->locations.size(), 3u);
  EXPECT_EQ(flow.step->locations[2].name, "PART3.EM2FD");
  EXPECT_EQ(processedCount, 3);
  ASSERT_EQ(processed.size(), 3u);
  EXPECT_EQ(processed[1].name, "PART2.EM2FD");
}

// A bank spread over several target image files stands only as a whole set:
// when the set ends early, by a failure or by ESC between its images, the
// files it would write over keep their old contents and the files it would
// make are not there; a set written to its end replaces them all.
TEST_F(FlowExecutorTest, ASetOfTargetFilesThatEndsEarlyIsPutBackAsItWas) {
  struct Case {
    const char* name;
    bool escape;        // ESC pressed while the first image is written
    bool fails;         // the third image fails
    int imagesConverted;
  };
  const std::vector<Case> cases = {{"a failure", false, true, 3}, {"ESC", true, false, 1}, {"the whole set", false, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty array lets the check after Plan notice a plan that produced nothing; stages of the
    // case before could hide that.
    stages.clear();
    FlowSpec copy = ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage);
    // A copy within one sampler family, so no stage makes banks of its own and the last stage
    // writes exactly the files that its item step names.
    copy.translate = 0;
    Plan(copy);
    ASSERT_FALSE(stages.empty());
    const int last = static_cast<int>(stages.size()) - 1;
    FlowPart& part = stages.back().parts[0];
    // Turns the last part into one that writes a set of three images. The split is set by hand, as
    // the plan was made for a single part.
    part.split = 1;
    part.targetMulti = 1;
    part.targetPartCount = 3;
    const auto image = [&](int n) { return Format("S%d_P0_I%d.X", last, n); };
    // Images 1 and 2 of the set are there from an earlier bank, image 3 is not.
    Touch("Images/" + image(0), "old bank, disk 1");
    Touch("Images/" + image(1), "old bank, disk 2");
    (void)std::remove(drive_->Host("QORV/Images/" + image(2)).c_str());
    SubStepDoubles doubles = Doubles();
    // Otherwise the item step would touch the target and destroy the old contents before the copy,
    // and the test could not tell whether they had been put back.
    doubles.itemWritesTarget = false;
    int converted = 0;
    doubles.onConvert = [&](CopyFunctionRequest& r, Answer& a) {
      if (r.stageIndex != last) return;
      ++converted;
      // Written as the image writers write, by the image's path through the platform.
      const std::string bank = Format("new bank, disk %d", r.partIteration + 1);
      const std::vector<std::uint8_t> bytes(bank.begin(), bank.end());
      EXPECT_TRUE(plat::SafeReplaceFile(ctx, Win("Images\\" + image(r.partIteration)), bytes).ok());
      // ESC is queued only after image 1 is written, so the run meets it between two images: one
      // image is converted and the second is not begun.
      if (c.escape && r.partIteration == 0) keys.Type("\x1b");
      // Outcome 2 with `shown` at 1, so no error screen waits for a key. The third file has
      // already been written at this point, so putting the set back has to remove it too.
      if (c.fails && r.partIteration == 2) a = {2, MakeResult(1, 'E', "the disk is full"), 1};
    };
    Run(doubles, 1);
    const bool whole = !c.escape && !c.fails;
    // ESC gives 0, the whole set 1 and the failure 2.
    EXPECT_EQ(status, c.escape ? 0 : whole ? 1 : 2) << result.text;
    EXPECT_EQ(converted, c.imagesConverted);
    // In the failure case the first two files had already been replaced when the third failed, so
    // seeing the old text again proves that they were restored.
    EXPECT_EQ(drive_->ReadHostFile("QORV/Images/" + image(0)), whole ? "new bank, disk 1" : "old bank, disk 1");
    EXPECT_EQ(drive_->ReadHostFile("QORV/Images/" + image(1)), whole ? "new bank, disk 2" : "old bank, disk 2");
    if (whole) {
      EXPECT_EQ(drive_->ReadHostFile("QORV/Images/" + image(2)), "new bank, disk 3");
    }
    EXPECT_EQ(Names("Images"), whole ? (std::vector<std::string>{image(0), image(1), image(2)})
                                     : (std::vector<std::string>{image(0), image(1)}));
    // The ESC has to be taken from the queue; a key left over would reach whatever screen comes
    // next.
    EXPECT_EQ(keys.Remaining(), 0u);
  }
}

// Three rules about the list of processed sources: a file is listed once however often it is read,
// each floppy disk counts although the name is the same, and a hard-disk image is left out.
TEST_F(FlowExecutorTest, WhichSourcesAreRecorded) {
  struct Case {
    const char* what;
    SamplerType sampler;
    ImageType imageType;
    int parts;
    std::vector<std::string> files;
    int recorded;
  } cases[] = {
      {"one file named three times", kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, 3,
       {"SAME.EM2FD", "SAME.EM2FD", "SAME.EM2FD"}, 1},
      {"a floppy disk, every disk", kSamplerEmaxII, kImageTypeEmaxFloppyDisk, 3, {"FLOPPY", "FLOPPY", "FLOPPY"}, 3},
      {"a hard-disk image never", kSamplerEmaxII, kImageTypeEmaxIIHardDiskImage, 1, {"DISK.EZ2"}, 0},
  };
  for (const Case& c : cases) {
    source.imageType = c.imageType;
    source.name = c.files[0];
    source.fullPath = Win("Images\\" + c.files[0]);
    Plan(ItemPlan(c.sampler, c.imageType, kSamplerSoundFont, kImageTypeSoundFontBank, c.parts));
    SubStepDoubles doubles = Doubles();
    doubles.sourceFiles = c.files;
    flow = ProcessFlow{};
    // Back to one blank entry, as after SetUp, so that sources recorded by one case cannot count
    // as duplicates in the next.
    processed.assign(1, NewLocation(ctx));
    Run(doubles);
    EXPECT_EQ(status, 1) << c.what << ": " << result.text;
    EXPECT_EQ(processedCount, c.recorded) << c.what;
  }
}

// Three reported banks become three parts of the last stage and three recorded steps, each with an
// action that says what happened to its operating system.
TEST_F(FlowExecutorTest, ThreeProducedBanksMakeThreeTargets) {
  struct Case {
    int secondOsWord;
    // One action for each target, in order. With osMode 0 or 1 a system already handled or kept
    // gives 0 and a written one 1; with 2 or 3 the same events give 3 and 2.
    std::vector<std::int32_t> actions;
  } cases[] = {{0, {0, 1, 0}}, {1, {0, 1, 0}}, {2, {3, 2, 3}}, {3, {3, 2, 3}}};
  for (const Case& c : cases) {
    Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
    targetFormat.format.osMode = c.secondOsWord;
    SubStepDoubles doubles = Doubles();
    doubles.bankNames = {"PIANO", "STRINGS", "BRASS"};
    // Declared outside the hook, because the hook stores a pointer to it in the context and the
    // executor reads it after the hook has returned.
    OsInfo system;
    InitOsInfo(ctx, &system);
    system.name = "EMAX OS";
    // The last stage: the transfer deals with the first target's system, a
    // system is written onto the second, the third keeps its own.
    doubles.onTransfer = [](OsTransferContext& t, Answer&) {
      // Limited to the last stage, since the flags of the intermediate stages do not belong to a
      // produced target.
      if (t.lastKind == 1 && t.partIndex == 0) t.osHandled = 1;
    };
    doubles.onTargetOs = [&system](TargetOsContext& t, Answer&) {
      if (t.lastKind != 1) return;
      if (t.partIndex == 1) {
        t.osSaved = 1;
        t.transferOs = &system;
      }
      if (t.partIndex == 2) t.osKept = 1;
    };
    flow = ProcessFlow{};
    Run(doubles);
    ASSERT_EQ(status, 1) << result.text;
    // The run itself adapts the stage to the number of banks the translation reported, so `stages`
    // is no longer what Plan built.
    ASSERT_EQ(stages[3].parts.size(), 3u);
    ASSERT_EQ(flow.steps.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(flow.steps[k].name, doubles.bankNames[k]);
      EXPECT_EQ(flow.steps[k].locations.at(0).fullPath, Win(Format("Images\\S3_P%zu_I0.X", k)));
      EXPECT_EQ(flow.steps[k].osActions, (std::vector<std::int32_t>{c.actions[k]})) << c.secondOsWord;
    }
    // Only the target that a system was written onto lists its name; the first one has an entry
    // with an empty name.
    EXPECT_EQ(flow.steps[1].osList.at(0).name, "EMAX OS");
    EXPECT_EQ(flow.steps[0].osList.at(0).name, "");
    EXPECT_TRUE(Names("Temp").empty());
  }
}

TEST_F(FlowExecutorTest, TheReportLinesOfProducedBanksGetTheirNames) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  SubStepDoubles doubles = Doubles();
  // The second bank has no name, and its line must then show "(no name)" in place of the
  // "(waiting)" it started with.
  doubles.bankNames = {"PIANO", ""};
  Run(doubles);
  ASSERT_EQ(status, 1) << result.text;
  NamingRuleState naming;
  ASSERT_TRUE(GetNamingRuleState(ctx, kSamplerSoundFont, kImageTypeSoundFontBank, 0, 2, naming).ok());
  // The expected lines hold for this naming mode, so it is checked first; a different rule would
  // otherwise look like a fault in the report.
  ASSERT_EQ(naming.namingMode, 1) << "SoundFont banks are named as files";
  ASSERT_TRUE(flow.eventObject);
  EXPECT_EQ(GetScreenLine(*flow.eventObject.get(), 2)->text, "  1. PIANO");
  EXPECT_EQ(GetScreenLine(*flow.eventObject.get(), 3)->text, "  2. (no name)");
}

TEST_F(FlowExecutorTest, TheReportLinesAreFoundByTheBankNumbersWhereverTheyStart) {
  // Three starts with different tags: 0 and 1, where 0 has to count as a real number; 255 and 0,
  // where the byte wraps; and 7 and 8, which match neither the index nor the line.
  for (const int first : {0, 255, 7}) {
    SCOPED_TRACE(first);
    Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
    SubStepDoubles doubles = Doubles();
    doubles.bankNames = {"PIANO", "STRINGS"};
    doubles.firstBankNumber = first;
    flow = ProcessFlow{};
    Run(doubles);
    ASSERT_EQ(status, 1) << result.text;
    ASSERT_TRUE(flow.eventObject);
    EXPECT_EQ(GetScreenLine(*flow.eventObject.get(), 2)->text, "  1. PIANO");
    EXPECT_EQ(GetScreenLine(*flow.eventObject.get(), 3)->text, "  2. STRINGS");
  }
}

// A bank that the conversion spreads over three disks is written disk by
// disk: the part count is the bank's, not its number.
TEST_F(FlowExecutorTest, TheTargetPartsFollowTheBanksPartCount) {
  source.name = "PIANO.EB1";
  source.fullPath = Win("Images\\PIANO.EB1");
  source.imageType = kImageTypeEmaxIBank;
  // SetUp prepared the format for a SoundFont bank, so sampler and image type both have to be
  // changed to agree with the plan below.
  targetFormat.format.samplerType = kSamplerEmaxII;
  targetFormat.format.imageType = kImageTypeEmaxIIFloppyImage;
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage));
  ASSERT_EQ(stages.size(), 3u); // 1 -> 38, 38 -> 37, 37 -> 43
  SubStepDoubles doubles = Doubles();
  doubles.bankNames = {"PIANO"};
  // The bank's number is 1 and its part count 3, so a run that mixed up the two would write one
  // disk and fail the counts below.
  doubles.bankPartCounts = {3};
  Run(doubles);
  ASSERT_EQ(status, 1) << result.text;
  int itemSteps[3] = {0, 0, 0};
  // "item " is five characters long, so call[5] is the stage digit. This holds while stage numbers
  // have one digit; here they run from 0 to 2.
  for (const std::string& call : doubles.calls)
    if (call.rfind("item ", 0) == 0) ++itemSteps[call[5] - '0'];
  // The translation in stage 0 handles the bank once; the two stages after it repeat their steps
  // for each of the three disks.
  EXPECT_EQ(itemSteps[0], 1);
  EXPECT_EQ(itemSteps[1], 3);
  EXPECT_EQ(itemSteps[2], 3);
  ASSERT_EQ(flow.steps.size(), 1u);
  EXPECT_EQ(flow.steps[0].locationCount, 3);
  EXPECT_EQ(flow.steps[0].locations.size(), 3u);
  EXPECT_EQ(flow.steps[0].osActions.size(), 3u);
  // Counted from 1, so the last copy carries 3, the number of the last disk.
  EXPECT_EQ(doubles.requests.back().targetPartNumber, 3);

  // Without a part count from the conversion, a bank takes one disk.
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage));
  SubStepDoubles single = Doubles();
  // Cleared because the run above left a step with three locations.
  flow = ProcessFlow{};
  Run(single);
  ASSERT_EQ(status, 1) << result.text;
  EXPECT_EQ(flow.steps.at(0).locationCount, 1);
}

// The steps divide the 1000 units of the bar: each copy gets a share above 0, and the shares
// together may not exceed the whole.
TEST_F(FlowExecutorTest, WithProgressEverySubStepGetsItsSlice) {
  Plan(ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank));
  progressOn = 1;
  SubStepDoubles doubles = Doubles();
  Run(doubles);
  ASSERT_EQ(status, 1) << result.text;
  int total = 0;
  for (const SeenRequest& seen : doubles.requests) {
    EXPECT_GE(seen.start, 0);
    EXPECT_GT(seen.size, 0) << seen.stage;
    total += seen.size;
  }
  for (const auto& slice : doubles.transferSlices) total += slice.second;
  for (const auto& slice : doubles.targetOsSlices) total += slice.second;
  EXPECT_LE(total, 1000);
  // The doubles record no slice for the source checks, so the sum stays a little below 1000; more
  // than 900 shows that no other large share went missing.
  EXPECT_GT(total, 900) << "the reading slices are all that is left";
  // The first stage's copy takes its transfer's slice too: it starts where the image does.
  EXPECT_EQ(doubles.requests[0].start, 0);
}

} // namespace
} // namespace qorv
