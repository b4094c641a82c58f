/*
 * Exercises the configuration file the way a run uses it: read at start, kept up to date on
 * main-loop turns, checked at exit. A remembered image of what the file last held stands beside
 * the preferences; comparing with it tells this copy's own changes from a write by another running
 * copy. Start-up resets both, then reads the file, and later turns write when something changed.
 * The tests do this on a temporary drive Q: and count questions and error screens by the keys they
 * consume.
 */
#include "app/config_saving.h"
#include "prefs/config_image.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "app/process_state.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "prefs/reset_groups.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ConfigImageTest : public ::testing::Test {
protected:
  // Q: must exist before it can become the current directory, and start-up comes last because it
  // looks for the file there. The folder is empty, so tests begin with default preferences.
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('Q');
    drive_->MakeHostFolder("run");
    ASSERT_TRUE(plat::SetCurrentDirectoryA("Q:\\run"));
    plat::testing::ThrowOnExit(true);
    StartUp();
  }
  void TearDown() override {
    ResetProcessStateForTest();
    drive_.reset();
  }

  // What the program does at every start, before the main loop.
  void StartUp() {
    ResetConfigImageState();
    // Defaults come before reading, since a short file fills only the blocks it has and a rejected
    // one fills none.
    ResetPreferences(ctx, 0, ports);
    ReadConfigFileAtStartUp(ctx, ctx.compressedMode, devices(), ports);
  }
  DefaultDeviceTable& devices() { return FolderPrefs().defaultDevices; }

  // Builds as a probe, which leaves the remembered image alone. Tests can thus make another copy's
  // file without it passing for this copy's own.
  Bytes Build() {
    Bytes image(kConfigImageSize, 0xFF);
    BuildConfigImage(ctx, kImageProbe, devices(), ports, image.data(), nullptr);
    return image;
  }
  // One main-loop turn's upkeep of the file; the answer is whether the run goes on.
  int Turn(int turn, int atExit = 0) {
    // -1 is neither answer, so a turn that sets nothing fails the check.
    int goOn = -1;
    KeepConfigFileSaved(ctx, ctx.compressedMode, atExit, turn, devices(), ports, &goOn);
    return goOn;
  }
  Bytes FileBytes() {
    const std::string s = drive_->ReadHostFile("run/QORVNCFG.BYT");
    return Bytes(s.begin(), s.end());
  }
  void WriteFile(const Bytes& bytes) {
    ASSERT_TRUE(drive_->WriteHostFile("run/QORVNCFG.BYT", std::string(bytes.begin(), bytes.end())));
  }
  // A missing file reads as empty, so an empty file counts as missing too.
  bool FileExists() { return drive_->ReadHostFile("run/QORVNCFG.BYT").size() > 0; }
  // The names in the program folder, in listing order.
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    plat::Win32FindData d;
    // FindFirstFileA already delivers an entry, so the loop looks at d before it asks for the next
    // one.
    const plat::HANDLE h = plat::FindFirstFileA("Q:\\run\\*", &d);
    if (h == plat::INVALID_HANDLE_VALUE) return names;
    do
      if (d.cFileName != "." && d.cFileName != "..") names.push_back(d.cFileName);
    while (plat::FindNextFileA(h, &d));
    plat::FindClose(h);
    return names;
  }
  std::string Screen() const { return console.Dump(); }

  CallContext ctx;
  PortSettingsTable ports;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

