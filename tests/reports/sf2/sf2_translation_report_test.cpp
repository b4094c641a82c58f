/*
 * Builds small SF2 banks by hand, has ShowSf2TranslationReport write its report on them into a
 * temporary line container, and compares the lines left there. Report is the way in for each test:
 * it copies the lines out in three forms, so wording, column widths and markers can be checked
 * separately. LoopBank supplies the bank, which tests alter before the run; only the single-item
 * test builds its own. The internal bank gives the source name and the items listed as not
 * translated, and the source code selects wording and lists.
 */
#include "reports/sf2/sf2_translation_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/format.h"
#include "reports/report_test_support.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_queries.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using namespace testing;
using sf2test::BankBuilder;

class Sf2TranslationReportTest : public ReportTest {
protected:
  // What is kept of one report after its screen is gone. The three vectors run in step: index i in
  // each is screen line i + 1, with trailing blanks cut in texts, at full width in raw, and as its
  // first column in markers.
  struct Run {
    ResultRecord result;
    std::vector<std::string> texts;
    std::vector<std::string> raw;
    std::vector<std::string> markers;
  };
  Run Report(const InternalBank& bank, const Sf2Bank& sf2, int sourceCode, int swapped = 0) {
    // Declared before the screen that receives its address, so it is destroyed after it.
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    Run run;
    run.result = ShowSf2TranslationReport(ctx, *lines, bank, sf2, {.sourceCode = sourceCode, .halvesSwapped = swapped});
    // The lines are collected whatever the result was, so a test can also look at what a failed
    // report wrote before it stopped.
    run.texts = ReportTexts(*lines);
    for (int n = 1; n <= lines->lineCount; ++n) {
      run.raw.push_back(GetScreenLine(*lines, n)->text);
      run.markers.push_back(GetScreenLine(*lines, n)->columns[0]);
    }
    return run;
  }
  // Three samples whose loops are 31, 32 and 20 points long; an instrument
  // that loops each of the first two, one that plays the third without its
  // loop and, when asked, one more that loops the third; a preset per
  // instrument.
  Sf2Bank LoopBank(bool thirdLooped) {
    BankBuilder b;
    // The loop end is exclusive: 100 to 131 is 31 points, one below the shortest loop that goes
    // unmarked, and 100 to 132 is exactly 32.
    b.Sample("SHORT", 1000, 100, 131);
    b.Sample("EXACT", 1000, 100, 132);
    b.Sample("TWENTY", 1000, 100, 120);
    // Each pair is the sample mode and the sample index. {0, 2} plays TWENTY without its loop, {1,
    // 2} plays it looped.
    const std::pair<int, int> zones[] = {{1, 0}, {1, 1}, {0, 2}, {1, 2}};
    const char* names[] = {"I-SHORT", "I-EXACT", "I-PLAIN", "I-LOOPED"};
    const int instruments = thirdLooped ? 4 : 3;
    for (int i = 0; i < instruments; ++i) {
      b.Instrument(names[i]);
      b.InstrumentZone({{kSf2OpSampleModes, zones[i].first}, {kSf2OpSampleId, zones[i].second}});
    }
    for (int i = 0; i < instruments; ++i) {
      // Preset i plays instrument i alone, so a preset's mark can come from that one instrument
      // only.
      b.Preset(Format("P-%d", i), i);
      b.PresetZone({{kSf2OpInstrument, i}});
    }
    Sf2Bank bank = b.Finish(ctx);
    // EXPECT rather than ASSERT, since a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(FitSf2SampleMinimums(ctx, bank, 0).ok());
    // Origins are offset from the items' own numbers, by 10 here and for instruments and by 20 for
    // samples. A report that printed the item's number as its origin would show P000 instead of
    // P010.
    for (Sf2Preset& p : bank.presets) p.internalAlternate = 10 + p.number;
    for (Sf2Instrument& in : bank.instruments) {
      in.internalAlternate = 10 + in.number;
      // Even instruments get layer 0, reported as PRI, and odd ones layer 1, reported as SEC.
      in.layer = in.number % 2;
    }
    for (Sf2Sample& s : bank.samples) s.sourceRefs = {s.number, 20 + s.number, 0};
    bank.header.name = "LOOPS";
    return bank;
  }
  // The mark column of the overview line whose item column starts so.
  static std::string MarkOf(const Run& run, const std::string& item) {
    for (const std::string& raw : run.raw)
      if (raw.size() == 77 && raw.compare(6, item.size(), item) == 0) return raw.substr(64);
    return "<none>";
  }
};

