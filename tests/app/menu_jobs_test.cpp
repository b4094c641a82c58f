// The jobs that a family's disk and image-file menus start, each run to its
// end through the screens on a medium holding one bank: each processes its
// item once, makes one output per item and one report per run, and comes
// back to the menu it was started from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app_test_support.h"
#include "base/byte_access.h"
#include "base/endian.h"
#include "emax_floppy_fixture.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/fs_generation.h"
#include "filesys/hard_disk_image.h"
#include "media/hfe_memory.h"
#include "ramp_bank_fixture.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/testing/wave_capture.h"
#include "os/os_transfer.h"
#include "records/os_info.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_sample_write.h"
#include "samplers/akai/akai_volume_builder.h"
#include "screen_walker.h"

namespace qorv::menujobs {
namespace {

using apptest::ConversionWalker;
using Step = ConversionWalker::Step;

// The prompt for a further disk of the bank being read.
const std::string kBankDiskPrompt = "Please insert a disk in drive B and press ENTER";
// The prompt for the target disk of a disk copy.
const std::string kTargetDiskPrompt = "Please insert a target disk in drive B";
// The screen between the disks of a run.
const std::string kNextDisk = "PLEASE INSERT THE NEXT";

// What the drive holds when a job starts.
enum class Medium {
  kEmaxIFloppy,   // an Emax-I floppy with one bank in drive B
  kEmaxIIFloppy,  // an Emax II floppy with one bank in drive B
  kEmaxIISet,     // the first of a set of Emax II floppies holding one bank, in drive B
  kEmaxIImage,    // an Emax-I floppy image file holding one bank, WALK
  kEmaxIIImage,   // an Emax II floppy image file holding one bank, WALK
  kEmuIIImage,    // an Emulator II floppy image file holding one bank, WALK
  kEmaxIIHdImage, // an Emax II hard-disk image file holding one bank, WALK
  kEmuIImage,     // an Emulator I floppy image file holding a system and one bank, WALK
  kAkaiImage,     // an Akai S1000 floppy image file holding one sample file, WALK
  kEmuIIIHdImage, // an Emulator III hard-disk image file holding one bank, WALK
  kEmaxIIBankFile, // an Emax II bank file of one ramp, WALK, in its working folder
  kEmuIIBankFile,  // an Emulator II bank file of one ramp, WALK
  kEmuIIIBankFile, // an Emulator III bank file of one ramp, WALK
  kAkaiHxcImage,  // an Akai S1000 HxC image file holding one sample file, WALK
  kEmaxIHdImage,  // an Emax-I hard-disk image file holding one bank, WALK
  kEmuIIHdImage,  // an Emulator II hard-disk image file holding one bank, WALK
  kEmaxIHxc,      // an Emax-I HxC image file holding one bank, WALK
  kEmaxIIHxc,     // an Emax II HxC image file holding one bank, WALK
  kEmuIIHxc,      // an Emulator II HxC image file holding one bank, WALK
  kEmuIHxc,       // an Emulator I HxC image file holding a system and one bank, WALK
  kAkaiSampleFile,  // an Akai S1000 sample file of one ramp, WALK.S, in the Akai folder
  kAkaiProgramFile, // an Akai S1000 program file of one keygroup at its own size, WALK.P
  kAkaiHdHxcImage, // a high-density Akai S1000 HxC image file holding one sample file, WALK
  kEmuIIIOsFloppy,  // an Emulator III system floppy in drive B
  kAkaiFloppy,      // a double-density Akai S1000 floppy holding one sample file, in drive B
  kAkaiHdFloppy,    // a high-density Akai S1000 floppy holding one sample file, in drive B
  kAkaiKindsImage,    // an Akai S1000 floppy image file, WALK, holding a program, a sample, a drums and a system file
  kAkaiKindsHxcImage, // the same volume in an Akai S1000 HxC image file, WALK
  kAkaiKindsFloppy,   // the same volume on a double-density floppy in drive B
  // An Emax-I floppy image file (or HxC image file) holding one bank, WALK, an
  // Emax II system in the Os folder: alone, beside an Emax II floppy holding
  // that system in drive B, or beside an Emax II hard-disk image, WALK.
  kEmaxIImageEmaxIIOs,
  kEmaxIHxcEmaxIIOs,
  kEmaxIIOsFloppyEmaxIImage,
  kEmaxIIOsFloppyEmaxIHxc,
  kEmaxIIHdImageEmaxIImage,
  kEmaxIIHdImageEmaxIHxc,
  kAkaiS3000SampleFile, // an Akai S3000 sample file of one ramp (a header of 192 bytes), named WALK.S
  kEmuIIIOsImage,   // an Emulator III system floppy image file, OS3
  kEmuIIIBlankFloppy, // a blank disk in drive B, an Emulator III system file in the Os folder
  kEmuIIIOsHxc,       // an Emulator III system HxC image file, OS3
  kEmuIOsFile,        // an Emulator I system file, SYSTEM, in the Os folder
  kEmuIIOsFile,       // an Emulator II system file for hard disks, SYSTEM, in the Os folder
  kEmaxIIOsFloppy,    // an Emax II floppy holding the system of the Os folder and one bank, in drive B
};

// The floppy image an HxC medium holds, and the HxC image type.
struct HxcMedium {
  Medium plain;
  ImageType type;
};
std::optional<HxcMedium> HxcOf(Medium medium) {
  switch (medium) {
  case Medium::kEmaxIHxc: return HxcMedium{Medium::kEmaxIImage, kImageTypeEmaxIHxcImage};
  case Medium::kEmaxIIHxc: return HxcMedium{Medium::kEmaxIIImage, kImageTypeEmaxIIHxcImage};
  case Medium::kEmuIIHxc: return HxcMedium{Medium::kEmuIIImage, kImageTypeEmuIIHxcImage};
  case Medium::kEmuIHxc: return HxcMedium{Medium::kEmuIImage, kImageTypeEmuIHxcImage};
  case Medium::kEmuIIIOsHxc: return HxcMedium{Medium::kEmuIIIOsImage, kImageTypeEmuIIIOsHxcImage};
  case Medium::kEmaxIHxcEmaxIIOs: return HxcMedium{Medium::kEmaxIImageEmaxIIOs, kImageTypeEmaxIHxcImage};
  case Medium::kEmaxIIOsFloppyEmaxIHxc: return HxcMedium{Medium::kEmaxIIOsFloppyEmaxIImage, kImageTypeEmaxIHxcImage};
  case Medium::kEmaxIIHdImageEmaxIHxc: return HxcMedium{Medium::kEmaxIIHdImageEmaxIImage, kImageTypeEmaxIHxcImage};
  default: return std::nullopt;
  }
}
bool IsEmaxII(Medium m) {
  return m == Medium::kEmaxIIFloppy || m == Medium::kEmaxIIImage || m == Medium::kEmaxIIHxc || m == Medium::kEmaxIIOsFloppy ||
         m == Medium::kEmaxIIHdImage || m == Medium::kEmaxIImageEmaxIIOs || m == Medium::kEmaxIHxcEmaxIIOs ||
         m == Medium::kEmaxIIOsFloppyEmaxIImage || m == Medium::kEmaxIIOsFloppyEmaxIHxc ||
         m == Medium::kEmaxIIHdImageEmaxIImage || m == Medium::kEmaxIIHdImageEmaxIHxc;
}
bool IsAkai(Medium m) {
  return m == Medium::kAkaiImage || m == Medium::kAkaiHxcImage || m == Medium::kAkaiHdHxcImage ||
         m == Medium::kAkaiFloppy || m == Medium::kAkaiHdFloppy || m == Medium::kAkaiKindsImage ||
         m == Medium::kAkaiKindsHxcImage || m == Medium::kAkaiKindsFloppy;
}
bool IsEmuI(Medium m) { return m == Medium::kEmuIImage || m == Medium::kEmuIHxc || m == Medium::kEmuIOsFile; }
bool IsEmuII(Medium m) {
  return m == Medium::kEmuIIImage || m == Medium::kEmuIIHxc || m == Medium::kEmuIIHdImage || m == Medium::kEmuIIOsFile;
}

struct MenuJob {
  std::string name;
  Medium medium;
  std::vector<std::string> menus; // from the main menu to the drive list or the file overview
  std::string entry;              // the job's line of that menu
  std::vector<Step> steps;        // after the entry, up to the report
  std::map<std::string, int> made; // the outputs by extension
  int played = 0;                  // samples heard
  bool series = false;             // a floppy series: the next-disk screen ends it
  std::string menuBack;            // a line of the job's menu
  int reports = 1;                 // report files of the run
  bool osWritten = false;          // the medium holds the system of the Os folder
  std::vector<Step> toMenu = {};   // from the file's menu to the job's menu
  int cut = 0;                     // the medium's file cut short: 1 by one byte, 2 to half its size
  std::string shown = "";          // a text that a screen of the run shows (the message of a cut medium)
  std::vector<Step> atOverview = {}; // the warnings of the overview, before the file's line
  bool refused = false;              // the overview lists no file of the medium: no job starts
  std::string logged = "";           // a line of a report file of the run
  bool bankAtEnd = false;            // a hard-disk image's bank lies in its last cluster
  bool unread = false;               // the file's menu opens, its bank is not read: no job starts
  bool toFloppy = false;           // the floppy of drive B gets the medium's volume
  std::string item = "WALK";       // the line of the file overview the job starts from; "" for a job of the menu above it
  int entryCut = 0;                  // the Akai volume's sample file cut short: 1 by one byte, 2 to half; 3 an S3000 one
  bool targetSwap = false;           // an empty Akai disk goes in at the target-disk prompt and gets the volume
  bool rewrites = false;             // the job writes the medium itself (a format, an erase, a rename)
  std::vector<std::string> names = {}; // the outputs' file names, where a row names them
  bool viaFiles = false;             // the job starts from a line of a file overview, its medium a floppy
  std::map<std::size_t, std::uint8_t> mediumBytes = {}; // bytes of the medium (an HxC image's tracks) after the job
  std::string entryKey = "";         // the entry's key, where its text is also part of another line
  std::optional<std::vector<std::string>> banksAfter = std::nullopt; // the banks the medium's index lists after the job
  std::map<std::string, std::pair<std::size_t, std::size_t>> madeFrom = {}; // an output, by name: the Akai volume's bytes from, count
  bool copyOf = false;               // the one output starts with the medium's bytes
  bool toHardDisk = false;           // an empty hard disk in drive E gets the image's bytes
  bool osOnImage = false;            // the hard-disk image holds the system of the Os folder
  bool emptyMade = false;            // the new image of the medium's family has a file system and no bank
  // A hard-disk image of the medium's family put beside it (or onto the hard
  // disk of drive E, where `osTargetDisk`): the job gives it the system, and
  // it keeps its bank.
  std::optional<Medium> osTarget = std::nullopt;
  bool osTargetDisk = false;
  bool blankInD = false; // a blank disk in a second floppy drive, D, which the job makes the medium's like
  // A hard-disk image of the family holding the system of the Os folder, put
  // beside the medium: the job copies its system onto the medium.
  std::optional<Medium> osSource = std::nullopt;
  bool osInMade = false; // the new floppy image made holds the system at its start
  bool onlyBytes = false; // the medium keeps every byte but those of `mediumBytes`
};

// The medium's file name, by its family.
std::string MediumFileName(Medium medium) {
  switch (medium) {
  case Medium::kEmaxIIHdImage:
  case Medium::kEmaxIIHdImageEmaxIImage:
  case Medium::kEmaxIIHdImageEmaxIHxc: return "WALK.EZ2";
  case Medium::kEmaxIHdImage: return "WALK.EZ1";
  case Medium::kEmuIIHdImage: return "WALK.EMUIIHD";
  case Medium::kEmuIIIHdImage: return "WALK.EZ3";
  default: return "";
  }
}

// The hard-disk image type of the medium's family, and its system's model.
ImageType HardDiskTypeOf(Medium medium) {
  switch (medium) {
  case Medium::kEmaxIHdImage: return kImageTypeEmaxIHardDiskImage;
  case Medium::kEmuIIHdImage: return kImageTypeEmuIIHardDiskImage;
  case Medium::kEmuIIIHdImage: return kImageTypeEmuIIIHardDiskImage;
  default: return kImageTypeEmaxIIHardDiskImage;
  }
}
std::int8_t OsModelOf(Medium medium) {
  switch (medium) {
  case Medium::kEmaxIHdImage: return 0;
  case Medium::kEmuIIHdImage: return 4;
  case Medium::kEmuIIIHdImage: return 5;
  default: return 1;
  }
}

class MenuJobTest : public apptest::AppTest, public ::testing::WithParamInterface<MenuJob> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    plat::InstallRawDeviceHooks();
    plat::testing::ResetWaveCapture();
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // The disk in drive B, of the recorded floppy format given (by default the
  // one its size tells).
  void PutFloppy(const std::vector<std::uint8_t>& disk, const std::string& format = "") {
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(disk.begin(), disk.end())));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver" + (format.empty() ? "" : ",format=" + format), "/",
                                  m, unused));
    plat::testing::MapDrive(m);
  }
  void PutImage(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(drive.WriteHostFile("Images/" + name, std::string(bytes.begin(), bytes.end())));
  }
  // An Emulator I system of `fill` bytes, as its version check knows it.
  static std::string EmuIOs(char fill) {
    std::string os(7168, fill);
    const std::string copyright = "COPYRIGHT E-MU SYSTEMS ALL RIGHTS RESERVED";
    os.replace(os.size() - copyright.size(), copyright.size(), copyright);
    os[3] = 5;
    os[4] = 0;
    return os;
  }
  // An Emulator I system file in the Os folder, other than the disks' own.
  void PutEmuIOs() {
    osBytes = EmuIOs('\x02');
    ASSERT_TRUE(drive.WriteHostFile("Os/SYSTEM.E1O", osBytes));
  }
  // An Emulator II system file (for floppies or for hard disks) in the Os
  // folder, with its name and the marks its version check knows.
  void PutEmuIIOs(bool hardDisk) {
    osBytes.assign(72704, '\x03');
    osBytes.replace(544, 16, hardDisk ? "HardDisk 20 R3.1" : "Software Rev.3.1");
    osBytes.replace(2560, 4, hardDisk ? "\x32\x87\x32\x8E" : "\x32\xD8\x32\xD8");
    osBytes.replace(3068, 4, hardDisk ? "\x04\xFE\x05\x38" : "\x23\x7E\x32\x38");
    ASSERT_TRUE(drive.WriteHostFile("Os/SYSTEM.E2O", osBytes));
  }
  // An Emulator III system file in the Os folder: its header names the model
  // and gives its size, 128 blocks of 1024 bytes; its release date is that
  // of its name.
  void PutEmuIIIOs() {
    // Each byte tells its place, so that each part is found only where it is.
    osBytes.resize(131072);
    for (std::size_t i = 0; i < osBytes.size(); ++i) osBytes[i] = static_cast<char>(i % 251 + 1);
    const std::string head = std::string("\x78\x56\x34\x12", 4) + "Software:EIII  V2.42";
    osBytes.replace(0, head.size(), head);
    osBytes.replace(32668, 20, "Feb 11, 1993   v2.42");
    std::vector<std::uint8_t> bytes(osBytes.begin(), osBytes.end());
    ByteWriter w(bytes);
    w.PutLe32(36, 1);
    w.PutLe32(40, 128);
    w.PutLe32(56, 0);
    osBytes.assign(bytes.begin(), bytes.end());
    ASSERT_TRUE(drive.WriteHostFile("Os/SYSTEM.E3O", osBytes));
  }
  // An Emax operating system file in the Os folder, of the model of the family
  // (an Emax-I's for hard disks where asked).
  void PutOs(bool emaxII, bool hardDisk = false) {
    std::vector<std::uint8_t> os(266240, 0);
    const std::uint8_t emaxI[14] = {0x00, 0xF0, 0x00, 0x00, 0x00, 0x23, 0x01, 0x00, 0x00, 0x8E, 0x00, 0x00, 0x01, 0x00};
    const std::uint8_t emaxIIModel[14] = {0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
    const std::uint8_t* head = emaxII ? emaxIIModel : emaxI;
    std::copy(head, head + 14, os.begin());
    const std::string name = emaxII ? "EMAX II REV 2.14" : hardDisk ? "EMAX HD REV. 1.1" : "SOFTWARE REV.3.2";
    std::copy(name.begin(), name.end(), os.begin() + 0x1F000);
    ASSERT_TRUE(drive.WriteHostFile("Os/SYS.EMX", std::string(os.begin(), os.end())));
    osBytes = std::string(os.begin(), os.end());
  }
  // The medium's file on the host.
  std::string MediumFile(Medium medium) const {
    if (medium == Medium::kEmaxIIBankFile || medium == Medium::kEmuIIBankFile || medium == Medium::kEmuIIIBankFile)
      for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
        if (f.find("/WALK.") != std::string::npos) return f;
    switch (medium) {
    case Medium::kEmaxIImage: case Medium::kEmaxIImageEmaxIIOs: case Medium::kEmaxIIOsFloppyEmaxIImage:
    case Medium::kEmaxIIHdImageEmaxIImage:
      return "Images/WALK.EM1FD";
    case Medium::kEmaxIIImage: return "Images/WALK.EM2FD";
    case Medium::kEmuIImage: return "Images/WALK.EMUFD";
    case Medium::kEmuIIImage: return "Images/WALK.EMUIIFD";
    case Medium::kEmaxIIHdImage: return "Images/WALK.EZ2";
    case Medium::kAkaiImage: case Medium::kAkaiKindsImage: return "Akais1000/WALK.AKI";
    case Medium::kAkaiSampleFile: return "Akais1000/WALK.S";
    case Medium::kAkaiProgramFile: return "Akais1000/WALK.P";
    case Medium::kAkaiS3000SampleFile: return "Akais1000/WALK.S";
    case Medium::kEmuIIIOsImage: return "Os/OS3.E3OFD";
    case Medium::kEmuIIIOsHxc: return "Os/OS3.HFE";
    case Medium::kEmuIOsFile: return "Os/SYSTEM.E1O";
    case Medium::kEmuIIOsFile: return "Os/SYSTEM.E2O";
    case Medium::kEmuIIIHdImage: return "Images/WALK.EZ3";
    case Medium::kAkaiHxcImage: case Medium::kAkaiHdHxcImage: case Medium::kAkaiKindsHxcImage:
      return "Akais1000/WALK.HFE";
    case Medium::kEmaxIHdImage: return "Images/WALK.EZ1";
    case Medium::kEmuIIHdImage: return "Images/WALK.EMUIIHD";
    case Medium::kEmaxIHxc: case Medium::kEmaxIIHxc: case Medium::kEmuIIHxc: case Medium::kEmuIHxc:
    case Medium::kEmaxIHxcEmaxIIOs: case Medium::kEmaxIIOsFloppyEmaxIHxc: case Medium::kEmaxIIHdImageEmaxIHxc:
      return "Images/WALK.HFE";
    default: return "b.img";
    }
  }
  void Put(Medium medium) {
    if (const std::optional<HxcMedium> hxc = HxcOf(medium)) {
      // The floppy image's tracks in an HxC image, in place of the image.
      Put(hxc->plain);
      const std::string plain = drive.ReadHostFile(MediumFile(hxc->plain));
      std::vector<std::uint8_t> hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, hxc->type, -1, std::vector<std::uint8_t>(plain.begin(), plain.end()), &hfe)
                      .ok());
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(hfe.begin(), hfe.end())));
      ASSERT_TRUE(std::filesystem::remove(drive.Host(MediumFile(hxc->plain))));
      return;
    }
    switch (medium) {
    case Medium::kEmaxIFloppy: volume = apptest::EmaxIFloppyWithBank(); PutFloppy(volume); break;
    case Medium::kEmaxIIFloppy: volume = apptest::EmaxIFloppyWithBank(1, kSamplerCodeEmaxII); PutFloppy(volume); break;
    case Medium::kEmaxIISet: set = apptest::EmaxIIFloppySet(); PutFloppy(set.front()); break;
    case Medium::kEmaxIImage: volume = apptest::EmaxIFloppyWithBank(); PutImage("WALK.EM1FD", volume); break;
    case Medium::kEmaxIIImage:
      volume = apptest::EmaxIFloppyWithBank(1, kSamplerCodeEmaxII);
      PutImage("WALK.EM2FD", volume);
      break;
    case Medium::kEmaxIIBankFile: apptest::MakeRampBank(app.ctx, drive, kSamplerEmaxII, "WALK"); break;
    case Medium::kEmuIIBankFile: apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorII, "WALK"); break;
    case Medium::kEmuIIIBankFile: apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorIII, "WALK"); break;
    case Medium::kEmaxIIHdImage: {
      const std::vector<std::uint8_t> bank = apptest::TwoPresetEmaxIBank(1, kSamplerCodeEmaxII);
      testing::HardDiskImageBuilder b;
      b.dataSector = 8;
      b.totalSectors = 8 + 16 * 128;
      b.fillData = false;
      b.AddEntry(120, "EMAX2 Software", {1}, 1000);
      // The bank behind the clusters a system takes, or in the last cluster.
      const std::uint16_t cluster = bankCluster == 16 ? bankCluster : 8;
      b.AddEntry(2, "GRAND", {cluster}, static_cast<std::uint32_t>(bank.size()));
      std::vector<std::uint8_t> disk = b.Build();
      std::copy(bank.begin(), bank.end(), disk.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
      PutImage("WALK.EZ2", disk);
      break;
    }
    case Medium::kEmuIImage: {
      // The disk: its system, then the bank as a bank file holds it.
      const std::string os = EmuIOs('\x01');
      apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorI, "WALK");
      for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
        if (apptest::Extension(f) != "E1B") continue;
        ASSERT_TRUE(drive.WriteHostFile("Images/WALK.EMUFD", os + drive.ReadHostFile(f)));
      }
      break;
    }
    case Medium::kEmuIIImage:
      apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorII, "WALK", kImageTypeEmuIIFloppyImage);
      break;
    case Medium::kEmuIIIHdImage: {
      // The bank as the program writes its file, in the disk's second cluster.
      apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorIII, "WALK");
      std::string bank;
      for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
        if (apptest::Extension(f) == "EB3") bank = drive.ReadHostFile(f);
      ASSERT_FALSE(bank.empty());
      testing::HardDiskImageBuilder b;
      b.signature = "EMU3";
      b.dataSector = 32;
      b.totalSectors = 32 + 16 * 128;
      b.fillData = false;
      b.AddEntry(0, "GRAND", {bankCluster}, static_cast<std::uint32_t>(bank.size()));
      std::vector<std::uint8_t> disk = b.Build();
      std::copy(bank.begin(), bank.end(), disk.begin() + b.DataStart() + (bankCluster - 1) * b.ClusterSize());
      PutImage("WALK.EZ3", disk);
      break;
    }
    case Medium::kAkaiImage: {
      const std::vector<std::uint8_t> volume = AkaiVolumeWithSample();
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(volume.begin(), volume.end())));
      break;
    }
    case Medium::kEmaxIHxc: case Medium::kEmaxIIHxc: case Medium::kEmuIIHxc: case Medium::kEmuIHxc:
    case Medium::kEmuIIIOsHxc: break;
    case Medium::kEmuIOsFile: case Medium::kEmuIIOsFile: break; // the system file put with the family's system
    case Medium::kEmaxIHdImage:
      PutHardDiskImage(kImageTypeEmaxIHardDiskImage, "WALK.EZ1", apptest::TwoPresetEmaxIBank(), kSamplerCodeEmaxI);
      break;
    case Medium::kEmuIIHdImage: {
      apptest::MakeRampBank(app.ctx, drive, kSamplerEmulatorII, "WALK");
      std::string bank;
      for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
        if (apptest::Extension(f) == "EII") bank = drive.ReadHostFile(f);
      ASSERT_FALSE(bank.empty());
      PutHardDiskImage(kImageTypeEmuIIHardDiskImage, "WALK.EMUIIHD", std::vector<std::uint8_t>(bank.begin(), bank.end()), 5);
      break;
    }
    case Medium::kAkaiHxcImage: {
      // The volume on the tracks of a double-density HxC image, as a copy writes it.
      const std::vector<std::uint8_t> volume = AkaiVolumeWithSample();
      std::vector<std::uint8_t> hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, kImageTypeAkaiHxcImage, 0, volume, &hfe).ok());
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(hfe.begin(), hfe.end())));
      break;
    }
    case Medium::kAkaiSampleFile: {
      const std::vector<std::uint8_t> file = AkaiRampSampleFile();
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(file.begin(), file.end())));
      break;
    }
    case Medium::kEmuIIIOsImage:
    case Medium::kEmuIIIOsFloppy: {
      // A blank disk's bytes given the system as the program writes it.
      PutEmuIIIOs();
      ASSERT_TRUE(drive.WriteHostFile("Images/OS3.E3OFD", std::string(819200, '\0')));
      LocationRecord l;
      InitLocation(app.ctx, &l);
      l.imageType = kImageTypeEmuIIIOsFloppyImage;
      l.name = "OS3.E3OFD";
      l.fullPath = drive.Win("Images\\OS3.E3OFD");
      l.status = 1;
      OsInfo os;
      InitOsInfo(app.ctx, &os);
      os.location = l;
      os.modelIndex = 5;
      os.size = static_cast<std::int32_t>(osBytes.size());
      const std::vector<std::uint8_t> bytes(osBytes.begin(), osBytes.end());
      const ResultRecord r =
          WriteOsData(app.ctx, os, 0, static_cast<std::uint32_t>(bytes.size() - 1), bytes, {}, {});
      ASSERT_TRUE(r.ok()) << r.text;
      const std::string disk = drive.ReadHostFile("Images/OS3.E3OFD");
      ASSERT_TRUE(std::filesystem::remove(drive.Host("Os/SYSTEM.E3O")));
      volume.assign(disk.begin(), disk.end());
      if (medium == Medium::kEmuIIIOsImage) {
        // The image in the folder of the system files.
        ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), disk));
        ASSERT_TRUE(std::filesystem::remove(drive.Host("Images/OS3.E3OFD")));
        break;
      }
      ASSERT_TRUE(std::filesystem::remove(drive.Host("Images/OS3.E3OFD")));
      PutFloppy(std::vector<std::uint8_t>(disk.begin(), disk.end()), "emu3os");
      break;
    }
    case Medium::kAkaiProgramFile: {
      // As a volume holds it: the header and the keygroup, no padding.
      AkaiProgram program;
      program.name = "WALK";
      program.lowestKey = 24;
      program.highestKey = 127;
      program.keygroupCount = 1;
      program.keygroups.push_back(AkaiKeygroup{.number = 1});
      std::vector<std::uint8_t> file(kAkaiProgramBufferSize, 0);
      ASSERT_TRUE(EncodeAkaiProgramHeader(app.ctx, program, file).ok());
      file.resize(2 * kAkaiProgramBlockSize);
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(file.begin(), file.end())));
      break;
    }
    case Medium::kAkaiFloppy:
      // A second disk of the same content, for a series' next disk.
      set = {AkaiVolumeWithSample(), AkaiVolumeWithSample()};
      PutFloppy(set.front());
      break;
    case Medium::kAkaiS3000SampleFile: {
      // The S1000 header's 150 bytes, then the 42 more of the later model's header.
      std::vector<std::uint8_t> file = AkaiRampSampleFile();
      file.insert(file.begin() + 150, 42, 0);
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(file.begin(), file.end())));
      break;
    }
    case Medium::kAkaiHdFloppy: PutFloppy(AkaiVolumeWithSample(1638400)); break;
    case Medium::kAkaiKindsImage: {
      const std::vector<std::uint8_t> kinds = AkaiVolumeOfEveryKind();
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(kinds.begin(), kinds.end())));
      break;
    }
    case Medium::kAkaiKindsHxcImage: {
      std::vector<std::uint8_t> hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, kImageTypeAkaiHxcImage, 0, AkaiVolumeOfEveryKind(), &hfe).ok());
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(hfe.begin(), hfe.end())));
      break;
    }
    case Medium::kAkaiKindsFloppy: PutFloppy(AkaiVolumeOfEveryKind(), "akai-dd"); break;
    case Medium::kEmaxIImageEmaxIIOs: Put(Medium::kEmaxIImage); break;
    case Medium::kEmaxIIOsFloppyEmaxIImage: Put(Medium::kEmaxIIOsFloppy); Put(Medium::kEmaxIImage); break;
    case Medium::kEmaxIIHdImageEmaxIImage: Put(Medium::kEmaxIIHdImage); Put(Medium::kEmaxIImage); break;
    case Medium::kEmaxIHxcEmaxIIOs: case Medium::kEmaxIIOsFloppyEmaxIHxc: case Medium::kEmaxIIHdImageEmaxIHxc: break;
    case Medium::kEmuIIIBlankFloppy: PutFloppy(std::vector<std::uint8_t>(819200, 0)); break;
    case Medium::kEmaxIIOsFloppy: {
      // The system in the disk's three system areas, around the bank.
      PutOs(true);
      volume = apptest::EmaxIFloppyWithBank(1, kSamplerCodeEmaxII);
      const auto& layout = kEmaxFloppyLayout;
      std::size_t from = 0;
      for (const ByteRange& area : {layout.osStart, layout.osMiddle, layout.osEnd}) {
        std::copy(osBytes.begin() + from, osBytes.begin() + from + area.size(), volume.begin() + area.first);
        from += area.size();
      }
      PutFloppy(volume);
      break;
    }
    case Medium::kAkaiHdHxcImage: {
      // A high-density volume in an HxC image of the type's default variant.
      const std::vector<std::uint8_t> volume = AkaiVolumeWithSample(1638400);
      std::vector<std::uint8_t> hfe;
      ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, kImageTypeAkaiHxcImage, -1, volume, &hfe).ok());
      ASSERT_EQ(hfe.size(), 4015104u);
      ASSERT_TRUE(drive.WriteHostFile(MediumFile(medium), std::string(hfe.begin(), hfe.end())));
      break;
    }
    }
  }
  // Whether the bytes of a medium of the family hold the system of the Os
  // folder: at a floppy's start, in the clusters of its entry on a hard disk.
  bool HoldsSystem(const std::string& medium, Medium family) const {
    // An Emulator II hard disk keeps its physical configuration behind the
    // system's first 68096 bytes.
    const std::size_t part =
        std::min<std::size_t>(family == Medium::kEmuIIHdImage ? 68096 : 188416, osBytes.size());
    const bool hardDisk = family == Medium::kEmaxIIHdImage || family == Medium::kEmaxIHdImage ||
                          family == Medium::kEmuIIHdImage || family == Medium::kEmuIIIHdImage;
    bool written = !hardDisk && medium.compare(0, part, osBytes, 0, part) == 0;
    // The system's first bytes that are not zero, then the whole part where
    // they stand.
    const std::size_t lead = osBytes.find_first_not_of('\0');
    const std::string head = osBytes.substr(lead, 16);
    for (std::size_t at = medium.find(head, lead); hardDisk && !written && at != std::string::npos;
         at = medium.find(head, at + 1))
      written = medium.compare(at - lead, part, osBytes, 0, part) == 0;
    // An Emulator III system lies in clusters of 64 KiB, each whole.
    if (family == Medium::kEmuIIIHdImage) {
      written = true;
      for (std::size_t at = 0; at < osBytes.size(); at += 65536)
        written = written && medium.find(osBytes.substr(at, 65536)) != std::string::npos;
    }
    return written;
  }
  // The file of the job's target of the system: a hard disk's, or another
  // image of the medium's family beside it.
  std::string OsTargetFile(const MenuJob& job) const {
    if (job.osTargetDisk) return "e.img";
    if (*job.osTarget != job.medium) return MediumFile(*job.osTarget);
    const std::string own = MediumFile(job.medium);
    return "Images/OTHER" + own.substr(own.rfind('.'));
  }
  // The system of the Os folder written into the hard-disk image as a system
  // copy writes it, into the clusters before the bank.
  void PutOsOnImage(Medium medium) {
    OsInfo os;
    InitOsInfo(app.ctx, &os);
    InitLocation(app.ctx, &os.location);
    os.location.imageType = HardDiskTypeOf(medium);
    os.location.name = MediumFileName(medium);
    os.location.fullPath = drive.Win("Images\\" + MediumFileName(medium));
    os.location.device.path = "\\\\.\\T:";
    os.location.status = 1;
    os.modelIndex = OsModelOf(medium);
    if (medium == Medium::kEmuIIIHdImage) os.size = static_cast<std::int32_t>(osBytes.size());
    const std::vector<std::uint8_t> bytes(osBytes.begin(), osBytes.end());
    const ResultRecord r = WriteOsData(app.ctx, os, 0, static_cast<std::uint32_t>(bytes.size() - 1), bytes, {}, {});
    ASSERT_TRUE(r.ok()) << r.text;
  }
  // The names of the banks the medium's index lists.
  std::vector<std::string> BanksOn(Medium medium, std::string path = "") {
    ImageType type = kImageTypeEmaxIFloppyImage;
    switch (medium) {
    case Medium::kEmaxIIHdImage: type = kImageTypeEmaxIIHardDiskImage; break;
    case Medium::kEmaxIHdImage: type = kImageTypeEmaxIHardDiskImage; break;
    case Medium::kEmuIIHdImage: type = kImageTypeEmuIIHardDiskImage; break;
    case Medium::kEmuIIIHdImage: type = kImageTypeEmuIIIHardDiskImage; break;
    case Medium::kEmaxIIImage: type = kImageTypeEmaxIIFloppyImage; break;
    default: break;
    }
    if (path.empty()) path = MediumFile(medium);
    std::replace(path.begin(), path.end(), '/', '\\');
    LocationRecord l;
    InitLocation(app.ctx, &l);
    l.imageType = type;
    l.name = path.substr(path.rfind('\\') == std::string::npos ? 0 : path.rfind('\\') + 1);
    l.fullPath = drive.Win(path);
    l.device.path = "\\\\.\\T:";
    l.status = 1;
    BankReadingContext index = NewBankReadingContext(app.ctx);
    const ResultRecord r = ReadDiskIndex(app.ctx, l, 1, 0, &index);
    EXPECT_TRUE(r.ok()) << r.text;
    std::vector<std::string> names;
    for (const DiskIndexEntry& e : index.entries)
      if (e.state != 0 && e.number < 100) names.push_back(e.name.substr(0, e.name.find_last_not_of(' ') + 1));
    FreeBankReadingContext(app.ctx, &index);
    return names;
  }
  // A hard-disk image of the family, made and given its bank as the program
  // makes and writes them: an empty file system, then bank 2 "GRAND".
  void PutHardDiskImage(ImageType type, const std::string& name, const std::vector<std::uint8_t>& bank,
                        std::int8_t code) {
    LocationRecord l;
    InitLocation(app.ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = drive.Win("Images\\" + name);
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
  // A floppy volume whose one sample file holds a ramp of 3000 points.
  std::vector<std::uint8_t> AkaiVolumeWithSample(std::uint32_t size = 0) {
    testing::AkaiVolumeBuilder b;
    b.name = "WALK";
    if (size != 0) b.size = size;
    b.Start();
    std::vector<std::uint8_t> file = AkaiRampSampleFile();
    if (entryCut == 3) file.insert(file.begin() + 150, 42, 0); // the later model's longer header
    else if (entryCut != 0) file.resize(entryCut == 1 ? file.size() - 1 : file.size() / 2);
    // The file's blocks start right after the header area (4 blocks on a
    // double-density volume, 5 on a high-density one).
    const std::uint32_t first = b.HeaderBlocks();
    std::vector<std::uint32_t> blocks;
    for (std::uint32_t k = 0; k * 1024 < file.size(); ++k) blocks.push_back(first + k);
    b.File(0, "RAMP", 's', static_cast<std::uint32_t>(file.size()), blocks);
    std::copy(file.begin(), file.end(), b.bytes.begin() + first * 1024);
    volume = b.bytes;
    return b.bytes;
  }
  // A volume holding a file of each kind, each in its own blocks behind the
  // header: program PROG, sample RAMP, drums DRUMS and system AKAIOS.
  std::vector<std::uint8_t> AkaiVolumeOfEveryKind() {
    testing::AkaiVolumeBuilder b;
    b.name = "WALK";
    b.Start();
    AkaiProgram program;
    program.name = "PROG";
    program.lowestKey = 24;
    program.highestKey = 127;
    program.keygroupCount = 1;
    program.keygroups.push_back(AkaiKeygroup{.number = 1});
    std::vector<std::uint8_t> prog(kAkaiProgramBufferSize, 0);
    EXPECT_TRUE(EncodeAkaiProgramHeader(app.ctx, program, prog).ok());
    prog.resize(2 * kAkaiProgramBlockSize);
    // Drums settings and a system: bytes that tell their place.
    std::vector<std::uint8_t> drums(162), os(2600);
    for (std::size_t i = 0; i < drums.size(); ++i) drums[i] = static_cast<std::uint8_t>(i % 37 + 1);
    for (std::size_t i = 0; i < os.size(); ++i) os[i] = static_cast<std::uint8_t>(i % 241 + 7);
    std::uint32_t next = b.HeaderBlocks();
    std::uint32_t slot = 0;
    for (const auto& [name, kind, file] : std::vector<std::tuple<std::string, char, std::vector<std::uint8_t>>>{
             {"PROG", 'p', prog}, {"RAMP", 's', AkaiRampSampleFile()}, {"DRUMS", 'd', drums}, {"AKAIOS", 'c', os}}) {
      std::vector<std::uint32_t> blocks;
      for (std::uint32_t k = 0; k * 1024 < file.size(); ++k) blocks.push_back(next + k);
      b.File(slot++, name, kind, static_cast<std::uint32_t>(file.size()), blocks);
      std::copy(file.begin(), file.end(), b.bytes.begin() + next * 1024);
      next += static_cast<std::uint32_t>(blocks.size());
    }
    volume = b.bytes;
    return b.bytes;
  }
  // A sample file of a ramp of 3000 points.
  std::vector<std::uint8_t> AkaiRampSampleFile() {
    AkaiSample sample;
    sample.status = 1;
    sample.name = "RAMP";
    sample.length = 3000;
    sample.playEnd = 2999;
    sample.rate = 22050;
    sample.nominalRate = 22050;
    std::vector<std::uint8_t> file(150, 0);
    EXPECT_TRUE(BuildAkaiSampleHeader(app.ctx, sample, file).ok());
    for (std::uint32_t i = 0; i < sample.length; ++i) {
      const std::uint16_t word = static_cast<std::uint16_t>(i * 20 - 30000);
      file.push_back(static_cast<std::uint8_t>(word & 0xFF));
      file.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return file;
  }
  ApplicationState app;
  int entryCut = 0;
  std::uint16_t bankCluster = 2; // of the bank of a hard-disk image: the second, or the last of 16
  std::string osBytes;
  std::vector<std::vector<std::uint8_t>> set;
  std::vector<std::uint8_t> volume; // the Akai volume of the medium
};

TEST_P(MenuJobTest, ProcessesEachItemOnceReportsOnceAndComesBackToItsMenu) {
  const MenuJob& job = GetParam();
  if (job.bankAtEnd) bankCluster = 16;
  entryCut = job.entryCut;
  Put(job.medium);
  if (job.cut != 0) {
    std::string bytes = drive.ReadHostFile(MediumFile(job.medium));
    ASSERT_GT(bytes.size(), 2u);
    bytes.resize(job.cut == 1 ? bytes.size() - 1 : bytes.size() / 2);
    ASSERT_TRUE(drive.WriteHostFile(MediumFile(job.medium), bytes));
  }
  if (IsEmuI(job.medium)) PutEmuIOs();
  else if (IsEmuII(job.medium))
    PutEmuIIOs(job.medium == Medium::kEmuIIHdImage || job.medium == Medium::kEmuIIOsFile ||
               job.osSource == Medium::kEmuIIHdImage);
  else if (job.medium == Medium::kEmuIIIHdImage || job.medium == Medium::kEmuIIIOsFloppy ||
           job.medium == Medium::kEmuIIIOsImage || job.medium == Medium::kEmuIIIBlankFloppy ||
           job.medium == Medium::kEmuIIIOsHxc)
    PutEmuIIIOs();
  else PutOs(IsEmaxII(job.medium), job.medium == Medium::kEmaxIHdImage || job.osSource == Medium::kEmaxIHdImage);
  if (job.osTarget) {
    // A target of the medium's own family is the medium as it was before it
    // got its system.
    if (*job.osTarget != job.medium) Put(*job.osTarget);
    if (job.osTargetDisk) {
      // The image's bytes on a hard disk in drive E.
      ASSERT_TRUE(drive.WriteHostFile("e.img", drive.ReadHostFile(MediumFile(*job.osTarget))));
      if (*job.osTarget != job.medium) {
        ASSERT_TRUE(std::filesystem::remove(drive.Host(MediumFile(*job.osTarget))));
      }
      plat::DriveMapping m;
      std::vector<std::string> unused;
      ASSERT_TRUE(plat::ParseDriveValue('E', "disk:" + drive.Host("e.img") + ", sector=512", "/", m, unused));
      plat::testing::MapDrive(m);
    } else if (*job.osTarget == job.medium) {
      ASSERT_TRUE(drive.WriteHostFile(OsTargetFile(job), drive.ReadHostFile(MediumFile(job.medium))));
    }
  }
  if (job.osOnImage) PutOsOnImage(job.medium);
  if (job.osSource) {
    Put(*job.osSource);
    PutOsOnImage(*job.osSource);
  }
  if (job.blankInD) {
    ASSERT_TRUE(drive.WriteHostFile("d.img", std::string(819200, '\0')));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('D', "floppy:" + drive.Host("d.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
  }
  // An empty disk of the family in drive B.
  if (job.toFloppy && IsAkai(job.medium)) {
    testing::AkaiVolumeBuilder empty;
    empty.name = "EMPTY";
    empty.Start();
    PutFloppy(empty.bytes, "akai-dd");
  } else if (job.toFloppy) {
    PutFloppy(std::vector<std::uint8_t>(819200, 0));
  }
  if (job.toHardDisk) {
    // Of whole megabytes, large enough for the image.
    const std::uintmax_t image = std::filesystem::file_size(drive.Host(MediumFile(job.medium)));
    ASSERT_TRUE(drive.WriteHostFile("e.img", ""));
    std::filesystem::resize_file(drive.Host("e.img"), std::max<std::uintmax_t>(4 << 20, ((image >> 20) + 1) << 20));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('E', "disk:" + drive.Host("e.img") + ", sector=512", "/", m, unused));
    plat::testing::MapDrive(m);
  }
  std::vector<Step> steps;
  for (const std::string& menu : job.menus) steps.push_back({menu, menu, ""});
  const bool floppy = job.medium == Medium::kEmuIIIOsFloppy || job.medium == Medium::kAkaiFloppy ||
      job.medium == Medium::kAkaiHdFloppy || job.medium == Medium::kAkaiKindsFloppy ||
      job.medium == Medium::kEmaxIIOsFloppyEmaxIImage || job.medium == Medium::kEmaxIIOsFloppyEmaxIHxc ||
      job.medium == Medium::kEmaxIFloppy || job.medium == Medium::kEmaxIIFloppy || job.medium == Medium::kEmaxIISet ||
      job.medium == Medium::kEmaxIIOsFloppy;
  for (const Step& s : job.atOverview) steps.push_back(s);
  if (floppy && !job.viaFiles) steps.push_back({"CURRENT DRIVE", "", "1\r"});
  else if (!job.refused && !job.item.empty())
    steps.push_back({job.item, job.item, "\r"}); // the file's line of its overview, and its menu
  if (!job.refused) for (const Step& s : job.toMenu) steps.push_back(s);
  if (!job.refused && !job.unread)
    steps.push_back(job.entryKey.empty() ? Step{job.entry, job.entry, ""} : Step{job.entry, "", job.entryKey});
  // The prompt for the next disk of a bank, or Enter at the next-disk screen
  // of a run: the set's next disk goes in.
  std::size_t disk = 0;
  std::map<std::string, std::string> kept; // the user's files before the run, by name
  for (Step s : job.refused || job.unread ? std::vector<Step>{} : job.steps) {
    if (job.targetSwap && s.awaited == kTargetDiskPrompt && !IsAkai(job.medium))
      s.act = [this] { ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(819200, '\0'))); };
    else if (job.targetSwap && s.awaited == kTargetDiskPrompt)
      s.act = [this] {
        testing::AkaiVolumeBuilder empty;
        empty.name = "EMPTY";
        empty.size = static_cast<std::uint32_t>(volume.size()); // of the source's density
        empty.Start();
        ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(empty.bytes.begin(), empty.bytes.end())));
      };
    if ((s.awaited == kBankDiskPrompt || s.awaited == kNextDisk) && !s.enter)
      s.act = [this, &disk, &kept] {
        const std::vector<std::uint8_t>& next = set.at(++disk);
        ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(next.begin(), next.end())));
        kept["b.img"] = std::string(next.begin(), next.end());
      };
    steps.push_back(s);
  }
  if (job.series) steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b"});
  if (job.reports > 0 && !job.refused && !job.unread) steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({job.menuBack, "", ""});

  const std::set<std::string> before = apptest::FilesUnder(drive.hostRoot());
  // The user's files, each of which keeps its bytes unless the job writes it.
  for (const std::string& f : before)
    if (f.rfind("Logs/", 0) != 0 && f != "QORVNCFG.BYT" && !apptest::IsRunJournal(f)) kept[f] = drive.ReadHostFile(f);
  ConversionWalker walk(console, job.name, steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  } catch (const plat::ProcessExit& e) {
    // The program ended: the screens up to its end say why.
    std::string screens;
    for (std::size_t k = walk.seen.size() > 3 ? walk.seen.size() - 3 : 0; k < walk.seen.size(); ++k)
      for (const std::string& row : walk.seen[k]) screens += row + "\n";
    ADD_FAILURE() << "the program ended with " << e.status << " after:\n" << screens;
  }
  std::string problems;
  for (const std::string& p : walk.problems) problems += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << walk.screens << " screens\n" << problems;
  EXPECT_TRUE(walk.Done());

  if (!job.shown.empty()) {
    bool shown = false;
    for (const std::vector<std::string>& screen : walk.seen)
      for (const std::string& row : screen) shown = shown || row.find(job.shown) != std::string::npos;
    std::string screens;
    for (const std::vector<std::string>& screen : walk.seen)
      for (const std::string& row : screen) screens += row + "\n";
    EXPECT_TRUE(shown) << "no screen shows \"" << job.shown << "\":\n" << screens;
  }

  std::map<std::string, int> made;
  std::string names;
  int reports = 0;
  bool logged = job.logged.empty();
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
    if (before.count(f)) continue;
    if (f == "QORVNCFG.BYT") continue; // the preferences
    names += f + "\n";
    if (f.rfind("Logs/", 0) == 0) {
      logged = logged || drive.ReadHostFile(f).find(job.logged) != std::string::npos;
      if (f.rfind("Logs/log2", 0) != 0) names += drive.ReadHostFile(f) + "\n";
      reports += f.rfind("Logs/QORV", 0) == 0 ? 1 : 0;
      // A bank report the job writes is an output.
      if (f.find("_BankPreset") != std::string::npos) ++made[apptest::Extension(f)];
      continue;
    }
    ++made[apptest::Extension(f)];
    if (job.osInMade && f.rfind("Images/", 0) == 0) {
      // An Emulator II hard disk holds its system's first 68096 bytes only.
      const Medium family = job.medium == Medium::kEmuIIHdImage ? job.medium : Medium::kEmaxIImage;
      EXPECT_TRUE(HoldsSystem(drive.ReadHostFile(f), family)) << f << " lacks the system";
    }
    if (job.copyOf) {
      const std::string copy = drive.ReadHostFile(f), original = kept[MediumFile(job.medium)];
      std::size_t at = 0;
      while (at < copy.size() && at < original.size() && copy[at] == original[at]) ++at;
      // The copy holds every byte of the image, in its place, then zeros:
      // it is copied in ten blocks and more, the last one's write rounded up
      // to whole units of 2048 bytes.
      EXPECT_GE(at, original.size()) << f << " is not a copy: " << copy.size() << " bytes of " << original.size()
                                     << ", the first differing at " << at;
      const std::size_t block = std::min<std::size_t>(original.size() / 10, 1048576);
      const std::size_t last = (original.size() - 1) / block * block;
      EXPECT_EQ(copy.size(), last + (original.size() - last + 2047) / 2048 * 2048) << f << " of " << original.size() << " bytes";
      EXPECT_EQ(copy.find_first_not_of('\0', std::min(original.size(), copy.size())), std::string::npos) << f;
    }
    // A system floppy's image holds the disk's bytes.
    if (job.medium == Medium::kEmuIIIOsFloppy && apptest::Extension(f) == "E3OFD") {
      EXPECT_TRUE(drive.ReadHostFile(f) == drive.ReadHostFile("b.img")) << f;
    }
    // A sample written holds its sound: thousands of points.
    if (apptest::Extension(f) == "WAV" && f.rfind("Temp/", 0) != 0) {
      const std::string wav = drive.ReadHostFile(f);
      const std::size_t data = wav.find("data");
      ASSERT_NE(data, std::string::npos) << f;
      EXPECT_GE(wav.size() - data - 8, 2000u) << f;
      // The Akai volumes hold one ramp of 3000 16-bit points.
      if (IsAkai(job.medium)) {
        ASSERT_GE(wav.size(), data + 8) << f;
        EXPECT_EQ(GetLe32(reinterpret_cast<const std::uint8_t*>(wav.data()) + data + 4), 6000u) << f;
      }
    }
  }
  for (const auto& [ext, count] : job.made)
    EXPECT_EQ(made.count(ext) ? made.at(ext) : 0, count) << ext << " files made:\n" << names;
  for (const auto& [name, range] : job.madeFrom) {
    const auto& [from, count] = range;
    ASSERT_LE(from + count, volume.size()) << name;
    EXPECT_TRUE(!before.count(name) && drive.ReadHostFile(name) == std::string(volume.begin() + from, volume.begin() + from + count))
        << name << " does not hold the volume's " << count << " bytes from " << from << ":\n" << names;
  }
  for (const std::string& name : job.names)
    EXPECT_TRUE(!before.count(name) && apptest::FilesUnder(drive.hostRoot()).count(name)) << name << " not made:\n" << names;
  // Only the medium the job writes changes; every other file keeps its bytes.
  const bool mediumWritten = (job.osWritten && !job.osOnImage) || job.rewrites;
  const bool floppyWritten = job.toFloppy || job.targetSwap || (mediumWritten && MediumFile(job.medium) == "b.img");
  for (const std::string& f : before)
    if (apptest::IsRunJournal(f)) EXPECT_EQ(apptest::JournalWaiting(drive.ReadHostFile(f)), "") << f << " waits for files";
  for (const auto& [f, bytes] : kept) {
    if (f == MediumFile(job.medium) && mediumWritten) continue;
    if (f == "b.img" && floppyWritten) continue;
    if (f == "e.img" && job.toHardDisk) continue;
    if (f == "d.img" && job.blankInD) continue;
    if (job.osTarget && f == OsTargetFile(job)) continue;
    EXPECT_TRUE(std::filesystem::exists(drive.Host(f))) << f << " is gone";
    EXPECT_TRUE(drive.ReadHostFile(f) == bytes) << f << " was changed";
  }
  int outputs = 0;
  for (const auto& [ext, count] : made) outputs += ext == "TMP" ? 0 : count;
  int wanted = 0;
  for (const auto& [ext, count] : job.made) wanted += count;
  EXPECT_EQ(outputs, wanted) << names;
  EXPECT_EQ(reports, job.reports) << names;
  EXPECT_TRUE(logged) << "no report file holds \"" << job.logged << "\":\n" << names;
  // A system's first part lies at the start of a floppy, in the clusters
  // of its entry on a hard disk.
  std::string medium = drive.ReadHostFile(MediumFile(job.medium));
  if (const std::optional<HxcMedium> hxc = HxcOf(job.medium)) {
    std::vector<std::uint8_t> tracks;
    ASSERT_TRUE(DecodeHfeImageBytes(app.ctx, hxc->type, std::vector<std::uint8_t>(medium.begin(), medium.end()), &tracks)
                    .ok());
    medium.assign(tracks.begin(), tracks.end());
  } else if (job.medium == Medium::kAkaiKindsHxcImage) {
    std::vector<std::uint8_t> tracks;
    ASSERT_TRUE(DecodeHfeImageBytes(app.ctx, kImageTypeAkaiHxcImage, std::vector<std::uint8_t>(medium.begin(), medium.end()),
                                    &tracks).ok());
    medium.assign(tracks.begin(), tracks.end());
  }
  if (job.emptyMade) {
    std::string made;
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (!before.count(f) && f.rfind("Images/", 0) == 0 && apptest::Extension(f) != "CFG") made = f;
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(BanksOn(job.medium, made).empty()) << made;
  }
  if (job.banksAfter) {
    std::string listed;
    const std::vector<std::string> banks = BanksOn(job.medium);
    for (const std::string& b : banks) listed += "\"" + b + "\" ";
    EXPECT_TRUE(banks == *job.banksAfter) << "the medium lists " << listed;
  }
  for (const auto& [at, value] : job.mediumBytes) {
    ASSERT_LT(at, medium.size());
    EXPECT_EQ(static_cast<std::uint8_t>(medium[at]), value) << "byte " << at << " of the medium";
  }
  if (job.onlyBytes) {
    std::string expected = kept[MediumFile(job.medium)];
    ASSERT_EQ(medium.size(), expected.size());
    for (const auto& [at, value] : job.mediumBytes) expected[at] = static_cast<char>(value);
    EXPECT_TRUE(medium == expected) << "the medium's other bytes changed";
  }
  // A hard-disk system carries its first 68096 bytes, its configuration behind.
  EXPECT_EQ(HoldsSystem(medium, job.osSource == Medium::kEmuIIHdImage ? *job.osSource : job.medium), job.osWritten);
  // The samples heard: the opens of the sound device that were given sound.
  int played = 0;
  for (const plat::testing::CapturedWaveOpen& open : plat::testing::CapturedWaveOpens())
    played += open.blocks.empty() ? 0 : 1;
  EXPECT_EQ(played, job.played);
  if (job.toHardDisk) {
    const std::string disk = drive.ReadHostFile("e.img"), image = kept[MediumFile(job.medium)];
    std::size_t at = 0;
    while (at < image.size() && at < disk.size() && disk[at] == image[at]) ++at;
    if (IsEmuII(job.medium)) {
      // An Emulator II image's additional cylinder (its last one, of the
      // image's error list) is not copied: the disk keeps its own bytes there.
      EXPECT_GT(at + 65536, image.size()) << "the hard disk holds " << at << " bytes of the image's " << image.size();
      EXPECT_EQ(disk.find_first_not_of('\0', at), std::string::npos) << "the rest of the hard disk is written";
    } else {
      EXPECT_EQ(at, image.size()) << "the hard disk holds " << at << " bytes of the image's " << image.size();
    }
  }
  if (job.toFloppy || job.targetSwap) {
    EXPECT_TRUE(drive.ReadHostFile("b.img") == std::string(volume.begin(), volume.end()));
  }
  if (job.osSource && job.medium == Medium::kEmuIIImage) {
    // An Emulator II disk's bank lies behind its system area of 72704 bytes.
    const std::string before = kept[MediumFile(job.medium)];
    ASSERT_EQ(medium.size(), before.size());
    EXPECT_TRUE(medium.compare(72704, std::string::npos, before, 72704) == 0) << "the disk's bank changed";
    EXPECT_FALSE(medium.compare(0, 72704, before, 0, 72704) == 0) << "the disk's system area is unchanged";
  }
  if (job.osSource && !volume.empty()) {
    // An Emax disk's system lies in its three areas, around the bank: the
    // disk holds the system there, and its own bytes everywhere else.
    ASSERT_EQ(medium.size(), volume.size());
    const auto& layout = kEmaxFloppyLayout;
    std::string expected(volume.begin(), volume.end());
    std::size_t from = 0;
    for (const ByteRange& area : {layout.osStart, layout.osMiddle, layout.osEnd}) {
      expected.replace(area.first, area.size(), osBytes, from, area.size());
      from += area.size();
    }
    std::size_t at = 0;
    while (at < medium.size() && medium[at] == expected[at]) ++at;
    EXPECT_EQ(at, medium.size()) << "the disk differs at byte " << at;
  }
  if (job.blankInD) {
    EXPECT_TRUE(drive.ReadHostFile("d.img") == std::string(volume.begin(), volume.end()));
  }
  if (job.osTarget) {
    const std::string target = OsTargetFile(job);
    EXPECT_TRUE(HoldsSystem(drive.ReadHostFile(target), *job.osTarget)) << target;
    EXPECT_EQ(BanksOn(*job.osTarget, target), std::vector<std::string>{"GRAND"}) << target;
  }
}