TEST_F(ConfigImageTest, ImageAfterFullReset) {
  const Bytes image = Build();
  ASSERT_EQ(image.size(), 102400u);
  EXPECT_EQ(image[0], 2);
  // Drive letters of the floppy and hard-disk types, in their slots.
  const char slots[] = {'A', 'H', 'H', 0, 'A', 'H', 'H', 'A', 0, 'H', 'A', 'H'};
  // Slot n is byte 1 + n. The two zeros are skipped: slot 3 has no type, and slot 8 would be byte
  // 9, the CSV delimiter.
  for (int slot = 0; slot < 12; ++slot) {
    if (slots[slot] == 0) continue;
    EXPECT_EQ(image[1 + static_cast<std::size_t>(slot)], static_cast<std::uint8_t>(slots[slot])) << slot;
  }
  EXPECT_EQ(image[9], ',');
  // Bytes no block covers: slot 3, slots 12..29 and the part past block 5.
  EXPECT_EQ(image[4], 0xFF);
  for (std::size_t i = 13; i <= 30; ++i) EXPECT_EQ(image[i], 0xFF) << i;
  EXPECT_TRUE(std::all_of(image.begin() + 48745, image.end(), [](std::uint8_t b) { return b == 0xFF; }));
  // Folder fields: the text, its NUL, then 0xFF to the end of the field.
  const std::string images = "Q:\\run\\Images\\";
  EXPECT_EQ(std::string(image.begin() + 5055, image.begin() + 5055 + images.size()), images);
  EXPECT_EQ(image[5055 + images.size()], 0);
  for (std::size_t i = images.size() + 1; i < 261; ++i) ASSERT_EQ(image[5055 + i], 0xFF) << i;
  const std::string program = "Q:\\run\\";
  EXPECT_EQ(std::string(image.begin() + 18105, image.begin() + 18105 + program.size()), program);
  EXPECT_EQ(image[18105 + program.size()], 0);
  const std::string wav = "Q:\\run\\Wav\\";
  EXPECT_EQ(std::string(image.begin() + 5055 + 7 * 261, image.begin() + 5055 + 7 * 261 + wav.size()), wav);
  // The program version, + 1.
  EXPECT_EQ(image[40673] | image[40674] << 8 | image[40675] << 16, 31106);
  EXPECT_EQ(image[5011], 11); // the undo buffer size
}

// Bytes past 48745 are carried over from the file that was read, so data this program does not
// know survives a save. Inside the known part the image is built afresh, so the stray 'K' at byte
// 4 turns back into 0xFF.
TEST_F(ConfigImageTest, TailPastTheKnownPartIsKept) {
  Bytes file = Build();
  file[60000] = 0x12;
  file[102399] = 0x34;
  file[4] = 'K'; // inside the known part, covered by no field
  WriteFile(file);
  StartUp();
  EXPECT_EQ(ConfigKnownLength(), 48745u);
  const Bytes again = Build();
  EXPECT_EQ(again[60000], 0x12);
  EXPECT_EQ(again[102399], 0x34);
  EXPECT_EQ(again[4], 0xFF);
  // Written back unchanged.
  Prefs().UndoBufferSize = 20;
  ASSERT_TRUE(WriteConfigFile(ctx, 0, devices(), ports).ok());
  const Bytes written = FileBytes();
  EXPECT_EQ(written[60000], 0x12);
  EXPECT_EQ(written[102399], 0x34);
  EXPECT_EQ(written[5011], 21);
}