// A mark spreads from a looped zone to its instrument, the preset that plays it and the sample.
// The 31-point loop marks P000, I000 and S000. TWENTY's 20-point loop stays unmarked as long as no
// zone loops it.
TEST_F(Sf2TranslationReportTest, ShortPlayedLoopsMarkTheirInstrumentsPresetsAndSamples) {
  const std::string mark = "Loop problem!";
  const std::string none(13, ' ');
  struct Case {
    bool thirdLooped;
    std::vector<std::pair<std::string, bool>> marks;
  } cases[] = {
      {false,
       {{"P000 P-0", true}, {"P001 P-1", false}, {"P002 P-2", false}, {"I000 I-SHORT", true},
        {"I001 I-EXACT", false}, {"I002 I-PLAIN", false}, {"S000 SHORT", true}, {"S001 EXACT", false},
        {"S002 TWENTY", false}}},
      // Another zone plays the 20-point loop: the sample is marked, the
      // instrument that does not loop it is not.
      {true,
       {{"I002 I-PLAIN", false}, {"P002 P-2", false}, {"I003 I-LOOPED", true}, {"P003 P-3", true},
        {"S002 TWENTY", true}}},
  };
  for (const Case& c : cases) {
    const Run run = Report(Internal("LOOPS"), LoopBank(c.thirdLooped), 1);
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    for (const auto& [item, marked] : c.marks) EXPECT_EQ(MarkOf(run, item), marked ? mark : none) << item;
  }
}

TEST_F(Sf2TranslationReportTest, TheOverviewHeadingsOfOneItemAreSingular) {
  BankBuilder b;
  b.Sample("ONE", 1000, 100, 900);
  b.Instrument("I-ONE");
  // Sample mode 0 and an 800-point loop keep loop marks out of this test, which is about the
  // headings alone.
  b.InstrumentZone({{kSf2OpSampleModes, 0}, {kSf2OpSampleId, 0}});
  b.Preset("P-ONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  Sf2Bank bank = b.Finish(ctx);
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, bank, 0).ok());
  bank.header.name = "ONE";
  const Run run = Report(Internal("ONE"), bank, 1);
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  for (const char* heading : {"  SF2 Preset overview (1 preset):", "  SF2 Sample overview (1 sample):",
                              "  SF2 Instrument overview (1 instrument):"})
    EXPECT_NE(std::find(run.texts.begin(), run.texts.end(), heading), run.texts.end()) << heading;
}