void PrintTo(const MenuJob& job, std::ostream* os) { *os << job.name; }

std::string JobName(const ::testing::TestParamInfo<MenuJob>& info) { return info.param.name; }

const Step kBatch{"(BATCH)", "", "01\r"};
const Step kManual{"(BATCH)", "", "02\r"};
const Step kToFolder{"SELECT TARGET FOLDER", "", "u"};
// Every question of a manual run answered with its proposal, up to the text.
Step Proposals(const std::string& until) { return {until, "", "", false, true}; }

const std::vector<std::string> kEmaxIFloppyMenu{"Manage EMU Files", "EMAX-I Files and Disks",
                                               "Manage other EMAX-I Files", "Floppy Disks"};
const std::vector<std::string> kEmaxIIFloppyMenu{"Manage EMU Files", "EMAX-II Files and Disks", "Floppy Disks"};
const std::string kFloppyMenuLine = "6.  Convert Banks of Floppy";
const std::string kToImages = "Copy Floppy Disk(s) to EMAX Floppy Disk Image";
// A bank report in text, under its proposed name, read and left.
const std::vector<Step> kTextReport{{"TXT format", "TXT format", ""},
                                    {"PLEASE SPECIFY A NAME FOR THE TARGET TEXT REPORT FILE", "", "\r"},
                                    {"Please enter a label", "", "\r"}, {"PROCESS COMPLETED", "", " "},
                                    {"BANK-PRESET OVERVIEW REPORT", "", "\x1b"},
                                    {"BANK/PRESET REPORT MENU", "", "\x1b"}};