TEST_F(ConfigImageTest, RoundTrips) {
  Prefs().ScreenLineCount = 50;
  Prefs().CsvDelimiter = ';';
  Prefs().OsFromFolder = 1;
  Prefs().AudioVolumeLeft = 0;
  Prefs().AudioVolumeRight = 65535;
  FolderPrefs().typeFolders[33] = "Q:\\os files\\";
  PrefTables().NameLengthLimit[1][4] = 100;
  ports[3].portNumber = 12;
  ports[0].settings[9] = 600;
  // As in every file the program writes: port numbers only for COM entries.
  for (int e = 0; e < kPortTableSize; ++e)
    if (e != 0 && e != 1 && e != 3 && e != 7) ports[static_cast<std::size_t>(e)].portNumber = 0;
  // The image holds mode 1 and the context is set to 2 before parsing, so the 1 checked later must
  // come from the image.
  ctx.compressedMode = 1;
  const Bytes x = Build();

  // parse(build()) restores every value.
  ResetPreferences(ctx, 0, ports);
  ctx.compressedMode = 2;
  int changed = -1;
  // kImageRemember makes the parsed image the remembered one. It differs from what was remembered
  // before, hence changed is 1; the probe at the end then finds no difference.
  ASSERT_TRUE(ParseConfigImage(ctx, ctx.compressedMode, kImageRemember, 5, devices(), ports, x.data(), &changed).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(ctx.compressedMode, 1);
  EXPECT_EQ(Prefs().ScreenLineCount, 50);
  EXPECT_EQ(Prefs().CsvDelimiter, ';');
  EXPECT_EQ(Prefs().OsOnTargetFilesAuto, 1);
  EXPECT_EQ(Prefs().AudioVolumeRight, 65535);
  EXPECT_EQ(FolderPrefs().typeFolders[33], "Q:\\os files\\");
  EXPECT_EQ(PrefTables().NameLengthLimit[1][4], 100);
  EXPECT_EQ(ports[3].portNumber, 12);
  EXPECT_EQ(ports[0].settings[9], 600);
  // build(parse(x)) == x, and the parse remembered x.
  const Bytes y = Build();
  const auto d = std::mismatch(y.begin(), y.end(), x.begin());
  EXPECT_TRUE(d.first == y.end()) << (d.first - y.begin()) << " " << int(*d.first) << " " << int(*d.second);
  EXPECT_TRUE(std::equal(x.begin(), x.end(), ConfigImage().begin()));
  int again = -1;
  // The temporary buffer lives until the end of the full expression, long enough for the call.
  // What counts is the answer in again.
  BuildConfigImage(ctx, kImageProbe, devices(), ports, Bytes(kConfigImageSize).data(), &again);
  EXPECT_EQ(again, 0);
}

// Parsing a whole image goes further than decoding its fields: values outside their range are put
// back to the default.
TEST_F(ConfigImageTest, OutOfRangeValuesAreRepairedWhenRead) {
  Bytes x = Build();
  x[5011] = 0;    // undo buffer size -1: the default
  x[20899] = 200; // 199 console lines: the default
  ports[0].settings[2] = 1;
  Bytes withPorts(kConfigImageSize, 0xFF);
  BuildConfigImage(ctx, kImageProbe, devices(), ports, withPorts.data(), nullptr);
  // Bytes 31 to 1230 are the port records of block 1. Copying just these brings in the bad port
  // setting and keeps the two damaged bytes of x.
  std::copy(withPorts.begin() + 31, withPorts.begin() + 1231, x.begin() + 31);
  ResetPreferences(ctx, 0, ports);
  ASSERT_TRUE(ParseConfigImage(ctx, ctx.compressedMode, kImageProbe, 5, devices(), ports, x.data(), nullptr).ok());
  EXPECT_EQ(Prefs().UndoBufferSize, 10);
  EXPECT_EQ(Prefs().ScreenLineCount, 25);
  EXPECT_EQ(ports[0].settings[2], 5);
  EXPECT_EQ(ports[2].portNumber, 0); // MIDI entries
  EXPECT_EQ(ports[6].portNumber, 0); // and the audio entry
}

// Takes values from each block and cuts one full image to the size of each version. Where a block
// is missing, its value must be the default: 10 for setting 23, 10 for the undo buffer, 25 lines
// and character set 0.
TEST_F(ConfigImageTest, EveryVersionReads) {
  Prefs().CsvDelimiter = '|';         // block 1
  ports[1].settings[20] = 0;          // block 2 (its only valid value)
  ports[0].settings[23] = 7;          // block 2
  Prefs().UndoBufferSize = 42;        // block 3
  Prefs().ScreenLineCount = 60;       // block 4
  Prefs().NameCharset = 1;            // block 5
  const Bytes full = Build();
  struct Case {
    std::size_t size;
    std::uint32_t known;
    bool block2, block3, block4, block5;
  };
  const Case cases[] = {{1231, 1231, false, false, false, false},
                        {4831, 4831, true, false, false, false},
                        {5831, 5055, true, true, false, false},
                        {35831, 31976, true, true, true, false},
                        {102400, 48745, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes file(full.begin(), full.begin() + static_cast<long>(c.size));
    WriteFile(file);
    // Start-up resets the preferences first, so a value from the case before cannot pass for one
    // just read.
    StartUp();
    EXPECT_EQ(ConfigKnownLength(), c.known);
    EXPECT_EQ(Prefs().CsvDelimiter, '|');
    EXPECT_EQ(ports[0].settings[23], c.block2 ? 7 : 10);
    EXPECT_EQ(Prefs().UndoBufferSize, c.block3 ? 42 : 10);
    EXPECT_EQ(Prefs().ScreenLineCount, c.block4 ? 60 : 25);
    EXPECT_EQ(Prefs().NameCharset, c.block5 ? 1 : 0);
  }
}

// Byte 0 is 0 in both files. The 1231-byte file gives 2 regardless, while the 4831-byte file is
// taken at its word. Starting from 1 shows that the 2 was set by the read.
TEST_F(ConfigImageTest, VersionOneGivesCompatibilityModeTwo) {
  Bytes file = Build();
  file.resize(1231);
  file[0] = 0;
  WriteFile(file);
  ctx.compressedMode = 1;
  StartUp();
  EXPECT_EQ(ctx.compressedMode, 2);
  file = Build();
  file.resize(4831);
  file[0] = 0;
  WriteFile(file);
  StartUp();
  EXPECT_EQ(ctx.compressedMode, 0);
}

// 4832 is one byte more than version 2. The check itself succeeds and gives its verdict through
// valid; reading returns a record of severity F.
TEST_F(ConfigImageTest, UnknownSizeIsRejected) {
  Bytes file = Build();
  file.resize(4832);
  WriteFile(file);
  int valid = -1;
  ASSERT_TRUE(ValidateConfigFile(ctx, &valid).ok());
  EXPECT_EQ(valid, 0);
  int status = -1;
  const ResultRecord r = ReadConfigFile(ctx, ctx.compressedMode, kImageProbe, devices(), ports, &status);
  EXPECT_EQ(r.code, 1067);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "There is a problem with the configuration file QORVNCFG.BYT. One solution may be to remove "
                    "this file from the QORV folder.");
  // Not a preferences file: the first turn replaces it, without a question.
  EXPECT_EQ(Turn(0), 1);
  EXPECT_EQ(FileBytes().size(), 102400u);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(ConfigImageTest, FileCheck) {
  int valid = -1;
  ASSERT_TRUE(ValidateConfigFile(ctx, &valid).ok());
  EXPECT_EQ(valid, 0); // missing
  struct Case {
    std::size_t at;
    std::uint8_t value;
    int valid;
  };
  // Mode 3 is above the highest mode. A drive slot needs an upper-case letter or 0xFF, but byte 9
  // is exempt as the delimiter. Byte 30 is the last slot, and '@' is the character just before
  // 'A'.
  const Case cases[] = {{0, 2, 1}, {0, 3, 0}, {5, 'a', 0}, {5, 0xFF, 1}, {9, 0x01, 1}, {30, 'Z', 1}, {30, '@', 0}};
  for (const Case& c : cases) {
    Bytes file = Build();
    file[c.at] = c.value;
    WriteFile(file);
    ASSERT_TRUE(ValidateConfigFile(ctx, &valid).ok());
    EXPECT_EQ(valid, c.valid) << c.at << " " << int(c.value);
  }
}

// Without a file there is nothing to ask about: turn 0 writes a full image, and those bytes become
// the remembered image that later turns compare with.
TEST_F(ConfigImageTest, FirstRunWritesOnTurnZero) {
  ASSERT_FALSE(FileExists());
  EXPECT_EQ(Turn(0), 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  const Bytes file = FileBytes();
  ASSERT_EQ(file.size(), 102400u);
  EXPECT_TRUE(file == Build());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), ConfigImage().begin()));
  // Nothing changed: nothing is written again.
  drive_->WriteHostFile("run/QORVNCFG.BYT", std::string(file.begin(), file.end()));
  EXPECT_EQ(Turn(1), 1);
}

