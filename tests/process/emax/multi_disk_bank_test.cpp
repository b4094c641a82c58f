// An Emax II bank too large for one floppy disk: copied, converted and read
// back over a set of floppy images and floppy disks, through the screens.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/config.h"
#include "platform/pending_files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "process/copy_convert_entry.h"
#include "process/copy_convert_run.h"
#include "process/emax_bank_files.h"
#include "process/target_affiliation.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen/screen_context.h"
#include "screen/event_object.h"
#include "settings/preferences.h"
#include "support/power_cut_table.h"

namespace qorv {
namespace {

using testing::Bytes;

constexpr int kPoints = 200000; // per sample: three samples fill three disks

// Keys as scripted; before each key is read, the test may change what the
// drive holds (the disk the prompt on the console asks for).
class DiskChangingKeys : public plat::testing::ScriptedKeys {
public:
  std::function<void()> beforeKey;
  // Once it answers true, the keys held back from the polls are let through:
  // the user presses them while the job runs.
  std::function<bool()> pressedWhen;
  int ReadKeyByte() override {
    if (beforeKey) beforeKey();
    return ScriptedKeys::ReadKeyByte();
  }
  bool IsKeyWaiting() override {
    if (pressedWhen && pressedWhen()) {
      pressedWhen = nullptr;
      HoldKeysFromPolls(false);
    }
    return ScriptedKeys::IsKeyWaiting();
  }
};

class MultiDiskBankTest : public testing::EmaxBankFilesTest {
protected:
  void SetUp() override {
    EmaxBankFilesTest::SetUp();
    plat::testing::ThrowOnExit(true);
    plat::InstallRawDeviceHooks();
    Prefs().AskAutomationLevel = 0;
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().ReviewOs = 0;
    Prefs().ReviewCopyConversion = 0;
    Prefs().ReviewAutomation = 0;
    Prefs().AutomaticProcessingFlags = 7;
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
    // The report's ESC is typed ahead: it must not reach the run as an ESC
    // pressed between the disks of the set.
    keys.HoldKeysFromPolls(true);
  }
  void TearDown() override {
    plat::testing::ResetFaults();
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = nullptr;
    EmaxBankFilesTest::TearDown();
  }
  // An Emax II bank file of three samples (or fewer) whose data need a disk
  // each, or as many disks as `points` a sample need; `salt` makes other
  // sample data.
  BankHeader BigBank(const std::string& name, int samples = 3, int salt = 0, int points = kPoints,
                     int disks = 0) {
    const std::vector<std::string> presets = {"PIANO", "BASS", "DRUMS"};
    BankRecord bank = MakeBank(kSamplerCodeEmaxII, {presets.begin(), presets.begin() + samples}, samples, name);
    for (int n = 1; n <= samples; ++n) {
      BankSample& s = bank.samples[static_cast<std::size_t>(n - 1)];
      s.start = (n - 1) * points;
      s.end = n * points - 1;
    }
    bank.totalSampleBytes = samples * points * 2;
    bank.sampleDataEnd = 28672 + bank.totalSampleBytes;
    Bytes block(28672, 0);
    const ResultRecord e = EncodeBankParameters(ctx, bank, block);
    EXPECT_TRUE(e.ok()) << e.text;
    for (int i = 0; i < bank.totalSampleBytes; ++i)
      block.push_back(static_cast<std::uint8_t>(i * 7 + i / 4096 + i / 524288 * 101 + salt));
    bankBytes = block;
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/" + name + ".EB2", std::string(block.begin(), block.end())));
    LocationRecord file = NewLocation(ctx);
    file.imageType = kImageTypeEmaxIIBank;
    file.name = name + ".EB2";
    file.fullPath = Win("Images\\" + name + ".EB2");
    file.status = 1;
    BankHeader header;
    const ResultRecord r = ValidateBankHeader(ctx, 0, file, &header, 0, {}, 0, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(header.requiredDisks, disks != 0 ? disks : samples);
    return header;
  }
  void BankList(const BankHeader& bank) {
    list = PushEventObject(ctx, nullptr, &depth, 218);
    SetScreenLine(*list, 1, bank.name);
    list->lines.back().number = 1;
    list->lines.back().selected = 1;
    list->lines.back().ownerType = 218;
    qorv::BankList nodes;
    BankListNode node;
    static_cast<BankHeader&>(node) = bank;
    nodes.push_back(node);
    list->selectedCount = 1;
    list->source.banks.Set(nodes);
    list->source.locations.Set(LocationList{bank.locations.front()});
  }
  struct Outcome {
    int hasItems = -1, state = -1, exitStatus = -1;
  };
  Outcome Run(const std::string& typed, ImageType targetImageType, SamplerType targetSamplerType = kSamplerNone) {
    keys.Clear();
    keys.Type(typed);
    Outcome o;
    CopyConvertRunOutputs outputs{.reportHasItems = -1, .value = -1};
    try {
      (void)RunCopyConvertProcess(ctx, list, &depth,
                                  {.target = targetSamplerType == kSamplerNone
                                              ? ResolveCopyTarget(ctx, targetImageType, 0)
                                              : ResolveTargetChoice(ctx, targetImageType, targetSamplerType, 0)},
                                  outputs, &o.state);
    } catch (const plat::ProcessExit& e) {
      o.exitStatus = static_cast<int>(e.status);
    } catch (const plat::testing::ScriptExhausted& e) {
      ADD_FAILURE() << "keys ran out: " << e.screen();
    }
    o.hasItems = outputs.reportHasItems;
    return o;
  }
  bool Shown(const std::string& text) const { return console.Dump().find(text) != std::string::npos; }

  plat::testing::VirtualConsole console{80, 25};
  DiskChangingKeys keys;
  EventObject* list = nullptr;
  int depth = 0;
  Bytes bankBytes;

  // The floppy images written in the program folder, by name.
  std::vector<std::string> Images() const {
    std::vector<std::string> found;
    for (const std::string& n : Names(""))
      if (n.size() > 6 && n.substr(n.size() - 6) == ".EM2FD") found.push_back(n);
    return found;
  }
  // The temporary files of the images in the program folder.
  std::vector<std::string> WorkingCopies() const {
    std::vector<std::string> found;
    for (const std::string& n : Names(""))
      if (n.size() > 5 && n.substr(n.size() - 5) == "_.tmp") found.push_back(n);
    return found;
  }
  // Disk k of the set holds the bank's parameters marked as part k and the
  // k-th 512 KB of its sample data.
  void ExpectDisk(const Bytes& disk, int k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(disk.size(), kEmaxFloppyLayout.totalSize());
    const std::size_t p = kEmaxFloppyLayout.bankParameters.first;
    EXPECT_EQ(disk[p], 0xAC + k);
    EXPECT_EQ(disk[p + 1], 0x81);
    EXPECT_TRUE(std::equal(bankBytes.begin() + 2, bankBytes.begin() + 28672, disk.begin() + static_cast<long>(p) + 2));
    const std::size_t from = 28672 + static_cast<std::size_t>(k - 1) * 524288;
    const std::size_t length = std::min<std::size_t>(524288, bankBytes.size() - from);
    EXPECT_TRUE(std::equal(bankBytes.begin() + static_cast<long>(from), bankBytes.begin() + static_cast<long>(from + length),
                           disk.begin() + kEmaxFloppyLayout.bankSamples.first));
  }
  // Drive A: as a floppy drive holding the bytes of `disk`.
  LocationRecord MapFloppy(const Bytes& disk) {
    PutFloppy(disk);
    plat::DriveMapping m;
    std::vector<std::string> problems;
    EXPECT_TRUE(plat::ParseDriveValue('A', "floppy:" + drive_->Host("raw_A.img") + ", driver", "/", m, problems));
    plat::testing::MapDrive(m);
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmaxFloppyDisk;
    l.name = "FLOPPY DISK";
    l.fullPath = l.name;
    l.device.path = "\\\\.\\A:";
    l.device.kind = 1;
    l.device.driveClass = 1;
    l.device.mediaVariant = 1;
    l.status = 1;
    return l;
  }
  // Another disk put into drive A:.
  void PutFloppy(const Bytes& disk) {
    EXPECT_TRUE(drive_->WriteHostFile("raw_A.img", std::string(disk.begin(), disk.end())));
  }
  Bytes Floppy() const {
    const std::string text = drive_->ReadHostFile("raw_A.img");
    return Bytes(text.begin(), text.end());
  }
  // Disk k of the set as the copy writes it.
  Bytes DiskOf(int k) const {
    Bytes disk(kEmaxFloppyLayout.totalSize(), 0);
    const std::size_t p = kEmaxFloppyLayout.bankParameters.first;
    std::copy(bankBytes.begin(), bankBytes.begin() + 28672, disk.begin() + static_cast<long>(p));
    disk[p] = static_cast<std::uint8_t>(0xAC + k);
    disk[p + 1] = 0x81;
    const std::size_t from = 28672 + static_cast<std::size_t>(k - 1) * 524288;
    const std::size_t length = std::min<std::size_t>(524288, bankBytes.size() - from);
    std::copy(bankBytes.begin() + static_cast<long>(from), bankBytes.begin() + static_cast<long>(from + length),
              disk.begin() + kEmaxFloppyLayout.bankSamples.first);
    return disk;
  }
  Bytes HostBytes(const std::string& relative) const {
    const std::string text = drive_->ReadHostFile("QORV/" + relative);
    return Bytes(text.begin(), text.end());
  }

  // The bank copied to three floppy disks in drive A:, asking for each
  // further one; the disks as written.
  std::vector<Bytes> WriteSetToFloppies() {
    BankList(BigBank("BIG"));
    floppy = MapFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
    std::vector<Bytes> disks;
    keys.beforeKey = [&] {
      if (Shown("Please insert another target disk in drive A") && disks.size() < 2) {
        disks.push_back(Floppy());
        PutFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
      }
    };
    const Outcome o = Run("\r\r\r\r\x1b", kImageTypeEmaxFloppyDisk); // no OS, drive A:, two disks, the report
    EXPECT_EQ(o.exitStatus, -1) << console.Dump();
    EXPECT_EQ(o.state, 1) << console.Dump();
    EXPECT_TRUE(Shown("1 selected file has been processed")) << console.Dump();
    disks.push_back(Floppy());
    keys.beforeKey = nullptr;
    return disks;
  }
  // Copies the bank of the disk in drive A: to an Emax II bank file in Out;
  // at each request for a disk the next one of `inserted` goes in.
  FlowOutcome ReadBack(const std::string& typed, const std::vector<Bytes>& inserted, std::size_t* used) {
    FreeEventObjectChain(ctx, list);
    list = PushEventObject(ctx, nullptr, &depth, 70);
    ScreenLine line = NewScreenLine();
    line.number = line.lineNumber = 1;
    line.selected = 1;
    line.ownerType = 70;
    list->lines.push_back(line);
    list->lineCount = list->selectedCount = 1;
    list->source.locations.Set(LocationList{floppy});
    *used = 0;
    screens.clear();
    keys.beforeKey = [&] {
      screens.push_back(console.Dump());
      if (*used < inserted.size() && Shown("disk in drive A and press ENTER")) PutFloppy(inserted[(*used)++]);
    };
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    try {
      (void)StartCopyConvert(ctx, list, &depth, BankActionMode::kCopy, nullptr, &status);
    } catch (const plat::ProcessExit& e) {
      ADD_FAILURE() << "the program ended: " << e.status;
    } catch (const plat::testing::ScriptExhausted& e) {
      ADD_FAILURE() << "keys ran out: " << e.screen();
    }
    keys.beforeKey = nullptr;
    return status;
  }
  // Whether a screen the user answered showed the text.
  bool Answered(const std::string& text) const {
    for (const std::string& screen : screens)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Screens() const {
    std::string all;
    for (const std::string& screen : screens) all += screen;
    return all;
  }
  LocationRecord floppy;
  std::vector<std::string> screens;
};

TEST_F(MultiDiskBankTest, ABankFileIsCopiedOverAsManyFloppyImagesAsItNeeds) {
  BankList(BigBank("BIG"));
  const Outcome o = Run("08\ru\x1b", kImageTypeEmaxIIFloppyImage);
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_EQ(o.state, 1) << console.Dump();
  EXPECT_TRUE(Shown("1 selected file has been processed")) << console.Dump();
  const std::vector<std::string> images = Images();
  ASSERT_EQ(images, (std::vector<std::string>{"BIG_1_1.EM2FD", "BIG_1_2.EM2FD", "BIG_1_3.EM2FD"})) << console.Dump();
  for (int k = 1; k <= 3; ++k) ExpectDisk(HostBytes(images[static_cast<std::size_t>(k - 1)]), k);

  // Read back from the first image: the others of the set are found by name.
  LocationRecord first = NewLocation(ctx);
  first.imageType = kImageTypeEmaxIIFloppyImage;
  first.name = images[0];
  first.fullPath = Win(images[0]);
  first.status = 1;
  BankHeader header;
  const ResultRecord r = ValidateBankHeader(ctx, 0, first, &header, 0, {}, 0, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  FreeEventObjectChain(ctx, list);
  list = nullptr;
  BankList(header);
  list->lines.back().ownerType = 274;
  const Outcome back = Run("u\x1b", kImageTypeEmaxIIBank); // the folder shown; the report
  EXPECT_EQ(back.exitStatus, -1) << console.Dump();
  EXPECT_EQ(back.state, 1) << console.Dump();
  EXPECT_TRUE(Shown("(and 2 additional related files were")) << console.Dump();
  const Bytes joined = HostBytes("BIG_1_1.EB2");
  ASSERT_EQ(joined.size(), bankBytes.size()) << console.Dump();
  EXPECT_TRUE(std::equal(bankBytes.begin() + 2, bankBytes.end(), joined.begin() + 2));
}

// An image of the set missing from the folder is asked for by its number;
// ESC there cancels the item, and nothing is written.
TEST_F(MultiDiskBankTest, AMissingImageOfASetIsAskedFor) {
  BigBank("BIG");
  const Bytes disk = DiskOf(1);
  ASSERT_TRUE(drive_->WriteHostFile("QORV/BIG_1_1.EM2FD", std::string(disk.begin(), disk.end())));
  LocationRecord first = NewLocation(ctx);
  first.imageType = kImageTypeEmaxIIFloppyImage;
  first.name = "BIG_1_1.EM2FD";
  first.fullPath = Win("BIG_1_1.EM2FD");
  first.status = 1;
  BankHeader header;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, first, &header, 0, {}, 0, nullptr).ok());
  BankList(header);
  list->lines.back().ownerType = 274;
  bool asked = false;
  keys.beforeKey = [&] {
    asked = asked || Shown("PLEASE SELECT FLOPPY DISK IMAGE FILE 2 OF 3 OF EMAX-II BANK PIANO");
  };
  const Outcome o = Run("u\x1b\x1b", kImageTypeEmaxIIBank); // the folder; ESC at the choice; the report
  keys.beforeKey = nullptr;
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_TRUE(asked) << console.Dump();
  EXPECT_TRUE(Shown("** This copy process has been cancelled by the user **")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  for (const std::string& n : Names("")) EXPECT_EQ(n.find(".EB2"), std::string::npos) << n;
  EXPECT_TRUE(Names("Out").empty());
  EXPECT_TRUE(Names("Temp").empty());
}

// A set of two floppy images written over an older set of the same bank,
// and the bytes of both sets.
class ImageSetOverOldSetTest : public MultiDiskBankTest {
protected:
  void SetUp() override {
    MultiDiskBankTest::SetUp();
    if (overOld) {
      BankList(BigBank(bank, images, 1, points, images));
      ASSERT_EQ(Run(kTyped, kImageTypeEmaxIIFloppyImage).state, 1) << console.Dump();
      oldSet = ImageBytes();
      ASSERT_EQ(oldSet.size(), static_cast<std::size_t>(images));
      FreeEventObjectChain(ctx, list);
      list = nullptr;
    }
    names = Images();
    BankList(BigBank(bank, images, 0, points, images));
    // A set goes over the old one only where the user says so: the old
    // prefix typed for the free one proposed, and the overwrite confirmed.
    if (overOld) {
      Prefs().AutomaticProcessingFlags = 6;
      typed = "08\ru\b\ry\x1b";
    }
    ASSERT_EQ(Run(typed, kImageTypeEmaxIIFloppyImage).state, 1) << console.Dump();
    newSet = ImageBytes();
    ASSERT_EQ(newSet.size(), static_cast<std::size_t>(images));
    if (!overOld) names = Images();
    ASSERT_EQ(Images(), names);
    ASSERT_NE(oldSet, newSet);
    where = "P:\\QORV\\" + bank + "*";
  }
  std::vector<Bytes> ImageBytes() const {
    std::vector<Bytes> set;
    for (const std::string& n : Images()) set.push_back(HostBytes(n));
    return set;
  }
  // The old set in place again (or no image), and nothing else of a run beside it.
  void PutOldSetBack() {
    for (const std::string& n : WorkingCopies()) ASSERT_EQ(std::remove(drive_->Host("QORV/" + n).c_str()), 0);
    for (const std::string& n : Images()) ASSERT_EQ(std::remove(drive_->Host("QORV/" + n).c_str()), 0);
    for (std::size_t k = 0; k < oldSet.size(); ++k)
      ASSERT_TRUE(drive_->WriteHostFile("QORV/" + names[k], std::string(oldSet[k].begin(), oldSet[k].end())));
  }
  // Each image as the old set or the new one has it: 'o', 'n', '-' for none,
  // or '?' for neither; a '+' for an image of another name.
  std::string States() const {
    std::string states;
    const std::vector<std::string> now = Images();
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (std::find(now.begin(), now.end(), names[k]) == now.end()) {
        states += '-';
        continue;
      }
      const Bytes bytes = HostBytes(names[k]);
      states += k < oldSet.size() && bytes == oldSet[k] ? 'o' : bytes == newSet[k] ? 'n' : '?';
    }
    for (const std::string& n : now)
      if (std::find(names.begin(), names.end(), n) == names.end()) states += '+';
    return states;
  }
  // What every image is before the run.
  char Before() const { return overOld ? 'o' : '-'; }
  // The start of the program after a run: the journals of runs that are gone are worked off.
  void NextStart() {
    (void)plat::OpenPendingFileJournal(Win("Logs\\"), "");
    plat::ClosePendingFileJournal();
  }

  // The bank, and how many images its data need: by default two samples whose
  // data fill the first disk and take a little of the second.
  std::string bank = "BIG";
  int images = 2;
  bool overOld = true; // else the images are made new
  int points = (524288 + 20480) / 4;
  static constexpr const char* kTyped = "08\ru\x1b"; // the folder shown; the report
  std::string typed = kTyped;                          // the keys of the runs tried
  // The next call to try after the nth. An image is written in some eighty
  // chunks, each of them a point like the one before it: of the writes, the
  // first three and every seventh are tried, so that the test stays fast.
  static int Next(plat::testing::FaultCall call, int nth) {
    return call == plat::testing::FaultCall::WriteFile && nth >= 3 ? nth + 7 : nth + 1;
  }

  std::string All(char state) const { return std::string(static_cast<std::size_t>(images), state); }
  // Whether the first images are new and the others as before: the renames of the finished set went so far.
  bool Renamed(const std::string& states) const {
    const std::size_t old = states.find_first_not_of('n');
    return old != std::string::npos && states.find_first_not_of(Before(), old) == std::string::npos;
  }

  // A run killed before a write, flush or rename of the images leaves, at
  // the next start, the old set or the new one, each image whole, and no
  // temporary file: a run killed while the finished set takes the places of
  // the old images, one after the other, has the next start finish that.
  void KillAtEachPoint() {
    using plat::testing::FaultCall;
    const std::vector<std::pair<FaultCall, const char*>> kinds = {
        {FaultCall::WriteFile, "write"}, {FaultCall::FlushFileBuffers, "sync"}, {FaultCall::MoveFileExA, "rename"}};
    int kills = 0, mixed = 0;
    for (const auto& [call, kind] : kinds) {
      for (int nth = 1;; nth = Next(call, nth)) {
        const std::string point = std::string("killed before ") + kind + " " + std::to_string(nth);
        SCOPED_TRACE(point);
        PutOldSetBack();
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          (void)plat::OpenPendingFileJournal(Win("Logs\\"), "");
          plat::testing::ResetFaults();
          plat::testing::KillAtNthCall(call, where, nth);
          (void)Run(typed, kImageTypeEmaxIIFloppyImage);
          _exit(plat::testing::PendingFaults() == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 3) << "no such point: the run went through";
          EXPECT_EQ(States(), All('n'));
          break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        NextStart();
        const std::string states = States();
        const bool between = states != All(Before()) && states != All('n') && Renamed(states);
        EXPECT_TRUE(states == All(Before()) || states == All('n')) << states;
        if (between) ++mixed;
        EXPECT_TRUE(WorkingCopies().empty()) << WorkingCopies().front();
        for (const std::string& n : Names("Logs")) EXPECT_EQ(n.find("pending_"), std::string::npos) << n;
      }
    }
    EXPECT_GT(kills, 0);
    EXPECT_EQ(mixed, 0) << "a set killed among its renames is finished at the next start";
    std::printf("[ kills ] %d\n", kills);
  }

  // A power cut at any point of the run, with what the file system made
  // lasting by then: the next start leaves the old set or the new one, each
  // image whole, no working copy and no journal.
  void PowerCutAtEachPoint() {
    PutOldSetBack();
    testing::PowerCutTable t{.writer = "the set of " + std::to_string(images) + " images",
                    .run = [&] { (void)Run(typed, kImageTypeEmaxIIFloppyImage); },
                    .journalFolder = Win("Logs\\"),
                    .tempFolder = "",
                    .judge = [&](const auto&, const auto&, const auto&) {
                      const std::string states = States();
                      std::string wrong;
                      if (states != All(Before()) && states != All('n')) wrong += "the set is " + states + ";";
                      for (const std::string& n : WorkingCopies()) wrong += " " + n + " was left;";
                      for (const std::string& n : Names("Logs"))
                        if (n.find("pending_") != std::string::npos) wrong += " " + n + " was left;";
                      return wrong;
                    },
                    .stride = 7};
    testing::RunPowerCutTable(*drive_, t);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GT(t.states, 10);
  }

  // A failure at any open, cut, write, flush or rename of the images fails the
  // item and leaves the old set byte for byte and no temporary file. From a
  // failing write, flush or open on, every later one fails too (a disk that
  // stays full or goes away): nothing written after it can mend the set. A
  // rename fails once: the images renamed before it are put back by renames.
  void FailAtEachStep() {
    using plat::testing::FaultCall;
    struct Case {
      FaultCall call;
      const char* kind;
      int failing; // calls that fail from the nth on
    };
    const std::vector<Case> cases = {
        {FaultCall::WriteFile, "every write", 1000}, {FaultCall::FlushFileBuffers, "every flush", 1000},
        {FaultCall::MoveFileExA, "rename", 1},       {FaultCall::CreateFileA, "every open", 1000},
        {FaultCall::SetEndOfFile, "cut", 1},
    };
    int failures = 0;
    for (const Case& c : cases) {
      for (int nth = 1;; nth = Next(c.call, nth)) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(nth));
        PutOldSetBack();
        plat::testing::ResetFaults();
        for (int k = 0; k < c.failing; ++k) plat::testing::FailNthCall(c.call, where, nth + k, plat::ERROR_DISK_FULL);
        const Outcome o = Run(typed, kImageTypeEmaxIIFloppyImage);
        const bool fired = plat::testing::PendingFaults() < static_cast<std::size_t>(c.failing);
        plat::testing::ResetFaults();
        EXPECT_EQ(o.exitStatus, -1) << console.Dump();
        if (!fired) {
          EXPECT_EQ(States(), All('n')) << "no such call: the run went through";
          break;
        }
        ++failures;
        EXPECT_TRUE(Shown("** This copy process gave an error")) << console.Dump();
        EXPECT_EQ(States(), All(Before()));
        EXPECT_TRUE(WorkingCopies().empty()) << WorkingCopies().front();
        EXPECT_TRUE(Names("Temp").empty());
      }
    }
    EXPECT_GT(failures, 0);
    std::printf("[ failures ] %d\n", failures);
  }

