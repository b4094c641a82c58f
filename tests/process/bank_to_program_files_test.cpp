#include "catalogue/image_types.h"
#include "process/bank_to_program_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "settings/preferences.h"
#include "process/akai/akai_conversion_fixture.h"
#include "process/emax_bank_files.h"
#include "catalogue/sampler_type_names.h"

namespace qorv::testing {
namespace {

class EmaxToAkaiTest : public EmaxBankFilesTest {
protected:
  ResultRecord Convert(const BankHeader& header, const std::string& folder = "P:\\QORV\\Out",
                       const std::string& base = "BANK1") {
    written = LocationList(1, NewLocation(ctx));
    count = -1;
    return ConvertEmaxBankToAkai(ctx, header, base, folder, "BANK1", 0, written, &count);
  }
  std::vector<std::string> WrittenNames() const {
    std::vector<std::string> v;
    for (const LocationRecord& l : written) v.push_back(l.name);
    return v;
  }
  LocationList written;
  std::int32_t count = -1;
};

// The name of a program file, from its header.
std::string ProgramNameIn(const Bytes& file) {
  std::string name;
  for (std::size_t i = 3; i < 15 && i < file.size(); ++i) name += AkaiCharToAscii(file[i]);
  return name;
}

// Samples first, then the programs of the presets that have voices; a
// voiceless preset uses up its number but not its name; the list reuses the
// given node and carries types, paths, slots and the samples' status.
TEST_F(EmaxToAkaiTest, FilesAndTheWrittenList) {
  Prefs().AkaiNameLength = 0;
  BankRecord voiceless = MakeBank(kSamplerCodeEmaxII, {"STRINGS", "PIANO", "PIANO"}, 4);
  voiceless.presets[1].voices.clear();
  voiceless.presets[1].voiceGroups.clear();
  voiceless.presets[1].params[41] = 0;
  const BankHeader v = PutBank(voiceless, "BANK1.EB2");
  const ResultRecord r = Convert(v);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::string> want = {"BANK1_1.S", "BANK1_2.S", "BANK1_3.S", "BANK1_4.S", "BANK1_P1_STRINGS.P",
                                         "BANK1_P3_PIANO.P"};
  EXPECT_EQ(WrittenNames(), want);
  EXPECT_EQ(count, 6);
  std::vector<std::string> sorted = want;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Names("Out"), sorted);
  for (std::size_t i = 0; i < written.size(); ++i) {
    const LocationRecord& l = written[i];
    EXPECT_EQ(l.imageType, i < 4 ? 14 : 13) << l.name;
    EXPECT_EQ(l.slot, static_cast<int>(i) + 1) << l.name;
    EXPECT_EQ(l.status, i < 4 ? 1 : 0) << l.name;
    EXPECT_EQ(l.fullPath, "P:\\QORV\\Out\\" + l.name);
  }
  const std::string program = drive_->ReadHostFile("QORV/Out/BANK1_P3_PIANO.P");
  EXPECT_EQ(ProgramNameIn(Bytes(program.begin(), program.end())), "PIANO       ");
  EXPECT_TRUE(Names("Temp").empty());
}

// With 10-character names two presets cut to one name are told apart.
TEST_F(EmaxToAkaiTest, ProgramNamesUniqueWhenCut) {
  Prefs().AkaiNameLength = 1;
  const ResultRecord r = Convert(PutBank(MakeBank(kSamplerCodeEmaxII, {"STRINGS 1  A", "STRINGS 1  B"}, 1), "B.EB2"));
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(written.size(), 3u);
  const std::string first = drive_->ReadHostFile("QORV/Out/" + written[1].name);
  const std::string second = drive_->ReadHostFile("QORV/Out/" + written[2].name);
  EXPECT_EQ(ProgramNameIn(Bytes(first.begin(), first.end())), "STRINGS 1   ");
  EXPECT_EQ(ProgramNameIn(Bytes(second.begin(), second.end())), "STRINGS 10  ");
  EXPECT_EQ(written[1].name, "BANK1_P1_STRINGS 1.P");
  EXPECT_EQ(written[2].name, "BANK1_P2_STRINGS 10.P");
}

// A corrupt bank is refused before anything is written, with the first
// finding: presets before voices before samples.
TEST_F(EmaxToAkaiTest, CorruptBanksAreRefused) {
  struct Case {
    bool presetCorrupt;
    bool voiceCorrupt;
    bool sampleCorrupt;
    int finding;
  };
  for (const Case& c : {Case{true, false, true, 1}, Case{false, true, true, 3}, Case{false, false, true, 4}}) {
    BankRecord bank = MakeBank(kSamplerCodeEmaxII, {"ONE", "TWO"}, 4);
    if (c.sampleCorrupt) bank.samples[2].end = bank.samples[2].start - 10;
    Bytes block(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
    const int firstPreset = kBankHeaderSize; // the first preset follows the header
    if (c.presetCorrupt) block[static_cast<std::size_t>(firstPreset) + 35] = 0xFF; // its key-area count
    if (c.voiceCorrupt) block[VoiceOffset(firstPreset, 1, 0) + 11] = 249;
    block.resize(28672 + 8000, 3);
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/C.EB2", std::string(block.begin(), block.end())));
    LocationRecord file = NewLocation(ctx);
    file.imageType = kImageTypeEmaxIIBank, file.name = "C.EB2", file.fullPath = Win("Images\\C.EB2"), file.status = 1;
    BankHeader header;
    ASSERT_TRUE(ValidateBankHeader(ctx, 0, file, &header, 0, {}, 0, nullptr).ok());
    const ResultRecord r = Convert(header);
    EXPECT_EQ(r.code, 463) << c.finding;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, Format("The EMAX-II bank contains corrupt presets or samples. Conversion to AKAI S1000 is "
                             "not possible (Errorcode %d).",
                             c.finding));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Names("Out").empty());
    EXPECT_TRUE(Names("Temp").empty());
  }
}

