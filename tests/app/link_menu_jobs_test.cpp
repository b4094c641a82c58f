// The entries of the Emax-I and Emulator II floppy image, HxC image and file
// menus that send a bank to a sampler over RS422, and those of their receive
// menus, each run through the screens with the simulated sampler on COM 3: what the sampler
// got is the bank of the medium (or the file written holds what it sent), the
// job ends once and comes back to its menu, ESC while the bank travels ends
// it cleanly, and every user file keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../link/sampler_sim.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app_test_support.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "emax_floppy_fixture.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/fs_generation.h"
#include "base/format.h"
#include "link/sample_dumps.h"
#include "media/hfe_memory.h"
#include "platform/comm.h"
#include "prefs/port_settings.h"
#include "prefs/working_folders.h"
#include "ramp_bank_fixture.h"
#include "screen_walker.h"

namespace qorv::linkjobs {
namespace {

using apptest::ConversionWalker;
using Step = ConversionWalker::Step;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kParameterBytes = 28672;
constexpr std::size_t kSdSamplesAt = kParameterBytes + 8; // the sample memory of a sounddesigner image
constexpr std::size_t kSampleMemory = 524288;
const std::string kEmxHead = "emaxutil v1.1 Fri Mar 19 13:31:05 1993\n";

enum class Medium {
  kNone,          // a receive: nothing but the user's files
  kEmaxIImage,    // an Emax-I floppy image file holding one bank, WALK
  kEmaxIHxc,      // the same bank in an HxC image file, WALK
  kEmaxISd,       // a sounddesigner file of the bank, WALK
  kEmaxIEmx,      // an EMX file of the bank, WALK
  kEmaxIBankFile, // an Emax-I bank file of one ramp, WALK
  kEmuIIBankFile, // an Emulator II bank file of one ramp, WALK
  kEmuIIImage,    // an Emulator II floppy image file holding the bank, WALK
  kEmuIIHxc,      // the same image's tracks in an HxC image file, WALK
  kEmaxIHdImage,  // an Emax-I hard-disk image file holding the bank as bank 2 "GRAND", WALK
  kEmuIIHdImage,  // an Emulator II hard-disk image file holding a bank of one ramp as bank 2 "GRAND", WALK
};

// The Emulator II bank image travels without its last byte; the dpx-1 takes
// it whole.
constexpr std::size_t kEiiBankBytes = 485888;
constexpr std::size_t kEiiImageBankAt = 78848; // where an image holds it

// When ESC is pressed: never, while the bank travels, or while the
// temporary file the sampler gets is made.
enum class Esc { kNone, kTransfer, kPreparing };

struct LinkJob {
  std::string name;
  Medium medium;
  std::vector<std::string> menus; // from the main menu to the overview, or to the menu of the entry
  std::string entry;              // the line of the file's menu that opens the send menu ("" for a receive)
  std::string choice;             // the line of the send or receive menu
  std::vector<Step> steps;        // after the choice, up to the way back
  std::string menuBack;           // a text of the menu the job comes back to
  int port = 0;                   // the port entry the job uses: 0 the Emax-I, 3 the Emax II, 1 the Emulator II, 7 the dpx-1
  ImageType received = kImageTypeNone; // a receive: the type of the file written
  Esc esc = Esc::kNone;
  std::string proposed = "EMAXIUNLOAD"; // a receive: the name proposed for the file
  std::vector<Step> toMenu = {};        // from the file's menu to the menu of the entry
  bool fails = false;                   // the sampler breaks the transfer off
};

void PrintTo(const LinkJob& job, std::ostream* os) { *os << job.name; }

// Keys of a walk that give one ESC at a moment the walk does not see: the
// sampler's progress or a screen shown while the program reads no key.
class EscapeAt : public plat::KeySource {
public:
  EscapeAt(plat::KeySource& walk, std::function<bool()> when) : walk_(walk), when_(std::move(when)) {
    plat::SetKeySource(this);
  }
  ~EscapeAt() override { plat::SetKeySource(&walk_); }
  int ReadKeyByte() override {
    if (Due()) {
      taken = true;
      screenAtTaking = shown();
      return 0x1B;
    }
    return walk_.ReadKeyByte();
  }
  bool IsKeyWaiting() override { return Due() || walk_.IsKeyWaiting(); }
  bool taken = false;
  std::string screenAtTaking;
  std::function<std::string()> shown = [] { return std::string(); };

private:
  bool Due() {
    armed_ = armed_ || when_();
    return armed_ && !taken;
  }
  plat::KeySource& walk_;
  std::function<bool()> when_;
  bool armed_ = false;
};

class LinkMenuJobTest : public apptest::AppTest, public ::testing::WithParamInterface<LinkJob> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    sim = std::make_shared<testing::SamplerSim>();
    sim->latencyMs = 1;
    sim->osName = "SOFTWARE REV.3.2";
    plat::testing::SetComPeer(3, std::make_shared<testing::SimComPeer>(sim));
    // COM3 is the stored port of every RS422 link: no port selection shows.
    for (int entry : {0, 1, 3, 7}) {
      PortSettings& port = app.ports[static_cast<std::size_t>(entry)];
      port.portNumber = 3;
      SetPortSetting(port, 12, GetNameCode(app.ctx, "COM3"));
    }
  }
  void TearDown() override {
    plat::testing::SetComPeer(3, nullptr);
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // The host path, under the drive, of a working folder.
  std::string FolderOf(ImageType type) {
    std::string folder = GetTypeFolder(app.ctx, type);
    const std::string root = drive.Win("");
    EXPECT_EQ(folder.rfind(root, 0), 0u) << folder;
    folder = folder.substr(root.size());
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
  }
  // The medium's file: WALK in the working folder of the type, with its extension.
  std::string NameOf(ImageType type) {
    std::string extension;
    EXPECT_TRUE(GetFileExtensionsOfVariant(app.ctx, type, 0, 0, extension).ok());
    return FolderOf(type) + "WALK." + extension;
  }
  void Write(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(drive.WriteHostFile(path, std::string(bytes.begin(), bytes.end())));
  }
  // The medium, and the sounddesigner image of its bank that the sampler is
  // to get (empty where only its parts are known).
  void Put(Medium medium) {
    const Bytes bank = apptest::TwoPresetEmaxIBank();
    Bytes sd(kParameterBytes, 0);
    std::copy(bank.begin(), bank.begin() + kParameterBytes, sd.begin());
    sd.resize(kSdSamplesAt, 0);
    Bytes memory(bank.begin() + kParameterBytes, bank.end());
    memory.resize(kSampleMemory, 0);
    sd.insert(sd.end(), memory.begin(), memory.end());
    sd.insert(sd.end(), memory.begin(), memory.begin() + 112);
    switch (medium) {
    case Medium::kNone: return;
    case Medium::kEmaxIImage: Write(FolderOf(kImageTypeEmaxIFloppyImage) + "WALK.EM1FD", apptest::EmaxIFloppyWithBank()); break;
    case Medium::kEmaxIHxc: {
      Bytes hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, kImageTypeEmaxIHxcImage, -1, apptest::EmaxIFloppyWithBank(), &hfe).ok());
      Write(FolderOf(kImageTypeEmaxIHxcImage) + "WALK.HFE", hfe);
      break;
    }
    case Medium::kEmaxISd: Write(NameOf(kImageTypeEmaxISounddesigner), sd); break;
    case Medium::kEmaxIEmx: {
      Bytes emx(kEmxHead.begin(), kEmxHead.end());
      emx.insert(emx.end(), bank.begin(), bank.begin() + kParameterBytes);
      emx.insert(emx.end(), memory.begin(), memory.end());
      Write(NameOf(kImageTypeEmaxIEmx), emx);
      break;
    }
    case Medium::kEmaxIBankFile: apptest::MakeRampBank(app.ctx, drive, kSamplerEmaxI, "WALK"); sd.clear(); break;
    case Medium::kEmuIIBankFile: case Medium::kEmuIIImage: case Medium::kEmuIIHxc: PutEmuII(medium); return;
    case Medium::kEmaxIHdImage: PutHardDiskImage(kImageTypeEmaxIHardDiskImage, "WALK.EZ1", bank, kSamplerCodeEmaxI); break;
    case Medium::kEmuIIHdImage: {
      PutEmuII(Medium::kEmuIIBankFile);
      for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
        if (f.find("/WALK.") == std::string::npos) continue;
        const std::string file = drive.ReadHostFile(f);
        ASSERT_TRUE(std::filesystem::remove(drive.Host(f)));
        PutHardDiskImage(kImageTypeEmuIIHardDiskImage, "WALK.EMUIIHD", Bytes(file.begin(), file.end()), 5);
      }
      return;
    }
    }
    expected = sd;
  }
  // A hard-disk image of the family, made and given its bank as the program
  // makes and writes them: an empty file system, then bank 2 "GRAND".
  void PutHardDiskImage(ImageType type, const std::string& name, const Bytes& bank, std::int8_t code) {
    LocationRecord l;
    InitLocation(app.ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = drive.Win(FolderOf(type) + name);
    std::replace(l.fullPath.begin(), l.fullPath.end(), '/', '\\');
    l.device.path = "\\\\.\\T:";
    l.status = 1;
    FileSystemGenerationRequest made;
    made.diskImageType = type;
    made.location = l;
    ResultRecord r = GenerateFileSystem(app.ctx, made);
    ASSERT_TRUE(r.ok()) << r.text;
    BankHeader header;
    header.bankNumber = 2;
    header.name = "GRAND";
    header.samplerCode = code;
    header.bankSize = static_cast<std::int32_t>(bank.size());
    BankReadingContext context = NewBankReadingContext(app.ctx);
    r = WriteBankClusters(app.ctx, header, l,
                          {.first = 0, .last = static_cast<std::uint32_t>(bank.size() - 1), .data = bank, .updateIndex = 1},
                          &context, SavingArgs{});
    FreeBankReadingContext(app.ctx, &context);
    ASSERT_TRUE(r.ok()) << r.text;
  }
  // An Emulator II medium; `expected` is the bank image it holds.
  void PutEmuII(Medium medium) {
    const bool image = medium != Medium::kEmuIIBankFile;
    apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorII, "WALK", image ? kImageTypeEmuIIFloppyImage : kImageTypeNone);
    std::string path;
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (f.find("/WALK.") != std::string::npos) path = f;
    ASSERT_FALSE(path.empty());
    const std::string bytes = drive.ReadHostFile(path);
    const std::size_t at = image ? kEiiImageBankAt : 0;
    ASSERT_GE(bytes.size(), at + kEiiBankBytes - 1);
    expected.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(std::min(bytes.size(), at + kEiiBankBytes)));
    expected.resize(kEiiBankBytes, 0);
    if (medium == Medium::kEmuIIHxc) {
      Bytes hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, kImageTypeEmuIIHxcImage, -1, Bytes(bytes.begin(), bytes.end()), &hfe).ok());
      ASSERT_TRUE(std::filesystem::remove(drive.Host(path)));
      Write(FolderOf(kImageTypeEmuIIHxcImage) + "WALK.HFE", hfe);
    }
  }
  // The bank the simulator sends: a sounddesigner image whose every byte
  // tells its place.
  void FillSamplerBank() {
    Put(Medium::kEmaxISd);
    std::filesystem::remove(drive.Host(NameOf(kImageTypeEmaxISounddesigner)));
    sim->bankToSend = expected;
    for (std::size_t i = kSdSamplesAt; i < kSdSamplesAt + 4000; ++i) sim->bankToSend[i] = static_cast<std::uint8_t>(i * 7);
    expected.clear();
  }
  int Sent(int manufacturer, int command) const {
    int n = 0;
    for (const auto& r : sim->requests)
      if (r.size() > 3 && r[1] == manufacturer && r[3] == command) ++n;
    return n;
  }
  static bool IsEmuII(const LinkJob& job) { return job.port == 1 || job.port == 7; }
  void CheckEmaxTransfer(const LinkJob& job);
  void CheckEiiTransfer(const LinkJob& job);
  void CheckReceived(const LinkJob& job, const std::string& path);
  ApplicationState app;
  std::shared_ptr<testing::SamplerSim> sim;
  Bytes expected;
};

