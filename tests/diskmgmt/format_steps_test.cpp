/*
 * Takes the steps of a format run one by one (planning targets, choosing systems and
 * configurations, the DREM file, the report) and ends with the whole cycle writing an image under
 * injected faults. The FormatRun is the state the steps share, so tests fill it by hand, pass it
 * to a step and check what the step left in it. The answer argument carries direction both ways: 1
 * for going forward, 0 for going back. Emulator II work goes through the service table to counting
 * doubles, which shows how often a read or a list was really asked for.
 */
#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/service_registry.h"
#include "browse/overview_fixture.h"
#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "prefs/folder_prefs.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "records/partition_records.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

class StepKeys : public plat::testing::ScriptedKeys {
public:
  explicit StepKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // Captured before the key is delivered, so the number of captures equals the number of keys
    // waited for, and an empty vector means the step asked nothing.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

// What the Emulator II doubles were asked and answer.
struct EiiScript {
  // Running totals since SetUp. A test that runs a step twice compares sums, not the count of the
  // latest run.
  int reads = 0, builds = 0, lists = 0, drems = 0;
  // The status the file system read reports; 0 plays a source system from which no configuration
  // can be derived.
  int found = 1;
  // Counts the list calls that were offered a derived configuration, as opposed to those that got
  // a null source.
  int withSource = 0;
  bool dremFails = false;
};
EiiScript& Eii() {
  static EiiScript script;
  return script;
}

// Ignores the location it is given and fills in nothing but the status, so no source system has to
// exist on disk. The result is a success even when found is 0: nothing found is not an error.
ResultRecord CountingRead(CallContext&, const LocationRecord&, const SamplerFileSystemRead&,
                          const SamplerFileSystemOutputs& out) {
  ++Eii().reads;
  if (out.status != nullptr) *out.status = Eii().found;
  return InitResultRecord();
}
ResultRecord CountingBuild(CallContext&, int, EiiFileSystemMeta, PhysicalConfiguration* config) {
  ++Eii().builds;
  // A recognisable name, so that a test can see the derived configuration arrive in a target.
  config->name = "FROM OS DISK";
  return InitResultRecord();
}
// Answers at once as a list that was shown and closed without a pick (chosen -1), drawing nothing
// and reading no key. What a target holds afterwards was therefore put there by the step.
EventObject* CountingList(CallContext&, EventObject* current, int*, const PhysicalConfigurationListRequest& request,
                          PhysicalConfigurationListOutcome* outcome, FlowOutcome* status) {
  ++Eii().lists;
  if (request.sourceConfiguration != nullptr) ++Eii().withSource;
  *outcome = {.chosen = -1, .shown = 1};
  *status = FlowOutcome::Done;
  return current;
}
// Reports the format as not supported whether or not the write fails, since the flag is set before
// the failure is decided.
ResultRecord CountingDrem(CallContext&, PhysicalConfiguration, LocationRecord, int* supported) {
  ++Eii().drems;
  *supported = 0;
  if (Eii().dremFails) return MakeResult(2, 'E', "Problem writing file");
  return InitResultRecord();
}

class FormatStepsTest : public OverviewFlowTest {
protected:
  void SetUp() override {
    OverviewFlowTest::SetUp();
    keys.Uninstall();
    watching.Install();
    // The script is a function static and would otherwise carry its counts into the next test.
    Eii() = EiiScript{};
    // The steps reach the counting doubles through the context.
    FormatServiceCalls calls = RealFormatCalls();
    calls.ReadSamplerFileSystem = &CountingRead;
    calls.BuildConfigFromFileSystemMeta = &CountingBuild;
    calls.ShowPhysicalConfigurationList = &CountingList;
    calls.WriteDremConfigFile = &CountingDrem;
    services.Put(calls);
    ctx.services = &services;
    // Both types share the Images folder, so a DREM file and its image are looked for in the same
    // place.
    SetTypeFolder(ctx, kImageTypeEmuIIHardDiskImage, 0, "P:\\QORV\\Images\\");
    SetTypeFolder(ctx, kImageTypeEmuIIDremConfig, 0, "P:\\QORV\\Images\\");
  }
  std::string Seen() const {
    std::string all;
    for (const std::string& s : watching.screens) all += s;
    return all;
  }
  bool Saw(const std::string& text) const { return Seen().find(text) != std::string::npos; }
  // Builds a profile from pairs of start sector and sector count, in device order, and passes
  // roomRule on as requiredEnabled. There must be no more pairs than the profile has entries.
  // Being static, it uses a context of its own instead of the fixture's.
  static PartitionProfile Profile(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries, int roomRule) {
    PartitionProfile p;
    CallContext c;
    InitPartitionProfile(c, 3, 0, &p);
    p.name = "LIVE";
    p.requiredEnabled = roomRule;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      PartitionEntry& e = p.entries[i];
      e.enabled = kMarkerYes;
      e.startSector = entries[i].first;
      e.sectorCount = entries[i].second;
      // Has to follow the two sector fields, as the size is worked out from them: 2048 sectors
      // make 1048576 bytes.
      ComputeEntrySize(c, &e);
    }
    return p;
  }
  // Kind 2 is an image file that is created, and other kinds are formatted in place; the verb
  // later appears in messages. The target is new.img in the Images folder, which the helper only
  // names.
  FormatRun ImageRun(ImageType imageType, int kind) {
    FormatRun run;
    run.imageType = imageType;
    run.objectKind = kind;
    run.verb = kind == 2 ? "create" : "format";
    InitLocation(ctx, &run.target);
    run.target.imageType = imageType;
    run.target.name = "new.img";
    run.target.fullPath = Win("Images\\new.img");
    return run;
  }
  StepKeys watching{console};
  ServiceRegistry services;
};