// An Emax-I bank is converted through a temporary Emax II bank file, which
// is gone afterwards, also when a program file fails; the files written
// before the failure stay and stay listed, the failed one is not there.
TEST_F(EmaxToAkaiTest, EmaxIBankThroughATemporaryBankFile) {
  const BankHeader h = PutBank(MakeBank(kSamplerCodeEmaxI, {"PIANO", "ORGAN"}, 2), "BANK1.EB1");
  ResultRecord r = Convert(h);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(Names("Temp").empty());
  for (const std::string& n : Names("Out")) ASSERT_TRUE(std::filesystem::remove(drive_->Host("QORV/Out/" + n))) << n;

  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, "*BANK1_P2_ORGAN.P", 1, 112);
  r = Convert(h);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"BANK1_1.S", "BANK1_2.S", "BANK1_P1_PIANO.P"}));
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"BANK1_1.S", "BANK1_2.S", "BANK1_P1_PIANO.P"}));
  EXPECT_TRUE(Names("Temp").empty());
}

// A source bank file in the temporary folder is left as it was: the Emax II
// copy, and the copy's own scratch file, take names of their own.
TEST_F(EmaxToAkaiTest, AnEmaxIBankInTheTemporaryFolderSurvivesItsConversion) {
  BankHeader h = PutBank(MakeBank(kSamplerCodeEmaxI, {"PIANO", "ORGAN"}, 2), "BANK1.EB1");
  const std::string bytes = drive_->ReadHostFile("QORV/Images/BANK1.EB1");
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Temp/BANK1.EB1", bytes));
  h.locations.front().fullPath = Win("Temp\\BANK1.EB1");
  const ResultRecord r = Convert(h);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"BANK1.EB1"}));
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Temp/BANK1.EB1") == bytes) << "the source bank is unchanged";
}

// The Emax-I bank's points, decoded once on the way through the Emax II
// copy, are the Akai sample's words.
TEST_F(EmaxToAkaiTest, EmaxIBankPointsReachTheAkaiSample) {
  BankRecord bank = MakeBank(kSamplerCodeEmaxI, {"PIANO"}, 1);
  bank.samples[0].end = 1000;
  bank.samples[0].rate = 44100;
  Bytes block(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
  DeltaEncoder128 encoder;
  std::vector<std::int32_t> points;
  block.insert(block.end(), 2, 0);
  for (int i = 0; i < 996; ++i) {
    block.push_back(encoder.Encode(i < 498 ? -12000 + 48 * i : 12000 - 48 * (i - 498)));
    points.push_back(encoder.value());
  }
  block.insert(block.end(), 2, 0);
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/RAMP.EB1", std::string(block.begin(), block.end())));
  LocationRecord file = NewLocation(ctx);
  file.imageType = kImageTypeEmaxIBank, file.name = "RAMP.EB1", file.fullPath = Win("Images\\RAMP.EB1"), file.status = 1;
  BankHeader header;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, file, &header, 0, {}, 0, nullptr).ok());
  const ResultRecord r = Convert(header);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string akai = drive_->ReadHostFile("QORV/Out/BANK1_1.S");
  const auto word = [&](std::size_t n) {
    const std::size_t at = kAkaiSampleHeaderSize + 2 * n;
    return at + 1 < akai.size() ? static_cast<std::int16_t>(static_cast<unsigned char>(akai[at]) |
                                                            static_cast<unsigned char>(akai[at + 1]) << 8)
                                : std::int16_t{0};
  };
  std::size_t first = 0;
  while (first < 64 && word(first) == 0) ++first;
  ASSERT_LT(first, 64u) << "the Akai sample holds no sound";
  for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(word(first + i), points[i]) << "point " << i;
}