  std::string where; // the images, their working copies and temporaries
  std::vector<std::string> names;
  std::vector<Bytes> oldSet, newSet;
};

// The same for a bank on a single floppy image, made new (a copy to a
// single image gives it a name of its own beside an image that stands).
class NewImageTest : public ImageSetOverOldSetTest {
protected:
  void SetUp() override {
    bank = "ONE";
    images = 1;
    points = 1000;
    overOld = false;
    ImageSetOverOldSetTest::SetUp();
  }
};

TEST_F(ImageSetOverOldSetTest, AKilledRunLeavesTheOldSetOrTheNewOne) { KillAtEachPoint(); }
TEST_F(ImageSetOverOldSetTest, AFailureAtAnyStepLeavesTheOldSet) { FailAtEachStep(); }
TEST_F(ImageSetOverOldSetTest, APowerCutLeavesTheOldSetOrTheNewOne) { PowerCutAtEachPoint(); }
TEST_F(NewImageTest, AKilledRunLeavesNoImageOrTheWholeNewOne) { KillAtEachPoint(); }
TEST_F(NewImageTest, APowerCutLeavesNoImageOrTheWholeNewOne) { PowerCutAtEachPoint(); }
TEST_F(NewImageTest, AFailureAtAnyStepLeavesNoImage) { FailAtEachStep(); }

// On a floppy drive every further disk of the set is asked for.
TEST_F(MultiDiskBankTest, ABankFileIsCopiedToAsManyFloppyDisksAsItNeeds) {
  const std::vector<Bytes> disks = WriteSetToFloppies();
  ASSERT_EQ(disks.size(), 3u);
  for (int k = 1; k <= 3; ++k) ExpectDisk(disks[static_cast<std::size_t>(k - 1)], k);
}

// A failure at any write or close of the parts (files of the run's own
// in Temp, written in place) or at any write, flush or rename of an image, of
// the copy over floppy images, ends the item with its message, not the
// program; the source stays as it was and no part is left behind.
TEST_F(MultiDiskBankTest, AFailureWhileTheSetIsWrittenFailsTheItem) {
  struct Case {
    plat::testing::FaultCall call;
    const char* where;
  };
  const std::vector<Case> cases = {
      {plat::testing::FaultCall::WriteFile, "*Temp*BIG_1_1_1*"},
      {plat::testing::FaultCall::WriteFile, "*Temp*BIG_1_1_2*"},
      {plat::testing::FaultCall::WriteFile, "*Temp*BIG_1_1_3*"},
      {plat::testing::FaultCall::CloseHandle, "*Temp*BIG_1_1_2*"},
      {plat::testing::FaultCall::CloseHandle, "*Temp*BIG_1_1_3*"},
      // Each image is written beside its place and put there whole.
      {plat::testing::FaultCall::WriteFile, "*BIG_1_1_t*_.tmp"},
      {plat::testing::FaultCall::WriteFile, "*BIG_1_2_t*_.tmp"},
      {plat::testing::FaultCall::WriteFile, "*BIG_1_3_t*_.tmp"},
      {plat::testing::FaultCall::FlushFileBuffers, "*BIG_1_2_t*_.tmp"},
      {plat::testing::FaultCall::MoveFileExA, "*BIG_1_2_t*_.tmp"},
  };
  BankList(BigBank("BIG"));
  const Bytes source = HostBytes("Images/BIG.EB2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    for (const std::string& n : Images()) ASSERT_EQ(std::remove(drive_->Host("QORV/" + n).c_str()), 0);
    plat::testing::ResetFaults();
    plat::testing::FailNthCall(c.call, c.where, 1, plat::ERROR_DISK_FULL);
    const Outcome o = Run("08\ru \x1b\x1b", kImageTypeEmaxIIFloppyImage);
    EXPECT_EQ(o.exitStatus, -1) << console.Dump();
    EXPECT_EQ(plat::testing::PendingFaults(), 0u);
    EXPECT_TRUE(Shown("(not all files were processed succesfully,")) << console.Dump();
    EXPECT_TRUE(Shown("** This copy process gave an error")) << console.Dump();
    EXPECT_TRUE(HostBytes("Images/BIG.EB2") == source);
    EXPECT_TRUE(Names("Temp").empty()) << Names("Temp").front();
  }
}

// The bank's parts for the disks of the set are made in the Temp folder, as
// files of the run under names of the bank's own: a run killed at any write,
// sync or rename there leaves, once the program starts again, nothing of it
// in Temp (nor beside the images).
TEST_F(MultiDiskBankTest, ARunKilledWhileThePartsAreMadeLeavesNothingInTemp) {
  using plat::testing::FaultCall;
  const std::vector<std::pair<FaultCall, const char*>> kinds = {
      {FaultCall::WriteFile, "write"}, {FaultCall::FlushFileBuffers, "sync"}, {FaultCall::MoveFileExA, "rename"}};
  BankList(BigBank("BIG"));
  const std::string temp = GetTypeFolder(ctx, kImageTypeTemporary);
  int kills = 0, partsLeft = 0;
  for (const auto& [call, kind] : kinds) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string("killed before ") + kind + " " + std::to_string(nth));
      for (const std::string& n : Names("Temp")) ASSERT_EQ(std::remove(drive_->Host("QORV/Temp/" + n).c_str()), 0);
      for (const std::string& n : Images()) ASSERT_EQ(std::remove(drive_->Host("QORV/" + n).c_str()), 0);
      std::fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        (void)plat::OpenPendingFileJournal(Win("Logs\\"), temp);
        plat::testing::ResetFaults();
        plat::testing::KillAtNthCall(call, temp + "*", nth);
        (void)Run("08\ru\x1b", kImageTypeEmaxIIFloppyImage);
        _exit(plat::testing::PendingFaults() == 0 ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 3) << "no such point: the run went through";
        EXPECT_EQ(Images().size(), 3u);
        EXPECT_TRUE(Names("Temp").empty()) << Names("Temp").front();
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ++kills;
      for (const std::string& n : Names("Temp"))
        if (!plat::IsTemporaryFileName(n)) ++partsLeft;
      (void)plat::OpenPendingFileJournal(Win("Logs\\"), temp); // the next start
      plat::ClosePendingFileJournal();
      EXPECT_TRUE(Names("Temp").empty()) << Names("Temp").front();
      EXPECT_TRUE(WorkingCopies().empty()) << WorkingCopies().front();
      for (const std::string& n : Names("Logs")) EXPECT_EQ(n.find("pending_"), std::string::npos) << n;
    }
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(partsLeft, 0) << "no kill came while a part stood in Temp";
  std::printf("[ kills ] %d\n", kills);
}