// Sectors have 512 bytes, so 2048 of them are 1048576 bytes, one megabyte.
constexpr std::uint32_t kMbSectors = 2048;

TEST_F(FormatStepsTest, AStandardFormatTakesThePartitionOrTheDiskSize) {
  // A partition of 2 MB on disks of 1 MB and of 10 MB.
  for (const std::int64_t disk : {1048576LL, 10485760LL}) {
    FormatRun run = ImageRun(kImageTypeEmaxIIHardDisk, 4);
    run.target.device.path = "\\\\.\\E:";
    // The target is itself one partition of a divided disk, so the profile entry with number 1
    // sets the size and not the whole disk.
    run.target.addressScheme.partitioned = kMarkerYes;
    run.target.addressScheme.profile = Profile({{0, 2 * kMbSectors}}, 0);
    run.target.addressScheme.partitionNumber = 1;
    run.driveInfo.diskSize = disk;
    int usable = 0;
    ASSERT_TRUE(PlanFormatTargets(ctx, run, &usable).ok());
    ASSERT_EQ(run.targets.size(), 1u);
    // The smaller of the two counts: on the 1 MB disk the 2 MB partition is cut to 1048576 bytes,
    // on the 10 MB disk it keeps its 2097152.
    EXPECT_EQ(run.targets[0].partitionSize, std::min<std::uint64_t>(2 * 1048576, disk));
    // A disk is not something to remove when a format fails, whereas the new image file below is
    // marked for deletion.
    EXPECT_EQ(run.deleteOnFailure, 0);
  }
  FormatRun image = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
  int usable = 0;
  ASSERT_TRUE(PlanFormatTargets(ctx, image, &usable).ok());
  ASSERT_EQ(image.targets.size(), 1u);
  // Zero stands for a size not settled yet: a new image has no partition and no disk to take it
  // from.
  EXPECT_EQ(image.targets[0].partitionSize, 0u);
  EXPECT_EQ(image.deleteOnFailure, 1);
  EXPECT_EQ(image.targets[0].samplerType, kSamplerNone);
}