// Where two images part: the first differing byte from `from` and the bytes there.
std::string Diff(const Bytes& want, const Bytes& got, std::size_t from) {
  std::size_t at = from;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  if (at >= want.size() || at >= got.size()) return "";
  std::size_t same = at;
  while (same < want.size() && same < got.size() && want[same] != got[same]) ++same;
  return Format(": from byte %zu to %zu (%u, not %u)", at, same, got[at], want[at]);
}

void LinkMenuJobTest::CheckEmaxTransfer(const LinkJob& job) {
  const bool receive = job.received != kImageTypeNone;
  const int announced = Sent(0x18, receive ? 0x09 : 0x0F);
  if (job.esc == Esc::kPreparing) {
    EXPECT_EQ(announced, 0) << "a bank cancelled before it travelled was sent";
    EXPECT_TRUE(sim->receivedBank.empty());
    return;
  }
  EXPECT_EQ(announced, 1);
  if (receive) return;
  if (job.fails) {
    EXPECT_TRUE(sim->receivedBank.empty());
    return;
  }
  ASSERT_EQ(sim->receivedBank.size(), static_cast<std::size_t>(kEmaxBankDumpBytes));
  if (!expected.empty()) {
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + kParameterBytes, sim->receivedBank.begin()))
        << "the parameters differ";
    // A hard disk holds a bank packed: the memory behind its 4000 sample
    // bytes is filled with 0xF6 as the whole memory is made.
    const bool packed = job.medium == Medium::kEmaxIHdImage;
    const auto end = packed ? expected.begin() + kSdSamplesAt + 4000 : expected.end();
    EXPECT_TRUE(std::equal(expected.begin() + kSdSamplesAt, end, sim->receivedBank.begin() + kSdSamplesAt))
        << "the samples differ" << Diff(expected, sim->receivedBank, kSdSamplesAt);
    if (packed) {
      EXPECT_EQ(std::count(sim->receivedBank.begin() + kSdSamplesAt + 4000, sim->receivedBank.begin() + kSdSamplesAt + kSampleMemory,
                           0xF6),
                static_cast<long>(kSampleMemory - 4000));
    }
    return;
  }
  const std::string preset = "WALK";
  EXPECT_NE(std::search(sim->receivedBank.begin(), sim->receivedBank.begin() + kParameterBytes, preset.begin(), preset.end()),
            sim->receivedBank.begin() + kParameterBytes);
  EXPECT_NE(std::find_if(sim->receivedBank.begin() + kSdSamplesAt, sim->receivedBank.end(),
                         [](std::uint8_t b) { return b != 0; }),
            sim->receivedBank.end());
}