// A set of floppy images stands only when every image of it is written: a
// failure at a later image takes the images written before away again.
TEST_F(MultiDiskBankTest, ASetOfFloppyImagesThatFailsLeavesNoImageOfIt) {
  BankList(BigBank("BIG"));
  for (const char* where : {"*BIG_1_2_t*_.tmp", "*BIG_1_3_t*_.tmp"}) {
    SCOPED_TRACE(where);
    plat::testing::ResetFaults();
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, where, 1, plat::ERROR_DISK_FULL);
    const Outcome o = Run("08\ru \x1b\x1b", kImageTypeEmaxIIFloppyImage);
    EXPECT_EQ(o.exitStatus, -1) << console.Dump();
    EXPECT_TRUE(Shown("** This copy process gave an error")) << console.Dump();
    EXPECT_TRUE(Images().empty()) << Images().front();
    EXPECT_TRUE(Names("Temp").empty());
  }
}

// ESC pressed while the first image of a set is written stops the copy
// before the next image, and the incomplete set is taken away.
TEST_F(MultiDiskBankTest, ESCWhileASetOfFloppyImagesIsWrittenStopsAndLeavesNoImageOfIt) {
  BankList(BigBank("BIG"));
  // The first image is written in its working copy beside its place.
  keys.pressedWhen = [&] { return !Images().empty() || !WorkingCopies().empty(); };
  const Outcome o = Run("08\ru\x1b\x1b", kImageTypeEmaxIIFloppyImage); // the folder; ESC; the report
  keys.pressedWhen = nullptr;
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_TRUE(Shown("** This copy process has been cancelled by the user **")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Images().empty()) << Images().front();
  EXPECT_TRUE(Names("Temp").empty());
}