TEST_F(Sf2TranslationReportTest, TheOverviewsNameTheOrigins) {
  Sf2Bank bank = LoopBank(true);
  // Samples 1 and 2 now share source sample 21; the third value tells the sides apart, 1 printing
  // as Left and 2 as Right.
  bank.samples[1].sourceRefs = {1, 21, 1};
  bank.samples[2].sourceRefs = {1, 21, 2};
  // The same status acts differently by kind: sample 2 with 98 is still listed, while preset 1 and
  // instrument 3 with 98 are dropped. The headings go on counting all records, hence "4 presets"
  // above three lines.
  bank.samples[3 - 1].status = 98;
  bank.samples[0].status = 97;     // neither set nor empty
  bank.presets[1].status = 98;     // not set
  bank.instruments[3].status = 98; // not set
  const Run run = Report(Internal("SRC"), bank, 1);
  ASSERT_TRUE(run.result.ok());
  const std::vector<std::string> expected = {
      "  EMAX-II bank \"SRC\" has been translated to",
      "    SF2 bank LOOPS",
      "",
      "  - 0 presets have NOT been translated (see end of report).",
      "  - 0 samples have NOT been translated (see end of report).",
      "  - 0 voices have NOT been translated (see end of report).",
      "",
      "  SF2 Preset overview (4 presets):",
      "      P000 P-0                     (original: P010)             Loop problem!",
      "      P002 P-2                     (original: P012)",
      // Its one instrument is not set, so nothing of it counts.
      "      P003 P-3                     (original: P013)",
      "",
      "  SF2 Sample overview (3 samples):",
      "      S001 EXACT                   (original: S021 Left)",
      "      S002 TWENTY                  (original: S021 Right)       Loop problem!",
      "",
      "  SF2 Instrument overview (4 instruments):",
      "      I000 I-SHORT                 (original: P010 PRI)         Loop problem!",
      "      I001 I-EXACT                 (original: P011 SEC)",
      "      I002 I-PLAIN                 (original: P012 PRI)",
      "",
      "  Presets that have NOT been translated:",
      "",
      "  Samples that have NOT been translated:",
      "",
      "  Voices that have NOT been translated:",
      "",
  };
  EXPECT_EQ(run.texts, expected);
  for (std::size_t i = 0; i < run.raw.size(); ++i) {
    // On an all-blank line the search gives npos, not 6, so such a line is expected to be 79 wide
    // like the headings.
    const bool overview = run.raw[i].find_first_not_of(' ') == 6;
    EXPECT_EQ(run.raw[i].size(), overview ? 77u : 79u) << run.raw[i];
  }
}

TEST_F(Sf2TranslationReportTest, TheTargetLineCarriesTheMarkerBeforeTheName) {
  Sf2Bank bank = LoopBank(false);
  bank.header.name = "";
  const Run run = Report(Internal(""), bank, 1);
  ASSERT_TRUE(run.result.ok());
  EXPECT_EQ(run.texts[0], "  EMAX-II bank (no name) has been translated to");
  EXPECT_EQ(run.texts[1], "    SF2 bank (no name)");
  const std::string& marker = run.markers[1];
  // Fatal, because the next checks read the first three bytes by index.
  ASSERT_GE(marker.size(), 3u);
  EXPECT_EQ(marker[0], 1);
  EXPECT_EQ(marker[1], 1);
  // The marker's third byte is the zero-based offset of the name within the line: two blanks of
  // margin and the 11 characters of the quoted text make 13.
  EXPECT_EQ(marker[2], 2 + 11); // "  SF2 bank "
  EXPECT_EQ(run.raw[1].substr(static_cast<std::size_t>(marker[2])).rfind("(no name)", 0), 0u);
}

TEST_F(Sf2TranslationReportTest, ALongSourceNameIsCutToTheLine) {
  const Run run = Report(Internal(std::string(100, 'Q')), LoopBank(false), 1);
  ASSERT_TRUE(run.result.ok());
  // The name gives way, not the wording after it. Of the 75 characters, 14 go to the opening up to
  // the quote, 3 to the dots and 24 to the ending, leaving 34 of the 100 Qs.
  EXPECT_EQ(run.texts[0].size(), 2u + 75u);
  EXPECT_TRUE(run.texts[0].ends_with("QQ...\" has been translated to")) << run.texts[0];
}

