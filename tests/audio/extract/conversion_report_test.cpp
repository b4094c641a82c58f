/*
 * Checks the text of the conversion report, first as screen lines and then as a file, and the
 * layout of a single sample line. Item builds the sample records, and the fixture's Report runs
 * the writer on a fresh screen and joins its lines for searching. The file test calls the writer
 * directly because it needs a target path, and the last test calls the line formatter without a
 * report around it.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/extract/conversion_report.h"
#include "audio/player/sample_items.h"
#include "catalogue/sampler_type_names.h"
#include "platform/testing/temp_drive.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// Only an invalid item gets a reason code, 3, which the report is expected to print as "(invalid
// code: 3)"; the others carry -1.
SampleItem Item(CallContext& ctx, int ordinal, int number, int status, const std::string& wav = "") {
  SampleItem item = NewSampleItem(ctx);
  item.ordinal = ordinal;
  item.sampleNumber = number;
  item.status = status;
  item.reasonCode = status == kSampleItemInvalid ? 3 : -1;
  item.wav.name = wav;
  item.wav.path = "C:\\QORV\\Wav\\" + wav;
  return item;
}

// Report leaves the file record as initialised, without a path, so the text must reach the screen
// only. The written flag starts at 1 to show that the call itself sets it to 0. The text and the
// line count are taken before the screen is popped.
class ConversionReport : public ::testing::Test {
protected:
  std::string Report(SamplerType samplerType, int mode, const SampleItemList& items, const std::string& name = "PIANO") {
    int depth = 0;
    EventObject* screen = PushEventObject(ctx, nullptr, &depth, 113);
    FileNameRecord file;
    InitFileNameRecord(ctx, &file);
    int written = 1;
    EXPECT_TRUE(WriteSampleConversionReport(ctx, samplerType, 0, name, 0, mode, file, items, screen, &written).ok());
    EXPECT_EQ(written, 0);
    std::string text;
    for (const ScreenLine& line : screen->lines) text += line.text + "\n";
    lines = screen->lineCount;
    (void)PopEventObject(ctx, screen, &depth);
    return text;
  }
  CallContext ctx;
  int lines = 0;
};

// Zero takes the plural too: "0 samples were" stands beside "2 samples were". The last check looks
// for "converted to", the heading of the list of converted samples; the summary line says
// "converted into" and so does not match it.
TEST_F(ConversionReport, AllInvalidTakesThePluralFormsAndOnlyTheInvalidSection) {
  const std::string text =
      Report(kSamplerEmaxI, 0, {Item(ctx, 0, 1, kSampleItemInvalid), Item(ctx, 1, 2, kSampleItemInvalid)});
  EXPECT_NE(text.find("The samples from EMAX-I bank PIANO were processed:"), std::string::npos) << text;
  EXPECT_NE(text.find("  - 0 samples were successfully converted into WAV files"), std::string::npos) << text;
  EXPECT_NE(text.find("  - 2 samples were not processed because they were invalid"), std::string::npos) << text;
  EXPECT_NE(text.find("Samples that could not be converted because they are invalid:"), std::string::npos);
  EXPECT_NE(text.find("(invalid code: 3)"), std::string::npos);
  EXPECT_EQ(text.find("successfully converted to"), std::string::npos);
}

// The single loopsConverted flag has two effects, the (*) behind the WAV name and the footnote
// that explains it.
TEST_F(ConversionReport, OneConvertedSampleIsSingularAndLoopsAreMarked) {
  SampleItem looped = Item(ctx, 1, 2, kSampleItemConverted, "PIANO_S2.WAV");
  looped.loopsConverted = 1;
  const std::string text = Report(kSamplerEmaxI, 0, {looped, Item(ctx, 0, 1, kSampleItemInvalid)});
  EXPECT_NE(text.find("  - 1 sample was successfully converted into a WAV file"), std::string::npos) << text;
  EXPECT_NE(text.find("PIANO_S2.WAV (*)"), std::string::npos) << text;
  EXPECT_NE(text.find("(*) Loops have been converted to WAV as well"), std::string::npos) << text;
}

// Mode 1 reports on samples prepared for playing, where mode 0 reports on a conversion. It speaks
// up only about samples that can't be played, so a list with one converted sample leaves the
// screen without a line.
TEST_F(ConversionReport, PlayPreparation) {
  Report(kSamplerEmaxI, 1, {Item(ctx, 0, 1, kSampleItemConverted, "A.WAV")});
  EXPECT_EQ(lines, 0) << "all samples playable: no report";
  const std::string text = Report(kSamplerEmaxI, 1, {Item(ctx, 0, 1, kSampleItemRom)});
  EXPECT_NE(text.find("None of the samples from EMAX-I bank PIANO can be played:"), std::string::npos) << text;
  EXPECT_NE(text.find("  - 1 sample can't be played because it is a ROM sample"), std::string::npos) << text;
  EXPECT_NE(text.find("  Press ESC to leave."), std::string::npos) << text;
}

// One item stands for both halves of the pair. Sample 13 is named only as the partner of 12 and
// has no item of its own, so the report counts 2 linked samples and 1 additional one.
TEST_F(ConversionReport, AStereoPairWhosePartnerWasNotSelected) {
  SampleItem pair = Item(ctx, 0, 12, kSampleItemConverted, "PAD.WAV");
  pair.partnerNumber = 13;
  pair.name = "Pad_(L)";
  pair.partnerName = "Pad_(R)";
  const std::string text = Report(kSamplerSoundFont, 0, {pair});
  EXPECT_NE(text.find("  - 1 stereo WAV file was created by linking 2 samples"), std::string::npos) << text;
  EXPECT_NE(text.find("    (1 additional sample was retrieved to accomplish this)"), std::string::npos) << text;
  EXPECT_NE(text.find(" and S013 Pad_(R)"), std::string::npos) << text;
}

// For Akai the name alone is the label, without the S number that other types put before it.
TEST_F(ConversionReport, AkaiSamplesAreListedByName) {
  SampleItem item = Item(ctx, 0, 1, kSampleItemConverted, "BASS.WAV");
  item.name = "BASS";
  const std::string text = Report(kSamplerAkai, 0, {item}, "");
  EXPECT_NE(text.find("  BASS --> BASS.WAV"), std::string::npos) << text;
  EXPECT_EQ(text.find("S1 "), std::string::npos) << text;
}

// A bank's and a sample's names may hold control bytes: the report file
// holds none but its line ends, and shows each as '_' in the name.
TEST(ConversionReportFile, NamesWithControlBytesKeepTheirLine) {
  CallContext ctx;
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.MakeHostFolder("Logs"));
  SampleItem item = Item(ctx, 0, 12, kSampleItemConverted, "PAD_S12.WAV");
  item.name = "Pad\n\x1b[2J\a";
  SampleItem failed = Item(ctx, 1, 13, kSampleItemInvalid);
  failed.name = "Bad\r\x7f";
  FileNameRecord file;
  InitFileNameRecord(ctx, &file);
  // The path is what makes the writer produce a file, so here the written flag must go from 0 to
  // 1.
  file.location.fullPath = drive.Win("Logs\\R.TXT");
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 113);
  int written = 0;
  EXPECT_TRUE(
      WriteSampleConversionReport(ctx, kSamplerSoundFont, 0, "BANK\r\n\x1b", 1, 0, file, {item, failed}, screen, &written)
          .ok());
  (void)PopEventObject(ctx, screen, &depth);
  ASSERT_EQ(written, 1);
  const std::string text = drive.ReadHostFile("Logs/R.TXT");
  std::string rest = text;
  // Whole CR LF pairs are taken out first; a lone CR or LF that came from a name stays behind and
  // fails the loop below.
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.erase(at, 2);
  for (const char c : rest) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << int(c) << "\n" << text;
  // One underscore per control byte: CR, LF and ESC after BANK give three, while the printable
  // "[2J" of the sample name is kept.
  EXPECT_NE(text.find("BANK___"), std::string::npos) << text;
  EXPECT_NE(text.find("Pad__[2J_"), std::string::npos) << text;
  EXPECT_NE(text.find("Bad__"), std::string::npos) << text;
}

// The label "S007 PIANO" padded to width 8 and the arrow take 18 columns, so a WAV name of 94
// can't fit in 75 and is cut on screen. In the second half the label takes 55 columns, the arrow 5
// and the name 30, which makes 90; the name fits on a line of its own and is moved there uncut.
TEST(ReportSampleLine, LongNamesAreShortenedOnScreenAndWholeInTheFile) {
  CallContext ctx;
  ReportSampleLine line;
  line.numberWidth = 3;
  line.nameWidth = 8;
  line.sampleNumber = 7;
  line.name = "PIANO";
  line.wavName = std::string(90, 'W') + ".WAV";
  line.wavNameWidth = 94;
  std::string s1, s2, f;
  int count = 0;
  FormatReportSampleLine(ctx, line, &s1, &s2, &f, &count);
  EXPECT_EQ(count, 1);
  EXPECT_LE(s1.size(), 75u);
  EXPECT_NE(f.find(line.wavName), std::string::npos);
  EXPECT_EQ(s1.rfind("S007 PIANO    --> ", 0), 0u) << s1;
  // A long label beside a name that fits alone: the arrow goes to line 2.
  line.nameWidth = 50;
  line.name = std::string(50, 'N');
  line.wavName = "SHORT_NAME_OF_THIRTY_CHARS.WAV";
  line.wavNameWidth = 30;
  FormatReportSampleLine(ctx, line, &s1, &s2, &f, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(s2, " --> SHORT_NAME_OF_THIRTY_CHARS.WAV");
}

} // namespace
} // namespace qorv
