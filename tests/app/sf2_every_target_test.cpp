// A SoundFont converted in BATCH to every target the conversion menus offer
// for it: no conversion ends the program, and each writes its files.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
#include "base/format.h"
#include "filesys/fs_generation.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen_walker.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;
using apptest::FilesUnder;

// The trailing blank in names such as "EMAX-I " is part of the match: without it the text would
// also be found at the start of "EMAX-II". The same holds for "EMULATOR-III " beside
// "EMULATOR-IIIX".
struct SoundFontTarget {
  std::string target; // the line of the target sampler format
  std::string type;   // the line of the target file or disk type
  // Such rows are not run, but they stay in the table because the menu check at the end of the
  // test must accept their lines.
  bool drive = false; // a disk in a drive, which the test has not
  // kImageTypeNone means that no image is made and that the two steps for choosing one are left
  // out.
  ImageType hardDiskImage = kImageTypeNone; // an empty one is made for the run
  std::string imageName = "";
};

// Every target sampler format and file or disk type offered for a SoundFont.
const std::vector<SoundFontTarget>& EveryTarget() {
  // One table feeds both the parameters of the suite and the check of the menus, so a line newly
  // offered by a menu needs a row here.
  static const std::vector<SoundFontTarget> targets{
      {"EMAX-I ", "Convert to EMAX-I Bank in Bank File"},
      {"EMAX-I ", "Convert to EMAX-I Bank in EMX File"},
      {"EMAX-I ", "Convert to EMAX-I Bank in Sounddesigner File"},
      {"EMAX-I ", "Convert to EMAX-I Bank on Floppy Disk Image"},
      {"EMAX-I ", "Convert to EMAX-I Bank in HxC Floppy Image"},
      {"EMAX-I ", "Convert to EMAX-I Bank on Hard Disk Image", false, kImageTypeEmaxIHardDiskImage, "EMPTY.EZ1"},
      {"EMAX-I ", "Convert to EMAX-I Bank on Hard Disk", true},
      {"EMAX-I ", "Convert to EMAX-I Bank on Floppy Disk(s)", true},
      {"EMAX-II", "Convert to EMAX-II Bank in Bank File"},
      {"EMAX-II", "Convert to EMAX-II Bank in EMX File"},
      {"EMAX-II", "Convert to EMAX-II Bank on Floppy Disk Image"},
      {"EMAX-II", "Convert to EMAX-II Bank in HxC Floppy Image"},
      {"EMAX-II", "Convert to EMAX-II Bank on Hard Disk Image", false, kImageTypeEmaxIIHardDiskImage, "EMPTY.EZ2"},
      {"EMAX-II", "Convert to EMAX-II Bank on Hard Disk", true},
      {"EMAX-II", "Convert to EMAX-II Bank on Floppy Disk(s)", true},
      {"EMULATOR-I ", "Convert to EMULATOR-I Sound(s) in Bank File"},
      {"EMULATOR-I ", "Convert to EMULATOR-I Sound(s) in Lower/upper File"},
      {"EMULATOR-I ", "Convert to EMULATOR-I Sound(s) on Floppy Disk Image"},
      {"EMULATOR-I ", "Convert to EMULATOR-I Sound(s) in HxC Floppy Image"},
      {"EMULATOR-II ", "Convert to EMULATOR-II Bank in Bank File"},
      {"EMULATOR-II ", "Convert to EMULATOR-II Bank on Floppy Disk Image"},
      {"EMULATOR-II ", "Convert to EMULATOR-II Bank in HxC Floppy Image"},
      {"EMULATOR-II ", "Convert to EMULATOR-II Bank on Hard Disk Image", false, kImageTypeEmuIIHardDiskImage, "EMPTY.EMUIIHD"},
      {"EMULATOR-II ", "Convert to EMULATOR-II Bank on Hard Disk", true},
      {"EMULATOR-III ", "Convert to EMULATOR-III Bank in Bank File"},
      {"EMULATOR-III ", "Convert to EMULATOR-III Bank on Hard Disk Image", false, kImageTypeEmuIIIHardDiskImage, "EMPTY.EZ3"},
      {"EMULATOR-III ", "Convert to EMULATOR-III Bank on Hard Disk", true},
      {"EMULATOR-IIIX", "Convert to EMULATOR-IIIX Bank in Bank File"},
      {"EMULATOR-IIIX", "Convert to EMULATOR-IIIX Bank on Hard Disk Image", false, kImageTypeEmuIIIHardDiskImage, "EMPTY.EZ3"},
      {"EMULATOR-IIIX", "Convert to EMULATOR-IIIX Bank on Hard Disk", true},
      {"ESI-V3", "Convert to ESI-V3 Bank in Bank File"},
      {"ESI-V3", "Convert to ESI-V3 Bank on Hard Disk Image", false, kImageTypeEmuIIIHardDiskImage, "EMPTY.EZ3"},
      {"ESI-V3", "Convert to ESI-V3 Bank on Hard Disk", true},
      {"SP-12", "Convert to SP-12 Sounds in Sound Bank File"},
  };
  return targets;
}