TEST_F(FormatStepsTest, APartitionProfileGivesOneTargetPerUsableDevice) {
  // An image takes every enabled device and is sized to the furthest end.
  FormatRun image = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
  image.partitionType = 0;
  // The devices cover 0 to 2 MB, 6 to 7 MB and 2 to 3 MB. They are out of order and leave a gap on
  // purpose, so that neither the last end (3 MB) nor the sum of sizes (4 MB) passes for the image
  // size of 7 MB.
  image.profile = Profile({{0, 2 * kMbSectors}, {6 * kMbSectors, kMbSectors}, {2 * kMbSectors, kMbSectors}}, 0);
  int usable = 0;
  ASSERT_TRUE(PlanFormatTargets(ctx, image, &usable).ok());
  EXPECT_EQ(usable, 1);
  ASSERT_EQ(image.targets.size(), 3u);
  EXPECT_EQ(image.profileImageSize, 7u * 1048576);
  // Partition numbers start at 1 and follow the entry order, not the position on the disk.
  EXPECT_EQ(image.targets[1].location.addressScheme.partitionNumber, 2);
  EXPECT_EQ(image.targets[1].partitionSize, 1048576u);

  // A disk of 4 MB: the room rule leaves out the device beyond it, or none
  // can be used.
  const struct {
    int roomRule;
    std::size_t targets;
  } cases[] = {{1, 2}, {0, 0}};
  // On 4 MB the first and third devices end at 2 and 3 MB and fit, while the second ends at 7 MB.
  // With room rule 1 the two that fit remain; with 0 one misfit rejects the whole profile. The
  // disk counts as too small in both cases.
  for (const auto& c : cases) {
    FormatRun disk = ImageRun(kImageTypeEmaxIIHardDisk, 4);
    disk.partitionType = 0;
    disk.driveInfo.diskSize = 4 * 1048576;
    disk.profile = Profile({{0, 2 * kMbSectors}, {6 * kMbSectors, kMbSectors}, {2 * kMbSectors, kMbSectors}},
                           c.roomRule);
    ASSERT_TRUE(PlanFormatTargets(ctx, disk, &usable).ok());
    EXPECT_EQ(disk.targets.size(), c.targets) << c.roomRule;
    EXPECT_EQ(disk.tooSmall, 1);
    EXPECT_EQ(disk.deleteOnFailure, 0);
    if (c.targets == 0) {
      EXPECT_EQ(usable, 0);
      // The noun is put into the sentences of the warning, so it must be set before the call.
      disk.targetNoun = "disk";
      watching.Type(" ");
      ResultRecord r;
      (void)WarnNoUsablePartition(ctx, menu, &depth, disk, &r);
      // The warning informs and waits for a key; it must not turn the run into a failed one.
      EXPECT_TRUE(r.ok());
      EXPECT_TRUE(Saw("It's not possible to format the disk with SCSI2SD Devices")) << Seen();
      EXPECT_TRUE(Saw("based on SCSI2SD Configuration LIVE."));
      EXPECT_TRUE(Saw("because the size of the selected disk is too small."));
      EXPECT_TRUE(Saw("Please select another disk or another SCSI2SD Configuration."));
    }
  }
}

TEST_F(FormatStepsTest, AProfileWithoutEnabledDevicesSaysSo) {
  FormatRun image = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
  image.partitionType = 0;
  image.profile = Profile({}, 0);
  // Starts at 1 so that the 0 checked below has to come from the planning.
  int usable = 1;
  ASSERT_TRUE(PlanFormatTargets(ctx, image, &usable).ok());
  EXPECT_EQ(usable, 0);
  image.targetNoun = "file";
  watching.Type(" ");
  ResultRecord r;
  (void)WarnNoUsablePartition(ctx, menu, &depth, image, &r);
  // Planning succeeds here although there is nothing to do, and the warning must give the missing
  // devices as the reason and not a lack of space. Its "create" is the verb ImageRun sets for kind
  // 2.
  EXPECT_TRUE(Saw("It's not possible to create the file with SCSI2SD Devices")) << Seen();
  EXPECT_TRUE(Saw("because no Devices are enabled in the SCSI2SD Configuration."));
}