// The sampler's memory holds the bank image, but for its last byte on an
// Emulator II; what the fast way leaves out is empty memory in the image.
void LinkMenuJobTest::CheckEiiTransfer(const LinkJob& job) {
  if (job.received != kImageTypeNone) {
    EXPECT_GT(sim->eiiBlocksRead, 0);
    EXPECT_EQ(sim->eiiBlocksWritten, 0);
    return;
  }
  EXPECT_GT(sim->eiiBlocksWritten, 0);
  EXPECT_EQ(sim->eiiBlocksRead, 0);
  const std::size_t sent = job.port == 7 ? kEiiBankBytes : kEiiBankBytes - 1;
  std::size_t differ = 0, first = 0;
  for (std::size_t o = 0; o < kEiiBankBytes; ++o) {
    const std::uint8_t want = o < sent ? expected[o] : 0;
    if (sim->eiiMemory[testing::SamplerSim::EiiImageAt(o)] != want && differ++ == 0) first = o;
  }
  EXPECT_EQ(differ, 0u) << "the sampler's memory differs from the bank at " << differ << " bytes, the first at " << first;
}

void LinkMenuJobTest::CheckReceived(const LinkJob& job, const std::string& path) {
  const std::string text = drive.ReadHostFile(path);
  const Bytes file(text.begin(), text.end());
  const Bytes& sent = sim->bankToSend;
  if (job.received == kImageTypeEmuIIBank) {
    // All but the image's last byte, which the sampler does not send.
    EXPECT_TRUE(file == Bytes(expected.begin(), expected.end() - 1)) << path << " is not the bank sent";
  } else if (job.received == kImageTypeEmaxISounddesigner) {
    EXPECT_TRUE(file == sent) << path << " is not the bank sent";
  } else if (job.received == kImageTypeEmaxIEmx) {
    ASSERT_EQ(file.size(), kEmxHead.size() + kParameterBytes + kSampleMemory);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + kParameterBytes, file.begin() + static_cast<long>(kEmxHead.size())));
    EXPECT_TRUE(std::equal(sent.begin() + kSdSamplesAt, sent.begin() + kSdSamplesAt + kSampleMemory,
                           file.begin() + static_cast<long>(kEmxHead.size() + kParameterBytes)));
  } else {
    // A bank file: the bank's parameters, then the samples it uses.
    ASSERT_GE(file.size(), kParameterBytes + 4000);
    EXPECT_NE(text.find("GRAND"), std::string::npos);
    const std::string samples(sent.begin() + kSdSamplesAt, sent.begin() + kSdSamplesAt + 4000);
    EXPECT_NE(text.find(samples), std::string::npos) << "the samples differ";
  }
}