// The text of a numbered line ("3.  EMAX-II Bank in Bank File"), or empty.
std::string LineText(const std::string& row) {
  // An empty or blank row has no first character to look at and ends here, as does a row that
  // starts with something other than a digit.
  const std::size_t start = row.find_first_not_of(' ');
  if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(row[start]))) return "";
  // For "3.  EMAX-II Bank in Bank File" start is 0, dot stops at 1 and the text begins at 4.
  std::size_t dot = start;
  while (dot < row.size() && std::isdigit(static_cast<unsigned char>(row[dot]))) ++dot;
  // A row that ends in its digits leaves dot at the end of the string, where the comparison finds
  // nothing and the row is refused.
  if (row.compare(dot, 2, ". ") != 0) return "";
  const std::size_t text = row.find_first_not_of(' ', dot + 1);
  return text == std::string::npos ? "" : row.substr(text);
}

// The numbered lines of a menu screen.
std::vector<std::string> MenuLines(const std::vector<std::string>& screen) {
  // Titles, legends and blank rows drop out because LineText gives an empty text for them; the
  // order on the screen is kept.
  std::vector<std::string> lines;
  for (const std::string& row : screen)
    if (const std::string text = LineText(row); !text.empty()) lines.push_back(text);
  return lines;
}

std::string Show(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

class SoundFontEveryTargetTest : public apptest::AppTest, public ::testing::WithParamInterface<SoundFontTarget> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no walk starts on an
    // application that is not ready.
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    // The log is let go and the context's pointer cleared while the base fixture still stands,
    // before AppTest takes down its own part.
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // A few melodic presets, one of them with a root above the keyboard, and
  // a drum kit of one sample per key.
  void PutSoundFont(const std::string& name) {
    // The numbers that open each zone entry are SoundFont generators: 43 key range, 58 root key,
    // 54 sample mode, 53 sample, 41 instrument. The format wants the key range first and the
    // sample or instrument last in a zone, so keep that order when adding entries.
    CallContext& ctx = app.ctx;
    sf2test::BankBuilder sf2;
    sf2.bank.header.name = name;
    const int piano = sf2.Sample("Piano", 600, 100, 500);
    const int high = sf2.Sample("High", 600, 100, 500);
    sf2.Instrument("Piano");
    sf2.InstrumentZone({{43, 36, 96}, {54, 1}, {53, piano}});
    // Preset zones name an instrument by its place in the order of creation: Piano 0, Soundtrack
    // 1, Kit 2. An instrument put in between shifts the numbers used below.
    const int pianoInstrument = 0;
    sf2.Instrument("Soundtrack");
    // The root 110 lies above the whole range 94 to 108, so even the top key plays the sample two
    // semitones below its root.
    sf2.InstrumentZone({{43, 94, 108}, {58, 110}, {54, 1}, {53, high}});
    sf2.Instrument("Kit");
    // Range and root are the same key, so each drum sounds at its recorded pitch and on that key
    // alone; without generator 54 it is not looped.
    for (const int key : {36, 38, 42, 46}) {
      const int drum = sf2.Sample(Format("Drum%d", key), 300, 10, 290);
      sf2.InstrumentZone({{43, key, key}, {58, key}, {53, drum}});
    }
    sf2.Preset("Piano", 0);
    sf2.PresetZone({{41, pianoInstrument}});
    sf2.Preset("Soundtrack", 1);
    sf2.PresetZone({{41, 1}});
    // Program 0 is used again as for Piano; bank 128 is where a SoundFont keeps percussion.
    sf2.Preset("Standard Kit", 0, 128);
    sf2.PresetZone({{41, 2}});
    const std::vector<std::uint8_t> bytes = sf2test::Image(ctx, sf2.Finish(ctx));
    ASSERT_TRUE(drive.WriteHostFile("Images/" + name + ".SF2", std::string(bytes.begin(), bytes.end())));
  }
  // An empty hard disk image, as the program makes one.
  void PutHardDiskImage(ImageType type, const std::string& name) {
    // The type goes into the location as well as the request, and the name must contain "EMPTY",
    // the text the walk looks for when it chooses the image.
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
    const ResultRecord r = GenerateFileSystem(app.ctx, made);
    ASSERT_TRUE(r.ok()) << r.text;
  }
  // Path and full content of each file, for comparing the drive before and after the run. Logs,
  // temporary files and files directly in the root are left out, so a report alone does not count
  // as a written conversion.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const std::string& f : FilesUnder(drive.hostRoot()))
      if (f.rfind("Logs/", 0) != 0 && f.rfind("Temp/", 0) != 0 && f.find('/') != std::string::npos)
        files[f] = drive.ReadHostFile(f);
    return files;
  }
  ApplicationState app;
};