// Turn 0 brings the older file to full size without a question. The 33 read from it is carried
// over, stored as 34.
TEST_F(ConfigImageTest, VersionThreeFileIsRewrittenAsVersionFive) {
  Prefs().UndoBufferSize = 33;
  Bytes file = Build();
  file.resize(5831);
  WriteFile(file);
  StartUp();
  EXPECT_EQ(Prefs().UndoBufferSize, 33);
  EXPECT_EQ(Turn(0), 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_EQ(FileBytes().size(), 102400u);
  EXPECT_EQ(FileBytes()[5011], 34);
}

// The file differs before turn 1, yet turns 1 to 29 raise no question; turn 30 does. A key other
// than Y keeps this copy's values, so byte 5011 goes from 51 back to 11.
TEST_F(ConfigImageTest, ForeignWriteFoundOnTurnThirtyAndKeptOurs) {
  ASSERT_EQ(Turn(0), 1);
  // Another copy saves an undo buffer size of 50.
  const int ours = Prefs().UndoBufferSize;
  // The preference is changed just to build the foreign image. Left at 50, it would count as this
  // copy's own change.
  Prefs().UndoBufferSize = 50;
  const Bytes foreign = Build();
  Prefs().UndoBufferSize = ours;
  WriteFile(foreign);
  for (int turn = 1; turn < 30; ++turn) ASSERT_EQ(Turn(turn), 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  keys.Type("x");
  EXPECT_EQ(Turn(30), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_NE(Screen().find("which has been launched from the same QORV folder."), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("Press [Y]es to immediately close and exit the current QORV instance."), std::string::npos);
  // This copy's preferences are back and in the file.
  EXPECT_EQ(Prefs().UndoBufferSize, ours);
  EXPECT_EQ(FileBytes()[5011], ours + 1);
  EXPECT_EQ(Turn(31), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
}

// Yes gives up this copy's values: the answer 0 ends the run, the file stays as the other copy
// wrote it, and the preferences follow the file.
TEST_F(ConfigImageTest, ForeignWriteAnsweredYesEndsTheRun) {
  ASSERT_EQ(Turn(0), 1);
  Prefs().UndoBufferSize = 50;
  const Bytes foreign = Build();
  Prefs().UndoBufferSize = 10;
  WriteFile(foreign);
  keys.Type("y");
  EXPECT_EQ(Turn(60), 0);
  EXPECT_TRUE(FileBytes() == foreign);
  EXPECT_EQ(Prefs().UndoBufferSize, 50); // what the file holds
}

// At exit the file is compared whatever the turn number, here 7. The question is worded for
// leaving, and n still saves this copy's 10, stored as 11.
TEST_F(ConfigImageTest, ForeignWriteFoundAtExit) {
  ASSERT_EQ(Turn(0), 1);
  Prefs().UndoBufferSize = 50;
  WriteFile(Build());
  Prefs().UndoBufferSize = 10;
  keys.Type("n");
  EXPECT_EQ(Turn(7, 1), 1);
  EXPECT_NE(Screen().find("Press [Y]es to leave QORV without saving its configuration data."), std::string::npos)
      << Screen();
  EXPECT_EQ(FileBytes()[5011], 11);
}

TEST_F(ConfigImageTest, FailedWriteIsShownAndTriedAgain) {
  // Mapped with true, Q: refuses writes; mapping it with false further down allows them again.
  plat::testing::MapFolderDrive('Q', drive_->hostRoot(), true);
  const ResultRecord r = WriteConfigFile(ctx, 1, devices(), ports);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("QORVNCFG"), std::string::npos) << r.text;
  // A failed write must not be remembered. The image is still blank, so the next turn sees a
  // difference and tries again.
  EXPECT_TRUE(std::all_of(ConfigImage().begin(), ConfigImage().end(), [](std::uint8_t b) { return b == 0xFF; }));

  keys.Type("k");
  EXPECT_EQ(Turn(0), 1);
  EXPECT_EQ(keys.Consumed(), 1u); // the error screen
  EXPECT_NE(Screen().find("Problem"), std::string::npos) << Screen();
  EXPECT_EQ(Turn(1), 1);
  EXPECT_EQ(keys.Consumed(), 1u); // the same failure is not shown again
  EXPECT_FALSE(FileExists());

  // The preferences have not changed since, so it is the retry on turn 2 that saves them.
  plat::testing::MapFolderDrive('Q', drive_->hostRoot(), false);
  EXPECT_EQ(Turn(2), 1);
  EXPECT_EQ(FileBytes().size(), 102400u);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"QORVNCFG.BYT"})) << "no temporary file left";
}