std::string Screens(const std::vector<std::vector<std::string>>& seen) {
  std::string all;
  for (const auto& screen : seen)
    for (const std::string& row : screen) all += row + "\n";
  return all;
}

TEST_P(LinkMenuJobTest, SendsOrReceivesTheBankOnceAndComesBackToItsMenu) {
  const LinkJob& job = GetParam();
  Put(job.medium);
  const bool receive = job.received != kImageTypeNone;
  sim->eiiMemoryOn = IsEmuII(job);
  if (job.fails && receive) sim->badChecksumPacket = 100;
  if (job.fails && !receive) sim->nakPacket = 100, sim->nakTimes = 10;
  if (job.port == 7) sim->osName = "dpx-1";
  if (receive && IsEmuII(job)) {
    // The sampler holds the bank of a bank file, which is not the user's.
    Put(Medium::kEmuIIBankFile);
    for (std::size_t o = 0; o + 1 < kEiiBankBytes; ++o) sim->eiiMemory[testing::SamplerSim::EiiImageAt(o)] = expected[o];
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
      if (f.find("/WALK.") == std::string::npos) continue;
      ASSERT_TRUE(std::filesystem::remove(drive.Host(f)));
    }
  } else if (receive) {
    FillSamplerBank();
  }
  // A user's file of each name the job might take: the proposed name of a
  // received file, and a file of the temporary folder named after the medium.
  if (receive) {
    std::string extension;
    ASSERT_TRUE(GetFileExtensionsOfVariant(app.ctx, job.received, 0, 0, extension).ok());
    ASSERT_TRUE(drive.WriteHostFile(FolderOf(job.received) + job.proposed + "." + extension, "the user's own"));
  }
  std::string sdExtension;
  ASSERT_TRUE(GetFileExtensionsOfVariant(app.ctx, kImageTypeEmaxISounddesigner, 0, 0, sdExtension).ok());
  ASSERT_TRUE(drive.WriteHostFile(FolderOf(kImageTypeTemporary) + "WALK." + sdExtension, "kept in temp"));

  std::vector<Step> steps;
  for (const std::string& menu : job.menus) steps.push_back({menu, menu, ""});
  if (!job.entry.empty()) {
    steps.push_back({"WALK", "WALK", "\r"});
    for (const Step& s : job.toMenu) steps.push_back(s);
    steps.push_back({job.entry, job.entry, ""});
  }
  if (!job.choice.empty()) steps.push_back({job.choice, job.choice, ""});
  for (const Step& s : job.steps) steps.push_back(s);
  steps.push_back({job.menuBack, "", ""});

  const std::set<std::string> before = apptest::FilesUnder(drive.hostRoot());
  std::map<std::string, std::string> kept;
  for (const std::string& f : before)
    if (f.rfind("Logs/", 0) != 0 && f != "QORVNCFG.BYT" && !apptest::IsRunJournal(f)) kept[f] = drive.ReadHostFile(f);
  ConversionWalker walk(console, job.name, steps);
  // Half of the bank's packets travelled, or the temporary file is being made.
  const std::size_t half = kEmaxBankDumpBytes / 120 / 2;
  auto when = [&]() -> bool {
    if (job.esc == Esc::kPreparing) {
      for (const std::string& row : console.Lines())
        if (row.find("PREPARING") != std::string::npos) return true;
      return false;
    }
    if (IsEmuII(job)) return job.esc == Esc::kTransfer && sim->eiiBlocksRead + sim->eiiBlocksWritten >= 8;
    const std::size_t packets = receive ? static_cast<std::size_t>(Sent(0x7E, 0x7F)) : static_cast<std::size_t>(sim->packetsReceived);
    return job.esc == Esc::kTransfer && packets >= half;
  };
  EscapeAt escape(walk, when);
  escape.shown = [&] { return console.Dump(); };
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  } catch (const plat::ProcessExit& e) {
    ADD_FAILURE() << "the program ended with " << e.status << " after:\n" << Screens(walk.seen);
  }
  std::string problems;
  for (const std::string& p : walk.problems) problems += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << problems;
  EXPECT_TRUE(walk.Done());
  EXPECT_EQ(escape.taken, job.esc != Esc::kNone);
  // The transfer reads no key: an ESC pressed while the bank travels is
  // taken by the screen after it, which it leaves.
  if (job.esc == Esc::kTransfer) {
    const std::string after = receive ? "Do you want to unload another" : "has been uploaded";
    EXPECT_NE(escape.screenAtTaking.find(after), std::string::npos) << escape.screenAtTaking;
  }

  // What travelled: one bank, whole, and no second one.
  if (IsEmuII(job)) CheckEiiTransfer(job);
  else CheckEmaxTransfer(job);

  // The files the job made: none but the one received; the temporary file
  // the sampler got is gone.
  std::vector<std::string> made;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
    if (!before.count(f) && f.rfind("Logs/", 0) != 0 && f != "QORVNCFG.BYT") made.push_back(f);
  std::string names;
  for (const std::string& f : made) names += f + "\n";
  if (!receive || job.fails) {
    EXPECT_TRUE(made.empty()) << names;
  } else {
    ASSERT_EQ(made.size(), 1u) << names;
    CheckReceived(job, made.front());
  }
  for (const std::string& f : before)
    if (apptest::IsRunJournal(f)) EXPECT_EQ(apptest::JournalWaiting(drive.ReadHostFile(f)), "") << f << " waits for files";
  for (const auto& [f, bytes] : kept) {
    EXPECT_TRUE(std::filesystem::exists(drive.Host(f))) << f << " is gone";
    EXPECT_TRUE(drive.ReadHostFile(f) == bytes) << f << " was changed";
  }
}

