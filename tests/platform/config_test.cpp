/*
 * Checks how configuration text, a one-line drive list and a loaded file become the fields of a
 * Configuration. The parsing tests let a parser change a default configuration in place, then
 * compare the values and the number of entries in problems, because a refused setting is reported
 * there and parsing goes on. The loading test works through environment variables and process-wide
 * configuration instead, so the fixture resets that state around each test.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

// HOME is fixed because a path such as ~/fd/a.img must expand to /home/me/fd/a.img whoever runs
// the test. The two QORV variables are removed afterwards so that they cannot steer a later load.
class ConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    const char* home = std::getenv("HOME");
    // The value is copied before setenv runs, because the pointer from getenv may not stay valid
    // once the variable changes. A null pointer cannot build a std::string, so it becomes empty
    // text.
    savedHome_ = home != nullptr ? home : "";
    setenv("HOME", "/home/me", 1);
  }
  void TearDown() override {
    setenv("HOME", savedHome_.c_str(), 1);
    unsetenv("QORV_CONFIG");
    unsetenv("QORV_DRIVES");
    ResetProcessStateForTest();
  }
  std::string savedHome_;
};

// The sample mixes comments after a semicolon, options after commas, and settings that share the
// line of their section header. In the last line wine_version has no value, so the module setting
// after it must not be taken for one.
const char* kExample =
    "[drives]\n"
    "Z = folder:/                        ; default, fixed\n"
    "A = floppy:~/fd/a.img, driver       ; served by the floppy controller driver\n"
    "E = disk:~/img/sd.img, removable    ; SCSI2SD card image\n"
    "H = disk:/dev/sdc, removable, rw    ; real device, writable only with rw\n"
    "[com]  COM3 = /dev/ttyUSB0\n"
    "[midi] in0 = /dev/snd/midiC1D0, name=UM-ONE\n"
    "[wave] out0 = null, wav=heard.wav\n"
    "[env]  windows_folder = Z:\\   wine_version =   module = cwd   codepage = 437\n";

TEST_F(ConfigTest, DefaultsMapOnlyZOntoTheHostRoot) {
  const Configuration cfg = DefaultConfiguration();
  ASSERT_EQ(cfg.drives.size(), 1u);
  EXPECT_EQ(cfg.drives[0].letter, 'Z');
  EXPECT_EQ(cfg.drives[0].kind, DriveKind::Folder);
  EXPECT_EQ(cfg.drives[0].hostPath, "/");
  EXPECT_EQ(cfg.windowsFolder, "Z:\\");
  EXPECT_EQ(cfg.wineVersion, "");
  EXPECT_EQ(cfg.module, ModuleNameMode::CurrentFolder);
  EXPECT_EQ(cfg.codepage, 437);
}

// Z is in the defaults already and comes first in the text, yet four drives result and Z is last:
// a mapping replaces the one held for its letter, and the list comes out in letter order (A, E, H,
// Z).
TEST_F(ConfigTest, TheExampleFileParses) {
  Configuration cfg = DefaultConfiguration();
  ParseConfigurationText(kExample, "/cfg", "qorv.cfg", cfg);
  // The streamed message is evaluated only if the expectation fails, so problems[0] is not read
  // while the list is empty.
  EXPECT_TRUE(cfg.problems.empty()) << cfg.problems[0];
  ASSERT_EQ(cfg.drives.size(), 4u);
  const DriveMapping& a = cfg.drives[0];
  EXPECT_EQ(a.letter, 'A');
  EXPECT_EQ(a.kind, DriveKind::Floppy);
  EXPECT_EQ(a.hostPath, "/home/me/fd/a.img");
  EXPECT_TRUE(a.driver);
  const DriveMapping& e = cfg.drives[1];
  EXPECT_EQ(e.letter, 'E');
  EXPECT_EQ(e.kind, DriveKind::Disk);
  EXPECT_EQ(e.hostPath, "/home/me/img/sd.img");
  EXPECT_TRUE(e.removable);
  EXPECT_FALSE(e.writable);
  const DriveMapping& h = cfg.drives[2];
  EXPECT_EQ(h.hostPath, "/dev/sdc");
  EXPECT_TRUE(h.removable && h.writable);
  EXPECT_EQ(cfg.drives[3].letter, 'Z');
  EXPECT_EQ(cfg.drives[3].hostPath, "/");

  ASSERT_EQ(cfg.comPorts.size(), 1u);
  EXPECT_EQ(cfg.comPorts[0].key, "COM3");
  EXPECT_EQ(cfg.comPorts[0].number, 3);
  EXPECT_EQ(cfg.comPorts[0].device, "/dev/ttyUSB0");
  ASSERT_EQ(cfg.midiPorts.size(), 1u);
  EXPECT_TRUE(cfg.midiPorts[0].input);
  EXPECT_EQ(cfg.midiPorts[0].number, 0);
  EXPECT_EQ(cfg.midiPorts[0].device, "/dev/snd/midiC1D0");
  ASSERT_NE(cfg.midiPorts[0].FindOption("name"), nullptr);
  EXPECT_EQ(cfg.midiPorts[0].FindOption("name")->value, "UM-ONE");
  ASSERT_EQ(cfg.waveDevices.size(), 1u);
  EXPECT_FALSE(cfg.waveDevices[0].input);
  EXPECT_EQ(cfg.waveDevices[0].device, "null");
  ASSERT_NE(cfg.waveDevices[0].FindOption("wav"), nullptr);
  EXPECT_EQ(cfg.waveDevices[0].FindOption("wav")->value, "heard.wav");
  EXPECT_EQ(cfg.windowsFolder, "Z:\\");
  EXPECT_EQ(cfg.wineVersion, "");
  EXPECT_EQ(cfg.module, ModuleNameMode::CurrentFolder);
  EXPECT_EQ(cfg.codepage, 437);
}

TEST_F(ConfigTest, EnvironmentSettingsOnOneOrSeveralLines) {
  Configuration cfg = DefaultConfiguration();
  ParseConfigurationText("[env]  windows_folder = C:\\My Windows\\   wine_version = 8.0   module = exe\n"
                         "codepage = 850\n",
                         "/cfg", "qorv.cfg", cfg);
  EXPECT_TRUE(cfg.problems.empty());
  EXPECT_EQ(cfg.windowsFolder, "C:\\My Windows\\");
  EXPECT_EQ(cfg.wineVersion, "8.0");
  EXPECT_EQ(cfg.module, ModuleNameMode::Executable);
  EXPECT_EQ(cfg.codepage, 850);
  // Parsing again into the same object shows what a bad line leaves behind. The empty
  // windows_folder is accepted as an empty value, while the unknown module and the non-numeric
  // codepage keep exe and 850; those two and the key colour make the three problems.
  ParseConfigurationText("[env]\nwindows_folder =\nmodule = somewhere\ncodepage = many\ncolour = red\n",
                         "/cfg", "qorv.cfg", cfg);
  EXPECT_EQ(cfg.windowsFolder, "");
  EXPECT_EQ(cfg.module, ModuleNameMode::Executable);
  EXPECT_EQ(cfg.codepage, 850);
  EXPECT_EQ(cfg.problems.size(), 3u);
}

TEST_F(ConfigTest, DriveOptions) {
  Configuration cfg = DefaultConfiguration();
  ParseConfigurationText("[drives]\n"
                         "F = floppy:img/f.img, usb, format=Emax, sector=1024, mount=/mnt/f, ro\n"
                         "G = disk:/dev/sdg, bus=sata, vendor=ACME, product=Card Reader, noex\n"
                         "K = cdrom:/dev/sr0, bus=12\n"
                         "N = remote:/mnt/nas\n"
                         "X = disk:/x.img, sector=1000, colour=red\n"
                         "Y = tape:/dev/st0\n"
                         "Z = none\n"
                         "1 = folder:/\n",
                         "/cfg", "qorv.cfg", cfg);
  ASSERT_EQ(cfg.drives.size(), 5u); // F G K N X; Z removed, Y and 1 refused
  const DriveMapping& f = cfg.drives[0];
  EXPECT_EQ(f.hostPath, "/cfg/img/f.img");
  EXPECT_TRUE(f.usb && f.readOnly);
  // The usb option fills the same field as bus=: usb gives 7, bus=sata gives 11, and bus=12 is
  // taken as the number itself.
  EXPECT_EQ(f.busType, 7);
  EXPECT_EQ(f.format, "emax");
  EXPECT_EQ(f.sectorSize, 1024u);
  EXPECT_EQ(f.mount, "/mnt/f");
  // DriveFileRoot yields the mount option where one is given, an empty string for a disk without
  // one, and the host path for a remote drive.
  EXPECT_EQ(DriveFileRoot(f), "/mnt/f");
  const DriveMapping& g = cfg.drives[1];
  EXPECT_EQ(g.busType, 11);
  EXPECT_EQ(g.vendor, "ACME");
  EXPECT_EQ(g.product, "Card Reader");
  EXPECT_TRUE(g.noex);
  EXPECT_EQ(DriveFileRoot(g), "");
  EXPECT_EQ(cfg.drives[2].kind, DriveKind::Cdrom);
  EXPECT_EQ(cfg.drives[2].busType, 12);
  EXPECT_EQ(cfg.drives[3].kind, DriveKind::Remote);
  EXPECT_EQ(DriveFileRoot(cfg.drives[3]), "/mnt/nas");
  EXPECT_EQ(cfg.drives[4].letter, 'X');
  // A refused option does not cost the drive its mapping: X stays in the list with sector size 0.
  EXPECT_EQ(cfg.drives[4].sectorSize, 0u);
  EXPECT_EQ(cfg.problems.size(), 4u); // sector=1000, colour, tape, 1
}

TEST_F(ConfigTest, DiskGeometryOption) {
  struct Case {
    const char* line;
    DWORD cylinders, heads, sectors;
    std::size_t problems;
  };
  // Three nonzero numbers are needed, separated by x in either case, with nothing after the third;
  // a floppy refuses even a well-formed geometry. A refusal leaves all three fields 0, not the
  // part that could be read, such as 612 and 4.
  const Case cases[] = {
      {"X = disk:/x.img, geometry=612x4x18", 612, 4, 18, 0},
      {"X = disk:/x.img, geometry=612X2X18", 612, 2, 18, 0},
      {"X = disk:/x.img, geometry=612x4", 0, 0, 0, 1},
      {"X = disk:/x.img, geometry=612x0x18", 0, 0, 0, 1},
      {"X = disk:/x.img, geometry=612x4x18x1", 0, 0, 0, 1},
      {"X = floppy:/x.img, geometry=80x2x10", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Configuration cfg = DefaultConfiguration();
    ParseConfigurationText(std::string("[drives]\n") + c.line + "\n", "/cfg", "qorv.cfg", cfg);
    const DriveMapping* x = nullptr;
    for (const DriveMapping& d : cfg.drives)
      if (d.letter == 'X') x = &d;
    ASSERT_NE(x, nullptr) << c.line;
    EXPECT_EQ(x->geometryCylinders, c.cylinders) << c.line;
    EXPECT_EQ(x->geometryHeads, c.heads) << c.line;
    EXPECT_EQ(x->geometrySectors, c.sectors) << c.line;
    EXPECT_EQ(cfg.problems.size(), c.problems) << c.line;
  }
}

TEST_F(ConfigTest, NumbersAreDecimalDigitsOnly) {
  // The values 512k and 1e3 begin with digits, so reading just a numeric prefix would let them
  // through. The last value is all digits but does not fit 64 bits, so it covers overflow.
  for (const char* value : {"+512", "-512", "0x200", "512k", "1e3", "99999999999999999999"}) {
    Configuration cfg = DefaultConfiguration();
    ParseConfigurationText(std::string("[drives]\nX = disk:/x.img, sector=") + value + "\n", "/cfg", "qorv.cfg", cfg);
    const DriveMapping* x = nullptr;
    for (const DriveMapping& d : cfg.drives)
      if (d.letter == 'X') x = &d;
    ASSERT_NE(x, nullptr) << value;
    EXPECT_EQ(x->sectorSize, 0u) << value;
    EXPECT_EQ(cfg.problems.size(), 1u) << value;
  }
}

TEST_F(ConfigTest, DrivesVariableOverridesTheFile) {
  Configuration cfg = DefaultConfiguration();
  // Semicolons part the drives and commas the options. The relative media/usb/ is joined to /work
  // and loses its trailing slash, and the entry for Z replaces the default one.
  ParseDrivesVariable("A=floppy:/img/a.img,driver;Z=folder:/srv;D=folder:media/usb/", "/work", cfg);
  EXPECT_TRUE(cfg.problems.empty());
  ASSERT_EQ(cfg.drives.size(), 3u);
  EXPECT_TRUE(cfg.drives[0].driver);
  EXPECT_EQ(cfg.drives[1].hostPath, "/work/media/usb");
  EXPECT_EQ(cfg.drives[2].hostPath, "/srv");
  ParseDrivesVariable("nonsense;B=folder:", "/work", cfg);
  EXPECT_EQ(cfg.problems.size(), 2u);
}

TEST_F(ConfigTest, LoadingReadsTheNamedFileThenTheVariable) {
  testing::TempDrive dir('T');
  ASSERT_TRUE(dir.WriteHostFile("my.cfg", "[drives]\r\nD = folder:data\r\n[env]\r\nwine_version = 7.0\r\n"));
  setenv("QORV_CONFIG", dir.Host("my.cfg").c_str(), 1);
  setenv("QORV_DRIVES", "E=folder:/e", 1);
  LoadConfiguration();
  const Configuration& cfg = GetConfiguration();
  EXPECT_TRUE(cfg.problems.empty());
  ASSERT_NE(FindDriveMapping('d'), nullptr);
  EXPECT_EQ(FindDriveMapping('D')->hostPath, dir.Host("data")); // relative to the file's folder
  ASSERT_NE(FindDriveMapping('E'), nullptr);
  EXPECT_NE(FindDriveMapping('Z'), nullptr);
  EXPECT_EQ(cfg.wineVersion, "7.0");

  setenv("QORV_CONFIG", dir.Host("missing.cfg").c_str(), 1);
  unsetenv("QORV_DRIVES");
  LoadConfiguration();
  // The named file does not exist, which counts as one problem. The single drive left shows that D
  // and E of the first load were not carried over.
  EXPECT_EQ(GetConfiguration().problems.size(), 1u);
  EXPECT_EQ(GetConfiguration().drives.size(), 1u);
}

} // namespace
} // namespace qorv::plat