// A change that cannot be saved is told at the change and again at exit,
// whichever step of the write fails, before the program ends.
TEST_F(ConfigImageTest, AFailedSaveIsToldAgainAtExit) {
  using plat::testing::FaultCall;
  struct Case {
    FaultCall call;
    const char* where;
    const char* reason;
  };
  // The image goes to a .tmp file that is written, flushed and closed, then moved over
  // QORVNCFG.BYT. Three faults therefore match the temporary name and the last one the real name,
  // yet the messages must name the real file. 1117 is ERROR_IO_DEVICE.
  const Case cases[] = {
      {FaultCall::WriteFile, "Q:\\run\\*.tmp", "Problem writing the file QORVNCFG.BYT. Reasoncode is 1117."},
      {FaultCall::FlushFileBuffers, "Q:\\run\\*.tmp", "Problem flushing the file QORVNCFG.BYT. Reasoncode is 1117."},
      {FaultCall::CloseHandle, "Q:\\run\\*.tmp", "Problem closing the file QORVNCFG.BYT. Reasoncode is 1117."},
      {FaultCall::MoveFileExA, "Q:\\run\\QORVNCFG.BYT",
       "Problem replacing the file QORVNCFG.BYT. Reasoncode is 1117."},
  };
  ASSERT_EQ(Turn(0), 1);
  const Bytes old = FileBytes();
  int value = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Prefs().UndoBufferSize = value++;
    // 100 failures outlast the retries of all three turns; a single one would let the second turn
    // save the file.
    plat::testing::FailNextCalls(c.call, c.where, 100, plat::ERROR_IO_DEVICE);
    // Two screens are expected, so one key is spare: a third screen would consume it and break the
    // count.
    keys.Type("kkk");
    const std::size_t before = keys.Consumed();
    EXPECT_EQ(Turn(1), 1);
    EXPECT_EQ(keys.Consumed(), before + 1) << "told at the change";
    EXPECT_EQ(Turn(2), 1);
    EXPECT_EQ(keys.Consumed(), before + 1) << "not again while the run goes on";
    EXPECT_EQ(Turn(3, 1), 1);
    EXPECT_EQ(keys.Consumed(), before + 2) << "told at exit";
    EXPECT_NE(Screen().find("The preferences could not be saved"), std::string::npos) << Screen();
    // The reason may wrap onto the next line at a blank: blanks count once.
    std::string shown;
    // Keeps what follows the '|' in a row and drops rows without one. Runs of blanks shrink to
    // one, so a message wrapped between words is found as one string.
    std::istringstream rows(Screen());
    for (std::string row; std::getline(rows, row);)
      for (const char ch : " " + row.substr(row.find('|') == std::string::npos ? row.size() : row.find('|') + 1))
        if (ch != ' ' || shown.empty() || shown.back() != ' ') shown += ch;
    EXPECT_NE(shown.find(c.reason), std::string::npos) << Screen();
    EXPECT_EQ(Screen().find(".tmp"), std::string::npos) << Screen();
    plat::testing::ResetFaults();
    keys.Clear();
    EXPECT_TRUE(FileBytes() == old);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"QORVNCFG.BYT"}));
  }
}