std::string JobName(const ::testing::TestParamInfo<LinkJob>& info) { return info.param.name; }

const std::string kEmu = "Manage EMU Files";
const std::string kEmaxI = "EMAX-I Files and Disks";
// The confirmation of a bank, and the notice after it.
const Step kConfirm{"Ready to upload bank", "", " "};
const Step kUploaded{"has been uploaded", "", " "};

std::vector<LinkJob> SendJobs() {
  struct Menu {
    std::string name;
    Medium medium;
    std::vector<std::string> menus;
    std::string entry;
    std::string back; // the send menu's title
  };
  const std::vector<Menu> menus{
      {"EmaxIImage", Medium::kEmaxIImage, {kEmu, kEmaxI, "Manage EMAX-I Floppy Disk Images"},
       "Send EMAX-I Bank(s) to EMAX via RS422", "RS422 FLOPPY IMAGE FILE UPLOAD"},
      {"EmaxIHxc", Medium::kEmaxIHxc, {kEmu, kEmaxI, "Manage EMAX-I HxC Floppy Disk Images"},
       "Send EMAX-I Bank(s) to EMAX via RS422", "RS422 HXC FLOPPY IMAGE FILE UPLOAD"},
      {"EmaxIBankFile", Medium::kEmaxIBankFile, {kEmu, kEmaxI, "Manage EMAX-I Bank Files"},
       "Send EMAX-I Bank File(s) to EMAX via RS422", "RS422 BANK FILE UPLOAD"},
      {"EmaxIEmx", Medium::kEmaxIEmx, {kEmu, kEmaxI, "Manage EMAX-I EMX Files"},
       "Send EMAX-I EMX File(s) to EMAX via RS422", "RS422 EMX FILE UPLOAD"},
      {"EmaxISd", Medium::kEmaxISd, {kEmu, kEmaxI, "Manage other EMAX-I Files", "Manage SoundDesigner for EMAX Files"},
       "Send SoundDesigner for EMAX File(s) to EMAX via RS422", "RS422 SOUNDDESIGNER FOR EMAX FILE UPLOAD"},
  };
  std::vector<LinkJob> jobs;
  for (const Menu& m : menus) {
    for (const bool two : {false, true}) {
      const std::string to = two ? "EMAX-II via RS422" : "EMAX-I via RS422";
      jobs.push_back({m.name + (two ? "ToEmaxII" : "ToEmaxI"), m.medium, m.menus, m.entry, to, {kConfirm, kUploaded},
                      m.back, two ? 3 : 0});
    }
    // ESC while the bank travels: the transfer is not broken off; the key
    // waits for the notice after it.
    jobs.push_back({m.name + "EscDuringTransfer", m.medium, m.menus, m.entry, "EMAX-I via RS422", {kConfirm}, m.back, 0,
                    kImageTypeNone, Esc::kTransfer});
  }
  // A bank of a hard-disk image, from the image's bank list.
  const std::vector<Step> toBank{{"Manage Banks on", "Manage Banks on", ""}, {"GRAND", "GRAND", "\r"}};
  for (const bool two : {false, true}) {
    LinkJob hd{std::string("EmaxIHdImage") + (two ? "ToEmaxII" : "ToEmaxI"), Medium::kEmaxIHdImage,
               {kEmu, kEmaxI, "Manage EMAX-I Hard Disk Images", "Manage existing EMAX-I Hard Disk Images"},
               "Send EMAX-I Bank(s) to EMAX via RS422", two ? "EMAX-II via RS422" : "EMAX-I via RS422",
               {kConfirm, kUploaded}, "RS422 HARD DISK IMAGE BANK UPLOAD", two ? 3 : 0};
    hd.toMenu = toBank;
    jobs.push_back(hd);
  }
  // The sampler breaks the transfer off: the failure is shown, and the
  // notice after it says the bank was not uploaded, with the error line.
  LinkJob failed{"EmaxIImageSamplerFails", Medium::kEmaxIImage, menus[0].menus, menus[0].entry, "EMAX-I via RS422",
                 {kConfirm, {"Communication has been lost and resends failed.", "", " "},
                  {"has not been uploaded.", "", " "}},
                 menus[0].back, 0};
  failed.fails = true;
  jobs.push_back(failed);
  // ESC while the temporary file the sampler gets is made: nothing is sent.
  jobs.push_back({"EmaxIImageEscWhilePreparing", Medium::kEmaxIImage, menus[0].menus, menus[0].entry, "EMAX-I via RS422",
                  {}, menus[0].back, 0, kImageTypeNone, Esc::kPreparing});
  return jobs;
}