// A sample file that cannot be written ends the conversion before the
// programs: an existing file of its name keeps its bytes and the temporary
// WAV files are gone.
TEST_F(EmaxToAkaiTest, FailedSampleFileKeepsTheOldOne) {
  const BankHeader h = PutBank(MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 3), "BANK1.EB2");
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Out/BANK1_2.S", "old bytes"));
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, "*BANK1_2.S", 1, 112);
  const ResultRecord r = Convert(h);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(WrittenNames(), std::vector<std::string>{"BANK1_1.S"});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Out/BANK1_2.S"), "old bytes");
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"BANK1_1.S", "BANK1_2.S"}));
  EXPECT_TRUE(Names("Temp").empty());
}

// The sample audio passes through temporary WAV files named after the base
// name and the sample's number; one that cannot be written ends the
// conversion before any sample file, and Temp is left empty.
TEST_F(EmaxToAkaiTest, TemporaryWavFilesAreNamedPerSample) {
  const BankHeader h = PutBank(MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 4), "BANK1.EB2");
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\BANK1_4.WAV", 1, 112);
  const ResultRecord r = Convert(h);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "no temporary BANK1_4.WAV was written";
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Names("Out").empty());
  EXPECT_TRUE(Names("Temp").empty());
}

// A file in Temp that carries the name of a sample's temporary WAV is not
// this run's: the sample takes a free name and the file keeps its bytes.
TEST_F(EmaxToAkaiTest, ATemporaryWavNameInUseIsLeftAlone) {
  BankRecord bank = MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 3);
  bank.samples[1].rate = 5000; // below the Akai rates: fitted through a second file
  const BankHeader h = PutBank(bank, "BANK1.EB2");
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Temp/BANK1_2.WAV", "not ours"));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Temp/BANK1_2x.WAV", "not ours either"));
  const ResultRecord r = Convert(h);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Temp/BANK1_2.WAV"), "not ours");
  EXPECT_EQ(drive_->ReadHostFile("QORV/Temp/BANK1_2x.WAV"), "not ours either");
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"BANK1_2.WAV", "BANK1_2x.WAV"}));
  const std::string akai = drive_->ReadHostFile("QORV/Out/BANK1_2.S");
  EXPECT_GT(akai.size(), kAkaiSampleHeaderSize) << "the sample holds its audio";
}

// Without a target folder the files go into the Akai working folder.
TEST_F(EmaxToAkaiTest, EmptyFolderMeansTheAkaiWorkingFolder) {
  SetTypeFolder(ctx, kImageTypeAkaiAnyFile, 0, "P:\\QORV\\AkaiS1000\\");
  const ResultRecord r = Convert(PutBank(MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1), "BANK1.EB2"), "");
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Names("AkaiS1000"), (std::vector<std::string>{"BANK1_1.S", "BANK1_P1_PIANO.P"}));
  EXPECT_EQ(written.front().fullPath, "P:\\QORV\\AkaiS1000\\BANK1_1.S");
}


// ---- The run over a bank list --------------------------------------------------

class EmaxToAkaiRunTest : public akai_run::AkaiConversionFixture {};

// With automatic names no name screen is asked; the second bank is named
// in the folder of the first; each item's target step lists its files; the
// report goes to a file named after the run and the time.
TEST_F(EmaxToAkaiRunTest, AutomaticNamesConvertEveryBank) {
  BankList({Bank("BANK1", 2), Bank("BANK2", 1)});
  EXPECT_EQ(Run(false), 1);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 18"});
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"BANK1_1.S", "BANK1_2.S", "BANK1_P1_PIANO.P", "BANK2_1.S",
                                                     "BANK2_P1_PIANO.P"}));
  ASSERT_EQ(seen.flows.size(), 2u);
  const ProcessFlow& first = seen.flows[0];
  EXPECT_EQ(first.runState.index, 1);
  EXPECT_EQ(first.conversionKind, 2);
  ASSERT_TRUE(first.step);
  EXPECT_EQ(first.step->state, 1); // processed: the report lists its files
  EXPECT_EQ(first.step->imageType, kImageTypeEmaxIIBank);
  EXPECT_EQ(first.step->name, "BANK1");
  ASSERT_EQ(first.steps.size(), 1u);
  EXPECT_EQ(first.steps[0].imageType, kImageTypeAkaiAnyFile);
  EXPECT_EQ(first.steps[0].samplerType, kSamplerAkai);
  EXPECT_EQ(first.steps[0].locationCount, 3);
  EXPECT_EQ(first.steps[0].locations.back().name, "BANK1_P1_PIANO.P");
  EXPECT_EQ(seen.writeToFile, 1);
  ASSERT_GT(seen.reportBase.size(), 17u);
  const std::string stamp = seen.reportBase.substr(seen.reportBase.size() - 17);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << seen.reportBase;
  EXPECT_EQ(seen.reportBase.substr(0, seen.reportBase.size() - 17), "QORVCOPY2AKAILOG_");
  EXPECT_TRUE(Names("Temp").empty());
}