// Converted in BATCH, the SoundFont reaches its report with no fatal error,
// the run writes files that hold data, and the menus offered no target the
// table leaves out.
TEST_P(SoundFontEveryTargetTest, EndsWithoutAFatalErrorAndWritesItsFiles) {
  const SoundFontTarget& c = GetParam();
  PutSoundFont("KITS");
  if (c.hardDiskImage != kImageTypeNone) PutHardDiskImage(c.hardDiskImage, c.imageName);
  // Taken after the SoundFont and the image are in place, so that neither counts as output unless
  // the run changes it.
  const std::map<std::string, std::string> before = Files();
  // The checks below read the screens by position: 3 is the format menu, 4 the type menu and the
  // last but one the report. A step added before these moves them.
  std::vector<ConversionWalker::Step> steps{
      {"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", ""},
      {"KITS", "KITS", "\r"},
      {"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""},
      {"SELECT TARGET SAMPLER FORMAT", c.target, ""},
      {"FILE/DISK TYPE", c.type, ""},
      {"(BATCH)", "", "01\r"},
      {"REPORT: ", "", "\x1b", false, true},
      {"6.  Preferences", "", "", true}};
  // The insertion point is the report step, so both extra steps fall between "(BATCH)" and
  // "REPORT: " and the positions 3 and 4 stay as they are.
  if (c.hardDiskImage != kImageTypeNone)
    steps.insert(steps.end() - 2, {{"HARD DISK IMAGE FILE", "EMPTY", "", false, true},
                                   {"may be an important backup", "", "y", false, true}});
  ConversionWalker walk(console, c.target + c.type, steps);
  // An exception is recorded as a failure with its text, or with the screen if it has none,
  // instead of leaving the test body.
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  } catch (...) {
    ADD_FAILURE() << "the program ended:\n" << console.Dump();
  }
  // This has to stop the test when the walk is incomplete, because the lines below index into
  // walk.seen.
  ASSERT_TRUE(walk.Done()) << console.Dump();
  const std::vector<std::string>& report = walk.seen[walk.seen.size() - 2];
  for (const std::vector<std::string>& screen : walk.seen)
    for (const std::string& row : screen) EXPECT_EQ(row.find("F A T A L"), std::string::npos) << Show(screen);
  int written = 0;
  for (const auto& [path, bytes] : Files()) {
    // A new path or changed bytes count as written. A hard disk image exists before the run, so it
    // counts only through its changed content.
    if (before.count(path) && before.at(path) == bytes) continue;
    ++written;
    EXPECT_GT(bytes.size(), 0u) << path << " is empty";
  }
  EXPECT_GT(written, 0) << "nothing was written\n" << Show(report);

  // The formats are gathered from the whole table, the types only from rows of the target under
  // test, rows for drives included.
  std::set<std::string> targets, types;
  for (const SoundFontTarget& t : EveryTarget()) {
    targets.insert(t.target);
    if (t.target == c.target) types.insert(t.type);
  }
  // Two spellings are tried because some names carry their own blank: "EMAX-I " joins directly to
  // "Sampler Format", while "EMAX-II" needs one in between.
  const auto isFormat = [&](const std::string& line) {
    for (const std::string& t : targets)
      if (line == "Convert to " + t + " Sampler Format" || line == "Convert to " + t + "Sampler Format") return true;
    return false;
  };
  // Lines are compared whole, with the endings a menu may add: "Convert to EMAX-I Bank in Bank
  // File" also accepts "Convert to EMAX-I Bank in Bank File(s)". A plain search would let "on Hard
  // Disk" accept any longer line.
  const auto isType = [&](const std::string& line) {
    for (const std::string& t : types)
      for (const char* end : {"", "(s)", " File", " File(s)"})
        if (line == t + end) return true;
    return false;
  };
  // This looks for offers the table lacks; the opposite case, a table row the menu lacks, shows
  // when the walk cannot choose it.
  for (const std::string& line : MenuLines(walk.seen[3]))
    EXPECT_TRUE(isFormat(line)) << "the format menu offers \"" << line << "\"";
  for (const std::string& line : MenuLines(walk.seen[4]))
    EXPECT_TRUE(isType(line)) << c.target << " offers \"" << line << "\"";
}

// The targets the test can write: files, no disk in a drive.
std::vector<SoundFontTarget> FileTargets() {
  std::vector<SoundFontTarget> files;
  for (const SoundFontTarget& t : EveryTarget())
    if (!t.drive) files.push_back(t);
  return files;
}

INSTANTIATE_TEST_SUITE_P(EveryOffered, SoundFontEveryTargetTest, ::testing::ValuesIn(FileTargets()),
                         [](const ::testing::TestParamInfo<SoundFontTarget>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique, so two rows must differ in more than
                           // blanks and punctuation. "EMAX-II" with its first type becomes
                           // "EMAXIIConverttoEMAXIIBankinBankFile".
                           std::string name;
                           for (const char ch : info.param.target + info.param.type)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

} // namespace
} // namespace qorv