std::vector<LinkJob> ReceiveJobs() {
  const std::vector<std::string> menus{kEmu, kEmaxI, "Receive Banks or Samples from EMAX-I via RS422/MIDI"};
  const std::string back = "RS422 OR MIDI DOWNLOAD";
  struct Kind {
    std::string name;
    std::string choice;
    ImageType type;
  };
  const std::vector<Kind> kinds{{"BankFile", "Receive Bank File from", kImageTypeEmaxIBank},
                                {"Emx", "Receive EMX File from", kImageTypeEmaxIEmx},
                                {"Sd", "Receive SoundDesigner for", kImageTypeEmaxISounddesigner}};
  // A new file, of the proposed name.
  const Step name{"PLEASE SPECIFY A NAME FOR THE TARGET", "", "1\r"};
  // The proposal is a name no file has: the user's file of the plain
  // proposal stays, unasked.
  const Step proposed{"Please specify a file name", "", "\r"};
  const Step noOther{"Do you want to unload another EMAX-I bank via RS422 ?", "", "n"};
  std::vector<LinkJob> jobs;
  for (const Kind& k : kinds) {
    jobs.push_back({"Receive" + k.name, Medium::kNone, menus, "", k.choice, {name, proposed, noOther}, back, 0, k.type});
    LinkJob failed{"Receive" + k.name + "SamplerFails", Medium::kNone, menus, "", k.choice,
                   {name, proposed, {"Received data is not reliable. Checksum failure.", "", " "}, noOther},
                   back, 0, k.type};
    failed.fails = true;
    jobs.push_back(failed);
    jobs.push_back({"Receive" + k.name + "EscDuringTransfer", Medium::kNone, menus, "", k.choice, {name, proposed}, back, 0,
                    k.type, Esc::kTransfer});
  }
  return jobs;
}