// Builds an Emulator II run with the given number of partitions. With chosen 1 the system comes
// from a named source image; with 0 it is blank and there is nothing to derive from.
FormatRun EiiRun(CallContext& ctx, int partitions, int chosen) {
  FormatRun run;
  run.imageType = kImageTypeEmuIIHardDiskImage;
  run.objectKind = 2;
  run.samplerType = kSamplerEmulatorII;
  for (int i = 0; i < partitions; ++i) {
    FormatTarget t;
    InitLocation(ctx, &t.location);
    t.location.imageType = kImageTypeEmuIIHardDiskImage;
    t.samplerType = kSamplerEmulatorII;
    t.bankSlots = 46;
    run.targets.push_back(t);
  }
  FormatOsChoice c;
  c.samplerType = kSamplerEmulatorII;
  c.chosen = chosen;
  if (chosen == 1) {
    c.os.name = "EII HD";
    c.os.location.fullPath = "P:\\QORV\\Os\\eii.img";
    c.os.location.imageType = kImageTypeEmuIIHardDiskImage;
  }
  // One entry serves every partition, because system choices are kept per sampler type and these
  // targets share one.
  run.osChoices.push_back(c);
  return run;
}

TEST_F(FormatStepsTest, TwoEmulatorIIPartitionsShareOneDerivation) {
  FormatRun run = EiiRun(ctx, 2, 1);
  int answer = 1;
  (void)RunPhysicalConfigurationStep(ctx, menu, &depth, run, &answer);
  EXPECT_EQ(answer, 1);
  // The source is read and converted once, while the list is shown once per partition and gets the
  // derived configuration both times.
  EXPECT_EQ(Eii().reads, 1);
  EXPECT_EQ(Eii().builds, 1);
  EXPECT_EQ(Eii().lists, 2);
  EXPECT_EQ(Eii().withSource, 2);
  // The second target counts here: it must receive the shared result although nothing was read for
  // it.
  EXPECT_EQ(run.targets[1].physicalConfiguration.name, "FROM OS DISK");
  // Back at the step with the same system: no second read.
  answer = 1;
  (void)RunPhysicalConfigurationStep(ctx, menu, &depth, run, &answer);
  // The derivation stays with the run, so a second pass adds two lists (2 + 2 = 4) but no read.
  EXPECT_EQ(Eii().reads, 1);
  EXPECT_EQ(Eii().lists, 4);
  EXPECT_EQ(depth, 1);
}

TEST_F(FormatStepsTest, NoDerivationWarnsOnlyWhenTheSourceConfigurationIsTheDefault) {
  // A blank OS: nothing read, no warning.
  FormatRun blank = EiiRun(ctx, 1, 0);
  int answer = 1;
  (void)RunPhysicalConfigurationStep(ctx, menu, &depth, blank, &answer);
  // With a blank system there is no source disk, so the list opens without a source configuration.
  EXPECT_EQ(Eii().reads, 0);
  EXPECT_EQ(Eii().withSource, 0);
  EXPECT_TRUE(watching.screens.empty());

  // From here the read is made but finds nothing. Whether that deserves a warning depends on the
  // preference: with 1 the source was not going to be the default anyway, so the step stays
  // silent.
  Eii().found = 0;
  Prefs().DefaultPhysicalConfig = 1;
  FormatRun stored = EiiRun(ctx, 1, 1);
  (void)RunPhysicalConfigurationStep(ctx, menu, &depth, stored, &answer);
  // The total is 1 because the blank run before it added no read.
  EXPECT_EQ(Eii().reads, 1);
  EXPECT_TRUE(watching.screens.empty());

  Prefs().DefaultPhysicalConfig = 0;
  // A new run, so that no result kept from the previous one can stand in for the read.
  FormatRun source = EiiRun(ctx, 1, 1);
  watching.Type(" ");
  (void)RunPhysicalConfigurationStep(ctx, menu, &depth, source, &answer);
  EXPECT_TRUE(Saw("It's not possible to derive a physical hard disk configuration")) << Seen();
  EXPECT_TRUE(Saw("Although using the configuration from the source operating system"));
  // After the warning the step still goes forward: a failed derivation costs the proposal, not the
  // format.
  EXPECT_EQ(answer, 1);
}