// ESC at the request for a further disk of a set on floppy disks: the disks
// written keep their part of the new bank, which the question says before the
// copy is cancelled.
TEST_F(MultiDiskBankTest, ESCAtTheRequestForTheNextTargetDiskSaysWhatTheDisksWrittenHold) {
  BankList(BigBank("BIG"));
  floppy = MapFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
  std::string prompt, question;
  keys.beforeKey = [&] {
    if (prompt.empty() && Shown("Please insert another target disk in drive A")) prompt = console.Dump();
    if (question.empty() && Shown("You pressed ESC when QORV requested for inserting")) question = console.Dump();
  };
  const Outcome o = Run("\r\r\x1bn\x1b", kImageTypeEmaxFloppyDisk); // no OS, drive A:, ESC, cancel, the report
  keys.beforeKey = nullptr;
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_NE(prompt.find("PLEASE INSERT TARGET EMAX-II FLOPPY DISK 2/3"), std::string::npos) << prompt;
  EXPECT_NE(question.find("Disk 1 of 3 now holds part of the new bank"), std::string::npos) << question;
  EXPECT_TRUE(Shown("** This copy process has been cancelled by the user **")) << console.Dump();
  EXPECT_EQ(Floppy(), DiskOf(1));
}

// ESC pressed while the first disk of a set in a drive is written stops the
// copy before the next disk, and says that the disk written holds part of
// the new bank.
TEST_F(MultiDiskBankTest, ESCWhileASetOfFloppyDisksIsWrittenSaysWhatTheDiskWrittenHolds) {
  BankList(BigBank("BIG"));
  floppy = MapFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
  const std::size_t p = kEmaxFloppyLayout.bankParameters.first;
  keys.pressedWhen = [&] {
    std::ifstream disk(drive_->Host("raw_A.img"), std::ios::binary);
    disk.seekg(static_cast<std::streamoff>(p));
    return disk.get() == 0xAD; // the marker of disk 1
  };
  std::string notice;
  keys.beforeKey = [&] {
    if (notice.empty() && Shown("You pressed ESC while a bank was written over several disks")) notice = console.Dump();
  };
  const Outcome o = Run("\r\r\x1b \x1b", kImageTypeEmaxFloppyDisk); // no OS, drive A:, ESC, the notice, the report
  keys.beforeKey = nullptr;
  keys.pressedWhen = nullptr;
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_NE(notice.find("Disk 1 of 3 now holds part of the new bank"), std::string::npos) << console.Dump();
  EXPECT_TRUE(Shown("** This copy process has been cancelled by the user **")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Floppy(), DiskOf(1));
}

