// Names from a user's files may hold control bytes (line ends, ESC, BEL,
// DEL). A report or log file that a user opens or lists must hold none but
// its own line ends: a name with a line feed would break its line (and hide
// what the line names), an ESC sequence would drive the terminal. Each such
// byte shows as '_', so that the name keeps its length and its columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/flow_results.h"
#include "process/generated_sf2_conversion.h"
#include "process/process_report.h"
#include "process/process_results.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// The problems of a text file's bytes: any control byte but the CR LF that
// ends each line, and a last line without its end. The lines go to `lines`.
std::vector<std::string> FileLineProblems(const std::string& bytes, std::vector<std::string>* lines) {
  std::vector<std::string> problems;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      lines->push_back(line);
      line.clear();
      ++at;
      continue;
    }
    if (c < 32 || c == 127) problems.push_back(Format("byte %u in line %zu: [%s]", c, lines->size() + 1, line.c_str()));
    line += static_cast<char>(c);
  }
  if (!line.empty()) problems.push_back("a last line without its end: " + line);
  return problems;
}

// A SoundFont whose bank, presets, instruments and samples are named with
// control bytes; one sample plays nowhere, so the report lists it.
struct CraftedName {
  const char* raw;
  const char* head; // the name's first word and its last, with one byte
  const char* tail; // between them: the control byte as shown or filtered
};
const std::vector<CraftedName>& CraftedPresets() {
  static const std::vector<CraftedName> names{{"LF\nPIANO", "LF", "PIANO"},         {"CR\rORGAN", "CR", "ORGAN"},
                                              {"ESC\x1b[2JBASS", "ESC", "[2JBASS"}, {"BEL\aLEAD", "BEL", "LEAD"},
                                              {"DEL\x7fPAD", "DEL", "PAD"},         {"TAB\tCRLF\r\nX", "TAB", "CRLF"}};
  return names;
}

// Whether a line names the crafted name whole: its head, one byte, its tail.
bool NamesWhole(const std::string& line, const CraftedName& name) {
  const std::string head = name.head, tail = name.tail;
  for (std::size_t at = line.find(tail); at != std::string::npos; at = line.find(tail, at + 1))
    if (at >= head.size() + 1 && line.compare(at - head.size() - 1, head.size(), head) == 0) return true;
  return false;
}

std::vector<std::uint8_t> CraftedSoundFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.bank.header.name = "BANK\r\nNAME\x1b[0m";
  const std::vector<CraftedName>& names = CraftedPresets();
  for (std::size_t n = 0; n < names.size(); ++n) b.Sample(Format("S%zu\n\x1b\a\x7f", n), 2000, 100, 1900);
  b.Sample("UNUSED\r\n\x1b[1m", 2000, 100, 1900);
  for (std::size_t n = 0; n < names.size(); ++n) {
    const int k = static_cast<int>(n);
    b.Instrument(Format("I%zu\r\n", n));
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, k}});
    b.Preset(names[n].raw, k);
    b.PresetZone({{kSf2OpInstrument, k}});
  }
  return sf2test::Image(ctx, b.Finish(ctx));
}

class ReportControlBytesTest : public WavTest, public ::testing::WithParamInterface<std::size_t> {
protected:
  void SetUp() override {
    WavTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Out"));
    SetTypeFolder(ctx, kImageTypeLog, 0, "P:\\QORV\\Logs\\");
  }
  std::string LogFile(const std::string& prefix) const {
    for (const std::string& n : Names("Logs"))
      if (n.rfind(prefix, 0) == 0) return drive_->ReadHostFile("QORV/Logs/" + n);
    return std::string();
  }
};