// A bank that gives no file is reported failed with 1659 without a screen
// or a question.
TEST_F(EmaxToAkaiRunTest, EmptyBankIsOnlyReported) {
  BankList({Bank("EMPTY", 0, {}), Bank("BANK2")});
  Prefs().EscapeWithPendingRequests = 1;
  EXPECT_EQ(Run(false), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 2);
  EXPECT_EQ(seen.flows[0].runState.result.code, 1659);
  EXPECT_EQ(seen.flows[0].runState.result.severity, 'W');
  EXPECT_EQ(seen.flows[0].runState.result.text, "The EMAX-II bank is empty, nothing to convert");
  EXPECT_TRUE(seen.flows[0].steps.empty());
  EXPECT_EQ(seen.flows[1].runState.index, 1);
}

// The question names the item and how many remain.
TEST_F(EmaxToAkaiRunTest, CancelQuestionNamesTheBank) {
  BankList({CorruptBank("BAD"), Bank("GOOD"), Bank("MORE")});
  Prefs().EscapeWithPendingRequests = 1;
  keys.Type("x"); // the error screen; the script ends at the question
  int status = -1;
  std::string screen;
  try {
    (void)RunEmaxToAkaiConversionWith(ctx, list, &depth, &status, calls);
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("PROCESSING ITEM 1/3 - PLEASE CONFIRM"), std::string::npos) << screen;
  EXPECT_NE(screen.find("An error occurred during the conversion of EMAX-II bank BAD"), std::string::npos) << screen;
  EXPECT_NE(screen.find("to AKAI S1000 sample and program files."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Do you want to cancel all remaining conversions (still 2 to go) ?"), std::string::npos)
      << screen;
}

// The sample prefix proposed after the file-name screen: the bank's name
// when the typed prefix extends it, else the typed prefix, cut to L - 3. The
// file-name screen proposes a free prefix: once files of an earlier case
// begin with the bank's name, the number that frees it.
TEST_F(EmaxToAkaiRunTest, SamplePrefixProposal) {
  struct Case {
    std::string typed;
    int s950;
    std::string proposal;
    std::string offered;
  };
  for (const Case& c : {Case{"BANK12", 0, "BANK1", "BANK1"}, Case{"STRINGSETX", 0, "STRINGSET", "BANK1_"},
                        Case{"STRINGSETX", 1, "STRINGS", "BANK1_"}}) {
    BankList({Bank("BANK1")});
    seen = {};
    Prefs().AutomaticProcessingFlags = 0;
    Prefs().AkaiNameLength = c.s950;
    typedPrefix = c.typed;
    EXPECT_EQ(Run(false, "\r"), 1) << console.Dump();
    EXPECT_EQ(keys.Remaining(), 0u); // Enter took the proposal on the prompt
    EXPECT_EQ(seen.screens, (std::vector<std::string>{"target 18", "file name " + c.offered}));
    EXPECT_EQ(SampleNameOf("Out/" + c.typed + "_1.S").substr(0, c.proposal.size()), c.proposal);
    FreeEventObjectChain(ctx, list);
    list = nullptr;
  }
}

// A bank with a chorus voice gives a detuned pair of keygroups only when
// the chorus handling converts chorus settings.
TEST_F(EmaxToAkaiRunTest, ChorusChoiceDecidesThePairs) {
  for (int choice : {1, 0}) {
    BankRecord bank = MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1, "CHORUS");
    bank.presets[0].voices[0].params[34] = 1; // chorus on, depth 10
    BankList({Listed(PutBank(bank, "CHORUS.EB2"), "CHORUS")});
    PrefTables().ChorusToDetunedVoices[7] = choice;
    EXPECT_EQ(Run(false), 1);
    const std::string program = drive_->ReadHostFile("QORV/Out/CHORUS_P1_PIANO.P");
    ASSERT_GT(program.size(), 3u);
    const int offset = static_cast<unsigned char>(program[1]) | (static_cast<unsigned char>(program[2]) << 8);
    EXPECT_EQ(offset, choice == 1 ? 150 : 0) << choice; // the last keygroup's place: two or one
    FreeEventObjectChain(ctx, list);
    list = nullptr;
    for (const std::string& n : Names("Out")) std::filesystem::remove(drive_->Host("QORV/Out/" + n));
  }
}

} // namespace
} // namespace qorv::testing