// Read back, the set is asked for disk by disk and joined into the bank.
TEST_F(MultiDiskBankTest, ASetOfFloppyDisksIsReadBackIntoOneBankFile) {
  BigBank("BIG");
  floppy = MapFloppy(DiskOf(1));
  std::size_t used = 0;
  // A bank file in Out; disks 2 and 3; no further disk; the report.
  const FlowOutcome status = ReadBack("03\r08\ru\r\r\x1bY\x1b", {DiskOf(2), DiskOf(3)}, &used);
  EXPECT_EQ(status, FlowOutcome::Done) << Screens();
  EXPECT_EQ(used, 2u);
  // Each request names the disk it asks for.
  EXPECT_TRUE(Answered(" 2 OF 3 OF EMAX-II BANK PIANO")) << Screens();
  EXPECT_TRUE(Answered(" 3 OF 3 OF EMAX-II BANK PIANO")) << Screens();
  ASSERT_EQ(Names("Out"), std::vector<std::string>{"PIANO.EB2"}) << Screens();
  const Bytes joined = HostBytes("Out/PIANO.EB2");
  ASSERT_EQ(joined.size(), bankBytes.size());
  EXPECT_TRUE(std::equal(bankBytes.begin() + 2, bankBytes.end(), joined.begin() + 2));
}