// The old file survives because the new image reaches its name by the final move alone. The code
// tells the step: 3904 for writing and flushing, 3905 for closing, 3906 for replacing.
TEST_F(ConfigImageTest, AFailureAtAnyStepOfTheWriteLeavesTheOldFile) {
  using plat::testing::FaultCall;
  struct Case {
    plat::testing::Fault fault;
    std::int32_t code;
    const char* text;
  };
  // The second case is a short write: the call reports success but takes just 4096 bytes. With no
  // system error to pass on, the reason given is 112, ERROR_DISK_FULL.
  const Case cases[] = {
      {{FaultCall::WriteFile, "Q:", 1, plat::ERROR_IO_DEVICE, 0}, 3904,
       "Problem writing the file QORVNCFG.BYT. Reasoncode is 1117."},
      {{FaultCall::WriteFile, "Q:\\run\\*.tmp", 1, plat::ERROR_SUCCESS, 4096}, 3904,
       "Problem writing the file QORVNCFG.BYT. Reasoncode is 112."},
      {{FaultCall::FlushFileBuffers, "Q:", 1, plat::ERROR_IO_DEVICE, 0}, 3904,
       "Problem flushing the file QORVNCFG.BYT. Reasoncode is 1117."},
      {{FaultCall::CloseHandle, "Q:\\run\\*.tmp", 1, plat::ERROR_GEN_FAILURE, 0}, 3905,
       "Problem closing the file QORVNCFG.BYT. Reasoncode is 31."},
      {{FaultCall::MoveFileExA, "Q:\\run\\QORVNCFG.BYT", 1, plat::ERROR_ACCESS_DENIED, 0}, 3906,
       "Problem replacing the file QORVNCFG.BYT. Reasoncode is 5."},
  };
  ASSERT_EQ(Turn(0), 1);
  const Bytes old = FileBytes();
  ASSERT_EQ(old.size(), 102400u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::testing::ResetFaults();
    plat::testing::InjectFault(c.fault);
    Prefs().UndoBufferSize = 50;
    const ResultRecord r = WriteConfigFile(ctx, 0, devices(), ports);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the step was reached";
    EXPECT_TRUE(FileBytes() == old);
    EXPECT_TRUE(std::equal(old.begin(), old.end(), ConfigImage().begin())) << "only the file's image is kept";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"QORVNCFG.BYT"})) << "no temporary file left";
  }
  // Both failures are told when closing fails after writing did.
  plat::testing::FailNthCall(FaultCall::WriteFile, "Q:", 1, plat::ERROR_IO_DEVICE);
  plat::testing::FailNthCall(FaultCall::CloseHandle, "Q:", 1, plat::ERROR_GEN_FAILURE);
  const ResultRecord r = WriteConfigFile(ctx, 0, devices(), ports);
  EXPECT_EQ(r.code, 3904);
  EXPECT_EQ(r.text, "Problem writing the file QORVNCFG.BYT. Reasoncode is 1117., Problem closing the file "
                    "QORVNCFG.BYT. Reasoncode is 31. (additional errorcode 3905)");
  EXPECT_TRUE(FileBytes() == old);
  // Without faults the same write goes through.
  ASSERT_TRUE(WriteConfigFile(ctx, 0, devices(), ports).ok());
  EXPECT_EQ(FileBytes()[5011], 51);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"QORVNCFG.BYT"}));
}