// Converted to each target: the family's report file, and the run's report
// that holds its lines, have no control byte but their line ends, as many
// lines as the report has, and every crafted preset named on its line.
TEST_P(ReportControlBytesTest, ReportFilesOfEachTargetHoldNoControlByte) {
  const sf2test::ConversionTarget& target = sf2test::ConversionTargets()[GetParam()];
  const std::vector<std::uint8_t> image = CraftedSoundFont(ctx);
  ASSERT_FALSE(image.empty());
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/NAMES.SF2", std::string(image.begin(), image.end())));

  LocationRecord source;
  InitLocation(ctx, &source);
  source.imageType = kImageTypeSoundFontBank;
  source.name = "NAMES.SF2";
  source.fullPath = Win("Images\\NAMES.SF2");
  source.status = 1;
  Sf2InfoHeader header;
  Sf2Bank bank = NewSf2Bank(ctx);
  ResultRecord r = LoadSf2File(ctx, source, header);
  if (r.ok()) r = ParseSf2Pdta(ctx, header, bank);
  ASSERT_TRUE(r.ok()) << r.text;

  const ImageType imageType = GetSamplerBankImageType(ctx, target.type);
  SamplerFormat format;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 0, target.type, imageType, &format).ok());
  ConversionRequest request;
  FileNameRecord targetFile;
  request.targetName = &targetFile;
  request.sourceSf2Bank = &bank;
  request.itemLocation = &source;
  request.conversionKind = 1;
  request.lastKind = 1;
  targetFile.baseName = "OUT";
  targetFile.folder = Win("Out\\");
  targetFile.extension = target.extension;
  targetFile.location.imageType = imageType;
  request.settings.sourceSamplerType = kSamplerSoundFont;
  request.settings.targetSamplerType = target.type;
  request.settings.targetImageType = imageType;
  TakeFormatSettings(format, request.settings);
  request.settings.writeReportFile = 1;
  r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << target.name << ": " << r.text;
  ASSERT_TRUE(request.reportScreen) << target.name;
  const EventObject& lines = *request.reportScreen.get();

  // The family's own report file.
  const std::string family = LogFile("SF22");
  ASSERT_FALSE(family.empty()) << target.name << ": no report file in " << ::testing::PrintToString(Names("Logs"));
  std::vector<std::string> familyLines;
  for (const std::string& p : FileLineProblems(family, &familyLines)) ADD_FAILURE() << target.name << ": " << p;
  EXPECT_EQ(familyLines.size(), static_cast<std::size_t>(lines.lineCount)) << target.name << "\n" << family;

  // The run's report, which carries the family's lines.
  ProcessRequest item;
  item.flow = NewProcessFlow(ctx);
  ProcessFlow& flow = *item.flow;
  flow.hasConversion = 1;
  flow.reportKind = 0;
  flow.runState.state = 1;
  flow.runState.index = 1;
  flow.eventObject.CopyFrom(ctx, &lines);
  ProcessStep main = NewProcessStep(ctx);
  main.state = 1;
  main.imageType = kImageTypeSoundFontBank;
  main.samplerType = kSamplerSoundFont;
  main.name = "NAMES\n\x1b[2J";
  main.locationCount = 1;
  main.locations.push_back(source);
  flow.step = main;
  ProcessStep made = NewProcessStep(ctx);
  made.state = 1;
  made.imageType = imageType;
  made.samplerType = target.type;
  made.name = "OUT";
  made.locationCount = static_cast<std::int32_t>(request.bankLocations.size());
  made.locations = request.bankLocations;
  flow.steps.push_back(made);
  RequestList requests;
  requests.push_back(std::move(item));
  FileNameRecord runReport;
  InitFileNameRecord(ctx, &runReport);
  LocationRecord at = NewLocation(ctx);
  at.fullPath = Win("Logs\\QORVCOPYLOG_1.TXT");
  at.name = "QORVCOPYLOG_1.TXT";
  BuildFileNameRecord(ctx, at, &runReport);
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  r = WriteProcessReport(ctx, 0, requests, {.selected = 1, .processed = 1, .processedWithRelated = 1}, 1, runReport,
                         screen);
  (void)PopEventObject(ctx, screen, &depth);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string run = LogFile("QORVCOPYLOG_1");
  ASSERT_FALSE(run.empty()) << target.name;
  std::vector<std::string> runLines;
  for (const std::string& p : FileLineProblems(run, &runLines)) ADD_FAILURE() << target.name << " (run report): " << p;

  // Each crafted preset is named whole on one line of both files: in the
  // target's bank or among those not translated.
  for (const auto& [file, text] : {std::pair{&familyLines, &family}, std::pair{&runLines, &run}})
    for (const CraftedName& name : CraftedPresets())
      EXPECT_TRUE(std::any_of(file->begin(), file->end(), [&](const std::string& l) { return NamesWhole(l, name); }))
          << target.name << ": " << name.head << "..." << name.tail << " is named whole on no line\n" << *text;
}

INSTANTIATE_TEST_SUITE_P(Targets, ReportControlBytesTest,
                         ::testing::Range<std::size_t>(0, sf2test::ConversionTargets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name = sf2test::ConversionTargets()[info.param].name;
                           std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
                           return name;
                         });

} // namespace
} // namespace qorv