TEST_F(Sf2TranslationReportTest, SourcesChangeOriginsListsAndWording) {
  InternalBank internal = Internal("SRC");
  std::int32_t packed = 0;
  // The lost sample's source is a packed reference. The expected lines print the packed number
  // itself after the S, for each of the three source codes.
  ASSERT_TRUE(EncodeItemRef(ctx, 2, 4, &packed).ok());
  // Source preset 3 is written P003 under code 7 but UpLw under code 6. Status 500 and the voices'
  // status 2 bring out two different reasons in the lists.
  AddPreset(internal, 3, "GONE", 500);
  AddSample(internal, packed, "LOST", 500);
  // Numbers 120 and 5 fall on different sides under code 8, where the first is listed as
  // "(sample)" and the second without a prefix. Code 6 prints both as plain voice numbers.
  AddVoice(internal, 3, 120, "SAMPLED", 2);
  AddVoice(internal, 3, 5, "SOUND", 2);
  Sf2Bank bank = LoopBank(false);
  bank.presets.clear(); // an SP-12 source would list every preset
  // Kept in step with the emptied vector.
  bank.header.presetCount = 0;
  struct Case {
    int sourceCode;
    const char* instrumentLine;
    std::vector<std::string> listed; // the lines of the not-translated lists
  } cases[] = {
      {7, "      I001 I-EXACT                 (original: P011 SEC)",
       {"  Presets that have NOT been translated:", "    P003 GONE               (Unused/Invalid/Out of Keyb/Exceeds #Layers)",
        "", "  Samples that have NOT been translated:",
        Format("    S%d LOST               (Unused/Invalid/Out of Keyb/Exceeds #Layers)", packed), ""}},
      {6, "      I001 I-EXACT                 (original: LwUp)",
       {"  Sounds that have NOT been translated:", "    UpLw GONE               (Unused/Invalid/Out of Keyb/Exceeds #Layers)",
        "", "  Samples that have NOT been translated:",
        Format("    S%d LOST               (Unused/Invalid/Out of Keyb/Exceeds #Layers)", packed), "",
        "  Voices that have NOT been translated:", "    UpLw-V0120 SAMPLED         (Refers to an invalid object)",
        "    UpLw-V0005 SOUND           (Refers to an invalid object)", ""}},
      {8, "      I001 I-EXACT",
       {"  Samples that have NOT been translated:",
        Format("    S%d LOST               (Unused/Invalid/Out of Keyb/Exceeds #Layers)", packed), "",
        "  Sounds that have NOT been translated:", "    (sample) SAMPLED         (Refers to an invalid object)",
        "    SOUND           (Refers to an invalid object)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceCode);
    const Run run = Report(internal, bank, c.sourceCode);
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_TRUE(HasLine(run.texts, c.instrumentLine));
    const auto start = std::find(run.texts.begin(), run.texts.end(),
                                 "  SF2 Instrument overview (3 instruments):");
    ASSERT_NE(start, run.texts.end());
    // Skips the heading, its three instruments and the blank line after them, so the comparison
    // covers everything from the first list to the report's end.
    const std::vector<std::string> tail(start + 5, run.texts.end());
    EXPECT_EQ(tail, c.listed);
  }
}

// With the presets left in, code 8 reaches the preset listing, which the test before avoids by
// clearing them. The first preset's line, mark included, is already written when the listing
// fails, and it stays the last one.
TEST_F(Sf2TranslationReportTest, AnSp12SourceStopsAtTheFirstListing) {
  const Run run = Report(Internal("SP"), LoopBank(false), 8);
  // The listing finds the hand-made bank inconsistent; its fatal result
  // passes up unchanged.
  EXPECT_EQ(run.result.code, 1311);
  ASSERT_FALSE(run.texts.empty());
  EXPECT_EQ(run.texts.back(), "      P000 P-0                                                  Loop problem!");
  EXPECT_FALSE(HasLine(run.texts, "  - 0 presets have NOT been translated (see end of report)."));
  EXPECT_TRUE(HasLine(run.texts, "  - 0 sounds have NOT been translated (see end of report)."));
}

TEST_F(Sf2TranslationReportTest, AFailingLoopCheckLeavesTheMarkEmpty) {
  Sf2Bank bank = LoopBank(false);
  // Preset 0 would otherwise be marked for its 31-point loop. Pointing its zone at instrument 40
  // of a bank with three makes the loop check fail instead.
  bank.presetGenerators[bank.presetZones[0].firstGenerator].amount = 40; // no such instrument
  int flag = 0;
  // Makes sure the check really fails on this bank; without that, the blank mark below would not
  // show how a failure is handled.
  ASSERT_FALSE(Sf2PresetHasShortLoop(ctx, bank, 0, &flag).ok());
  const Run run = Report(Internal("B"), bank, 1);
  // The failed check does not reach the report's result: the run ends with code 0 and the preset
  // is still listed, its mark column blank.
  EXPECT_EQ(run.result.code, 0);
  EXPECT_EQ(MarkOf(run, "P000 P-0"), std::string(13, ' '));
}

} // namespace
} // namespace qorv