// The Emulator II's: its floppy image and HxC image menus open a send menu,
// its bank file menu sends at once; each to the Emulator II or to a dpx-1.
std::vector<LinkJob> EmuIIJobs() {
  const std::vector<std::string> files{kEmu, "EMULATOR-II Files"};
  struct Menu {
    std::string name;
    Medium medium;
    std::string overview;
    std::string entry; // "" where the file's menu sends itself
    std::string back;
  };
  const std::string send = "Send EMULATOR-II Bank to EMULATOR-II or DPX-1 via RS422";
  const std::vector<Menu> menus{
      {"EmuIIImage", Medium::kEmuIIImage, "Manage EMULATOR-II Floppy Disk Images", send, "RS422 FLOPPY IMAGE FILE UPLOAD"},
      {"EmuIIHxc", Medium::kEmuIIHxc, "Manage EMULATOR-II HxC Floppy Disk Images", send,
       "RS422 HXC FLOPPY IMAGE FILE UPLOAD"},
      {"EmuIIBankFile", Medium::kEmuIIBankFile, "Manage EMULATOR-II Bank Files", "", "Create Bank/Preset Overview Report"},
  };
  std::vector<LinkJob> jobs;
  for (const Menu& m : menus) {
    std::vector<std::string> path = files;
    path.push_back(m.overview);
    for (const bool dpx : {false, true}) {
      const std::string to = m.entry.empty() ? std::string(dpx ? "Bank File(s) to DPX-1 via" : "Bank File(s) to EMULATOR-II via")
                                             : std::string(dpx ? "to DPX-1 via RS422" : "to EMULATOR-II via RS422");
      LinkJob job{m.name + (dpx ? "ToDpx1" : "ToEmuII"), m.medium, path, m.entry.empty() ? to : m.entry,
                  m.entry.empty() ? "" : to, {kConfirm, kUploaded}, m.back, dpx ? 7 : 1};
      jobs.push_back(job);
    }
    LinkJob esc{m.name + "EscDuringTransfer", m.medium, path, m.entry.empty() ? "Bank File(s) to EMULATOR-II via" : m.entry,
                m.entry.empty() ? "" : "to EMULATOR-II via RS422", {kConfirm}, m.back, 1, kImageTypeNone, Esc::kTransfer};
    jobs.push_back(esc);
  }
  const std::vector<Step> toBank{{"Manage Banks on", "Manage Banks on", ""}, {"GRAND", "GRAND", "\r"}};
  for (const bool dpx : {false, true}) {
    LinkJob hd{std::string("EmuIIHdImage") + (dpx ? "ToDpx1" : "ToEmuII"), Medium::kEmuIIHdImage,
               {kEmu, "EMULATOR-II Files", "Manage EMULATOR-II Hard Disk Images", "Manage existing"},
               "Send EMULATOR-II Bank(s) to EMULATOR-II or DPX-1 via RS422",
               dpx ? "to DPX-1 via RS422" : "to EMULATOR-II via RS422", {kConfirm, kUploaded},
               "RS422 HARD DISK IMAGE BANK UPLOAD", dpx ? 7 : 1};
    hd.toMenu = toBank;
    jobs.push_back(hd);
  }
  const std::vector<std::string> receive{kEmu, "EMULATOR-II Files"};
  const Step name{"PLEASE SPECIFY A NAME FOR THE TARGET", "", "1\r"};
  const Step proposed{"Please specify a file name", "", "\r"};
  const Step noOther{"Do you want to unload another", "", "n"};
  const std::string back = "Receive Samples from EMULATOR-II via RS422";
  LinkJob bank{"ReceiveEmuIIBank", Medium::kNone, receive, "", "Receive Banks from EMULATOR-II via RS422",
               {name, proposed, noOther}, back, 1, kImageTypeEmuIIBank};
  bank.proposed = "EMUIIUNLOAD";
  jobs.push_back(bank);
  LinkJob escape = bank;
  escape.name = "ReceiveEmuIIBankEscDuringTransfer";
  escape.steps = {name, proposed};
  escape.esc = Esc::kTransfer;
  jobs.push_back(escape);
  return jobs;
}

// The receive entries that lead to the current preset's keys over RS422: a
// key's primary sample unloaded into a WAV file, back to the key list.
struct KeyJob {
  std::string name;
  std::vector<std::string> menus; // from the main menu to the receive menu
  std::string choice;
  std::string osName; // the sampler's
  std::string wav;    // the name proposed for the WAV file, which a user's file has
};

void PrintTo(const KeyJob& job, std::ostream* os) { *os << job.name; }

class KeyUnloadWalkTest : public apptest::AppTest, public ::testing::WithParamInterface<KeyJob> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    sim = std::make_shared<testing::SamplerSim>();
    sim->latencyMs = 1;
    testing::FillSimplePreset(*sim);
    plat::testing::SetComPeer(3, std::make_shared<testing::SimComPeer>(sim));
    for (int entry : {0, 3}) {
      PortSettings& port = app.ports[static_cast<std::size_t>(entry)];
      port.portNumber = 3;
      SetPortSetting(port, 12, GetNameCode(app.ctx, "COM3"));
    }
  }
  void TearDown() override {
    plat::testing::SetComPeer(3, nullptr);
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  ApplicationState app;
  std::shared_ptr<testing::SamplerSim> sim;
};

