/*
 * Checks the text of translation reports built from small hand-made banks: count lines, bank
 * overview, lists of untranslated items, notes on keys that play differently, and the text file. A
 * test sets up a source bank whose items carry a status, hands it with the generated banks to the
 * report on a temporary screen, and compares the lines that come out. The status decides whether
 * an item is listed and with which reason, and the source code of the request decides which kinds
 * of item are listed and what they are called. The file tests at the end run on a program drive,
 * where writes can be made to fail.
 */
#include "catalogue/sampler_type_names.h"
#include "reports/translation_report_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/format.h"
#include "files/program_drive_fixture.h"
#include "platform/testing/faults.h"
#include "process/target_naming.h"
#include "reports/emax/emax_translation_report.h"
#include "reports/report_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class TranslationReportFrameTest : public ReportTest {
protected:
  // Copies of what the screen held, since the screen is gone when Report returns. texts come
  // without trailing blanks, for comparing content; raw keeps them, for checking the 79-column
  // width.
  struct Run {
    ResultRecord result;
    std::vector<std::string> texts;
    std::vector<std::string> raw;
  };
  Run Report(const InternalBank& bank, const BankPointerList& targets, TranslationReportRequest request) {
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    Run run;
    run.result = WriteEmaxTranslationReport(ctx, *lines, bank, targets, request);
    run.texts = ReportTexts(*lines);
    for (int n = 1; n <= lines->lineCount; ++n) run.raw.push_back(GetScreenLine(*lines, n)->text);
    return run;
  }
  // One untranslated item of each kind and one generated bank with a preset.
  static InternalBank Mixed() {
    // The statuses 502, 500 and 505 all mean not translated, so each kind counts one item. The
    // voice belongs to preset 3 as its voice 1, hence the label P003-V0001 in the lists.
    InternalBank bank = Internal("PIANO");
    AddPreset(bank, 3, "GRAND", 502);
    AddSample(bank, 4, "LOW", 500);
    AddVoice(bank, 3, 1, "SOFT", 505);
    return bank;
  }
  static BankPointerList OneBank() {
    BankPointerList targets{Target(1, "OUT", kSamplerCodeEmaxII)};
    // Target preset 0 stands for source preset 3, which the overview shows as P00 with the
    // original P003.
    TargetPreset(targets[0], 0, 3, "GRAND");
    TargetSample(targets[0], 0, 4);
    return targets;
  }
};