// The jobs of the Emax floppy menu, for a disk of each family.
std::vector<MenuJob> EmaxFloppyJobs() {
  std::vector<MenuJob> jobs;
  for (const bool two : {false, true}) {
    const Medium medium = two ? Medium::kEmaxIIFloppy : Medium::kEmaxIFloppy;
    const auto& menus = two ? kEmaxIIFloppyMenu : kEmaxIFloppyMenu;
    const std::string family = two ? "EmaxII" : "EmaxI";
    const std::string bank = two ? "EB2" : "EB1";
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      const Step& level = batch ? kBatch : kManual;
      jobs.push_back({family + "CopyBanks" + mode, medium, menus, "Copy Banks of Floppy",
                      {{"FILE/DISK TYPE", "", "01\r"}, level, Proposals("PLEASE INSERT THE NEXT")},
                      {{bank, 1}}, 0, true, kFloppyMenuLine});
      jobs.push_back({family + "Convert" + mode, medium, menus, "Convert Banks of Floppy",
                      {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals("PLEASE INSERT THE NEXT")},
                      {{"SF2", 1}}, 0, true, kFloppyMenuLine});
      jobs.push_back({family + "Extract" + mode, medium, menus, "Extract all Samples from Floppy",
                      {level, Proposals("PLEASE INSERT THE NEXT")}, {{"WAV", 1}}, 0, true, kFloppyMenuLine});
    }
    // Neither asks how targets are chosen: a disk's targets are asked disk by
    // disk. A play writes no report; Enter in the player asks for the next disk.
    jobs.push_back({family + "Play", medium, menus, "Play all Samples from",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING EMAX", "", " \r"}}, {}, 1, true, kFloppyMenuLine, 0});
    jobs.push_back({family + "CopyDisks", medium, menus, "Copy Floppy Disk(s) to",
                    {{kToImages, kToImages, ""},
                     {"PLEASE INSERT AN EMAX FLOPPY DISK", "", "\r"}},
                    {{two ? "EM2FD" : "EM1FD", 1}}, 0, true, "1.  Copy Floppy Disk(s) to EMAX Floppy Disk Image"});
    jobs.push_back({family + "ReplaceOs", medium, menus, "Replace Operating System",
                    {{"SELECT OS TO BE COPIED", "SYS", "\r"}, {"Are you sure you want to continue", "", "y"},
                     Proposals("PLEASE INSERT THE NEXT")},
                    {}, 0, true, kFloppyMenuLine, 1, true});
    // The copy menu's other targets: an HxC image, and another disk put in
    // at the target prompt, which gets the disk's bytes.
    const std::string toHxc = "Copy Floppy Disk(s) to EMAX HxC Floppy Disk Image";
    jobs.push_back({family + "CopyDisksToHxc", medium, menus, "Copy Floppy Disk(s) to",
                    {{toHxc, toHxc, ""}, {"PLEASE INSERT AN EMAX FLOPPY DISK", "", "\r"}}, {{"HFE", 1}}, 0, true,
                    "2.  " + toHxc});
    const std::string toDisk = "Copy Floppy Disk(s) to other EMAX Floppy Disk";
    MenuJob toFloppy{family + "CopyDisksToFloppy", medium, menus, "Copy Floppy Disk(s) to",
                     {{toDisk, toDisk, ""}, {"PLEASE INSERT AN EMAX FLOPPY DISK", "", "\r"},
                      {"SELECT TARGET EMAX", "", "1\r"}, {kTargetDiskPrompt, "", "\r"}},
                     {}, 0, true, "Manage EMAX-I/EMAX-II Floppy Disks"};
    toFloppy.targetSwap = true;
    jobs.push_back(toFloppy);
    // Formatting the disk leaves it without a bank.
    MenuJob format{family + "Format", medium, menus, "Format EMAX Floppy Disk",
                   {{"PLEASE INSERT A TARGET DISK", "", "\r"}, {"SELECT THE OPERATING SYSTEM", "", "\r"},
                    {"Are you sure you want to continue", "", "y"}, {"Do you want to format another", "", "n"}},
                   {}, 0, false, kFloppyMenuLine, 0};
    format.rewrites = true;
    jobs.push_back(format);
    // The menu of the disk's bank, from its bank list.
    const std::vector<Step> toBank{{"Manage Banks on Floppy Disk", "Manage Banks on Floppy Disk", ""},
                                   {"GRAND", "GRAND", "\r"}};
    const std::string bankBack = "2.  Convert to Other Sampler Format";
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      const Step& level = batch ? kBatch : kManual;
      jobs.push_back({family + "BankCopy" + mode, medium, menus, "Copy to other",
                      {{"FILE/DISK TYPE", "", "01\r"}, {"SELECT PREFERENCES FOR COPYING", "", "\r"},
                       {"SPECIFY TO WHAT EXTENT", "", batch ? "02\r" : "01\r"}, Proposals("REPORT: ")},
                      {{bank, 1}}, 0, false, bankBack, 1, false, toBank});
      jobs.push_back({family + "BankConvert" + mode, medium, menus, "Convert to Other Sampler Format",
                      {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals("REPORT: ")},
                      {{"SF2", 1}}, 0, false, bankBack, 1, false, toBank});
      jobs.push_back({family + "BankExtract" + mode, medium, menus, "Extract all Samples to",
                      {level, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, bankBack, 1, false, toBank});
    }
    jobs.push_back({family + "BankPlay", medium, menus, "Play all",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, bankBack, 0, false,
                    toBank});
    jobs.push_back({family + "BankReport", medium, menus, "Create Bank/Preset Overview Report", kTextReport,
                    {{"TXT", 1}}, 0, false, bankBack, 0, false, toBank});
  }
  return jobs;
}

// The jobs of the menu of an Emax floppy image file or HxC image file.
std::vector<MenuJob> EmaxImageJobs(bool hxc) {
  std::vector<MenuJob> jobs;
  for (const bool two : {false, true}) {
    const Medium medium = hxc ? (two ? Medium::kEmaxIIHxc : Medium::kEmaxIHxc)
                              : (two ? Medium::kEmaxIIImage : Medium::kEmaxIImage);
    const std::string model = two ? "EMAX-II" : "EMAX-I";
    const std::string family = std::string(two ? "EmaxII" : "EmaxI") + (hxc ? "Hxc" : "");
    const std::vector<std::string> menus{"Manage EMU Files", model + " Files and Disks",
                                         "Manage " + model + (hxc ? " HxC" : "") + " Floppy Disk Images"};
    const std::string bank = two ? "EB2" : "EB1";
    const std::string back = "2.  Convert to Other Sampler Format";
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      const Step& level = batch ? kBatch : kManual;
      jobs.push_back({family + "CopyBank" + mode, medium, menus, "Copy Bank to other",
                      {{"FILE/DISK TYPE", "", "01\r"}, {"SELECT PREFERENCES FOR COPYING", "", "\r"},
                       {"SPECIFY TO WHAT EXTENT", "", batch ? "02\r" : "01\r"},
                       Proposals("REPORT: ")},
                      {{bank, 1}}, 0, false, back});
      jobs.push_back({family + "Convert" + mode, medium, menus, "Convert to Other Sampler Format",
                      {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals("REPORT: ")},
                      {{"SF2", 1}}, 0, false, back});
      jobs.push_back({family + "Extract" + mode, medium, menus, "Extract all Samples to",
                      {level, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back});
    }
    jobs.push_back({family + "Play", medium, menus, "Play all EMAX",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING EMAX", "", " \x1b"}}, {}, 1, false, back, 0});
    // A copy into the overview's own folder, and a system written into a file
    // of it, leave that overview, whose list no longer shows the folder: both
    // come back to the sampler's menu.
    // The Emax II's line says "Floppy Image", the copy menu's lines "Floppy Disk Image".
    const std::string entry = hxc ? "Copy HxC Floppy" : "Copy Floppy Disk Image to";
    const std::string copy = hxc ? "Copy HxC Floppy Disk Image to" : "Copy Floppy Disk Image to";
    const std::string toImage = copy + " other";
    jobs.push_back({family + "CopyImage", medium, menus, entry,
                    {{toImage, toImage, ""}, Proposals("REPORT: ")},
                    {{hxc ? "HFE" : two ? "EM2FD" : "EM1FD", 1}}, 0, false, menus.back()});
    if (hxc) {
      const std::string toPlain = copy + " " + model + " Floppy Disk Image";
      jobs.push_back({family + "CopyToImage", medium, menus, entry, {{toPlain, toPlain, ""}, Proposals("REPORT: ")},
                      {{two ? "EM2FD" : "EM1FD", 1}}, 0, false, "2.  " + toPlain});
    }
    jobs.push_back({family + "ReplaceOs", medium, menus, "Replace Operating System",
                    {{"SELECT OS TO BE COPIED", "SYS", "\r"}, {"Are you sure you want to continue", "", "y"},
                     Proposals("REPORT: ")},
                    {}, 0, false, menus.back(), 1, true});
    jobs.push_back({family + "Report", medium, menus, "Create Bank/Preset Overview Report", kTextReport, {{"TXT", 1}},
                    0, false, back, 0});
    // The copy onto an empty disk in drive B: the disk holds the image's bytes.
    const std::string toDisk = copy + " EMAX Floppy Disk";
    MenuJob toFloppy{family + "CopyToFloppy", medium, menus, entry,
                     {{toDisk, toDisk, ""}, {"FLOPPY DISK DRIVE", "", "1\r"}, Proposals("REPORT: ")}, {}, 0, false,
                     "1.  " + toDisk};
    toFloppy.toFloppy = true;
    jobs.push_back(toFloppy);
    if (!hxc) {
      const std::string toHxc = copy + " " + model + " HxC Floppy Disk Image";
      jobs.push_back({family + "CopyToHxc", medium, menus, entry, {{toHxc, toHxc, ""}, Proposals("REPORT: ")},
                      {{"HFE", 1}}, 0, false, "2.  " + toHxc});
    }
  }
  return jobs;
}

// The jobs of the menu of a floppy image file or HxC image file of the other
// families. A copy into the overview's own list comes back to the sampler's
// menu.
struct ImageFamily {
  std::string name;
  Medium medium;
  std::vector<std::string> menus;
  std::string copyBank;   // the menu's copy-bank line, or ""
  std::string copyImage;  // the menu's image-copy line
  std::string imageExt, bankExt;
  std::string osFile = "";  // the system file of the Os folder, where one is put
  std::string copyExt = ""; // what the image copy makes, where not imageExt
  std::string model = "";   // the family's name in the menus
};

std::vector<MenuJob> OtherImageJobs() {
  const std::string emu = "Manage EMU Files";
  const std::vector<ImageFamily> families{
      {"EmuII", Medium::kEmuIIImage, {emu, "EMULATOR-II Files", "Manage EMULATOR-II Floppy Disk Images"},
       "Copy Bank to other", "Copy Floppy Disk Image to", "EMUIIFD", "EB", "SYSTEM", "", "EMULATOR-II"},
      {"EmuI", Medium::kEmuIImage, {emu, "EMULATOR-I Files", "Manage EMULATOR-I Floppy Disk Images"},
       "Copy Sounds to other", "Copy Floppy Disk Image to", "EMUFD", "E1B", "SYSTEM", "", "EMULATOR-I"},
      {"EmuIIHxc", Medium::kEmuIIHxc, {emu, "EMULATOR-II Files", "Manage EMULATOR-II HxC Floppy Disk Images"},
       "Copy Bank to other", "Copy HxC Floppy Disk Image to", "EMUIIFD", "EB", "SYSTEM", "HFE", "EMULATOR-II"},
      {"EmuIHxc", Medium::kEmuIHxc, {emu, "EMULATOR-I Files", "Manage EMULATOR-I HxC Floppy Disk Images"},
       "Copy Sounds to other", "Copy HxC Floppy Disk Image to", "EMUFD", "E1B", "SYSTEM", "HFE", "EMULATOR-I"},
  };
  std::vector<MenuJob> jobs;
  for (const ImageFamily& f : families) {
    const std::string back = f.copyBank.empty() ? "Extract all Sample" : "2.  Convert to Other Sampler Format";
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      const Step& level = batch ? kBatch : kManual;
      if (!f.copyBank.empty()) {
        jobs.push_back({f.name + "Convert" + mode, f.medium, f.menus, "Convert to Other Sampler Format",
                        {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals("REPORT: ")},
                        {{"SF2", 1}}, 0, false, back});
        jobs.push_back({f.name + "CopyBank" + mode, f.medium, f.menus, f.copyBank,
                        {{"Floppy Disk Image File", "Floppy Disk Image File", ""}, level, Proposals("REPORT: ")},
                        {{f.imageExt, 1}}, 0, false, f.copyExt.empty() ? f.menus.back() : back});
      }
      jobs.push_back({f.name + "Extract" + mode, f.medium, f.menus, "Extract all Sample",
                      {level, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back});
    }
    jobs.push_back({f.name + "Play", f.medium, f.menus, "Play all",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, back, 0});
    jobs.push_back({f.name + "CopyImage", f.medium, f.menus, f.copyImage,
                    {{"to other", "to other", ""},
                     Proposals("REPORT: ")},
                    {{f.copyExt.empty() ? f.imageExt : f.copyExt, 1}}, 0, false, f.menus.back()});
    if (f.osFile.empty()) continue;
    std::vector<Step> os{{"SELECT OS TO BE COPIED", f.osFile, "\r"}, {"Are you sure you want to continue", "", "y"},
                         Proposals("REPORT: ")};
    // The Emulator II's line opens a menu of the system's options; its disks
    // take the proposed physical configuration with the system.
    if (f.copyBank == "Copy Bank to other") {
      os.insert(os.begin() + 1, {"PHYSICAL CONFIGURATION", "", "\r"});
      os.insert(os.begin(), {"ADDITIONAL OPTIONS MENU", "Replace Operating System", ""});
    }
    jobs.push_back({f.name + "ReplaceOs", f.medium, f.menus, "Replace Operating System", os, {}, 0, false,
                    f.menus.back(), 1, true});
    // The Emulator II's options: the disk's file system given to a hard-disk
    // configuration, refused for a disk whose system is not a hard-disk one.
    if (f.copyBank == "Copy Bank to other")
      jobs.push_back({f.name + "AssignToConfiguration", f.medium, f.menus, "Replace Operating System or assign",
                      {{"Assign Filesystem to", "Assign Filesystem to", ""},
                       {"PLEASE DEFINE TO WHICH CONFIGURATION", "", "05\r"},
                       {"does not contain a (known) emulator-II Hard Disk Operating System", "", " "},
                       {"PLEASE DEFINE TO WHICH CONFIGURATION", "", "\x1b"}},
                      {}, 0, false, "2.  Assign Filesystem to", 0});
    // The copy menu's other layout: a plain image becomes an HxC one, and back.
    const bool hxc = !f.copyExt.empty();
    const std::string layout = hxc ? "HxC Floppy Disk Image to Floppy Disk Image" : "Floppy Disk Image to HxC Floppy Disk Image";
    jobs.push_back({f.name + "CopyToOtherLayout", f.medium, f.menus, f.copyImage,
                    {{layout, layout, ""}, Proposals("REPORT: ")}, {{hxc ? f.imageExt : "HFE", 1}}, 0, false,
                    "1.  Copy " + f.model + " " + layout});
    if (f.model == "EMULATOR-II") {
      jobs.push_back({f.name + "Report", f.medium, f.menus, "Create Bank/Preset Overview Report", kTextReport,
                      {{"TXT", 1}}, 0, false, back, 0});
    } else {
      // The boot ROM version the disk's system expects is written into the image.
      MenuJob rom{f.name + "BootRom", f.medium, f.menus, "Change Expected Boot Rom Version",
                  {{"Please enter a value", "", "\b\b\b\b0007\r"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
                  back, 0};
      rom.rewrites = true;
      rom.mediumBytes = {{3, 7}, {4, 0}};
      jobs.push_back(rom);
    }
  }
  return jobs;
}

// The jobs of the menu of a bank of a hard-disk image. Its one sample is
// read in place, from the bank read with the image.
struct HardDiskFamily {
  std::string name;
  Medium medium;
  std::vector<std::string> menus;
  std::string banks;  // the image menu's line of its banks
  std::string bankExt;
  bool copyPreferences = true; // whether a copy asks its preferences for copying
};

std::vector<MenuJob> HardDiskImageJobs() {
  const std::string emu = "Manage EMU Files";
  const std::vector<HardDiskFamily> families{
      {"EmaxII", Medium::kEmaxIIHdImage,
       {emu, "EMAX-II Files and Disks", "Manage EMAX-II Hard Disk Images", "Manage existing EMAX-II Hard Disk Images"},
       "Manage Banks on", "EB2"},
      {"EmaxI", Medium::kEmaxIHdImage,
       {emu, "EMAX-I Files and Disks", "Manage EMAX-I Hard Disk Images", "Manage existing EMAX-I Hard Disk Images"},
       "Manage Banks on", "EB1"},
      {"EmuII", Medium::kEmuIIHdImage,
       {emu, "EMULATOR-II Files", "Manage EMULATOR-II Hard Disk Images", "Manage existing"}, "Manage Banks on", "EII",
       false},
      {"EmuIII", Medium::kEmuIIIHdImage,
       {emu, "EMULATOR-III", "Hard Disk Images", "Manage existing"}, "Manage all Banks on", "EB3"},
  };
  const std::string back = "2.  Convert to Other Sampler Format";
  std::vector<MenuJob> jobs;
  for (const HardDiskFamily& f : families) {
    const std::vector<Step> toMenu{{f.banks, f.banks, ""}, {"GRAND", "GRAND", "\r"}};
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      const Step& level = batch ? kBatch : kManual;
      std::vector<Step> copy{{"FILE/DISK TYPE", "", "01\r"}, {"SELECT PREFERENCES FOR COPYING", "", "\r"},
                             {"SPECIFY TO WHAT EXTENT", "", batch ? "02\r" : "01\r"}, Proposals("REPORT: ")};
      if (!f.copyPreferences) copy.erase(copy.begin() + 1);
      jobs.push_back({f.name + "CopyBank" + mode, f.medium, f.menus, "Copy to other", copy, {{f.bankExt, 1}}, 0, false,
                      back, 1, false, toMenu});
      jobs.push_back({f.name + "Convert" + mode, f.medium, f.menus, "Convert to Other Sampler Format",
                      {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals("REPORT: ")}, {{"SF2", 1}},
                      0, false, back, 1, false, toMenu});
      jobs.push_back({f.name + "Extract" + mode, f.medium, f.menus, "Extract all Samples",
                      {level, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back, 1, false, toMenu});
    }
    // A system file's copy onto the image replaces the image's system.
    if (f.medium == Medium::kEmaxIIHdImage) {
      MenuJob os{"EmaxIIOsToHdImage", f.medium, {emu, "EMAX-II Files and Disks", "Manage EMAX-II Operating System Files"},
                 "Copy Operating System to EMAX-II Hard Disk Image",
                 {{"POSSIBLE TARGET", "", "2\r"}, {"PLEASE CONFIRM", "", "y"}, {"COPY OF OS COMPLETED", "", " "}}, {}, 0,
                 false, "4.  Copy Operating System to EMAX-II Hard Disk Image", 0, true};
      os.item = "SYS";
      jobs.push_back(os);
    }
    if (f.medium == Medium::kEmaxIHdImage) {
      MenuJob os{"EmaxIOsToHdImage", f.medium, {emu, "EMAX-I Files and Disks", "Manage EMAX-I Operating System Files"},
                 "Copy Operating System to EMAX-I Hard Disk Image",
                 {{"POSSIBLE TARGET", "", "2\r"}, {"PLEASE CONFIRM", "", "y"}, {"COPY OF OS COMPLETED", "", " "}}, {}, 0,
                 false, "4.  Copy Operating System to EMAX-I Hard Disk Image", 0, true};
      os.item = "SYS";
      jobs.push_back(os);
    }
    if (f.medium == Medium::kEmuIIIHdImage) {
      MenuJob os{"EmuIIIOsToHdImage", f.medium,
                 {emu, "EMULATOR-III", "Manage EMULATOR-III Operating System Files and Disks",
                  "Manage EMULATOR-III Operating System Files"},
                 "Copy Operating System to EMULATOR-III/X/ESI Hard Disk Image",
                 {{"operating system is unverified", "", "y"}, {"POSSIBLE TARGET", "", "2\r"}, {"PLEASE CONFIRM", "", "y"}, {"COPY OF OS COMPLETED", "", " "}}, {}, 0,
                 false, "6.  Copy Operating System to EMULATOR-III/X/ESI Hard Disk Image", 0, true};
      os.item = "SYSTEM";
      jobs.push_back(os);
    }
    if (f.medium == Medium::kEmuIIHdImage) {
      MenuJob os{"EmuIIOsToHdImage", f.medium, {emu, "EMULATOR-II Files", "Manage EMULATOR-II Operating System Files"},
                 "Copy Operating System to EMULATOR-II Hard Disk Image",
                 {{"POSSIBLE TARGET", "", "2\r"}, {"PLEASE CONFIRM", "", "y"}, {"PHYSICAL CONFIGURATION", "", "\r"}, {"COPY OF OS COMPLETED", "", " "}},
                 {}, 0, false, "3.  Copy Operating System to EMULATOR-II Hard Disk Image", 0, true};
      os.item = "SYSTEM";
      jobs.push_back(os);
    }
    jobs.push_back({f.name + "Play", f.medium, f.menus, "Play all",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, back, 0, false,
                    toMenu});
    jobs.push_back({f.name + "Report", f.medium, f.menus, "Create Bank/Preset Overview Report", kTextReport,
                    {{"TXT", 1}}, 0, false, back, 0, false, toMenu});
    // The bank erased from the image, and renamed in it.
    MenuJob erase{f.name + "Erase", f.medium, f.menus, "Erase Bank(s) from",
                  {{"Are you sure you want to remove", "", "y"}, {"You are about to delete", "", "y"},
                   {"PROCESS COMPLETED", "", " "}},
                  {}, 0, false, "Create new (blank)", 0, false, toMenu};
    erase.rewrites = true;
    erase.banksAfter = std::vector<std::string>{};
    jobs.push_back(erase);
    MenuJob rename{f.name + "Rename", f.medium, f.menus, "Change Bank Name(s)",
                   {{"Please enter a name", "", "\b\b\b\b\bNEWNM\r"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
                   f.banks, 0, false, toMenu};
    rename.rewrites = true;
    rename.banksAfter = std::vector<std::string>{"NEWNM"};
    jobs.push_back(rename);
    // The whole image copied into a new one.
    // The image restored onto an empty hard disk.
    {
      MenuJob restore{f.name + "Restore", f.medium, f.menus, "(Restore)",
                      {{"SELECT A TARGET DRIVE", "", "1\r"}, {"Are you sure you want to continue", "", "y"},
                       {"PROCESS COMPLETED", "", " "}},
                      {}, 0, false, "(Restore)", 0};
      if (!f.copyPreferences) restore.steps.insert(restore.steps.begin() + 1, {"PHYSICAL CONFIGURATION", "", "\r"});
      restore.toHardDisk = true;
      jobs.push_back(restore);
    }
    MenuJob clone{f.name + "Clone", f.medium, f.menus, "(Clone)",
                  {{"Please enter a name", "", "\r"}, {"PROCESS COMPLETED", "", " "}},
                  {{apptest::Extension(MediumFileName(f.medium)), 1}}, 0, false, "2.  Create new (blank)", 0};
    // An Emulator II image's copy is written with the physical configuration
    // chosen, beside its configuration file.
    clone.copyOf = f.copyPreferences;
    if (!f.copyPreferences) {
      clone.steps.insert(clone.steps.begin() + 1, {"PHYSICAL CONFIGURATION", "", "\r"});
      clone.made = {{"DSK", 1}, {"CFG", 1}};
    }
    jobs.push_back(clone);
    // The image's system, listed from the image's menu and left.
    if (f.medium == Medium::kEmaxIIHdImage) {
      MenuJob os{f.name + "ManageOs", f.medium, f.menus, "Manage Operating System on",
                 {{"EMAX-II OPERATING SYSTEM OVERVIEW", "EMAX II REV 2.14      EMAX-II    2.14", "\x1b"}}, {}, 0,
                 false, "Manage Operating System on", 0, true};
      os.osOnImage = true;
      jobs.push_back(os);
    }
    // The lists of one model's banks: the Emulator III bank is on the
    // Emulator III's own list.
    if (f.medium == Medium::kEmuIIIHdImage)
      jobs.push_back({"EmuIIIBanksOnly", f.medium, f.menus, "Manage EMULATOR-III Banks only",
                      {{"GRAND", "GRAND", "\x1b"}}, {}, 0, false, "Manage all Banks on", 0});
    // The Emulator IIIX's and the ESI's lists have none: a message says so.
    if (f.medium == Medium::kEmuIIIHdImage)
      for (const std::string model : {"EMULATOR-IIIX", "ESI-V3"})
        jobs.push_back({std::string(model == "ESI-V3" ? "EmuIIIEsiBanksOnly" : "EmuIIIXBanksOnly"), f.medium, f.menus,
                        "Manage " + model + " Banks only", {{"No " + model + " banks found.", "", " "}}, {}, 0, false,
                        "Manage all Banks on", 0});
    // The Emulator II image's physical format given to a user configuration:
    // the list shown again names it after the image, with the image's format.
    if (f.medium == Medium::kEmuIIHdImage)
      jobs.push_back({"EmuIIAddToConfigurations", f.medium, f.menus, "Add Hard Disk Image to list of default",
                      {{"PLEASE DEFINE TO WHICH CONFIGURATION", "", "05\r"},
                       {"Add Hard Disk Image to list of default", "", "6"},
                       {"05. WALK                  ON", "", ""},
                       {"11 MB   612x2x18x512", "", "\x1b"}},
                      {}, 0, false, "Add Hard Disk Image to list of default", 0});
    // A blank image made beside the user's one, from the menu above its overview.
    MenuJob blank{f.name + "NewBlankImage", f.medium, {f.menus.begin(), f.menus.end() - 1}, "Create new (blank)",
                  {{"SELECT THE TYPE OF", "", "\r"}, Proposals("2.  Create new (blank)")},
                  {{apptest::Extension(MediumFileName(f.medium)), 1}}, 0, false, "Create new (blank)", 0};
    blank.item = "";
    blank.emptyMade = true;
    if (!f.copyPreferences) {
      blank.steps.erase(blank.steps.begin());
      blank.made = {{"DSK", 1}, {"CFG", 1}};
    }
    jobs.push_back(blank);
  }
  return jobs;
}

// The jobs of the menu of an Akai floppy image file and of its copy menu.
std::vector<MenuJob> AkaiImageJobs() {
  const std::vector<std::string> menus{"AKAI S1000 Files and Disks", "Manage AKAI S1000 Floppy Disk Images",
                                       "Manage existing"};
  const std::string back = "9.  Show AKAI S1000 Floppy Disk Image Details";
  const std::string copy = "Copy AKAI S1000 Floppy Disk Image to Floppy Disk or";
  std::vector<MenuJob> jobs;
  for (const bool batch : {true, false}) {
    const std::string mode = batch ? "Batch" : "Manual";
    jobs.push_back({"AkaiExtract" + mode, Medium::kAkaiImage, menus, "Extract all Sample Files to",
                    {batch ? kBatch : kManual, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back});
  }
  // A blank image made beside the user's one, from the menu above its overview.
  MenuJob blank{"AkaiNewBlankImage", Medium::kAkaiImage, {menus[0], menus[1]}, "Create new (blank)",
                {{"SELECT THE SIZE", "", "1\r"}, Proposals("2.  Create new (blank)")},
                {{"AKI", 1}}, 0, false, "Create new (blank)", 0};
  blank.item = "";
  jobs.push_back(blank);
  jobs.push_back({"AkaiPlay", Medium::kAkaiImage, menus, "Play all AKAI",
                  {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, back, 0});
  // A copy into the overview's own folder comes back to the sampler's menu.
  jobs.push_back({"AkaiCopyImage", Medium::kAkaiImage, menus, copy,
                  {{"to other Floppy Disk Image", "to other Floppy Disk Image", ""},
                   Proposals("REPORT: ")},
                  {{"AKI", 1}}, 0, false, menus.back()});
  jobs.push_back({"AkaiCopyToHxc", Medium::kAkaiImage, menus, copy,
                  {{"to HxC Floppy Disk Image", "to HxC Floppy Disk Image", ""}, Proposals("REPORT: ")},
                  {{"HFE", 1}}, 0, false, "2.  Copy AKAI S1000 Floppy Disk Image to HxC"});
  // The copy onto a disk in the drive: the disk holds the volume afterwards.
  MenuJob toFloppy{"AkaiCopyToFloppy", Medium::kAkaiImage, menus, copy,
                   {{"Image to Floppy Disk", "Image to Floppy Disk", ""}, {"FLOPPY DISK DRIVE", "", "1\r"},
                    Proposals("REPORT: ")},
                   {}, 0, false, "1.  Copy AKAI S1000 Floppy Disk Image to Floppy Disk"};
  toFloppy.toFloppy = true;
  jobs.push_back(toFloppy);
  // The volume's sample files screen: its menu extracts and plays the sample chosen.
  const std::vector<Step> toSample{{"Show AKAI S1000 Sample Files only", "Show AKAI S1000 Sample Files only", ""},
                                   {"RAMP", "RAMP", "\r"}};
  const std::string sampleMenu = "2.  Create WAV File(s) from selected";
  jobs.push_back({"AkaiVolumeSampleExtract", Medium::kAkaiImage, menus, "Create WAV File(s) from selected",
                  {kBatch, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, sampleMenu, 1, false, toSample});
  jobs.push_back({"AkaiVolumeSamplePlay", Medium::kAkaiImage, menus, "Play selected",
                  {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, sampleMenu, 0, false,
                  toSample});
  // The sample file copied to the computer as it is, and erased from the volume.
  // Its names asked file by file (manual), or derived (automatic).
  for (const bool automatic : {true, false})
    jobs.push_back({std::string("AkaiVolumeSampleCopyToComputer") + (automatic ? "Automatic" : "Manual"),
                    Medium::kAkaiImage, menus, "Copy AKAI S1000 Sample File(s) to Computer",
                    {{"DEFINE IF FILE NAMES CAN AUTOMATICALLY", "", automatic ? "2\r" : "1\r"},
                     Proposals("COPY PROCESS COMPLETED"), {"COPY PROCESS COMPLETED", "", " "}},
                    {{"S", 1}}, 0, false, sampleMenu, 0, false, toSample});
  MenuJob erase{"AkaiVolumeSampleErase", Medium::kAkaiImage, menus, "Erase AKAI S1000 Sample File(s)",
                {{"Are you sure you want to delete", "", "y"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
                "Create new (blank)", 0, false, toSample};
  erase.rewrites = true;
  // The first block of the file, the fifth of the volume, is free in the block map.
  erase.mediumBytes = {{1536 + 2 * 4, 0}, {1536 + 2 * 4 + 1, 0}};
  jobs.push_back(erase);
  // The volume's sample file cut short (its directory length below what its
  // header declares, by one byte or to half): the sample is named as invalid
  // and neither extracted nor played.
  for (const MenuJob& whole : std::vector<MenuJob>(jobs)) {
    const bool play = whole.name.find("Play") != std::string::npos;
    if (!play && whole.name.find("Extract") == std::string::npos) continue;
    // And an S3000 sample file put on the volume (its header of 192 bytes):
    // named as such, never read as an S1000 sample.
    for (const int cut : {1, 2, 3}) {
      MenuJob job = whole;
      job.name += cut == 1 ? "SampleOneByteShort" : cut == 2 ? "SampleCutToHalf" : "S3000Sample";
      job.entryCut = cut;
      job.made.clear();
      job.played = 0;
      const std::string why = cut == 3 ? "    RAMP  (AKAI S3000 sample, not read)" : "    RAMP  (invalid code: 9)";
      if (play) {
        job.steps = {{"SELECT AUDIO DEVICE", "", "\r"}, {"SOME AKAI S1000 SAMPLES CAN NOT BE PLAYED", "", "\x1b"},
                     {"contain samples that can be played.", "", " "}};
        job.shown = why;
      } else {
        job.logged = why;
      }
      jobs.push_back(job);
    }
  }
  return jobs;
}

// The jobs of the menu of an Akai HxC image file and of its copy menu.
std::vector<MenuJob> AkaiHxcImageJobs() {
  const std::vector<std::string> menus{"AKAI S1000 Files and Disks", "Manage AKAI S1000 HxC Floppy Disk Images",
                                       "Manage existing"};
  const std::string back = "9.  Show AKAI S1000 HxC Floppy Disk Image Details";
  const std::string copy = "Copy AKAI S1000 HxC Floppy Image to Floppy Disk or";
  const Medium hxc = Medium::kAkaiHxcImage;
  std::vector<MenuJob> jobs;
  for (const bool batch : {true, false}) {
    const std::string mode = batch ? "Batch" : "Manual";
    jobs.push_back({"AkaiHxcExtract" + mode, hxc, menus, "Extract all Sample Files to",
                    {batch ? kBatch : kManual, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back});
  }
  jobs.push_back({"AkaiHxcPlay", hxc, menus, "Play all AKAI", {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}},
                  {}, 1, false, back, 0});
  jobs.push_back({"AkaiHxcCopyToImage", hxc, menus, copy,
                  {{"Image to Floppy Disk Image", "Image to Floppy Disk Image", ""}, Proposals("REPORT: ")},
                  {{"AKI", 1}}, 0, false, "2.  Copy AKAI S1000 HxC Floppy Disk Image to Floppy Disk Image"});
  // A copy into the overview's own folder comes back to the sampler's menu.
  jobs.push_back({"AkaiHxcCopyImage", hxc, menus, copy,
                  {{"to other HxC Floppy Disk Image", "to other HxC Floppy Disk Image", ""},
                   Proposals("REPORT: ")},
                  {{"HFE", 1}}, 0, false, menus.back()});
  MenuJob toFloppy{"AkaiHxcCopyToFloppy", hxc, menus, copy,
                   {{"Image to Floppy Disk", "Image to Floppy Disk", ""}, {"FLOPPY DISK DRIVE", "", "1\r"},
                    Proposals("REPORT: ")},
                   {}, 0, false, "1.  Copy AKAI S1000 HxC Floppy Disk Image to Floppy Disk"};
  toFloppy.toFloppy = true;
  jobs.push_back(toFloppy);
  // A high-density image, as the program makes it by default, is listed and
  // its sample extracted.
  jobs.push_back({"AkaiHdHxcExtractBatch", Medium::kAkaiHdHxcImage, menus, "Extract all Sample Files to",
                  {kBatch, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, back});
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(AkaiHxcImageMenu, MenuJobTest, ::testing::ValuesIn(AkaiHxcImageJobs()), JobName);

INSTANTIATE_TEST_SUITE_P(AkaiImageMenu, MenuJobTest, ::testing::ValuesIn(AkaiImageJobs()), JobName);

// The jobs of the Akai floppy menu, on a double- and a high-density disk
// holding one sample file.
std::vector<MenuJob> AkaiFloppyJobs() {
  const std::vector<std::string> menus{"AKAI S1000 Files and Disks", "Manage AKAI S1000 Floppy Disks"};
  const std::string back = "8.  Play all Samples from AKAI S1000 Floppy Disk(s)";
  const std::vector<Step> toVolume{{"Manage AKAI S1000 Files on Floppy Disk", "Manage AKAI S1000 Files on Floppy Disk", ""},
                                   {"WALK", "WALK", "\r"}};
  std::vector<MenuJob> jobs;
  for (const bool hd : {false, true}) {
    const Medium medium = hd ? Medium::kAkaiHdFloppy : Medium::kAkaiFloppy;
    const std::string family = hd ? "AkaiHdFloppy" : "AkaiFloppy";
    for (const bool batch : {true, false}) {
      const std::string mode = batch ? "Batch" : "Manual";
      jobs.push_back({family + "Extract" + mode, medium, menus, "Extract all Samples from Floppy",
                      {batch ? kBatch : kManual, Proposals("PLEASE INSERT THE NEXT")}, {{"WAV", 1}}, 0, true, back});
      // The volume's menu, from the files of the disk.
      jobs.push_back({family + "VolumeExtract" + mode, medium, menus, "Extract all Sample Files to",
                      {batch ? kBatch : kManual, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false,
                      "8.  Play all AKAI S1000 Samples", 1, false, toVolume});
    }
    jobs.push_back({family + "Play", medium, menus, "Play all Samples from",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \r"}}, {}, 1, true, back, 0});
    jobs.push_back({family + "CopyToImage", medium, menus, "Copy AKAI S1000 Floppy Disk(s) to Floppy Disk Image(s)",
                    {Proposals("PLEASE INSERT THE NEXT")}, {{"AKI", 1}}, 0, true, back});
    jobs.push_back({family + "CopyToHxc", medium, menus, "Copy AKAI S1000 Floppy Disk(s) to HxC",
                    {Proposals("PLEASE INSERT THE NEXT")}, {{"HFE", 1}}, 0, true, back});
    // A second disk put in at the next-disk screen is read and extracted too.
    if (!hd) {
      MenuJob two{family + "ExtractTwoDisks", medium, menus, "Extract all Samples from Floppy",
                  {kBatch, Proposals(kNextDisk), {kNextDisk, "", "\r"}, Proposals(kNextDisk)}, {{"WAV", 2}}, 0,
                  true, back};
      two.logged = "These samples were extracted from up to 2 source floppy disks";
      jobs.push_back(two);
    }
    // A copy onto another disk in the same drive: the empty disk put in gets
    // the volume; the copy ends on the drive list, whose ESC leaves the floppy menu.
    MenuJob toFloppy{family + "CopyToFloppy", medium, menus, "Copy AKAI S1000 Floppy Disk(s) to other Floppy",
                     {{"PLEASE INSERT AN AKAI S1000 FLOPPY DISK", "", "\r"},
                      {"SELECT TARGET AKAI S1000 FLOPPY DISK DRIVE", "", "\r"}, {kTargetDiskPrompt, "", "\r"}},
                     {}, 0, true, "8.  Manage AKAI S1000 Floppy Disks"};
    toFloppy.targetSwap = true;
    jobs.push_back(toFloppy);
    // The volume's sample files, and the menu of the one chosen.
    std::vector<Step> toSample = toVolume;
    toSample.push_back({"Show AKAI S1000 Sample Files only", "Show AKAI S1000 Sample Files only", ""});
    toSample.push_back({"RAMP", "RAMP", "\r"});
    const std::string sampleMenu = "2.  Create WAV File(s) from selected";
    jobs.push_back({family + "SampleExtract", medium, menus, "Create WAV File(s) from selected",
                    {kBatch, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, sampleMenu, 1, false, toSample});
    jobs.push_back({family + "SamplePlay", medium, menus, "Play selected",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, sampleMenu, 0, false,
                    toSample});
    jobs.push_back({family + "SampleCopyToComputer", medium, menus, "Copy AKAI S1000 Sample File(s) to Computer",
                    {{"DEFINE IF FILE NAMES CAN AUTOMATICALLY", "", "2\r"}, Proposals("COPY PROCESS COMPLETED"),
                     {"COPY PROCESS COMPLETED", "", " "}},
                    {{"S", 1}}, 0, false, sampleMenu, 0, false, toSample});
    MenuJob erase{family + "SampleErase", medium, menus, "Erase AKAI S1000 Sample File(s)",
                  {{"Are you sure you want to delete", "", "y"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
                  "Manage AKAI S1000 Files on Floppy Disk", 0, false, toSample};
    erase.rewrites = true;
    // The file's first block (behind a header of 4 blocks, or 5 on a
    // high-density disk) is free in the block map.
    const std::size_t first = hd ? 5 : 4;
    erase.mediumBytes = {{1536 + 2 * first, 0}, {1536 + 2 * first + 1, 0}};
    jobs.push_back(erase);
    MenuJob format{family + "Format", medium, menus, hd ? "Format AKAI S1000 High Density" : "Format AKAI S1000 Low Density",
                   {{"PLEASE INSERT A TARGET DISK", "", "\r"}, {"SELECT THE OPERATING SYSTEM", "", "\r"},
                    {"PLEASE SPECIFY A VOLUME NAME", "", "\r"}, {"Are you sure you want to continue", "", "y"},
                    {"Do you want to", "", "n"}},
                   {}, 0, false, back, 0};
    format.rewrites = true;
    jobs.push_back(format);
    jobs.push_back({family + "VolumePlay", medium, menus, "Play all AKAI S1000 Samples",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false,
                    "8.  Play all AKAI S1000 Samples", 0, false, toVolume});
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(AkaiFloppyMenu, MenuJobTest, ::testing::ValuesIn(AkaiFloppyJobs()), JobName);

// The jobs of the menus of each kind of file on an Akai volume (an image, an
// HxC image, a floppy) holding a program, a sample, a drums and a system file,
// each reached through the volume's listing of its kind. A file copied to the
// computer holds its blocks as the volume has them; an erased one leaves the
// directory and the block map, and the other files keep their entries and blocks.
struct AkaiKind {
  std::string name;   // of the rows
  std::string list;   // the listing's line
  std::string item;   // the file's line in the listing
  std::string copy;   // the item menu's lines
  std::string erase;
  std::string ext;    // of the file copied to the computer
  std::uint32_t slot; // in the directory
  std::size_t first, blocks; // its blocks
};

std::vector<MenuJob> AkaiVolumeKindJobs() {
  struct Volume {
    std::string name;
    Medium medium;
    std::vector<std::string> menus;
    std::vector<Step> toVolume;
    std::string os;     // the listing line of the system
    std::string erased; // a line of the menu an erase comes back to
    std::string all;    // the listing line of every file
    std::string back;   // a line of the volume's menu
  };
  const std::string akai = "AKAI S1000 Files and Disks";
  const std::vector<Volume> volumes{
      {"AkaiKindsImage", Medium::kAkaiKindsImage, {akai, "Manage AKAI S1000 Floppy Disk Images", "Manage existing"}, {},
       "Manage Operating System on AKAI S1000 Floppy Disk Image", "Create new (blank)",
       "Show all AKAI S1000 Files on Floppy Disk Image", "9.  Show AKAI S1000 Floppy Disk Image Details"},
      {"AkaiKindsHxc", Medium::kAkaiKindsHxcImage, {akai, "Manage AKAI S1000 HxC Floppy Disk Images", "Manage existing"},
       {}, "Manage Operating System on AKAI S1000 HxC Floppy Disk Image", "Create new (blank)",
       "Show all AKAI S1000 Files on HxC Floppy Disk Image", "9.  Show AKAI S1000 HxC Floppy Disk Image Details"},
      {"AkaiKindsFloppy", Medium::kAkaiKindsFloppy, {akai, "Manage AKAI S1000 Floppy Disks"},
       {{"Manage AKAI S1000 Files on Floppy Disk", "Manage AKAI S1000 Files on Floppy Disk", ""}, {"WALK", "WALK", "\r"}},
       "Show AKAI S1000 Operating System Files", "Manage AKAI S1000 Files on Floppy Disk",
       "Show all AKAI S1000 Files on Floppy Disk", "8.  Play all AKAI S1000 Samples"},
  };
  // The files' blocks follow the header's four: one, seven, one and three.
  const std::vector<AkaiKind> kinds{
      {"Program", "Show AKAI S1000 Program Files only", "PROG", "Copy AKAI S1000 Program File(s) to Computer",
       "Erase AKAI S1000 Program File(s)", "P", 0, 4, 1},
      {"Sample", "Show AKAI S1000 Sample Files only", "RAMP", "Copy AKAI S1000 Sample File(s) to Computer",
       "Erase AKAI S1000 Sample File(s)", "S", 1, 5, 7},
      {"Drums", "Show AKAI S1000 Drums Files only", "DRUMS", "Copy AKAI S1000 Drums File(s) to Computer",
       "Erase AKAI S1000 Drums File(s)", "AKD", 2, 12, 1},
      {"Os", "", "AKAIOS", "Copy AKAI S1000 Operating System to Computer", "Erase AKAI S1000 Operating System", "AKO",
       3, 13, 3},
  };
  // And the program from the listing of every file: a copy keeps its kind.
  std::vector<AkaiKind> listed = kinds;
  listed.push_back({"All", "*", "PROG", "Copy AKAI S1000 File(s) to Computer", "Erase AKAI S1000 File(s)", "P", 0, 4, 1});
  std::vector<MenuJob> jobs;
  for (const Volume& v : volumes)
    for (const AkaiKind& k : listed) {
      std::vector<Step> toItem = v.toVolume;
      const std::string list = k.list.empty() ? v.os : k.list == "*" ? v.all : k.list;
      toItem.push_back({list, list, ""});
      // The one system of a volume is listed selected.
      toItem.push_back({k.item, k.list.empty() ? "" : k.item, "\r"});
      const std::string itemMenu = "1.  " + k.copy;
      // Named file by file (manual) or derived (automatic).
      for (const bool automatic : {true, false}) {
        MenuJob copy{v.name + k.name + "CopyToComputer" + (automatic ? "Automatic" : "Manual"), v.medium, v.menus,
                     k.copy,
                     {{"DEFINE IF FILE NAMES CAN AUTOMATICALLY", "", automatic ? "2\r" : "1\r"},
                      Proposals("COPY PROCESS COMPLETED"), {"COPY PROCESS COMPLETED", "", " "}},
                     {{k.ext, 1}}, 0, false, itemMenu, 0, false, toItem};
        copy.madeFrom = {{"Akais1000/" + k.item + "." + k.ext, {k.first * 1024, k.blocks * 1024}}};
        jobs.push_back(copy);
      }
      MenuJob erase{v.name + k.name + "Erase", v.medium, v.menus, k.erase,
                    {{"Are you sure you want to delete", "", "y"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
                    v.erased, 0, false, toItem};
      erase.rewrites = true;
      // The file's slot and blocks are free; the other files keep theirs.
      for (const AkaiKind& other : kinds) {
        const bool gone = other.slot == k.slot;
        const std::uint8_t letter = other.name == "Program" ? 'p' : other.name == "Sample" ? 's' : other.name == "Drums" ? 'd' : 'c';
        erase.mediumBytes[other.slot * 24 + 16] = gone ? 0 : letter;
        for (std::size_t b = other.first; b < other.first + other.blocks; ++b) {
          const std::uint16_t link = b + 1 == other.first + other.blocks ? 0xC000 : static_cast<std::uint16_t>(b + 1);
          erase.mediumBytes[1536 + 2 * b] = gone ? 0 : static_cast<std::uint8_t>(link & 0xFF);
          erase.mediumBytes[1536 + 2 * b + 1] = gone ? 0 : static_cast<std::uint8_t>(link >> 8);
        }
      }
      jobs.push_back(erase);
      if (k.name != "Sample") continue;
      const std::string sampleMenu = "2.  Create WAV File(s) from selected";
      for (const bool batch : {true, false})
        jobs.push_back({v.name + "SampleExtract" + (batch ? "Batch" : "Manual"), v.medium, v.menus,
                        "Create WAV File(s) from selected", {batch ? kBatch : kManual, Proposals("REPORT: ")},
                        {{"WAV", 1}}, 0, false, sampleMenu, 1, false, toItem});
      jobs.push_back({v.name + "SamplePlay", v.medium, v.menus, "Play selected",
                      {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, sampleMenu, 0, false,
                      toItem});
    }
  // The volume's own menu finds its one sample among the other files.
  for (const Volume& v : volumes) {
    for (const bool batch : {true, false})
      jobs.push_back({v.name + "VolumeExtract" + (batch ? "Batch" : "Manual"), v.medium, v.menus,
                      "Extract all Sample Files to", {batch ? kBatch : kManual, Proposals("REPORT: ")}, {{"WAV", 1}}, 0,
                      false, v.back, 1, false, v.toVolume});
    jobs.push_back({v.name + "VolumePlay", v.medium, v.menus, "Play all AKAI S1000 Samples",
                    {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, v.back, 0, false,
                    v.toVolume});
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(AkaiVolumeKindMenus, MenuJobTest, ::testing::ValuesIn(AkaiVolumeKindJobs()), JobName);

// The Emax II system menus' submenu of Emax-I floppy images, from a system
// file, from the system of an Emax II floppy and from that of an Emax II
// hard-disk image: the system copied onto an Emax-I image (or HxC image)
// holding a bank, which keeps its bank, or a new bootable Emax-I image made.
std::vector<MenuJob> EmaxIIToEmaxIImageJobs() {
  struct Source {
    std::string name;
    std::vector<std::string> menus;
    std::vector<Step> toOs;   // from the line of the medium or file to the system's menu
    std::string item;         // the line of the file overview, "" for a floppy
    Medium image, hxc;        // an Emax-I image and an HxC image holding a bank
    bool onImage = false;     // the system lies on the hard-disk image
  };
  const std::string emu = "Manage EMU Files";
  const std::string submenu = "Copy OS to or Generate Empty Bootable EMAX-I Floppy Disk Image";
  const std::vector<Source> sources{
      {"EmaxIIOsFile", {emu, "EMAX-II Files and Disks", "Manage EMAX-II Operating System Files"}, {}, "SYS",
       Medium::kEmaxIImageEmaxIIOs, Medium::kEmaxIHxcEmaxIIOs},
      {"EmaxIIFloppyOs", kEmaxIIFloppyMenu,
       {{"Manage Operating System on Floppy Disk", "Manage Operating System on Floppy Disk", ""},
        {"EMAX II REV", "EMAX II REV", "\r"}},
       "", Medium::kEmaxIIOsFloppyEmaxIImage, Medium::kEmaxIIOsFloppyEmaxIHxc},
      {"EmaxIIHdImageOs",
       {emu, "EMAX-II Files and Disks", "Manage EMAX-II Hard Disk Images", "Manage existing EMAX-II Hard Disk Images"},
       {{"Manage Operating System on", "Manage Operating System on", ""}, {"EMAX II REV", "EMAX II REV", "\r"}}, "WALK",
       Medium::kEmaxIIHdImageEmaxIImage, Medium::kEmaxIIHdImageEmaxIHxc, true},
  };
  // The bank of the Emax-I image: its parameters' and its samples' first bytes.
  const std::vector<std::uint8_t> disk = apptest::EmaxIFloppyWithBank();
  std::map<std::size_t, std::uint8_t> bank;
  for (const std::size_t from : {kEmaxFloppyLayout.bankParameters.first, kEmaxFloppyLayout.bankSamples.first})
    for (std::size_t at = from; at < from + 64; ++at) bank[at] = disk[at];
  const Step done{"COPY OF OS COMPLETED", "", " "};
  const std::vector<Step> named{Proposals("Press a key"), {"Press a key", "", " "}};
  std::vector<MenuJob> jobs;
  for (const Source& src : sources) {
    std::vector<Step> toMenu = src.toOs;
    toMenu.push_back({submenu, submenu, ""});
    const auto add = [&](const std::string& name, Medium medium, const std::string& line, std::vector<Step> steps,
                         std::map<std::string, int> made, bool written) {
      MenuJob job{src.name + "ToEmaxI" + name, medium, src.menus, line, std::move(steps), std::move(made), 0, false,
                  ".  " + line, 0, written, toMenu};
      job.item = src.item;
      job.viaFiles = !src.item.empty() && !src.onImage;
      job.osOnImage = src.onImage;
      // The Emax-I image is written beside the hard-disk image that holds the system.
      job.rewrites = src.onImage && written;
      if (written) job.mediumBytes = bank;
      // A new Emax-I image has a file system and no bank.
      job.emptyMade = name == "NewImage";
      jobs.push_back(job);
    };
    add("ToImage", src.image, "Copy Operating System to EMAX-I Floppy Disk Image",
        {{"POSSIBLE TARGET", "WALK", "\r"}, done}, {}, true);
    add("ToHxc", src.hxc, "Copy Operating System to EMAX-I HxC Floppy Disk Image",
        {{"POSSIBLE TARGET", "WALK", "\r"}, done}, {}, true);
    // A new image beside the Emax-I one, which keeps its bytes.
    add("NewImage", src.image, "Generate Empty Bootable EMAX-I Floppy Disk Image", named, {{"EM1FD", 1}}, false);
    add("NewHxc", src.image, "Generate Empty Bootable EMAX-I HxC Floppy Disk Image", named, {{"HFE", 1}}, false);
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmaxIIToEmaxIImageMenu, MenuJobTest, ::testing::ValuesIn(EmaxIIToEmaxIImageJobs()), JobName);

// The Emax II's floppy menu serves Emax-I disks too: the jobs of an Emax-I
// floppy, started from there.
std::vector<MenuJob> EmaxIFloppyViaEmaxIIJobs() {
  std::vector<MenuJob> jobs;
  for (MenuJob job : EmaxFloppyJobs()) {
    if (job.medium != Medium::kEmaxIFloppy) continue;
    job.name.replace(0, 5, "EmaxIViaEmaxII");
    job.menus = kEmaxIIFloppyMenu;
    jobs.push_back(job);
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmaxIFloppyViaEmaxIIMenu, MenuJobTest, ::testing::ValuesIn(EmaxIFloppyViaEmaxIIJobs()), JobName);

// A low-density disk formatted by the Akai floppy menu is told by its bytes:
// the program started again (the drive forgets what was formatted) lists its
// volume as the session that wrote it did, never as an Emax disk.
class AkaiFloppySessionTest : public MenuJobTest {
protected:
  // One session: the program started, the steps walked to the disk's files.
  std::vector<std::vector<std::string>> Session(ApplicationState& state, const std::string& name,
                                                const std::vector<Step>& steps) {
    std::vector<Step> all{{"AKAI S1000 Files and Disks", "AKAI S1000 Files and Disks", ""},
                          {"Manage AKAI S1000 Floppy Disks", "Manage AKAI S1000 Floppy Disks", ""},
                          {"CURRENT DRIVE", "", "1\r"}};
    all.insert(all.end(), steps.begin(), steps.end());
    all.push_back({"Manage AKAI S1000 Files on Floppy Disk", "Manage AKAI S1000 Files on Floppy Disk", ""});
    all.push_back({"NOT NAMED", "", ""});
    ConversionWalker walk(console, name, all);
    try {
      RunMainLoop(state);
    } catch (const plat::ProcessExit& e) {
      ADD_FAILURE() << name << ": the program ended with " << e.status;
    }
    std::string problems;
    for (const std::string& p : walk.problems) problems += p + "\n";
    EXPECT_TRUE(walk.problems.empty()) << problems;
    EXPECT_TRUE(walk.Done()) << name;
    return walk.seen;
  }
};

TEST_F(AkaiFloppySessionTest, ALowDensityDiskFormattedHereReadsAlikeAfterARestart) {
  PutFloppy(std::vector<std::uint8_t>(819200, 0));
  Session(app, "format", {{"Format AKAI S1000 Low Density", "Format AKAI S1000 Low Density", ""},
                          {"PLEASE INSERT A TARGET DISK", "", "\r"}, {"SELECT THE OPERATING SYSTEM", "", "\r"},
                          {"PLEASE SPECIFY A VOLUME NAME", "", "\r"}, {"Are you sure you want to continue", "", "y"},
                          {"Do you want to", "", "n"}});
  const std::string disk = drive.ReadHostFile("b.img");
  ASSERT_EQ(disk.size(), 819200u);
  // The program started again: the drive knows only the disk's bytes.
  plat::testing::ResetRawDevices();
  ApplicationState again;
  ASSERT_EQ(StartApplication(again), StartOutcome::kReady);
  const std::vector<std::vector<std::string>> seen = Session(again, "restart", {});
  again.log.reset();
  again.ctx.logFile = nullptr;
  for (const std::vector<std::string>& screen : seen)
    for (const std::string& row : screen) EXPECT_EQ(row.find("emax format"), std::string::npos) << row;
  EXPECT_EQ(drive.ReadHostFile("b.img"), disk);
}

// The jobs of the menus of Akai sample and program files on the computer.
std::vector<MenuJob> AkaiFileJobs() {
  const std::vector<std::string> samples{"AKAI S1000 Files and Disks", "Manage AKAI S1000 Sample Files only"};
  const std::vector<std::string> programs{"AKAI S1000 Files and Disks", "Manage AKAI S1000 Program Files only"};
  const std::vector<Step> toImage{{"DEFINE IF FILE NAMES CAN AUTOMATICALLY", "", "\r"},
                                  Proposals("COPY PROCESS COMPLETED"), {"COPY PROCESS COMPLETED", "", " "}};
  std::vector<MenuJob> jobs;
  jobs.push_back({"AkaiSampleFileCopyToImage", Medium::kAkaiSampleFile, samples,
                  "Copy AKAI S1000 Sample File(s) to Floppy Disk Image", toImage, {{"AKI", 1}}, 0, false,
                  "2.  Copy AKAI S1000 Sample File(s) to Floppy Disk Image", 0});
  jobs.push_back({"AkaiSampleFileExtract", Medium::kAkaiSampleFile, samples, "Create WAV File(s) from",
                  {kBatch, Proposals("REPORT: ")}, {{"WAV", 1}}, 0, false, "5.  Play selected"});
  jobs.push_back({"AkaiSampleFilePlay", Medium::kAkaiSampleFile, samples, "Play selected",
                  {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}}, {}, 1, false, "5.  Play selected", 0});
  jobs.push_back({"AkaiProgramFileCopyToImage", Medium::kAkaiProgramFile, programs,
                  "Copy AKAI S1000 Program File(s) to Floppy Disk Image", toImage, {{"AKI", 1}}, 0, false,
                  "2.  Copy AKAI S1000 Program File(s) to Floppy Disk Image", 0});
  // An S3000 sample file (its header of 192 bytes) is listed to be refused,
  // named as such, and no job starts.
  for (const MenuJob& own : std::vector<MenuJob>(jobs))
    if (own.medium == Medium::kAkaiSampleFile) {
      MenuJob job = own;
      job.name.replace(0, 14, "AkaiS3000SampleFile");
      job.medium = Medium::kAkaiS3000SampleFile;
      job.shown = "is an AKAI S3000 sample file";
      job.atOverview = {{"QORV detected that file", "", " "}, {"could be found", "", " "}};
      job.refused = true;
      job.made.clear();
      job.played = 0;
      job.reports = 0;
      job.menuBack = "-- CHANGE FOLDER --";
      jobs.push_back(job);
    }
  // The same jobs from the overview of all Akai files.
  const std::vector<std::string> all{"AKAI S1000 Files and Disks", "Manage AKAI S1000 Files (all"};
  for (const MenuJob& own : std::vector<MenuJob>(jobs)) {
    MenuJob job = own;
    job.name.replace(0, 4, "AkaiAllFiles");
    job.menus = all;
    if (job.entry.rfind("Copy", 0) == 0) job.entry = "Copy AKAI S1000 File(s) to Floppy Disk Image";
    job.menuBack = own.menuBack.rfind("2.", 0) == 0 ? "2.  Copy AKAI S1000 File(s) to Floppy Disk Image" : own.menuBack;
    jobs.push_back(job);
  }
  // Cut short, by one byte and to half its size, a file holds less than its
  // header declares: the overview names it as not valid and lists nothing,
  // so no job starts.
  for (const MenuJob& whole : std::vector<MenuJob>(jobs))
    for (const int cut : {1, 2}) {
      if (whole.medium == Medium::kAkaiS3000SampleFile) continue;
      MenuJob job = whole;
      job.name += cut == 1 ? "OneByteShort" : "CutToHalf";
      job.cut = cut;
      // The overview names the file by the label of what it lists.
      const std::string label = whole.menus.back() == all.back()              ? ""
                                : whole.medium == Medium::kAkaiSampleFile ? "sample "
                                                                          : "program ";
      job.shown = "is not a valid Akai s1000 " + label + "file. Errorcode = 58.";
      job.atOverview = {{"QORV detected that file", "", " "}, {"could be found", "", " "}};
      job.refused = true;
      job.made.clear();
      job.played = 0;
      job.reports = 0;
      job.menuBack = "-- CHANGE FOLDER --";
      jobs.push_back(job);
    }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(AkaiFileMenu, MenuJobTest, ::testing::ValuesIn(AkaiFileJobs()), JobName);


INSTANTIATE_TEST_SUITE_P(HardDiskImageMenu, MenuJobTest, ::testing::ValuesIn(HardDiskImageJobs()), JobName);

INSTANTIATE_TEST_SUITE_P(OtherImageMenu, MenuJobTest, ::testing::ValuesIn(OtherImageJobs()), JobName);

INSTANTIATE_TEST_SUITE_P(EmaxImageMenu, MenuJobTest, ::testing::ValuesIn(EmaxImageJobs(false)), JobName);

INSTANTIATE_TEST_SUITE_P(EmaxHxcImageMenu, MenuJobTest, ::testing::ValuesIn(EmaxImageJobs(true)), JobName);

// The jobs of the Emax floppy menu on a bank that spans two disks: the
// bank's second disk is asked for, put in and read once.
std::vector<MenuJob> EmaxIISetJobs() {
  const Step second{kBankDiskPrompt, "", "\r"};
  std::vector<MenuJob> jobs;
  for (const bool batch : {true, false}) {
    const std::string mode = batch ? "Batch" : "Manual";
    const Step& level = batch ? kBatch : kManual;
    jobs.push_back({"CopyBanks" + mode, Medium::kEmaxIISet, kEmaxIIFloppyMenu, "Copy Banks of Floppy",
                    {{"FILE/DISK TYPE", "", "01\r"}, level, Proposals(kBankDiskPrompt), second,
                     Proposals("PLEASE INSERT THE NEXT")},
                    {{"EB2", 1}}, 0, true, kFloppyMenuLine});
    jobs.push_back({"Convert" + mode, Medium::kEmaxIISet, kEmaxIIFloppyMenu, "Convert Banks of Floppy",
                    {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, level, Proposals(kBankDiskPrompt), second,
                     Proposals("PLEASE INSERT THE NEXT")},
                    {{"SF2", 1}}, 0, true, kFloppyMenuLine});
    jobs.push_back({"Extract" + mode, Medium::kEmaxIISet, kEmaxIIFloppyMenu, "Extract all Samples from Floppy",
                    {level, Proposals(kBankDiskPrompt), second, Proposals("PLEASE INSERT THE NEXT")}, {{"WAV", 1}}, 0,
                    true, kFloppyMenuLine});
  }
  // Each disk of the set is copied as a disk of its own.
  jobs.push_back({"CopyDisks", Medium::kEmaxIISet, kEmaxIIFloppyMenu, "Copy Floppy Disk(s) to",
                  {{kToImages, kToImages, ""}, {"PLEASE INSERT AN EMAX FLOPPY DISK", "", "\r"}, {kNextDisk, "", "\r"}},
                  {{"EM2FD", 2}}, 0, true, "1.  " + kToImages});
  jobs.push_back({"Play", Medium::kEmaxIISet, kEmaxIIFloppyMenu, "Play all Samples from",
                  {{"SELECT AUDIO DEVICE", "", "\r"}, Proposals(kBankDiskPrompt), second, {"PLAYING EMAX", "", " \r"}},
                  {}, 1, true, kFloppyMenuLine, 0});
  return jobs;
}

// The conversion and the extraction of a medium cut short (a copy that
// stopped, a truncated download), by one byte and to half its size. A cut
// that the overview finds (an image shorter than its formatted size, a bank
// file of the wrong size) is shown when the overview opens; a job then
// makes nothing from bytes that are gone: it fails with its reading
// problem, or leaves out and reports a sample that lies outside the bank.
std::vector<MenuJob> CutMediumJobs() {
  const std::string emu = "Manage EMU Files";
  const std::string back = "2.  Convert to Other Sampler Format";
  const Step toSf2{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""};
  const Step detected{"QORV detected that file", "", " "};
  const Step noneFound{"could be found", "", " "};
  struct Cut {
    std::string name;
    Medium medium;
    std::vector<std::string> menus;
    std::vector<Step> toMenu;
    bool convert, extract;          // whether its Convert and Extract entries are walked
    std::string shown[2];           // by one byte, to half
    bool refused[2];                // the overview lists no file
    std::map<std::string, int> made[2][2]; // [cut][convert, extract]
  };
  const std::vector<Step> grand{{"Manage Banks on", "Manage Banks on", ""}, {"GRAND", "GRAND", "\r"}};
  const std::vector<Step> grand3{{"Manage all Banks on", "Manage all Banks on", ""}, {"GRAND", "GRAND", "\r"}};
  const std::string smaller = "has a smaller size than the Emu formatted size.";
  const std::string eb2Reading = "[Problem reading file T:\\Images\\WALK.EB2. Make sure the file is not in";
  const std::map<std::string, int> none;
  const std::vector<Cut> cuts{
      // The bank lies in the part of the hard-disk image that is left.
      {"EmaxIIHdImage", Medium::kEmaxIIHdImage,
       {emu, "EMAX-II Files and Disks", "Manage EMAX-II Hard Disk Images", "Manage existing EMAX-II Hard Disk Images"},
       grand, true, true, {smaller, smaller}, {false, false},
       {{{{"SF2", 1}}, {{"WAV", 1}}}, {{{"SF2", 1}}, {{"WAV", 1}}}}},
      {"EmuIIIHdImage", Medium::kEmuIIIHdImage, {emu, "EMULATOR-III", "Hard Disk Images", "Manage existing"}, grand3,
       true, false, {smaller, smaller}, {false, false}, {{{{"SF2", 1}}, none}, {{{"SF2", 1}}, none}}},
      {"EmuIIImage", Medium::kEmuIIImage, {emu, "EMULATOR-II Files", "Manage EMULATOR-II Floppy Disk Images"}, {},
       true, true,
       {"is not a valid Emulator-II floppy disk image file. Errorcode = 17.",
        "is not a valid Emulator-II floppy disk image file. Errorcode = 17."},
       {true, true}, {{none, none}, {none, none}}},
      {"AkaiImage", Medium::kAkaiImage,
       {"AKAI S1000 Files and Disks", "Manage AKAI S1000 Floppy Disk Images", "Manage existing"}, {}, false, true,
       {"is not a valid Akai s1000 floppy disk image file. Errorcode = 50.",
        "is not a valid Akai s1000 floppy disk image file. Errorcode = 50."},
       {true, true}, {{none, none}, {none, none}}},
      {"EmaxIIFile", Medium::kEmaxIIBankFile, {emu, "EMAX-II Files", "Manage EMAX-II Bank Files"}, {}, true, true,
       {eb2Reading, "is not a valid Emax-II bank file. Errorcode = 17."}, {false, true}, {{none, none}, {none, none}}},
      {"EmuIIFile", Medium::kEmuIIBankFile, {emu, "EMULATOR-II Files", "Manage EMULATOR-II Bank Files"}, {}, true, true,
       {"is not a valid Emulator-II bank file. Errorcode = 17.",
        "is not a valid Emulator-II bank file. Errorcode = 17."},
       {true, true}, {{none, none}, {none, none}}},
      // The last word of the bank's one sample is cut, or half of its points:
      // the sample is left out.
      {"EmuIIIFile", Medium::kEmuIIIBankFile, {emu, "EMULATOR-III/X/ESI", "Manage EMULATOR-III Bank"}, {}, true, true,
       {"", ""}, {false, false}, {{none, none}, {none, none}}},
  };
  std::vector<MenuJob> jobs;
  for (const Cut& c : cuts)
    for (const int cut : {1, 2})
      for (const bool extract : {false, true}) {
        if (extract ? !c.extract : !c.convert) continue;
        const int i = cut - 1;
        MenuJob job{c.name + (extract ? "Extract" : "Convert") + (cut == 1 ? "OneByteShort" : "CutToHalf"), c.medium,
                    c.menus, extract ? "Extract all Sample" : "Convert to Other Sampler Format",
                    extract ? std::vector<Step>{kBatch, Proposals("REPORT: ")}
                            : std::vector<Step>{toSf2, kBatch, Proposals("REPORT: ")},
                    c.made[i][extract ? 1 : 0], 0, false, back};
        job.toMenu = c.toMenu;
        job.cut = cut;
        job.shown = c.shown[i];
        job.refused = c.refused[i];
        // The overview's warning; an overview that lists nothing stays empty.
        if (c.shown[i].find("is not a valid") != std::string::npos || c.shown[i] == smaller)
          job.atOverview = {detected};
        if (job.refused) {
          job.atOverview.push_back(noneFound);
          job.menuBack = "-- CHANGE FOLDER --";
          job.reports = 0;
        }
        jobs.push_back(job);
      }
  // The play of the two bank files that open: the Emax II bank's sample
  // fails with the reading problem, the Emulator III bank's sample is named
  // as one that can't be played.
  for (const MenuJob& j : std::vector<MenuJob>(jobs))
    if (j.name == "EmuIIIFileConvertOneByteShort" || j.name == "EmaxIIFileConvertOneByteShort") {
      const bool emax = j.medium == Medium::kEmaxIIBankFile;
      MenuJob play = j;
      play.name = emax ? "EmaxIIFilePlayOneByteShort" : "EmuIIIFilePlayOneByteShort";
      play.entry = "Play all";
      play.shown = emax ? "Problem reading file T:\\Images\\WALK.EB2." : "    S01 RAMP  (invalid code: 3)";
      play.steps = {{"SELECT AUDIO DEVICE", "", "\r"}};
      if (emax) {
        play.steps.push_back({"Errorcode 11", "", " "});
      } else {
        play.steps.push_back({"SOME EMULATOR-III SAMPLES CAN NOT BE PLAYED", "", "\x1b"});
        play.steps.push_back({"contain samples that can be played.", "", " "});
      }
      play.made.clear();
      play.reports = 0;
      jobs.push_back(play);
    }
  // The play of the hard-disk images, whose bank is left whole: its sample is heard.
  for (const MenuJob& j : std::vector<MenuJob>(jobs))
    if (j.name.find("HdImageConvert") != std::string::npos) {
      MenuJob play = j;
      play.name.replace(play.name.find("Convert"), 7, "Play");
      play.entry = "Play all";
      play.steps = {{"SELECT AUDIO DEVICE", "", "\r"}, {"PLAYING", "", " \x1b"}};
      play.made.clear();
      play.played = 1;
      play.reports = 0;
      jobs.push_back(play);
    }
  // The bank in the hard-disk image's last cluster: cut to half, the image
  // loses it, and its bank list fails with the reading problem; one byte
  // short, it stays whole.
  const std::size_t count = jobs.size();
  for (std::size_t k = 0; k < count; ++k)
    if (jobs[k].name.find("HdImage") != std::string::npos) {
      MenuJob j = jobs[k];
      j.name += "BankAtEnd";
      j.bankAtEnd = true;
      if (j.cut == 2) {
        j.unread = true;
        j.toMenu = {j.toMenu.front(), {"Errorcode 11", "", " "}};
        j.shown = j.medium == Medium::kEmaxIIHdImage ? "Problem reading file T:\\Images\\WALK.EZ2."
                                                     : "Problem reading file T:\\Images\\WALK.EZ3.";
        j.menuBack = j.toMenu.front().awaited;
        j.made.clear();
        j.played = 0;
        j.reports = 0;
      }
      jobs.push_back(j);
    }
  // The Emulator III bank's one sample left out: the overview warns that the
  // file is cut and names the sample; the conversion has no preset left and
  // fails; the extraction's own report names the sample (the run's report
  // counts no error).
  for (MenuJob& job : jobs) {
    if (job.medium == Medium::kEmuIIIBankFile)
      job.atOverview = {{"missing: sample 1 is cut.", "", " "}};
    if (job.name == "EmuIIIFileConvertOneByteShort" || job.name == "EmuIIIFileConvertCutToHalf")
      job.shown = "This conversion process gave an error (errorcode 1824)";
    else if (job.name == "EmuIIIFileExtractOneByteShort" || job.name == "EmuIIIFileExtractCutToHalf")
      job.logged = "    S01 RAMP  (invalid code: 3)";
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(CutMedium, MenuJobTest, ::testing::ValuesIn(CutMediumJobs()), JobName);

INSTANTIATE_TEST_SUITE_P(EmaxIIFloppySet, MenuJobTest, ::testing::ValuesIn(EmaxIISetJobs()), JobName);

INSTANTIATE_TEST_SUITE_P(EmaxFloppyMenu, MenuJobTest, ::testing::ValuesIn(EmaxFloppyJobs()), JobName);

// The jobs of the menu of the system on an Emax floppy: copied into a file,
// and into new bootable images; the disk keeps its system and its bank.
std::vector<MenuJob> EmaxFloppyOsJobs() {
  const std::vector<Step> toOs{{"Manage Operating System on Floppy Disk", "Manage Operating System on Floppy Disk", ""},
                               {"EMAX II REV", "EMAX II REV", "\r"}};
  const std::vector<Step> named{Proposals("Press a key"), {"Press a key", "", " "}};
  std::vector<MenuJob> jobs;
  for (const auto& [name, line, ext] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"ToOsFile", "Copy Operating System to EMAX-II Operating System File", "EMX"},
           {"NewImage", "Generate Empty Bootable EMAX-II Floppy Disk Image", "EM2FD"},
           {"NewHxc", "Generate Empty Bootable EMAX-II HxC Floppy Disk Image", "HFE"}})
    jobs.push_back({"EmaxIIFloppyOs" + name, Medium::kEmaxIIOsFloppy, kEmaxIIFloppyMenu, line, named, {{ext, 1}}, 0,
                    false, ".  " + line, 0, true, toOs});
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmaxFloppyOsMenu, MenuJobTest, ::testing::ValuesIn(EmaxFloppyOsJobs()), JobName);

// The jobs of the Emulator III system floppy menu.
std::vector<MenuJob> EmuIIIOsFloppyJobs() {
  const std::vector<std::string> menus{"Manage EMU Files", "EMULATOR-III",
                                       "Manage EMULATOR-III Operating System Files and Disks",
                                       "Manage EMULATOR-III/X Operating System Floppy Disks"};
  std::vector<MenuJob> jobs;
  const Step insert{"PLEASE INSERT AN EMULATOR-III/X OS FLOPPY DISK", "", "\r"};
  // The disk is read once and written into one image; the disk keeps its system.
  jobs.push_back({"EmuIIIOsFloppyCopyToImage", Medium::kEmuIIIOsFloppy, menus, "to EMULATOR-III/X OS Floppy Disk Image(s)",
                  {insert}, {{"E3OFD", 1}}, 0, true, "3.  Copy OS Floppy Disk(s)", 1, true});
  jobs.push_back({"EmuIIIOsFloppyCopyToHxc", Medium::kEmuIIIOsFloppy, menus, "HxC OS Floppy Disk Image(s)",
                  {insert}, {{"HFE", 1}}, 0, true, "3.  Copy OS Floppy Disk(s)", 1, true});
  // Onto another disk: a copy to the selection's own type ends on the drive
  // list with ESC, which goes back to the system menu.
  jobs.push_back({"EmuIIIOsFloppyCopyToFloppy", Medium::kEmuIIIOsFloppy, menus, "to EMULATOR-III/X OS Floppy Disk(s)",
                  {insert, {"SELECT TARGET EMULATOR-III FLOPPY DISK DRIVE", "", "1\r"},
                   {"Please insert a target disk in drive B", "", "\r"}},
                  {}, 0, true, "Manage EMULATOR-III/X Operating System Floppy Disks", 1, true});
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmuIIIOsFloppyMenu, MenuJobTest, ::testing::ValuesIn(EmuIIIOsFloppyJobs()), JobName);

// The jobs of the menu of an Emulator III system floppy image file: each
// copy makes one file, and the image keeps its system.
std::vector<MenuJob> EmuIIIOsImageJobs() {
  const std::vector<std::string> menus{"Manage EMU Files", "EMULATOR-III",
                                       "Manage EMULATOR-III Operating System Files and Disks",
                                       "Operating System Floppy Disk Images"};
  const std::string back = "1.  Copy OS Floppy Disk Image to";
  std::vector<MenuJob> jobs;
  MenuJob toHxc{"EmuIIIOsImageCopyToHxc", Medium::kEmuIIIOsImage, menus, "HxC OS Floppy Disk Image",
                {Proposals("REPORT: ")}, {{"HFE", 1}}, 0, false, back, 1, true};
  toHxc.item = "OS3";
  jobs.push_back(toHxc);
  MenuJob toImage{"EmuIIIOsImageCopyToImage", Medium::kEmuIIIOsImage, menus, "to EMULATOR-III OS Floppy Disk Image",
                  {Proposals("REPORT: ")},
                  {{"E3OFD", 1}}, 0, false, menus.back(), 1, true};
  toImage.item = "OS3";
  jobs.push_back(toImage);
  MenuJob toFile{"EmuIIIOsImageCopyToOsFile", Medium::kEmuIIIOsImage, menus, "to EMULATOR-III Operating System File",
                 {{"operating system is unverified", "", "y"}, Proposals("COPY OF OS COMPLETED"),
                  {"COPY OF OS COMPLETED", "", " "}},
                 {{"E3O", 1}}, 0, false, "4.  Copy Operating System to EMULATOR-III Operating System File", 0, true};
  toFile.item = "OS3";
  jobs.push_back(toFile);
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmuIIIOsImageMenu, MenuJobTest, ::testing::ValuesIn(EmuIIIOsImageJobs()), JobName);

// The Emulator III system menus' other entries: the system floppy's format
// and its system's menu, an image's copy onto a blank disk, and the menu of
// an HxC system image.
std::vector<MenuJob> EmuIIIOsMoreJobs() {
  const std::vector<std::string> os{"Manage EMU Files", "EMULATOR-III",
                                    "Manage EMULATOR-III Operating System Files and Disks"};
  std::vector<std::string> floppyMenus = os;
  floppyMenus.push_back("Manage EMULATOR-III/X Operating System Floppy Disks");
  const Step named{"Press a key", "", " "};
  std::vector<MenuJob> jobs;
  MenuJob format{"EmuIIIOsFloppyFormat", Medium::kEmuIIIOsFloppy, floppyMenus, "Format EMULATOR-III/X OS Floppy Disk",
                 {{"PLEASE INSERT A TARGET DISK", "", "\r"}, {"SELECT THE OPERATING SYSTEM", "SYSTEM", "\r"},
                  {"Are you sure you want to continue", "", "y"}, {"Do you want to", "", "n"}}, {}, 0, false,
                 "2.  Format EMULATOR-III/X OS Floppy Disk", 0, true};
  format.rewrites = true;
  jobs.push_back(format);
  // The disk's system, and its copies into new images and into a file.
  const std::vector<Step> toOs{{"Manage Operating System on Floppy Disk", "Manage Operating System on Floppy Disk", ""},
                               {"Unknown", "Unknown", "\r"}};
  for (const auto& [name, line, ext] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"NewImage", "Generate Bootable EMULATOR-III OS Floppy Disk Image", "E3OFD"},
           {"NewHxc", "Generate Bootable EMULATOR-III HxC OS Floppy Disk Image", "HFE"},
           {"ToOsFile", "Copy Operating System to EMULATOR-III Operating System File", "E3O"}}) {
    jobs.push_back({"EmuIIIOsFloppyOs" + name, Medium::kEmuIIIOsFloppy, floppyMenus, line,
                    {{"operating system is unverified", "", "y"}, Proposals("Press a key"), named}, {{ext, 1}}, 0,
                    false, ".  " + line, 0, true, toOs});
  }
  // An image's system copied onto a blank disk in drive B.
  std::vector<std::string> imageMenus = os;
  imageMenus.push_back("Operating System Floppy Disk Images");
  MenuJob toDisk{"EmuIIIOsImageCopyToFloppy", Medium::kEmuIIIOsImage, imageMenus,
                 "Copy OS Floppy Disk Image to EMULATOR-III OS Floppy Disk",
                 {{"FLOPPY DISK DRIVE", "", "1\r"}, {"INSERT A TARGET", "", "\r"}, Proposals("REPORT: ")}, {}, 0, false,
                 "3.  Copy OS Floppy Disk Image to EMULATOR-III OS Floppy Disk", 1, true};
  toDisk.item = "OS3";
  toDisk.toFloppy = true;
  toDisk.entryKey = "3";
  jobs.push_back(toDisk);
  // The menu of an HxC system image.
  std::vector<std::string> hxcMenus = os;
  hxcMenus.push_back("Operating System HxC Floppy Disk Images");
  const std::string copy = "Copy HxC OS Floppy Disk Image to EMULATOR-III ";
  MenuJob toImage{"EmuIIIOsHxcCopyToImage", Medium::kEmuIIIOsHxc, hxcMenus, copy + "OS Floppy Disk Image",
                  {Proposals("REPORT: ")}, {{"E3OFD", 1}}, 0, false, "1.  " + copy + "OS Floppy Disk Image", 1, true};
  MenuJob toHxc{"EmuIIIOsHxcCopyToHxc", Medium::kEmuIIIOsHxc, hxcMenus, copy + "HxC OS Floppy Disk Image",
                {Proposals("REPORT: ")},
                {{"HFE", 1}}, 0, false, hxcMenus.back(), 1, true};
  MenuJob hxcToDisk{"EmuIIIOsHxcCopyToFloppy", Medium::kEmuIIIOsHxc, hxcMenus, copy + "OS Floppy Disk",
                    {{"FLOPPY DISK DRIVE", "", "1\r"}, {"INSERT A TARGET", "", "\r"}, Proposals("REPORT: ")}, {}, 0,
                    false, "3.  " + copy + "OS Floppy Disk", 1, true};
  hxcToDisk.toFloppy = true;
  hxcToDisk.entryKey = "3";
  MenuJob toFile{"EmuIIIOsHxcCopyToOsFile", Medium::kEmuIIIOsHxc, hxcMenus,
                 "to EMULATOR-III Operating System File",
                 {{"operating system is unverified", "", "y"}, Proposals("COPY OF OS COMPLETED"),
                  {"COPY OF OS COMPLETED", "", " "}},
                 {{"E3O", 1}}, 0, false, "4.  Copy Operating System to EMULATOR-III Operating System File", 0, true};
  for (MenuJob* j : {&toImage, &toHxc, &hxcToDisk, &toFile}) {
    j->item = "OS3";
    jobs.push_back(*j);
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmuIIIOsMenus, MenuJobTest, ::testing::ValuesIn(EmuIIIOsMoreJobs()), JobName);

// The system menus of the hard-disk images and the system floppies: the
// system on an image listed, copied into a file and into new bootable
// images, and erased; a system floppy's or image's system copied onto an
// Emulator III hard-disk image and hard disk; a system file's boot ROM
// number and its file system given to a hard-disk configuration.
struct HardDiskOsFamily {
  std::string name;
  Medium medium;
  std::vector<std::string> menus; // to the image's overview
  std::string manage;             // the image menu's line of its system
  std::string os;                 // the system's line of the overview
  std::string model;              // the family's name in the lines
  std::string osExt;
  std::vector<std::tuple<std::string, std::string, std::string>> images; // new bootable images: name, line, extension
};

std::vector<MenuJob> HardDiskOsJobs() {
  const std::string emu = "Manage EMU Files";
  const std::vector<HardDiskOsFamily> families{
      {"EmaxII", Medium::kEmaxIIHdImage,
       {emu, "EMAX-II Files and Disks", "Manage EMAX-II Hard Disk Images", "Manage existing EMAX-II Hard Disk Images"},
       "Manage Operating System on", "EMAX II REV 2.14", "EMAX-II", "EMX", {}},
      {"EmaxI", Medium::kEmaxIHdImage,
       {emu, "EMAX-I Files and Disks", "Manage EMAX-I Hard Disk Images", "Manage existing EMAX-I Hard Disk Images"},
       "Manage Operating System on", "EMAX HD REV. 1.1", "EMAX-I", "EMX",
       {{"NewImage", "Generate Empty Bootable EMAX-I Floppy Disk Image", "EM1FD"},
        {"NewHxc", "Generate Empty Bootable EMAX-I HxC Floppy Disk Image", "HFE"}}},
      {"EmuII", Medium::kEmuIIHdImage, {emu, "EMULATOR-II Files", "Manage EMULATOR-II Hard Disk Images", "Manage existing"},
       "Manage Operating System on", "HardDisk 20 R3.1", "EMULATOR-II", "E2O",
       {{"NewImage", "Generate Empty Bootable EMULATOR-II Floppy Disk Image (Overlay file)", "EMUIIFD"},
        {"NewHxc", "Generate Empty Bootable EMULATOR-II HxC Floppy Disk Image", "HFE"}}},
      {"EmuIII", Medium::kEmuIIIHdImage, {emu, "EMULATOR-III", "Hard Disk Images", "Manage existing"},
       "Manage Operating System(s) on", "Unknown", "EMULATOR-III", "E3O",
       {{"NewImage", "Generate Bootable EMULATOR-III OS Floppy Disk Image", "E3OFD"},
        {"NewHxc", "Generate Bootable EMULATOR-III HxC OS Floppy Disk Image", "HFE"}}},
  };
  const std::vector<Step> named{Proposals("Press a key"), {"Press a key", "", " "}};
  std::vector<MenuJob> jobs;
  for (const HardDiskOsFamily& f : families) {
    const bool eiii = f.medium == Medium::kEmuIIIHdImage;
    std::vector<Step> toOs{{f.manage, f.manage, ""}, {"OPERATING SYSTEM OVERVIEW", f.os, "\r"}};
    // The Emulator II's system put on the image by the program's own copy,
    // from the system file's menu, with the proposed physical configuration.
    const bool copied = f.medium == Medium::kEmuIIHdImage;
    std::vector<std::string> menus = f.menus;
    std::vector<Step> put;
    if (copied) {
      menus = {emu, "EMULATOR-II Files", "Manage EMULATOR-II Operating System Files"};
      const std::string line = "Copy Operating System to EMULATOR-II Hard Disk Image";
      put = {{line, line, ""}, {"POSSIBLE TARGET", "", "2\r"}, {"PLEASE CONFIRM", "", "y"},
             {"PHYSICAL CONFIGURATION", "", "\r"}, {"COPY OF OS COMPLETED", "", " "}, {emu, emu, "", true}};
      for (std::size_t k = 1; k < f.menus.size(); ++k) put.push_back({f.menus[k], f.menus[k], ""});
      put.push_back({"WALK", "WALK", "\r"});
      toOs.insert(toOs.begin(), put.begin(), put.end());
    }
    // A copy of the Emulator III's system asks first about its origin.
    const auto add = [&](MenuJob job, bool copy = true) {
      if (eiii && copy) job.steps.insert(job.steps.begin(), {"operating system is unverified", "", "y"});
      job.toMenu = toOs;
      job.osOnImage = !copied;
      if (copied) {
        job.menus = menus;
        job.item = "SYSTEM";
      }
      jobs.push_back(job);
    };
    // The system listed from the image's menu, and left (the Emax II's is walked above).
    if (f.medium != Medium::kEmaxIIHdImage) {
      MenuJob list{f.name + "HdImageManageOs", f.medium, menus, f.manage,
                   {{"OPERATING SYSTEM OVERVIEW", f.os, "\x1b"}}, {}, 0, false, f.manage, 0, true, put};
      list.osOnImage = !copied;
      if (copied) list.item = "SYSTEM";
      jobs.push_back(list);
    }
    const std::string toFile = "Copy Operating System to " + f.model + " Operating System File";
    add({f.name + "HdImageOsToOsFile", f.medium, f.menus, toFile, named, {{f.osExt, 1}}, 0, false, ".  " + toFile, 0,
         true});
    for (const auto& [name, line, ext] : f.images) {
      add({f.name + "HdImageOs" + name, f.medium, f.menus, line, named, {{ext, 1}}, 0, false, ".  " + line, 0, true});
      jobs.back().osInMade = ext != "HFE";
    }
    // Erased, the system leaves the image; the bank stays.
    MenuJob erase{f.name + "HdImageOsErase", f.medium, f.menus, "Erase Operating System",
                  {{"may be an important backup of", "", "y"}, {"You are about to delete operating system", "", "y"},
                   {"PROCESS COMPLETED", "", " "}}, {}, 0, false, "Create new (blank)", 0, false};
    erase.rewrites = true;
    erase.banksAfter = std::vector<std::string>{"GRAND"};
    add(erase, false);
    // The image's system copied onto a floppy image holding a bank and onto
    // a disk: each gets the system and keeps its bank.
    const auto onto = [&](const std::string& name, Medium target, const std::string& line, std::vector<Step> steps) {
      MenuJob job{f.name + "HdImageOs" + name, target, f.menus, line, std::move(steps), {}, 0, false, ".  " + line, 0,
                  true};
      add(job);
      jobs.back().osOnImage = false;
      jobs.back().osSource = f.medium;
      // The source's system is written in the set-up, the Emulator II's too.
      jobs.back().menus = f.menus;
      jobs.back().item = "WALK";
      jobs.back().toMenu = {toOs.end() - 2, toOs.end()};
      jobs.back().viaFiles = true;
    };
    const Step done{"COPY OF OS COMPLETED", "", " "};
    if (f.medium == Medium::kEmaxIIHdImage || f.medium == Medium::kEmaxIHdImage) {
      const bool two = f.medium == Medium::kEmaxIIHdImage;
      onto("ToImage", two ? Medium::kEmaxIIImage : Medium::kEmaxIImage,
           "Copy Operating System to " + f.model + " Floppy Disk Image", {{"POSSIBLE TARGET", "WALK", "\r"}, done});
      onto("ToFloppy", two ? Medium::kEmaxIIFloppy : Medium::kEmaxIFloppy, "Copy Operating System to EMAX Floppy Disk",
           {{"SELECT A TARGET DRIVE", "", "1\r"}, done});
    }
    // A hard-disk system given to a floppy image takes a physical configuration.
    if (f.medium == Medium::kEmuIIHdImage)
      onto("ToImage", Medium::kEmuIIImage, "Copy Operating System to EMULATOR-II Floppy Disk Image",
           {{"POSSIBLE TARGET", "WALK", "\r"}, {"PHYSICAL CONFIGURATION", "", "\r"}, done});
    if (eiii)
      onto("ToFloppy", Medium::kEmuIIIBlankFloppy, "Create Bootable EMULATOR-III OS Floppy Disk",
           {{"SELECT A TARGET DRIVE", "", "1\r"}, done});
    // The Emax II's item menu under a hard disk opens the new bootable
    // images from two menus of their own: its own model's, and the Emax-I's.
    if (f.medium == Medium::kEmaxIIHdImage)
      for (const auto& [name, line, menu, target, ext] :
           std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>>{
               {"NewImage", "Generate Empty Bootable EMAX-II Floppy Disk Image", "GENERATION MENU",
                "Generate Empty Bootable EMAX-II Floppy Disk Image", "EM2FD"},
               {"NewHxc", "Generate Empty Bootable EMAX-II Floppy Disk Image", "GENERATION MENU",
                "Generate Empty Bootable EMAX-II HxC Floppy Disk Image", "HFE"},
               {"NewEmaxIImage", "Copy OS to or Generate Empty Bootable EMAX-I Floppy Disk Image", "TO EMAX-I FLOPPY",
                "Generate Empty Bootable EMAX-I Floppy Disk Image", "EM1FD"},
               {"NewEmaxIHxc", "Copy OS to or Generate Empty Bootable EMAX-I Floppy Disk Image", "TO EMAX-I FLOPPY",
                "Generate Empty Bootable EMAX-I HxC Floppy Disk Image", "HFE"}}) {
        std::vector<Step> steps{{menu, target, ""}};
        steps.insert(steps.end(), named.begin(), named.end());
        add({f.name + "HdImageOs" + name, f.medium, f.menus, line, steps, {{ext, 1}}, 0, false, ".  " + target, 0,
             true});
        jobs.back().osInMade = ext != "HFE";
      }
    // Onto another image of the family holding the image's bank but no
    // system: the image itself is refused as the target; a copy between
    // images of one type leaves their list.
    if (!copied) {
      const std::string line = "Copy Operating System to " + (eiii ? "EMULATOR-III/X/ESI" : f.model) + " Hard Disk Image";
      MenuJob other{f.name + "HdImageOsToHdImage", f.medium, f.menus, line,
                    {{"POSSIBLE TARGET", "WALK", "\r"}, {"must be different", "", " "}, {"POSSIBLE TARGET", "OTHER", "\r"},
                     {"may be an important backup", "", "y"}, done},
                    {}, 0, false, "Create new (blank)", 0, true};
      other.entryKey = eiii ? "6" : "4";
      other.osTarget = f.medium;
      add(other);
    }
    // Onto a hard disk in drive E holding the image's bank but no system.
    if (!copied) {
      const std::string line = "Copy Operating System to " + (eiii ? "EMULATOR-III/X/ESI" : f.model) + " Hard Disk";
      MenuJob disk{f.name + "HdImageOsToHardDisk", f.medium, f.menus, line,
                   {{"SELECT A TARGET DRIVE", "E:  Hard Disk", "\r"}, done}, {}, 0, false, ".  " + line, 0, true};
      disk.entryKey = eiii ? "5" : "3";
      disk.osTarget = f.medium;
      disk.osTargetDisk = true;
      add(disk);
    }
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(HardDiskOsMenu, MenuJobTest, ::testing::ValuesIn(HardDiskOsJobs()), JobName);

std::vector<MenuJob> EmuIIIOsToHardDiskJobs() {
  const std::vector<std::string> os{"Manage EMU Files", "EMULATOR-III",
                                    "Manage EMULATOR-III Operating System Files and Disks"};
  std::vector<std::string> floppyMenus = os;
  floppyMenus.push_back("Manage EMULATOR-III/X Operating System Floppy Disks");
  std::vector<std::string> imageMenus = os;
  imageMenus.push_back("Operating System Floppy Disk Images");
  const std::vector<Step> toOs{{"Manage Operating System on Floppy Disk", "Manage Operating System on Floppy Disk", ""},
                               {"Unknown", "Unknown", "\r"}};
  const Step unverified{"operating system is unverified", "", "y"};
  const Step done{"COPY OF OS COMPLETED", "", " "};
  const std::string toImage = "Copy Operating System to EMULATOR-III/X/ESI Hard Disk Image";
  const std::string toDisk = "Copy Operating System to EMULATOR-III/X/ESI Hard Disk";
  std::vector<MenuJob> jobs;
  for (const bool image : {false, true}) {
    const std::string from = image ? "EmuIIIOsImage" : "EmuIIIOsFloppyOs";
    const Medium medium = image ? Medium::kEmuIIIOsImage : Medium::kEmuIIIOsFloppy;
    const auto& menus = image ? imageMenus : floppyMenus;
    MenuJob hdImage{from + "ToHdImage", medium, menus, toImage,
                    {unverified, {"POSSIBLE TARGET", "WALK", "\r"}, {"PLEASE CONFIRM", "", "y"}, done}, {}, 0, false,
                    ".  " + toImage, 0, true};
    hdImage.osTarget = Medium::kEmuIIIHdImage;
    hdImage.entryKey = "6";
    MenuJob hardDisk{from + "ToHardDisk", medium, menus, toDisk,
                     {unverified, {"SELECT A TARGET DRIVE", "E:  Hard Disk", "\r"}, done}, {}, 0,
                     false, ".  " + toDisk, 0, true};
    hardDisk.osTarget = Medium::kEmuIIIHdImage;
    hardDisk.osTargetDisk = true;
    hardDisk.entryKey = "5";
    for (MenuJob* j : {&hdImage, &hardDisk}) {
      if (image) j->item = "OS3";
      else j->toMenu = toOs;
      jobs.push_back(*j);
    }
  }
  // The floppy's system onto a blank disk in another drive (the drive list
  // refuses the source's own): the disk becomes the same bootable disk. A
  // copy between disks of one type leaves the drive list.
  const std::string bootable = "Create Bootable EMULATOR-III OS Floppy Disk";
  MenuJob create{"EmuIIIOsFloppyOsCreateBootable", Medium::kEmuIIIOsFloppy, floppyMenus, bootable,
                 {unverified, {"SELECT A TARGET DRIVE", "D:", "\r"}, done}, {}, 0, false,
                 "4.  Manage EMULATOR-III/X Operating System Floppy Disks", 0, true, toOs};
  create.blankInD = true;
  jobs.push_back(create);
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmuIIIOsToHardDisk, MenuJobTest, ::testing::ValuesIn(EmuIIIOsToHardDiskJobs()), JobName);

std::vector<MenuJob> OsFileMoreJobs() {
  const std::string emu = "Manage EMU Files";
  std::vector<MenuJob> jobs;
  // The boot ROM number the system expects, written into the file.
  MenuJob rom{"EmuIOsFileBootRom", Medium::kEmuIOsFile, {emu, "EMULATOR-I Files", "Manage EMULATOR-I Operating System Files"},
              "Change Expected Boot Rom Version",
              {{"Please enter a value", "", "\b\b\b\b0007\r"}, {"PROCESS COMPLETED", "", " "}}, {}, 0, false,
              "6.  Change Expected Boot Rom Version", 0};
  rom.item = "SYSTEM";
  rom.rewrites = true;
  rom.mediumBytes = {{3, 7}, {4, 0}};
  rom.onlyBytes = true;
  jobs.push_back(rom);
  // A hard-disk system file's file system given to configuration 5.
  MenuJob assign{"EmuIIOsFileAssignToConfiguration", Medium::kEmuIIOsFile,
                 {emu, "EMULATOR-II Files", "Manage EMULATOR-II Operating System Files"}, "Assign Filesystem to",
                 {{"PLEASE DEFINE TO WHICH CONFIGURATION", "", "05\r"},
                  // A system file holds neither a file system nor an error list: the defaults are taken.
                  {"does not contain a valid filesystem nor a valid error list", "", "y"},
                  // The list shown again names the configuration after the file.
                  {"8.  Assign Filesystem to", "", "8"}, {"05. SYSTEM", "", "\x1b"}},
                 {}, 0, false, "8.  Assign Filesystem to", 0, true};
  assign.item = "SYSTEM";
  jobs.push_back(assign);
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(OsFileMoreMenu, MenuJobTest, ::testing::ValuesIn(OsFileMoreJobs()), JobName);

// The jobs of the menus of a family's system file: a copy into an image or
// onto a disk of the family holding a bank gives it the system and keeps the
// bank; a new bootable image, or a copy into a file, makes one file.
struct OsFileFamily {
  std::string name;
  std::vector<std::string> menus;
  std::string model;  // the family's name in the lines
  std::string item;   // the system file's line
  Medium image, hxc;  // an image and an HxC image holding a bank
  std::string imageExt;
  Medium floppy = Medium::kEmaxIFloppy; // a disk holding a bank, where the menu copies onto a disk
  bool disk = false;
};

std::vector<MenuJob> OsFileJobs() {
  const std::string emu = "Manage EMU Files";
  const std::vector<OsFileFamily> families{
      {"EmaxII", {emu, "EMAX-II Files and Disks", "Manage EMAX-II Operating System Files"}, "EMAX-II", "SYS",
       Medium::kEmaxIIImage, Medium::kEmaxIIHxc, "EM2FD", Medium::kEmaxIIFloppy, true},
      {"EmaxI", {emu, "EMAX-I Files and Disks", "Manage EMAX-I Operating System Files"}, "EMAX-I", "SYS",
       Medium::kEmaxIImage, Medium::kEmaxIHxc, "EM1FD", Medium::kEmaxIFloppy, true},
      {"EmuII", {emu, "EMULATOR-II Files", "Manage EMULATOR-II Operating System Files"}, "EMULATOR-II", "SYSTEM",
       Medium::kEmuIIImage, Medium::kEmuIIHxc, "EMUIIFD"},
      {"EmuI", {emu, "EMULATOR-I Files", "Manage EMULATOR-I Operating System Files"}, "EMULATOR-I", "SYSTEM",
       Medium::kEmuIImage, Medium::kEmuIHxc, "EMUFD"},
  };
  const Step target{"POSSIBLE TARGET", "WALK", "\r"};
  const Step done{"COPY OF OS COMPLETED", "", " "};
  // A file named as proposed, and the result shown.
  const std::vector<Step> named{Proposals("Press a key"), {"Press a key", "", " "}};
  std::vector<MenuJob> jobs;
  for (const OsFileFamily& f : families) {
    const auto add = [&](const std::string& name, Medium medium, const std::string& line, std::vector<Step> steps,
                         std::map<std::string, int> made, bool written) {
      // A file made in the overview's own folder leaves the overview for the sampler's menu.
      const bool toOs = name == "ToOsFile";
      MenuJob job{f.name + "OsFile" + name, medium, f.menus, line, std::move(steps), std::move(made), 0, false,
                  toOs ? "Manage " + f.model + " Operating System Files" : ".  " + line, 0, written};
      job.item = f.item;
      job.viaFiles = true;
      jobs.push_back(job);
    };
    // Onto an Emulator I image, which holds a system, the copy asks first; an Emulator II's
    // takes the proposed physical configuration.
    std::vector<Step> onto{target};
    if (f.name == "EmuI") onto.push_back({"PLEASE CONFIRM", "", "y"});
    if (f.name == "EmuII") onto.push_back({"PHYSICAL CONFIGURATION", "", "\r"});
    onto.push_back(done);
    add("ToImage", f.image, "Copy Operating System to " + f.model + " Floppy Disk Image", onto, {}, true);
    add("ToHxc", f.hxc, "Copy Operating System to " + f.model + " HxC Floppy Disk Image", onto, {}, true);
    add("NewImage", f.image, "Generate Empty Bootable " + f.model + " Floppy Disk Image",
        named, {{f.imageExt, 1}}, false);
    add("NewHxc", f.image, "Generate Empty Bootable " + f.model + " HxC Floppy Disk Image",
        named, {{"HFE", 1}}, false);
    add("ToOsFile", f.image, "Copy Operating System to " + f.model + " Operating System File",
        named, {{f.item == "SYS" ? "EMX" : f.name == "EmuII" ? "E2O" : "E1O", 1}},
        false);
    if (f.disk)
      add("ToFloppy", f.floppy, "Copy Operating System to EMAX Floppy Disk",
          {{"SELECT A TARGET DRIVE", "", "1\r"}, done}, {}, true);
  }
  // The Emulator III's: a bootable disk made on a blank one, new images, a copy into a file.
  const std::vector<std::string> eiii{emu, "EMULATOR-III", "Manage EMULATOR-III Operating System Files and Disks",
                                      "Manage EMULATOR-III Operating System Files"};
  const auto addEiii = [&](const std::string& name, Medium medium, const std::string& line,
                           std::map<std::string, int> made, bool written) {
    std::vector<Step> steps{{"operating system is unverified", "", "y"}};
    if (name == "ToFloppy") steps.push_back({"SELECT A TARGET DRIVE", "", "1\r"});
    steps.push_back(Proposals("Press a key"));
    steps.push_back({"Press a key", "", " "});
    if (name == "ToFloppy") steps = {steps[0], steps[1], done};
    MenuJob job{"EmuIIIOsFile" + name, medium, eiii, line, steps,
                std::move(made), 0, false,
                name == "ToOsFile" ? "Manage EMULATOR-III Operating System Files" : ".  " + line, 0, written};
    job.item = "SYSTEM";
    job.viaFiles = true;
    jobs.push_back(job);
  };
  addEiii("ToFloppy", Medium::kEmuIIIBlankFloppy, "Create Bootable EMULATOR-III OS Floppy Disk", {}, true);
  addEiii("NewImage", Medium::kEmuIIIBlankFloppy, "Generate Bootable EMULATOR-III OS Floppy Disk Image", {{"E3OFD", 1}},
          false);
  addEiii("NewHxc", Medium::kEmuIIIBlankFloppy, "Generate Bootable EMULATOR-III HxC OS Floppy Disk Image", {{"HFE", 1}},
          false);
  addEiii("ToOsFile", Medium::kEmuIIIBlankFloppy, "Copy Operating System to EMULATOR-III Operating System File",
          {{"E3O", 1}}, false);
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(OsFileMenu, MenuJobTest, ::testing::ValuesIn(OsFileJobs()), JobName);


// The Emulator II hard-disk image's system menu: the system's details, and
// its copies onto an HxC image holding a bank, and onto another image and a
// hard disk of the family holding the bank but no system.
std::vector<MenuJob> EmuIIHdOsMoreJobs() {
  const std::vector<std::string> menus{"Manage EMU Files", "EMULATOR-II Files", "Manage EMULATOR-II Hard Disk Images",
                                       "Manage existing"};
  const std::string manage = "Manage Operating System on";
  const std::vector<Step> toOs{{manage, manage, ""}, {"OPERATING SYSTEM OVERVIEW", "HardDisk 20 R3.1", "\r"}};
  const Step done{"COPY OF OS COMPLETED", "", " "};
  std::vector<MenuJob> jobs;
  const std::string details = "Show Operating System Details";
  MenuJob shown{"EmuIIHdImageOsDetails", Medium::kEmuIIHdImage, menus, details, {{"72704 Bytes", "", "\x1b"}}, {}, 0,
                false, "8.  " + details, 0, true, toOs};
  shown.osOnImage = true;
  // The page gives the size of the system read from the image.
  shown.shown = "OS DETAILS: ";
  jobs.push_back(shown);
  // The system written into the source image in the set-up.
  const std::string toHxc = "Copy Operating System to EMULATOR-II HxC Floppy Disk Image";
  MenuJob hxc{"EmuIIHdImageOsToHxc", Medium::kEmuIIHxc, menus, toHxc,
              {{"POSSIBLE TARGET", "WALK", "\r"}, {"PHYSICAL CONFIGURATION", "", "\r"}, done}, {}, 0, false,
              ".  " + toHxc, 0, true, toOs};
  hxc.osSource = Medium::kEmuIIHdImage;
  hxc.viaFiles = true;
  jobs.push_back(hxc);
  const std::string toImage = "Copy Operating System to EMULATOR-II Hard Disk Image";
  MenuJob other{"EmuIIHdImageOsToHdImage", Medium::kEmuIIHdImage, menus, toImage,
                {{"POSSIBLE TARGET", "WALK", "\r"}, {"must be different", "", " "}, {"POSSIBLE TARGET", "OTHER", "\r"},
                 {"may be an important backup", "", "y"}, {"PHYSICAL CONFIGURATION", "", "\r"}, done},
                {}, 0, false, "Create new (blank)", 0, true, toOs};
  other.entryKey = "3";
  other.osTarget = Medium::kEmuIIHdImage;
  other.osOnImage = true;
  jobs.push_back(other);
  // Onto a hard disk in drive E holding the image's bank but no system.
  const std::string toDisk = "Copy Operating System to EMULATOR-II Hard Disk";
  MenuJob disk{"EmuIIHdImageOsToHardDisk", Medium::kEmuIIHdImage, menus, toDisk,
               {{"SELECT A TARGET DRIVE", "E:  Hard Disk", "\r"}, {"PHYSICAL CONFIGURATION", "", "\r"}, done}, {}, 0,
               false, ".  " + toDisk, 0, true, toOs};
  disk.entryKey = "2";
  disk.osTarget = Medium::kEmuIIHdImage;
  disk.osTargetDisk = true;
  disk.osOnImage = true;
  jobs.push_back(disk);
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmuIIHdOsMoreMenu, MenuJobTest, ::testing::ValuesIn(EmuIIHdOsMoreJobs()), JobName);


// A floppy image copied to the HxC images' folder, where an HxC image of its
// name holds a disk of another bank: the copy is a new HxC image of a name of
// its own holding the floppy image's bytes on its tracks, and every other
// file, that HxC image too, keeps its own.
class ExistingHxcMenuJobTest : public MenuJobTest {};

TEST_P(ExistingHxcMenuJobTest, TheHxcImageHoldsTheFloppyImageAndTheOtherFilesKeepTheirBytes) {
  const MenuJob& job = GetParam();
  const bool two = IsEmaxII(job.medium);
  Put(job.medium);
  PutOs(two);
  const std::vector<std::uint8_t> source = volume;
  const ImageType type = two ? kImageTypeEmaxIIHxcImage : kImageTypeEmaxIHxcImage;
  std::vector<std::uint8_t> hfe;
  ASSERT_TRUE(EncodeHfeImageBytes(app.ctx, type, -1,
                                  apptest::EmaxIFloppyWithBank(2, two ? kSamplerCodeEmaxII : kSamplerCodeEmaxI), &hfe)
                  .ok());
  ASSERT_TRUE(drive.WriteHostFile("Images/WALK.HFE", std::string(hfe.begin(), hfe.end())));
  std::vector<Step> steps;
  for (const std::string& menu : job.menus) steps.push_back({menu, menu, ""});
  steps.push_back({job.item, job.item, "\r"});
  steps.push_back({job.entry, job.entry, ""});
  steps.insert(steps.end(), job.steps.begin(), job.steps.end());
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({job.menuBack, "", ""});
  const std::set<std::string> before = apptest::FilesUnder(drive.hostRoot());
  std::map<std::string, std::string> kept;
  for (const std::string& f : before)
    if (f.rfind("Logs/", 0) != 0 && f != "QORVNCFG.BYT" && !apptest::IsRunJournal(f)) kept[f] = drive.ReadHostFile(f);
  ConversionWalker walk(console, job.name, steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  } catch (const plat::ProcessExit& e) {
    ADD_FAILURE() << "the program ended with " << e.status;
  }
  std::string problems;
  for (const std::string& p : walk.problems) problems += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << walk.screens << " screens\n" << problems;
  EXPECT_TRUE(walk.Done());
  int reports = 0;
  std::vector<std::string> made;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
    if (before.count(f) || f == "QORVNCFG.BYT") continue;
    if (f.rfind("Logs/", 0) != 0) made.push_back(f);
    reports += f.rfind("Logs/QORV", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(reports, 1);
  ASSERT_EQ(made.size(), 1u) << "made besides the report: " << (made.empty() ? std::string() : made.front());
  EXPECT_EQ(made[0].rfind("Images/WALK", 0), 0u) << made[0];
  EXPECT_EQ(made[0].substr(made[0].size() - 4), ".HFE") << made[0];
  const std::string written = drive.ReadHostFile(made[0]);
  std::vector<std::uint8_t> tracks;
  ASSERT_TRUE(DecodeHfeImageBytes(app.ctx, type, std::vector<std::uint8_t>(written.begin(), written.end()), &tracks).ok());
  EXPECT_TRUE(tracks == source) << "the HxC image's tracks hold " << tracks.size() << " bytes, not the floppy image's";
  for (const std::string& f : before)
    if (apptest::IsRunJournal(f)) EXPECT_EQ(apptest::JournalWaiting(drive.ReadHostFile(f)), "") << f << " waits for files";
  for (const auto& [f, bytes] : kept) EXPECT_TRUE(drive.ReadHostFile(f) == bytes) << f << " was changed";
}

std::vector<MenuJob> ExistingHxcJobs() {
  std::vector<MenuJob> jobs;
  for (const bool two : {false, true}) {
    const std::string model = two ? "EMAX-II" : "EMAX-I";
    const std::string toHxc = "Copy Floppy Disk Image to " + model + " HxC Floppy Disk Image";
    jobs.push_back({std::string(two ? "EmaxII" : "EmaxI") + "CopyToExistingHxc",
                    two ? Medium::kEmaxIIImage : Medium::kEmaxIImage,
                    {"Manage EMU Files", model + " Files and Disks", "Manage " + model + " Floppy Disk Images"},
                    "Copy Floppy Disk Image to", {{toHxc, toHxc, ""}, Proposals("REPORT: ")},
                    {}, 0, false, "2.  " + toHxc});
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(EmaxImageToExistingHxc, ExistingHxcMenuJobTest, ::testing::ValuesIn(ExistingHxcJobs()), JobName);

} // namespace
} // namespace qorv::menujobs