TEST_P(KeyUnloadWalkTest, APrimarySampleBecomesAWavFileAndTheKeyListComesBack) {
  const KeyJob& job = GetParam();
  sim->osName = job.osName;
  // The first key's voices: a ramp of 1000 points that twelve bits keep.
  std::vector<std::int16_t> ramp(1000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>((static_cast<int>(i) * 48 - 24000) & ~15);
  sim->samples[0][0] = ramp;
  sim->samples[0][1] = std::vector<std::int16_t>(1000, 0);
  std::vector<Step> steps;
  for (const std::string& menu : job.menus) steps.push_back({menu, menu, ""});
  steps.push_back({job.choice, job.choice, ""});
  // The first key, its primary sample; every question takes its proposal.
  steps.push_back({"SELECT SOURCE KEY(S) IN P7 - GRAND PIANO", "", " P"});
  // The proposed name is a user's file, which stays: another name.
  steps.push_back({"Do you want QORV to overwrite the existing file ?", "", "n", false, true});
  steps.push_back({"Please specify a", "", "KEY1\r", false, true});
  steps.push_back({"REPORT: ", "", "\x1b", false, true});
  steps.push_back({"SELECT SOURCE KEY(S) IN P7 - GRAND PIANO", "", "\x1b"});
  steps.push_back({"DOWNLOAD", "", ""});
  ASSERT_TRUE(drive.WriteHostFile("Wav/" + job.wav, "the user's own"));
  const std::set<std::string> before = apptest::FilesUnder(drive.hostRoot());
  ConversionWalker walk(console, job.name, steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  } catch (const plat::ProcessExit& e) {
    ADD_FAILURE() << "the program ended with " << e.status << " after:\n" << Screens(walk.seen);
  }
  EXPECT_TRUE(walk.Done());
  std::string problems;
  for (const std::string& p : walk.problems) problems += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << problems;
  // One dump asked, of the first key's primary layer.
  int asked = 0;
  for (const auto& r : sim->requests)
    if (r.size() == 7 && r[1] == 0x18 && (r[3] == 0x07 || r[3] == 0x0A)) asked += r[4] == 0 && r[5] == 0 ? 1 : 100;
  EXPECT_EQ(asked, 1);
  // One WAV file holding the sample, point by point, and one report.
  std::vector<std::string> wavs;
  int reports = 0;
  std::string names;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
    if (before.count(f) || f == "QORVNCFG.BYT") continue;
    names += f + "\n";
    if (apptest::Extension(f) == "WAV") wavs.push_back(f);
    else if (f.rfind("Logs/QORVUNLOAD", 0) == 0) ++reports;
  }
  EXPECT_EQ(reports, 1) << names;
  ASSERT_EQ(wavs.size(), 1u) << names;
  const std::string wav = drive.ReadHostFile(wavs.front());
  const std::size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  // The sampler's first two points of a sample are not part of the sound.
  constexpr std::size_t kHead = 2;
  ASSERT_EQ(wav.size(), data + 8 + (ramp.size() - kHead) * 2) << wavs.front();
  for (std::size_t i = kHead; i < ramp.size(); ++i) {
    const auto at = reinterpret_cast<const std::uint8_t*>(wav.data()) + data + 8 + 2 * (i - kHead);
    ASSERT_EQ(static_cast<std::int16_t>(at[0] | at[1] << 8), ramp[i]) << "point " << i;
  }
  EXPECT_EQ(drive.ReadHostFile("Wav/" + job.wav), "the user's own");
}

std::string KeyJobName(const ::testing::TestParamInfo<KeyJob>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Rs422KeyUnload, KeyUnloadWalkTest,
    ::testing::Values(KeyJob{"EmaxI", {kEmu, kEmaxI, "Receive Banks or Samples from EMAX-I via RS422/MIDI"},
                             "Receive Samples from EMAX-I via RS422", "SOFTWARE REV.3.2", "EMAXI_P07 GRAND PIANO_A-1_PRI.WAV"},
                      KeyJob{"EmaxII", {kEmu, "EMAX-II Files and Disks", "Receive Samples from EMAX-II via RS422/MIDI"},
                             "Receive Samples from EMAX-II via RS422", "EMAX II REV 2.14", "EMAXII_P07 GRAND PIANO_A-1_PRI.WAV"}),
    KeyJobName);

INSTANTIATE_TEST_SUITE_P(EmuIIMenus, LinkMenuJobTest, ::testing::ValuesIn(EmuIIJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(EmaxISendMenus, LinkMenuJobTest, ::testing::ValuesIn(SendJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(EmaxIReceiveMenu, LinkMenuJobTest, ::testing::ValuesIn(ReceiveJobs()), JobName);

} // namespace
} // namespace qorv::linkjobs