// Each sampler type in use is asked for its system in turn; going back from
// the volume name asks again only where the choice must not stand.
TEST_F(FormatStepsTest, EachSamplerTypeIsAskedForItsSystemInTurn) {
  // The folder exists but the test puts no system into it, so Enter has the blank line to take.
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
  SetTypeFolder(ctx, kImageTypeEmuIIIOs, 0, "P:\\QORV\\Os\\");
  const std::string asked = "SELECT THE OPERATING SYSTEM THAT SHOULD BE ADDED TO THE ";
  // The title is matched together with its line end. Without the newline, EMULATOR-III would also
  // be found in the title for EMULATOR-IIIX and be counted twice.
  auto times = [&](const std::string& sampler) {
    int n = 0;
    for (const std::string& screen : watching.screens)
      if (screen.find(asked + sampler + "\n") != std::string::npos) ++n;
    return n;
  };
  FormatRun run = ImageRun(kImageTypeEmuIIIHardDiskImage, kKindHardDiskImage);
  run.osChoices.resize(2);
  run.osChoices[0].samplerType = kSamplerEmulatorIII;
  run.osChoices[1].samplerType = kSamplerEmulatorIIIX;
  // The blank line both times.
  watching.Type("\r").Type("\r");
  int answer = 1;
  (void)RunFormatOsStep(ctx, menu, &depth, run, &answer);
  EXPECT_EQ(answer, 1) << Seen();
  ASSERT_EQ(watching.screens.size(), 2u) << Seen();
  EXPECT_NE(watching.screens[0].find(asked + "EMULATOR-III\n"), std::string::npos) << watching.screens[0];
  // The second screen must already name the next sampler type, which proves that the order of
  // osChoices is the order of the questions.
  EXPECT_NE(watching.screens[1].find(asked + "EMULATOR-IIIX\n"), std::string::npos) << watching.screens[1];
  EXPECT_EQ(run.osChoices[0].chosen, 0);
  EXPECT_EQ(depth, 1);

  // Back from the next step: an image's systems are asked again going forward.
  watching.screens.clear();
  // Coming in with 0 the step hands the 0 on without a screen, so going back does not stop at a
  // question the user has already answered.
  answer = 0;
  (void)RunFormatOsStep(ctx, menu, &depth, run, &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(watching.screens.empty()) << Seen();

  // A sampler type that takes no system keeps the others' choices for later
  // media, but going back before a format asks them again.
  struct Case {
    int executedOnce, answerIn, asked, answerOut;
  };
  // The rows in turn: a first pass forward asks; forward with the questions already done does not;
  // coming back before a format asks and turns the direction to forward; coming back after a
  // format lets the 0 through.
  for (const Case c : {Case{0, 1, 1, 1}, Case{0, 1, 0, 1}, Case{0, 0, 1, 1}, Case{1, 0, 0, 0}}) {
    // The key is queued only where a question is due, so it cannot be left over for the next row.
    // Clearing the captures afterwards does not touch the queue.
    if (c.asked == 1) watching.Type("\r");
    watching.screens.clear();
    FormatRun mixed = ImageRun(kImageTypeEmuIIIHardDiskImage, kKindHardDiskImage);
    mixed.osChoices.resize(2);
    mixed.osChoices[0].samplerType = kSamplerEmulatorIII;
    // The ESI is the type that takes no system here, so one question covers both entries.
    mixed.osChoices[1].samplerType = kSamplerEsi;
    if (c.asked == 0 && c.answerIn == 1) mixed.osQuestionsDone = 1;
    if (c.executedOnce == 1) mixed.osQuestionsDone = 1;
    mixed.executedOnce = c.executedOnce;
    answer = c.answerIn;
    (void)RunFormatOsStep(ctx, menu, &depth, mixed, &answer);
    EXPECT_EQ(times("EMULATOR-III"), c.asked) << c.executedOnce << c.answerIn << Seen();
    EXPECT_EQ(answer, c.answerOut) << c.executedOnce << c.answerIn;
    if (c.asked == 1) {
      // The flag has to be set by the step itself, since in these rows the test left it alone.
      EXPECT_EQ(mixed.osQuestionsDone, 1);
    }
  }
}

TEST_F(FormatStepsTest, TheDremNameIsAskedOnlyForAWholeNewEmulatorIIImage) {
  Touch("Images/new.img", "x");
  struct Case {
    int kind;
    bool partition;
    int pref;
    int accepted;
  } cases[] = {{2, false, 1, 1}, {2, true, 1, 0}, {4, false, 1, 0}, {2, false, 0, 0}};
  for (const Case& c : cases) {
    Prefs().GenerateDremFile = c.pref;
    FormatRun run = EiiRun(ctx, 1, 0);
    run.objectKind = c.kind;
    run.targets[0].location.fullPath = Win("Images\\new.img");
    run.targets[0].location.name = "new.img";
    if (c.partition) run.targets[0].location.addressScheme.partitioned = kMarkerYes;
    // Both directions must pass through unchanged. The decision shows in dremAccepted alone, and
    // the check after the loop confirms that no key was waited for.
    for (const int incoming : {1, 0}) {
      int answer = incoming;
      (void)RunDremFileStep(ctx, menu, &depth, run, &answer);
      EXPECT_EQ(answer, incoming) << c.kind << c.partition << c.pref;
    }
    EXPECT_EQ(run.dremAccepted, c.accepted) << c.kind << c.partition << c.pref;
  }
  EXPECT_TRUE(watching.screens.empty()) << Seen();
}

TEST_F(FormatStepsTest, AFailedDremWriteIsReportedNotFailed) {
  FormatRun run = EiiRun(ctx, 1, 0);
  run.dremAccepted = 1;
  Eii().dremFails = true;
  // The step returns no failure to act on; dremOutcome records it as 2 for a failed write and 1
  // for a written file. The format itself stays a success.
  WriteFormatDremFile(ctx, run);
  EXPECT_EQ(run.dremOutcome, 2);
  Eii().dremFails = false;
  WriteFormatDremFile(ctx, run);
  EXPECT_EQ(run.dremOutcome, 1);
  EXPECT_EQ(run.dremSupported, 0);
  run.dremAccepted = 0;
  // Cleared because the write before left a 1, which would hide whether the next call sets
  // anything.
  run.dremOutcome = 0;
  WriteFormatDremFile(ctx, run);
  EXPECT_EQ(run.dremOutcome, 0);
  // The third call adds nothing to the count: without acceptance the writer is not called at all.
  EXPECT_EQ(Eii().drems, 2);
}

TEST_F(FormatStepsTest, TheReportNamesTheDevicesTheNotesAndAsksForAnother) {
  FormatRun run = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
  run.completion = 1;
  run.containerImageType = kImageTypePartitionedHardDiskImage;
  run.partitionType = 0;
  // Empty targets are enough, as the report takes their number for its "It contains 3" line.
  run.targets.resize(3);
  run.objectText = "SCSI2SD hard disk image for EMAX-II";
  run.longLabel = "EMAX-II hard disk image";
  run.verb = "create", run.verbIng = "creating", run.verbEd = "created";
  run.targetShortName = "P:\\QORV\\Images\\new.img";
  // This flag and the DREM outcome each add a note to a report that otherwise announces success.
  // dremSupported keeps its starting value, which brings in the sentence about the physical
  // format.
  run.physicalInitFailed = 1;
  run.dremOutcome = 1;
  run.dremLabel = "DREM file";
  InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &run.dremFile);
  run.dremFile.fullPath = Win("Images\\new.dsk");
  // The x does not count as a yes, so status turns from 1 to 3, the sign that the process ends.
  watching.Type("x");
  int status = 1;
  (void)ReportFormatCompleted(ctx, menu, &depth, run, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(depth, 1);
  for (const char* line :
       {"A new SCSI2SD hard disk image for EMAX-II has been created.", "It contains 3 EMAX-II hard disk image devices.",
        "Filename is P:\\QORV\\Images\\new.img", "You can add and remove data to/from them now.",
        "Please note however that QORV did not succeed in performing a physical",
        "As a consequence there's a chance that the SCSI2SD devices", "QORV has also created a DREM file in the same folder.",
        "Note however that this DREM file may not be accepted by the DREM",
        "because the applied physical format is not supported by the DREM.",
        "Do you want to create another EMAX-II hard disk image ?"})
    EXPECT_TRUE(Saw(line)) << line << "\n" << Seen();

  // Y keeps the process going; a caller's target without the report ends it.
  watching.screens.clear();
  watching.Type("y");
  status = 1;
  (void)ReportFormatCompleted(ctx, menu, &depth, run, &status);
  EXPECT_EQ(status, 1);
  // Without a completion report and with a target supplied by the caller there is nothing to ask.
  // Status comes in as 1 from the call before, so the 3 must be written by this one.
  run.completion = 0;
  run.targetGiven = 1;
  watching.screens.clear();
  (void)ReportFormatCompleted(ctx, menu, &depth, run, &status);
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(watching.screens.empty());
}

// A new partitioned image replaces the user's file only when every device's
// file system is in it; a failure on a later device leaves the old file.
TEST_F(FormatStepsTest, APartitionedImageReplacesTheOldFileOnlyWhenComplete) {
  // Plans two devices of 1 MB at 0 and at 2 MB, which makes an image of 3 MB with a gap. The
  // ASSERT lines leave only the lambda when they fail, not the test around it.
  const auto plan = [&](FormatRun& run) {
    run.containerImageType = kImageTypePartitionedHardDiskImage;
    run.partitionType = 0;
    run.longLabel = "EMAX-II hard disk image";
    run.profile = Profile({{0, kMbSectors}, {2 * kMbSectors, kMbSectors}}, 0);
    int usable = 0;
    ASSERT_TRUE(PlanFormatTargets(ctx, run, &usable).ok());
    ASSERT_EQ(run.targets.size(), 2u);
    for (FormatTarget& t : run.targets) {
      // Code 1000 with an explicit size equal to the partition settles the size beforehand, so the
      // cycle need not ask for it.
      t.sizeCode = 1000;
      t.explicitSize = t.partitionSize;
    }
  };
  std::string old(300000, '\0');
  // Repeats the 23 letters a to w. With varied content, a partly overwritten old file cannot pass
  // for an untouched one.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 23);
  // Lists what is really in the host folder, so a temporary file left behind would appear as a
  // second name.
  const auto names = [&] {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("QORV/Images")))
      all.push_back(e.path().filename().string());
    return all;
  };
  for (const int nth : {1, 2}) {
    SCOPED_TRACE(nth);
    // Faults outlast a loop round, so they are cleared before the new one is set.
    plat::testing::ResetFaults();
    Touch("Images/new.img", old);
    FormatRun run = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
    plan(run);
    // The nth header write of the devices fails: the first or the second device.
    plat::testing::InjectFault({plat::testing::FaultCall::WriteFile, "*new*", 6 + nth, plat::ERROR_DISK_FULL, 0});
    int status = 0;
    (void)ExecuteFormatCycle(ctx, menu, &depth, run, &status);
    EXPECT_EQ(status, 2);
    // Proves that the fault was really hit. Otherwise a failure for some other reason could
    // satisfy the checks on status and old file.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u);
    EXPECT_NE(run.last.text.find("new.img"), std::string::npos) << run.last.text;
    // The message has to name the file the user chose, not the temporary one the data was written
    // to.
    EXPECT_EQ(run.last.text.find(".tmp"), std::string::npos) << run.last.text;
    // Compared inside EXPECT_TRUE, so a mismatch prints the short note and not two strings of
    // 300000 bytes.
    EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/new.img") == old) << "the old file stays";
    EXPECT_EQ(names(), std::vector<std::string>{"new.img"});
  }
  // The old file of the last round is still in place, so the run without faults has to replace an
  // existing file, not just create one.
  plat::testing::ResetFaults();
  FormatRun run = ImageRun(kImageTypeEmaxIIHardDiskImage, 2);
  plan(run);
  int status = 0;
  (void)ExecuteFormatCycle(ctx, menu, &depth, run, &status);
  ASSERT_EQ(status, 1) << run.last.text;
  const std::string image = drive_->ReadHostFile("QORV/Images/new.img");
  // The size is the end of the second device, 2 + 1 = 3 MB. It is asserted first because substr at
  // 2 MB would throw on a shorter file.
  ASSERT_EQ(image.size(), 3u * 1048576);
  EXPECT_EQ(image.substr(0, 4), "EMX2");
  // The second device has its own header at its start sector, 4096 * 512 = 2097152 bytes into the
  // file.
  EXPECT_EQ(image.substr(2 * 1048576, 4), "EMX2");
  EXPECT_EQ(names(), std::vector<std::string>{"new.img"});
  // After the replacement the targets must point to the final file and not to the temporary one,
  // which is gone.
  EXPECT_EQ(run.targets[1].location.fullPath, Win("Images\\new.img"));
}

} // namespace
} // namespace qorv::testing