TEST_F(TranslationReportFrameTest, TheSourceCodeChoosesTheCountLinesAndLists) {
  struct Case {
    // Codes 0 and 1 list presets, samples and voices. Code 6 calls the presets sounds and labels
    // voices by UpLw; code 7 has no voice lines; code 8 has no preset lines, calls the voices
    // sounds and gives them no number.
    int sourceCode;
    const char* presetCount; // nullptr: no such line
    const char* voiceCount;
    const char* presetList;
    const char* voiceList;
    const char* voiceLine;
  } cases[] = {
      {0, "  - 1 presets have NOT been translated (see end of report).",
       "  - 1 voices have NOT been translated (see end of report).", "  Presets that have NOT been translated:",
       "  Voices that have NOT been translated:", "    P003-V0001 SOFT"},
      {1, "  - 1 presets have NOT been translated (see end of report).",
       "  - 1 voices have NOT been translated (see end of report).", "  Presets that have NOT been translated:",
       "  Voices that have NOT been translated:", "    P003-V0001 SOFT"},
      {6, "  - 1 sounds have NOT been translated (see end of report).",
       "  - 1 voices have NOT been translated (see end of report).", "  Sounds that have NOT been translated:",
       "  Voices that have NOT been translated:", "    UpLw-V0001 SOFT"},
      {7, "  - 1 presets have NOT been translated (see end of report).", nullptr,
       "  Presets that have NOT been translated:", nullptr, nullptr},
      {8, nullptr, "  - 1 sounds have NOT been translated (see end of report).", nullptr,
       "  Sounds that have NOT been translated:", "    SOFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceCode);
    // No generated bank: an SP-12 source reaches its listing only per preset.
    const Run run = Report(Mixed(), {}, {.targetType = kSamplerEmaxII, .sourceCode = c.sourceCode});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    // Finding the expected lines would not reveal a surplus one, so the count lines are also
    // counted by their prefix. The sample line is there for every code, which gives 3 for code 1
    // and 2 for codes 7 and 8.
    const int countLines = static_cast<int>(std::count_if(run.texts.begin(), run.texts.end(), [](const std::string& t) {
      return t.rfind("  - ", 0) == 0;
    }));
    EXPECT_EQ(countLines, 1 + (c.presetCount != nullptr ? 1 : 0) + (c.voiceCount != nullptr ? 1 : 0));
    EXPECT_TRUE(HasLine(run.texts, "  - 1 samples have NOT been translated (see end of report)."));
    for (const char* line : {c.presetCount, c.voiceCount, c.presetList, c.voiceList}) {
      if (line != nullptr) {
        EXPECT_TRUE(HasLine(run.texts, line)) << line;
      }
    }
    const int lists = static_cast<int>(std::count_if(run.texts.begin(), run.texts.end(), [](const std::string& t) {
      return t.ends_with(" that have NOT been translated:");
    }));
    EXPECT_EQ(lists, 1 + (c.presetList != nullptr ? 1 : 0) + (c.voiceList != nullptr ? 1 : 0));
    if (c.voiceList != nullptr) {
      // Compared by its start, because the padded name and the reason follow.
      EXPECT_EQ(LineAfter(run.texts, c.voiceList).rfind(c.voiceLine, 0), 0u) << LineAfter(run.texts, c.voiceList);
    } else {
      EXPECT_FALSE(HasLine(run.texts, "  Voices that have NOT been translated:"));
    }
    for (const std::string& raw : run.raw) EXPECT_EQ(raw.size(), 79u) << raw;
  }
}

TEST_F(TranslationReportFrameTest, LevelsIndentTwoFourAndSix) {
  const Run run = Report(Mixed(), OneBank(), {.targetType = kSamplerEmaxII, .sourceCode = 1});
  ASSERT_TRUE(run.result.ok());
  struct Case {
    const char* text;
    std::size_t indent;
  } cases[] = {{"Bank 1: OUT", 2}, {"Presets:", 4}, {"P00 GRAND (original: P003)", 6}, {"Samples:", 4}};
  // The column at which the text is found in the raw line is the width of its indent. The search
  // takes the first line that contains the text.
  for (const Case& c : cases) {
    const auto at = std::find_if(run.raw.begin(), run.raw.end(), [&](const std::string& t) {
      return t.find(c.text) != std::string::npos;
    });
    ASSERT_NE(at, run.raw.end()) << c.text;
    EXPECT_EQ(at->find(c.text), c.indent) << c.text;
  }
}

TEST_F(TranslationReportFrameTest, AnSp12SourceStopsAtTheListingWithTheLinesSoFar) {
  const Run run = Report(Mixed(), OneBank(), {.targetType = kSamplerEmaxII, .sourceCode = 8});
  // The listing finds the hand-made bank inconsistent; its fatal result
  // passes up unchanged.
  EXPECT_EQ(run.result.code, 1308);
  // The lines written before the failure stay on the screen. The check for an empty list comes
  // first because back() on an empty vector is undefined.
  ASSERT_FALSE(run.texts.empty());
  EXPECT_EQ(run.texts.back(), "      P00 GRAND");
}

TEST_F(TranslationReportFrameTest, SourceAndTargetLines) {
  // Long enough to be cut. Behind the two-column indent, 14 characters stand before the name and
  // the closing quote after it, which leaves 60 of the 75 for the name: 57 letters and three dots.
  const std::string longName(120, 'N');
  struct Case {
    std::string name;
    std::string line;
  } cases[] = {
      {"", "  EMAX-II bank (no name)"},
      {"PIANO", "  EMAX-II bank \"PIANO\""},
      // 75 characters in all: the name is cut to 75 - 15.
      {longName, "  EMAX-II bank \"" + std::string(57, 'N') + "...\""},
  };
  for (const Case& c : cases) {
    const Run run = Report(Internal(c.name), {}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok());
    EXPECT_EQ(run.texts[0], c.line);
    EXPECT_EQ(run.raw[0].size(), 79u);
  }
  const Run empty = Report(Internal("X"), {}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
  EXPECT_EQ(empty.texts[1], "    has been translated to 0 EMAX-II banks.");
  // The overview heading alone: its blank line, then the frame's empty line.
  EXPECT_EQ(LineAfter(empty.texts, "  EMAX-II bank overview:"), "");
  const auto heading = std::find(empty.texts.begin(), empty.texts.end(), "  EMAX-II bank overview:");
  // Two blank lines follow the heading when there is no generated bank, so the next heading stands
  // three lines below it.
  ASSERT_LT(heading + 3, empty.texts.end());
  EXPECT_EQ(*(heading + 3), "  Presets that have NOT been translated:");
}

TEST_F(TranslationReportFrameTest, EachSourceItemCountsOnceAndNotWhenAMemberWasTranslated) {
  const std::string kUnused = "(Unused/Invalid/Out of Keyb/Exceeds #Layers)";
  const std::string kInvalid = "(Refers to an invalid object)";
  const std::string kEmpty = "(Empty object)";
  // A sample line: the prefix with its blank, a blank, the name in 18 columns.
  auto Line = [](const std::string& number, const std::string& name, const std::string& reason) {
    // Names must not be longer than 18 characters: the subtraction is unsigned and would wrap to a
    // huge count of blanks. For S0 it gives 16.
    return "    " + number + "  " + name + std::string(18 - name.size(), ' ') + " " + reason;
  };
  // Members with the same source number are one item. Status 1 on any member takes the whole item
  // off the list, before or after the others; 600 and 650 leave out that member alone. Otherwise
  // the first member is listed, unless its status is the general 0 or 500 and a later one gives a
  // definite reason: of 0, 501 and 506 the second is shown. Items keep the order of the bank, so
  // S009 comes before S007.
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> samples; // source number, status
    std::vector<std::string> listed;
  } cases[] = {
      {"both halves untranslated: the first", {{7, 506}, {7, 500}}, {Line("S007", "S0", kEmpty)}},
      {"both with the general reason: the first", {{7, 0}, {7, 500}}, {Line("S007", "S0", kUnused)}},
      // A sample the translation replaced by a working copy stays at 0 or
      // unused before the copy, which carries the reason the passes found.
      {"a replaced sample yields to its copy", {{7, 0}, {7, 501}, {7, 506}},
       {Line("S007", "S1", "(Sample size exceeds EMAX-II limit)")}},
      {"an unused member yields to one that tells why", {{7, 500}, {7, 506}}, {Line("S007", "S1", kEmpty)}},
      {"one half translated", {{7, 500}, {7, 1}}, {}},
      {"translated first", {{7, 1}, {7, 500}}, {}},
      {"set aside", {{7, 600}, {8, 650}}, {}},
      {"set aside does not hide its partner", {{7, 600}, {7, 2}}, {Line("S007", "S1", kInvalid)}},
      {"two sources", {{9, 2}, {7, 2}}, {Line("S009", "S0", kInvalid), Line("S007", "S1", kInvalid)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InternalBank bank = Internal("B");
    // The names S0, S1 and S2 follow the position in the bank and so tell which member the report
    // picked.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      AddSample(bank, c.samples[i].first, Format("S%d", static_cast<int>(i)), c.samples[i].second);
    const Run run = Report(bank, {}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok());
    EXPECT_TRUE(HasLine(run.texts, Format("  - %d samples have NOT been translated (see end of report).",
                                          static_cast<int>(c.listed.size()))));
    const auto heading = std::find(run.texts.begin(), run.texts.end(), "  Samples that have NOT been translated:");
    ASSERT_NE(heading, run.texts.end());
    std::vector<std::string> got;
    // The list ends at its first blank line. Comparing all of it checks the order too, and the
    // count line above must agree with its length.
    for (auto at = heading + 1; at != run.texts.end() && !at->empty(); ++at) got.push_back(*at);
    EXPECT_EQ(got, c.listed);
  }
}

TEST_F(TranslationReportFrameTest, VoicesCountBySourceIdAndSetAsideVoicesNotAtAll) {
  InternalBank bank = Internal("B");
  // A source voice is known by preset and voice number together: A and B are both voice 2 of
  // preset 1 and count once, C is voice 2 of preset 2 and counts again. D is set aside with 600. E
  // has preset -1, so its label is V0004 without a preset part. A, C and E make the 3.
  AddVoice(bank, 1, 2, "A", 500);
  AddVoice(bank, 1, 2, "B", 500); // the same source voice
  AddVoice(bank, 2, 2, "C", 500); // another preset's voice 2
  AddVoice(bank, 1, 3, "D", 600);
  AddVoice(bank, -1, 4, "E", 2);
  const Run run = Report(bank, {}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(HasLine(run.texts, "  - 3 voices have NOT been translated (see end of report)."));
  const auto heading = std::find(run.texts.begin(), run.texts.end(), "  Voices that have NOT been translated:");
  ASSERT_LT(heading + 4, run.texts.end());
  EXPECT_EQ(*(heading + 1), "    P001-V0002 A               (Unused/Invalid/Out of Keyb/Exceeds #Layers)");
  EXPECT_EQ(*(heading + 2), "    P002-V0002 C               (Unused/Invalid/Out of Keyb/Exceeds #Layers)");
  EXPECT_EQ(*(heading + 3), "    V0004 E               (Refers to an invalid object)");
  // The blank line directly after E shows that neither B nor D was listed.
  EXPECT_EQ(*(heading + 4), "");
}

TEST_F(TranslationReportFrameTest, ReasonTextsByStatus) {
  ReportFrame frame;
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  ASSERT_TRUE(OpenReportFrame(ctx, *lines, kSamplerEmaxII, 1, 0, &frame).ok());
  struct Case {
    std::int32_t status;
    std::size_t entry;
  } cases[] = {{2, 18}, {499, 0}, {0, 0}, {500, 0}, {506, 6}, {518, 18}, {519, 19}, {530, 19}};
  // From 500 to 519 the entry is the status less 500, so 506 gives entry 6. Higher statuses stay
  // at the last one, 530 giving 19. Below 500, status 2 shares entry 18 with 518, and 0 and 499
  // fall back to the general entry 0.
  for (const Case& c : cases) EXPECT_EQ(ReportReasonText(frame, c.status), frame.reasons[c.entry]) << c.status;
  // Were these two texts equal, the case of status 2 could not tell entry 18 from the fallback.
  EXPECT_NE(frame.reasons[18], frame.reasons[0]);
}

TEST_F(TranslationReportFrameTest, EverythingTranslatedGivesZeroCountsAndBareLists) {
  InternalBank bank = Internal("B");
  // Status 1 marks an item as translated. The count lines and headings are written all the same,
  // with 0 and with a blank line in place of the list.
  AddPreset(bank, 0, "P", 1);
  AddSample(bank, 0, "S", 1);
  AddVoice(bank, 0, 0, "V", 1);
  const Run run = Report(bank, {}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
  ASSERT_TRUE(run.result.ok());
  for (const char* kind : {"presets", "samples", "voices"})
    EXPECT_TRUE(HasLine(run.texts, Format("  - 0 %s have NOT been translated (see end of report).", kind))) << kind;
  for (const char* heading : {"  Presets that have NOT been translated:", "  Samples that have NOT been translated:",
                              "  Voices that have NOT been translated:"})
    EXPECT_EQ(LineAfter(run.texts, heading), "") << heading;
  EXPECT_EQ(run.texts.back(), "");
  EXPECT_EQ(run.texts[run.texts.size() - 2], "  Voices that have NOT been translated:");
}

TEST_F(TranslationReportFrameTest, TheBankHeadingCarriesItsMarkerAndTakesTheFinalName) {
  // The first name is longer than its line allows and is cut to 62 letters and three dots; the
  // second is empty and shown as (no name).
  BankPointerList targets{Target(12, std::string(70, 'X'), kSamplerCodeEmaxII), Target(3, "", kSamplerCodeEmaxII)};
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  ASSERT_TRUE(WriteEmaxTranslationReport(ctx, *lines, Internal("B"), targets, {.targetType = kSamplerEmaxII,
                                                                               .sourceCode = 1}).ok());
  const std::vector<std::string> texts = ReportTexts(*lines);
  const auto at = std::find(texts.begin(), texts.end(), "  Bank 12: " + std::string(62, 'X') + "...");
  ASSERT_NE(at, texts.end());
  // Screen lines are numbered from 1 and the vector from 0, hence the added 1.
  const ScreenLine& heading = *GetScreenLine(*lines, static_cast<int>(at - texts.begin()) + 1);
  const std::string& marker = heading.columns[0];
  ASSERT_GE(marker.size(), 3u);
  // The marker is binary: byte 0 is 1, byte 1 the bank number, byte 2 the column where the name
  // starts, counted from 0. The rest must be zero. For bank 12 the name starts at 11, after two
  // blanks of indent and the nine characters before it.
  EXPECT_EQ(marker[0], 1);
  EXPECT_EQ(marker[1], 12);
  EXPECT_EQ(marker[2], 2 + 9); // "Bank 12: "
  EXPECT_TRUE(std::all_of(marker.begin() + 3, marker.end(), [](char ch) { return ch == 0; }));
  EXPECT_TRUE(HasLine(texts, "  Bank 3: (no name)"));
  // The conversion process puts the final name after the marker's column.
  RenameReportLine(ctx, lines.get(), 12, "PIANO_1");
  // The line is found by bank number 12, and the new name replaces the old one from the marked
  // column to the end: no X or dot of the longer name may remain.
  EXPECT_EQ(GetScreenLine(*lines, static_cast<int>(at - texts.begin()) + 1)->text, "  Bank 12: PIANO_1");
}

// The presets whose keys play fewer samples than the source are named with
// their keys as runs, the runs carried on over lines of the preset again
// where they do not fit; a sample not translated is followed by the presets
// and keys that left it out. A preset not translated is not named.
TEST_F(TranslationReportFrameTest, KeysThatLeaveOutSamplesAreNamedWithTheirPresetsAndUnderTheSamples) {
  InternalBank bank = Mixed();
  AddPreset(bank, 7, "ORGAN", kItemValid);
  AddPreset(bank, 9, "STRINGS", kItemValid);
  AddSample(bank, 12, "HORN", kItemUnused);
  // ORGAN leaves out sample 12 on keys 0-5 and 10, and sample 30 on every
  // other key from 20 up; STRINGS sample 12 on key 87.
  std::vector<LeftOutLayer>& organ = bank.presets[1].preset->leftOutLayers;
  // Key 0 is A-1, so keys 0 to 5 form the run A-1-->D0 and key 10 is G0 alone. The loop to 86 adds
  // 34 keys with gaps between them, each a run of its own. At five runs to a line these 36 runs
  // fill seven lines and put one run, B6, on an eighth.
  for (int k = 0; k <= 5; ++k) organ.push_back({k, 12});
  organ.push_back({10, 12});
  for (int k = 20; k < 88; k += 2) organ.push_back({k, 30});
  bank.presets[2].preset->leftOutLayers.push_back({87, 12});
  bank.presets[0].preset->leftOutLayers.push_back({40, 12}); // GRAND is not translated
  const Run run = Report(bank, OneBank(), {.targetType = kSamplerEmaxII, .sourceCode = 1});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  const auto at = std::find(run.texts.begin(), run.texts.end(),
                            "    These presets play fewer samples than in the source on the keys named:");
  ASSERT_NE(at, run.texts.end());
  // The two heading lines, eight lines of ORGAN and one of STRINGS make 11. The minimum keeps the
  // copy inside the vector when the report is shorter, so the comparison fails with a readable
  // difference.
  const std::vector<std::string> note(at, at + std::min<std::ptrdiff_t>(11, run.texts.end() - at));
  EXPECT_EQ(note, (std::vector<std::string>{
                      "    These presets play fewer samples than in the source on the keys named:",
                      "    a key holds fewer layers here than the source plays on it.",
                      "      P007 ORGAN            A-1-->D0, G0-->G0, F1-->F1, G1-->G1, A1-->A1",
                      "      P007 ORGAN            B1-->B1, C#2-->C#2, D#2-->D#2, F2-->F2, G2-->G2",
                      "      P007 ORGAN            A2-->A2, B2-->B2, C#3-->C#3, D#3-->D#3, F3-->F3",
                      "      P007 ORGAN            G3-->G3, A3-->A3, B3-->B3, C#4-->C#4, D#4-->D#4",
                      "      P007 ORGAN            F4-->F4, G4-->G4, A4-->A4, B4-->B4, C#5-->C#5",
                      "      P007 ORGAN            D#5-->D#5, F5-->F5, G5-->G5, A5-->A5, B5-->B5",
                      "      P007 ORGAN            C#6-->C#6, D#6-->D#6, F6-->F6, G6-->G6, A6-->A6",
                      "      P007 ORGAN            B6-->B6",
                      "      P009 STRINGS          C7-->C7"}));
  ASSERT_LT(at + 11, run.texts.end());
  EXPECT_EQ(*(at + 11), "");
  for (const std::string& line : run.raw) EXPECT_EQ(line.size(), 79u) << line;
  const auto horn = std::find_if(run.texts.begin(), run.texts.end(),
                                 [](const std::string& t) { return t.rfind("    S012  HORN", 0) == 0; });
  ASSERT_NE(horn, run.texts.end());
  // Under HORN stand the keys that left out sample 12 and no others: ORGAN's keys from 20 up left
  // out sample 30, and GRAND was not translated.
  EXPECT_EQ(*(horn + 1), "      left out of P007 ORGAN on A-1-->D0, G0-->G0");
  EXPECT_EQ(*(horn + 2), "      left out of P009 STRINGS on C7-->C7");
  EXPECT_EQ(*(horn + 3), "");
}

// A line longer than its column goes on at a blank on lines two columns
// further in: no word is cut at the column, and every line keeps the width.
TEST_F(TranslationReportFrameTest, ALongLineWrapsAtABlankOntoIndentedLines) {
  InternalBank bank = Internal("PIANO");
  AddPreset(bank, 44, "Bowed Glass Pad LONG", kItemValid);
  InternalPreset& preset = *bank.presets[0].preset;
  InternalVoicegroup group;
  group.priVoice = 0;
  preset.voicegroups.push_back(group);
  // All 88 keys point to voicegroup 0, whose voice gets every reason, so the note names a single
  // run, A-1-->C7, and the reasons alone make the line too long.
  for (int k = 0; k < 88; ++k) preset.keyMap[static_cast<std::size_t>(k)] = 0;
  AddVoice(bank, 44, 0, "GLASS", kItemValid);
  const VoiceLevelReason everyReason = [](const InternalVoice&) {
    return std::vector<std::string>{"velocity to level", "sustain level", "attenuation", "resampled copy",
                                    "sample rate"};
  };
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  ASSERT_TRUE(WriteFramedTranslationReport(ctx, *lines, bank, {.targetType = kSamplerEmaxII, .sourceCode = 1}, {}, "",
                                           {}, everyReason)
                  .ok());
  const std::vector<std::string> texts = ReportTexts(*lines);
  const auto at = std::find_if(texts.begin(), texts.end(),
                               [](const std::string& t) { return t.rfind("      P044 Bowed Glass Pad LONG", 0) == 0; });
  ASSERT_NE(at, texts.end());
  ASSERT_LT(at + 2, texts.end());
  // Up to the second comma the line takes 77 columns. The next word with its blank and comma needs
  // 13 more and would pass 79, so the break falls before it, and the rest starts at column 8
  // instead of 6.
  EXPECT_EQ(*at, "      P044 Bowed Glass Pad LONG (A-1-->C7): velocity to level, sustain level,");
  EXPECT_EQ(*(at + 1), "        attenuation, resampled copy, sample rate");
  EXPECT_EQ(*(at + 2), "");
  for (int n = 1; n <= lines->lineCount; ++n) EXPECT_EQ(GetScreenLine(*lines, n)->text.size(), 79u) << n;
}

// Key areas of a preset by key: area 0 on keys 0-9 and 20-29, area 1 on
// keys 10-19, area 2 on keys 30-39 and from 60 every other key, each
// playing its own voice 0, 1 or 2.
InternalBank GappedAreas() {
  InternalBank bank = ReportTest::Internal("PIANO");
  ReportTest::AddPreset(bank, 44, "PAD", kItemValid);
  InternalPreset& preset = *bank.presets[0].preset;
  // Area n plays voice n, so a reason given by voice number applies to exactly the keys of that
  // area.
  for (std::int32_t n = 0; n < 3; ++n) {
    InternalVoicegroup group;
    group.number = n;
    group.priVoice = n;
    preset.voicegroups.push_back(group);
    ReportTest::AddVoice(bank, 44, n, "VOICE", kItemValid);
  }
  // The conditions are tried in order: key 25 passes the first and gets area 0, key 15 falls to
  // the second and gets area 1, key 35 is left for area 2.
  for (int k = 0; k < 40; ++k) preset.keyMap[static_cast<std::size_t>(k)] = k < 10 || (k >= 20 && k < 30) ? 0 : k < 20 ? 1 : 2;
  // Keys 40 to 59 and the odd keys from 61 are not assigned, so the 14 keys set here are 14
  // separate runs, enough to need several lines.
  for (int k = 60; k < 88; k += 2) preset.keyMap[static_cast<std::size_t>(k)] = 2;
  return bank;
}

// The notes of keys name each run of the keys that play off, not the keys
// between them that play as the source does; keys off for other reasons on
// lines of their own, each line of a preset with its reasons.
TEST_F(TranslationReportFrameTest, TheLevelNoteNamesTheRunsOfTheKeysOffOnly) {
  const InternalBank bank = GappedAreas();
  // Voice 1 gets no reason, so keys 10 to 19 must be missing from the note. They are the gap
  // between F#0 and F1 in the first line for area 0.
  const VoiceLevelReason byVoice = [](const InternalVoice& v) {
    return v.number == 0 ? std::vector<std::string>{"attenuation"}
           : v.number == 2 ? std::vector<std::string>{"velocity to level", "sample rate"}
                           : std::vector<std::string>{};
  };
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  ASSERT_TRUE(WriteFramedTranslationReport(ctx, *lines, bank, {.targetType = kSamplerEmaxII, .sourceCode = 1}, {}, "",
                                           {}, byVoice)
                  .ok());
  const std::vector<std::string> texts = ReportTexts(*lines);
  const auto at = std::find_if(texts.begin(), texts.end(),
                               [](const std::string& t) { return t.find("play at another level than in the source") != std::string::npos; });
  ASSERT_LT(at + 11, texts.end());
  // at + 2 skips the two lines of the note's heading. Area 2 has 15 runs, the block D#2-->C3 and
  // 14 single keys, which are split over four lines of the preset. Each of these repeats the
  // reasons, so it can be read without the one before.
  EXPECT_EQ(std::vector<std::string>(at + 2, at + 11),
            (std::vector<std::string>{"      P044 PAD (A-1-->F#0, F1-->D2): attenuation",
                                      "      P044 PAD (D#2-->C3, A4-->A4, B4-->B4, C#5-->C#5): velocity to level,",
                                      "        sample rate",
                                      "      P044 PAD (D#5-->D#5, F5-->F5, G5-->G5, A5-->A5): velocity to level,",
                                      "        sample rate",
                                      "      P044 PAD (B5-->B5, C#6-->C#6, D#6-->D#6, F6-->F6): velocity to level,",
                                      "        sample rate",
                                      "      P044 PAD (G6-->G6, A6-->A6, B6-->B6): velocity to level, sample rate",
                                      ""}));
  for (int n = 1; n <= lines->lineCount; ++n) EXPECT_EQ(GetScreenLine(*lines, n)->text.size(), 79u) << n;
  // The shorter notes' keys alike.
  EXPECT_EQ(ShortNoteLines(ctx, bank, {0}, "EMAX II", "holds no longer hold and decay times:"),
            (std::vector<std::string>{"These keys play shorter notes than in the source, where the EMAX II",
                                      "holds no longer hold and decay times:", "P044 PAD (A-1-->F#0, F1-->D2)"}));
}

TEST(ReportNumberTest, PadsToTheWidthAndShowsLongNumbersWhole) {
  // The width is a minimum: 5 is filled with zeros to 005, while 1234 keeps its fourth digit in a
  // width of 3. The sign takes up a place, so -1 already fills a width of 2. One value is beyond
  // 32 bits to check that it is not cut.
  CallContext ctx;
  struct Case {
    std::int64_t value;
    int width;
    const char* text;
  } cases[] = {{5, 3, "005"}, {7, 2, "07"}, {1234, 3, "1234"}, {6553600001LL, 3, "6553600001"}, {-1, 2, "-1"}};
  for (const Case& c : cases) EXPECT_EQ(FormatReportNumber(ctx, c.value, c.width), c.text) << c.value;
}

TEST(ReportNameMarkerTest, HoldsTheTagsLowByteAndTheColumn) {
  const std::string marker = MakeReportNameMarker(0x1FF, 13);
  ASSERT_EQ(marker.size(), 81u);
  // One byte holds the tag, so 0x1FF is stored as 0xFF and tags 256 apart share a marker. The cast
  // is needed because a signed char would read the byte as -1.
  EXPECT_EQ(static_cast<unsigned char>(marker[1]), 0xFFu);
  EXPECT_EQ(marker[2], 13);
}

class TranslationReportFileTest : public ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  }
  TranslationReportRequest Request(int writeFile, const std::string& path) {
    TranslationReportRequest request{.targetType = kSamplerEmaxII, .sourceCode = 1, .writeFile = writeFile};
    request.reportFile.location.fullPath = path;
    return request;
  }
  ResultRecord Report(const TranslationReportRequest& request, std::vector<std::string>* texts) {
    InternalBank bank = ReportTest::Internal("PIANO");
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    const ResultRecord r = WriteEmaxTranslationReport(ctx, *lines, bank, {}, request);
    // The caller may pass the same vector for several reports, as the loop over the faults does,
    // so the lines of the last one are removed first.
    texts->clear();
    for (int n = 1; n <= lines->lineCount; ++n) texts->push_back(GetScreenLine(*lines, n)->text);
    return r;
  }
};

TEST_F(TranslationReportFileTest, TheFileHoldsEveryLineWithCrLf) {
  std::vector<std::string> texts;
  ASSERT_TRUE(Report(Request(1, Win("Logs\\EMAXII2EMAXII_PIANO.TXT")), &texts).ok());
  std::string expected;
  // Every line whole, 79 characters with its trailing blanks.
  for (const std::string& t : texts) {
    EXPECT_EQ(t.size(), 79u) << t;
    expected += t + "\r\n";
  }
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/EMAXII2EMAXII_PIANO.TXT"), expected);
  // Just the report itself is in the folder: no temporary file is left next to it.
  EXPECT_EQ(Names("Logs").size(), 1u);
}

TEST_F(TranslationReportFileTest, NoFileWithoutTheWriteFlag) {
  std::vector<std::string> texts;
  ASSERT_TRUE(Report(Request(0, Win("Logs\\R.TXT")), &texts).ok());
  // The path is given but not used when the flag is 0; the report still reaches the screen.
  EXPECT_FALSE(texts.empty());
  EXPECT_TRUE(Names("Logs").empty());
}

TEST_F(TranslationReportFileTest, AFileThatCanNotBeMadeIsNoFailureAndLeavesNothing) {
  std::vector<std::string> texts;
  ResultRecord r = Report(Request(1, Win("Missing\\R.TXT")), &texts);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(texts.empty());
  // A write, flush, close or rename that fails after the file was opened
  // leaves neither a partial report nor a temporary file.
  for (const plat::testing::FaultCall call :
       {plat::testing::FaultCall::WriteFile, plat::testing::FaultCall::FlushFileBuffers,
        plat::testing::FaultCall::CloseHandle, plat::testing::FaultCall::MoveFileExA}) {
    // The first matching call in the log folder fails in each turn. The faults are reset right
    // after the report, so that they touch neither the checks nor the next turn.
    plat::testing::FailNthCall(call, "P:\\QORV\\Logs\\*", 1, 112);
    r = Report(Request(1, Win("Logs\\R.TXT")), &texts);
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, 0) << static_cast<int>(call);
    EXPECT_EQ(r.severity, ' ');
    EXPECT_FALSE(texts.empty());
    // The message reads the first name only if there is one, since the list is empty when the test
    // passes.
    EXPECT_TRUE(Names("Logs").empty()) << static_cast<int>(call) << ": " << (Names("Logs").empty() ? "" : Names("Logs")[0]);
  }
}

} // namespace
} // namespace qorv