// A file of the right size with bad contents is treated unlike one of unknown size: it is not
// replaced at once. The user is told, the defaults apply, and the file stays until a preference
// changes.
TEST_F(ConfigImageTest, InvalidFileIsToldOnceAndKeptUntilAChange) {
  // The file holds 50, so the 10 after start-up proves that it was not read.
  Prefs().UndoBufferSize = 50;
  Bytes file = Build();
  file[3] = 'h'; // not a drive letter
  WriteFile(file);
  StartUp();
  EXPECT_EQ(Prefs().UndoBufferSize, 10); // not read: defaults stay

  keys.Type("k");
  EXPECT_EQ(Turn(0), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_NE(Screen().find("has not been"), std::string::npos) << Screen();
  EXPECT_EQ(Prefs().UndoBufferSize, 10);
  EXPECT_TRUE(FileBytes() == file);
  // Turn 30 compares the file again, and the invalid one, still unchanged, must not raise a
  // question.
  EXPECT_EQ(Turn(30), 1);
  EXPECT_EQ(keys.Consumed(), 1u); // told once
  EXPECT_TRUE(FileBytes() == file);

  Prefs().UndoBufferSize = 12;
  EXPECT_EQ(Turn(31), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_EQ(FileBytes()[5011], 13);
  // The image is built from the preferences, so the bad letter gives way to the default drive.
  EXPECT_EQ(FileBytes()[3], 'H');
}

// Nine partitions are two more than a record holds. The save still goes through, so the screen is
// the user's only hint that part of the profile is not in the file, and it is shown once.
TEST_F(ConfigImageTest, ProfileTooLargeForTheFileIsNamedWhenSaved) {
  ASSERT_EQ(Turn(0), 1);
  PartitionProfile& profile = PrefTables().PartitionProfiles[2];
  profile.name = "HUGE";
  profile.entryCount = 9;
  profile.entries[8].startSector = 99;
  keys.Type("k");
  EXPECT_EQ(Turn(1), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_NE(Screen().find("HUGE"), std::string::npos) << Screen();
  EXPECT_EQ(FileBytes().size(), 102400u); // the other preferences are saved
  EXPECT_EQ(Turn(2), 1);
  EXPECT_EQ(keys.Consumed(), 1u);
}

// Values from -2 to 10 come back unchanged, so no offset between stored and internal ids may creep
// in. 11 points past the last profile and is read as -1.
TEST_F(ConfigImageTest, DefaultProfilesAreInternalIdsThatSurviveTheFile) {
  PreferenceTables& t = PrefTables();
  t.DefaultPartitionProfile[4][0] = 10; // the last stored profile
  t.DefaultPartitionProfile[5][0] = 1;
  t.DefaultPartitionProfile[19][0] = -2; // "always ask" of older files, read as before
  t.DefaultPartitionProfile[20][0] = 11; // no such profile
  ASSERT_TRUE(WriteConfigFile(ctx, 1, devices(), ports).ok());
  // The tables are cleared first, so the values checked below must come from the file.
  ResetPreferenceTablesForTest();
  StartUp();
  EXPECT_EQ(t.DefaultPartitionProfile[4][0], 10);
  EXPECT_EQ(t.DefaultPartitionProfile[5][0], 1);
  EXPECT_EQ(t.DefaultPartitionProfile[19][0], -2);
  EXPECT_EQ(t.DefaultPartitionProfile[20][0], -1);
}


} // namespace
} // namespace qorv