// ESC at the request for a disk leaves it, also after a wrong disk was
// inserted and warned about; nothing is written.
TEST_F(MultiDiskBankTest, ESCLeavesTheRequestForTheNextDisk) {
  BigBank("BIG");
  floppy = MapFloppy(DiskOf(1));
  struct Case {
    const char* name;
    std::string typed;
    std::vector<Bytes> inserted;
    bool warned;
  };
  const std::vector<Case> cases = {
      // The target folder is Out, remembered after the first case.
      {"ESC at once", "03\r08\ru\x1bY\x1b", {}, false},
      // Disk 3 instead of 2: the warning, any key, then ESC at the request.
      {"after a wrong disk", "03\ru\r \x1bY\x1b", {DiskOf(3)}, true},
      // ESC skips the warning itself, then ESC leaves the request.
      {"ESC at the warning", "03\ru\r\x1b\x1bY\x1b", {DiskOf(3)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFloppy(DiskOf(1));
    std::size_t used = 0;
    const FlowOutcome status = ReadBack(c.typed, c.inserted, &used);
    EXPECT_NE(status, FlowOutcomeOf(-1)) << Screens();
    EXPECT_EQ(keys.Remaining(), 0u) << Screens();
    EXPECT_EQ(Answered("is not floppy disk 2 of 3 of EMAX-II bank PIANO"), c.warned) << Screens();
    EXPECT_TRUE(Names("Out").empty()) << Screens();
  }
}

// A SoundFont whose Emax II bank needs three disks, converted to floppy
// images and to floppy disks: every disk of the set is written, numbered as
// its part.
TEST_F(MultiDiskBankTest, ASoundFontConvertedToFloppiesFillsAsManyAsTheBankNeeds) {
  sf2test::BankBuilder b;
  b.bank.header.name = "BIGSOUND";
  b.Instrument("Keys");
  for (int n = 0; n < 3; ++n) {
    b.Sample("S" + std::to_string(n), 250000, 1000, 249000);
    b.InstrumentZone({{43, 36 + 20 * n, 55 + 20 * n}, {53, n}});
  }
  b.Preset("BIGSOUND", 0);
  b.PresetZone({{41, 0}});
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.Finish(ctx));
  ASSERT_FALSE(image.empty());
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/BIGSOUND.SF2", std::string(image.begin(), image.end())));
  LocationRecord file = NewLocation(ctx);
  file.imageType = kImageTypeSoundFontBank;
  file.name = "BIGSOUND.SF2";
  file.fullPath = Win("Images\\BIGSOUND.SF2");
  file.status = 1;
  Sf2FileInfo info;
  ASSERT_TRUE(LoadSf2File(ctx, file, info.header).ok());
  const auto soundFontList = [&] {
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = PushEventObject(ctx, nullptr, &depth, 132);
    SetScreenLine(*list, 1, "BIGSOUND");
    list->lines.back().number = 1;
    list->lines.back().selected = 1;
    list->lines.back().ownerType = 132;
    list->selectedCount = 1;
    list->source.locations.Set(LocationList{file});
    list->source.contexts = NewScreenContextSet(ctx);
    Sf2FileContext files;
    files.files.push_back(info);
    list->source.contexts->sf2File.Set(files);
  };
  // The parameters of the bank on every disk, marked as its part; the sample
  // data of the parts differ.
  const auto expectSet = [&](const std::vector<Bytes>& disks) {
    ASSERT_EQ(disks.size(), 3u);
    const std::size_t p = kEmaxFloppyLayout.bankParameters.first, samples = kEmaxFloppyLayout.bankSamples.first;
    for (std::size_t k = 0; k < disks.size(); ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(disks[k].size(), kEmaxFloppyLayout.totalSize());
      EXPECT_EQ(disks[k][p], 0xAD + k);
      EXPECT_EQ(disks[k][p + 1], 0x81);
      EXPECT_TRUE(std::equal(disks[0].begin() + static_cast<long>(p) + 2,
                             disks[0].begin() + static_cast<long>(p) + 28672, disks[k].begin() + static_cast<long>(p) + 2));
      if (k > 0) {
        EXPECT_FALSE(std::equal(disks[0].begin() + static_cast<long>(samples),
                                disks[0].begin() + static_cast<long>(samples) + 524288,
                                disks[k].begin() + static_cast<long>(samples)));
      }
    }
  };

  soundFontList();
  Outcome o = Run("08\ru\x1b", kImageTypeEmaxIIFloppyImage);
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_EQ(o.state, 1) << console.Dump();
  EXPECT_TRUE(Shown("1 selected file has been processed")) << console.Dump();
  const std::vector<std::string> images = Images();
  ASSERT_EQ(images, (std::vector<std::string>{"BIGSOUND_1.EM2FD", "BIGSOUND_2.EM2FD", "BIGSOUND_3.EM2FD"}))
      << console.Dump();
  std::vector<Bytes> written;
  for (const std::string& name : images) written.push_back(HostBytes(name));
  expectSet(written);

  // The same bank onto the disks in drive A:, each further one asked for.
  soundFontList();
  MapFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
  std::vector<Bytes> disks;
  keys.beforeKey = [&] {
    if (Shown("Please insert another target disk in drive A") && disks.size() < 2) {
      disks.push_back(Floppy());
      PutFloppy(Bytes(kEmaxFloppyLayout.totalSize(), 0));
    }
  };
  o = Run("\r\r\r\r\x1b", kImageTypeEmaxFloppyDisk, kSamplerEmaxII); // no OS, drive A:, two disks, the report
  EXPECT_EQ(o.exitStatus, -1) << console.Dump();
  EXPECT_EQ(o.state, 1) << console.Dump();
  EXPECT_TRUE(Shown("1 selected file has been processed")) << console.Dump();
  disks.push_back(Floppy());
  keys.beforeKey = nullptr;
  expectSet(disks);
  for (std::size_t k = 0; k < disks.size(); ++k) EXPECT_TRUE(disks[k] == written[k]) << k;
}

// Extracting the samples of a set of floppy disks, as a series of disks:
// each further disk of the set is asked for by its number, and the report
// counts every disk that was read.
TEST_F(MultiDiskBankTest, ExtractingASetOfFloppyDisksCountsEveryDiskRead) {
  BigBank("BIG");
  floppy = MapFloppy(DiskOf(1));
  FreeEventObjectChain(ctx, list);
  list = PushEventObject(ctx, nullptr, &depth, 70);
  ScreenLine line = NewScreenLine();
  line.number = line.lineNumber = 1;
  line.selected = 1;
  line.ownerType = 70;
  list->lines.push_back(line);
  list->lineCount = list->selectedCount = 1;
  list->source.locations.Set(LocationList{floppy});
  std::size_t used = 0;
  const std::vector<Bytes> inserted{DiskOf(2), DiskOf(3)};
  screens.clear();
  keys.beforeKey = [&] {
    screens.push_back(console.Dump());
    if (used < inserted.size() && Shown("disk in drive A and press ENTER")) PutFloppy(inserted[used++]);
  };
  keys.Clear();
  keys.Type("u\r\r\x1b\x1b"); // the folder shown; disks 2 and 3; no next disk; the report
  FlowOutcome status = FlowOutcomeOf(-1);
  try {
    (void)StartCopyConvert(ctx, list, &depth, BankActionMode::kSamplesToWav, nullptr, &status);
  } catch (const plat::testing::ScriptExhausted& e) {
    ADD_FAILURE() << "keys ran out: " << e.screen();
  }
  keys.beforeKey = nullptr;
  EXPECT_EQ(used, 2u);
  EXPECT_TRUE(Answered("PLEASE INSERT FLOPPY DISK 2 OF 3 OF EMAX-II BANK PIANO")) << Screens();
  EXPECT_TRUE(Answered("PLEASE INSERT FLOPPY DISK 3 OF 3 OF EMAX-II BANK PIANO")) << Screens();
  EXPECT_TRUE(Answered("3 of the 3 selected samples were processed")) << Screens();
  EXPECT_TRUE(Answered("These samples were extracted from up to 3 source floppy disks")) << Screens();
}

} // namespace
} // namespace qorv

