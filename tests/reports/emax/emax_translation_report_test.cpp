#include "catalogue/sampler_type_names.h"
#include "reports/emax/emax_translation_report.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "reports/report_test_support.h"
#include "records/item_origin_refs.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using namespace testing;

class EmaxTranslationReportTest : public ReportTest {
protected:
  struct Run {
    ResultRecord result;
    std::vector<std::string> texts;
  };
  Run Report(const InternalBank& bank, const BankPointerList& targets, const TranslationReportRequest& request) {
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    Run run;
    run.result = WriteEmaxTranslationReport(ctx, *lines, bank, targets, request);
    run.texts = ReportTexts(*lines);
    return run;
  }
  // A preset whose key area 30..45 plays voice 0 with its root at 39 on a
  // sample of the rate.
  static BankRecord TransposedBank(std::int8_t code, std::int32_t rate) {
    BankRecord bank = Target(0, "OUT", code);
    BankPreset& p = TargetPreset(bank, 4, 7, "STRINGS");
    BankVoice v;
    v.number = 0;
    v.params[39] = 0;
    v.params[44] = 39;
    v.params[45] = 0;
    p.voices.push_back(v);
    BankVoiceGroup g;
    g.values[0] = 30;
    g.values[1] = 45;
    g.values[5] = 0;
    p.voiceGroups.push_back(g);
    TargetSample(bank, 0, 1).rate = rate;
    return bank;
  }
};

TEST_F(EmaxTranslationReportTest, AnEmaxIKeyAreaBeyondItsSampleGetsATranspositionNote) {
  Prefs() = Preferences{};
  struct Case {
    std::int8_t code;
    std::int32_t rate;
    const char* line;
  } cases[] = {
      {kSamplerCodeEmaxI, 44100, "      P04 STRINGS (original: P007) Transpos. problem in D#2-->F#3"},
      {kSamplerCodeEmaxI, 22050, "      P04 STRINGS (original: P007)"}, // 12 semitones up are allowed
      {kSamplerCodeEmaxII, 44100, "      P04 STRINGS (original: P007)"},
  };
  for (const Case& c : cases) {
    const Run run = Report(Internal("B"), {TransposedBank(c.code, c.rate)},
                           {.targetType = c.code, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_EQ(LineAfter(run.texts, "    Presets:"), c.line);
  }
}

// A voice whose velocity to level lies beyond the Emax's 0..65 %, or whose
// sustain lies 2 dB or more from the Emax's nearest step where the held
// note is heard, names its preset with the keys that play it.
TEST_F(EmaxTranslationReportTest, PresetsTheEmaxCannotPlayAtTheirLevelAreNamedWithTheirKeys) {
  Prefs() = Preferences{};
  struct Case {
    std::int32_t velocity, sustain;
    const char* line;
  } cases[] = {
      {100, 100000, "      P007 STRINGS (D#2-->F#3): velocity to level"},
      {-20, 100000, "      P007 STRINGS (D#2-->F#3): velocity to level"},
      {65, 100000, nullptr},
      {50, 95000, "      P007 STRINGS (D#2-->F#3): sustain level"}, // 2 dB, the Emax 0 or 4 dB
      {100, 95000, "      P007 STRINGS (D#2-->F#3): velocity to level, sustain level"},
      {50, 97000, nullptr},  // 1 dB, the Emax 0 dB
      {50, 7000, nullptr},   // 67 dB down, the Emax 61 dB: not heard
      {50, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("velocity %d sustain %d", c.velocity, c.sustain));
    InternalBank bank = Internal("B");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    AddVoice(bank, 7, 0, "V", kItemValid);
    bank.voices.back().parameters[kVoiceVelocityToLevel] = c.velocity;
    bank.voices.back().parameters[kVoiceVcaSustain] = c.sustain;
    const Run run = Report(bank, {TransposedBank(kSamplerCodeEmaxII, 22050)}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    const std::string heading = "    These keys play at another level than in the source, by 1.5 dB or more,";
    EXPECT_EQ(HasLine(run.texts, heading), c.line != nullptr);
    if (c.line != nullptr) {
      EXPECT_EQ(LineAfter(run.texts, heading), "    where the EMAX-II holds no setting nearer to theirs:");
      EXPECT_EQ(LineAfter(run.texts, "    where the EMAX-II holds no setting nearer to theirs:"), c.line);
    }
  }
}

TEST_F(EmaxTranslationReportTest, AFailingTranspositionCheckEndsTheReportWithTheLinesSoFar) {
  BankRecord bank = TransposedBank(kSamplerCodeEmaxI, 44100);
  bank.presets[0].voiceGroups[0].values[5] = 9; // no such voice
  const Run run = Report(Internal("B"), {bank}, {.targetType = kSamplerEmaxI, .sourceCode = 1});
  EXPECT_EQ(run.result.code, 688);
  EXPECT_EQ(run.result.severity, 'F');
  ASSERT_FALSE(run.texts.empty());
  EXPECT_EQ(run.texts.back(), "    Presets:");
}

TEST_F(EmaxTranslationReportTest, ShortEmaxIILoopsAreFlagged) {
  struct Case {
    int targetType;
    int sustain, sustainLength, release, releaseLength;
    bool flagged;
  } cases[] = {
      {kSamplerEmaxII, 1, 31, 0, 0, true},
      {kSamplerEmaxII, 1, 32, 0, 0, false},
      {kSamplerEmaxII, 0, 5, 0, 5, false},
      {kSamplerEmaxII, 0, 0, 1, 31, true},
      {kSamplerEmaxII, 0, 0, 1, 32, false},
      {kSamplerEmaxII, 1, -1, 0, 0, false},
      {kSamplerEmaxI, 1, 31, 1, 5, false},
  };
  for (const Case& c : cases) {
    BankRecord bank = Target(0, "OUT", kSamplerCodeEmaxII);
    BankSample& s = TargetSample(bank, 3, 12);
    s.sustainLoop = c.sustain;
    s.loopLength = c.sustainLength;
    s.releaseLoop = c.release;
    s.loop2Length = c.releaseLength;
    const Run run = Report(Internal("B"), {bank}, {.targetType = c.targetType, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok());
    const std::string plain = "      S03 SAMPLE 03    (original: S012)";
    EXPECT_EQ(LineAfter(run.texts, "    Samples:"), c.flagged ? plain + " Loop problem !" : plain)
        << c.targetType << " " << c.sustainLength << " " << c.releaseLength;
  }
}

TEST_F(EmaxTranslationReportTest, SoundFont2SourcesShowBothPackedSampleNumbers) {
  struct Case {
    std::int32_t first, second;
    const char* origin;
    const char* listed;
  } cases[] = {
      {2, 4, "      S00 SAMPLE 00    (original: S002 and/or S004)", "    S002+S004 LOST"},
      {2, -1, "      S00 SAMPLE 00    (original: S002)", "    S002 LOST"},
      {-1, -1, "      S00 SAMPLE 00    (original: unknown)", "    Unknown LOST"},
  };
  for (const Case& c : cases) {
    std::int32_t ref = 0;
    ASSERT_TRUE(EncodeItemRef(ctx, c.first, c.second, &ref).ok());
    BankRecord bank = Target(0, "OUT", kSamplerCodeEmaxII);
    TargetSample(bank, 0, ref);
    InternalBank internal = Internal("SF");
    AddSample(internal, ref, "LOST", 500);
    const Run run = Report(internal, {bank}, {.targetType = kSamplerEmaxII, .sourceCode = 7});
    ASSERT_TRUE(run.result.ok());
    EXPECT_EQ(LineAfter(run.texts, "    Samples:"), c.origin);
    EXPECT_EQ(LineAfter(run.texts, "  Samples that have NOT been translated:").rfind(c.listed, 0), 0u)
        << LineAfter(run.texts, "  Samples that have NOT been translated:");
    EXPECT_FALSE(HasLine(run.texts, "  Voices that have NOT been translated:"));
  }
}

TEST_F(EmaxTranslationReportTest, TheStereoVerdictShowsOnlyWithStereoHandlingOne) {
  struct Case {
    int handling, verdict;
    const char* line; // nullptr: the counts' blank line is followed by the heading
  } cases[] = {
      {1, 0, "  None of the stereo voices could be preserved."},
      {1, 1, "  All stereo voices have been preserved as PRI & SEC Emax voices."},
      {1, 2, "  Not all stereo voices could be preserved as PRI & SEC Emax voices."},
      {1, 3, nullptr},
      {0, 1, nullptr},
      {2, 2, nullptr},
  };
  for (const Case& c : cases) {
    const Run run = Report(Internal("B"), {},
                           {.targetType = kSamplerEmaxII, .sourceCode = 1, .stereoHandling = c.handling,
                            .stereoVerdict = c.verdict});
    ASSERT_TRUE(run.result.ok());
    ASSERT_GE(run.texts.size(), 10u);
    // Source, target, blank, three counts, blank: then the verdict or the heading.
    if (c.line != nullptr) {
      EXPECT_EQ(run.texts[7], c.line);
      EXPECT_EQ(run.texts[8], "");
      EXPECT_EQ(run.texts[9], "  EMAX-II bank overview:");
    } else {
      EXPECT_EQ(run.texts[7], "  EMAX-II bank overview:") << c.handling << " " << c.verdict;
    }
  }
}

TEST_F(EmaxTranslationReportTest, EmulatorISourcesNameTheirSoundsAndTunings) {
  BankRecord bank = Target(0, "OUT", kSamplerCodeEmaxII);
  TargetPreset(bank, 0, 1, "KEYS");
  InternalBank internal = Internal("EI");
  AddPreset(internal, 0, "LOWER", 2);
  struct Case {
    int swapped;
    const char* presetLine;
    const char* listed;
  } cases[] = {{0, "      P00 KEYS (original: Uppr)", "    Lowr LOWER"}, {1, "      P00 KEYS (original: Lowr)", "    Uppr LOWER"}};
  for (const Case& c : cases) {
    const Run run = Report(internal, {bank},
                           {.targetType = kSamplerEmaxII, .tuningsCompatible = 0, .sourceCode = 6,
                            .halvesSwapped = c.swapped});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_EQ(LineAfter(run.texts, "  Bank 0: OUT"),
              "    Some voice tunings were incompatible. Voices may sound out of tune.");
    EXPECT_EQ(LineAfter(run.texts, "    Presets:"), c.presetLine);
    EXPECT_EQ(LineAfter(run.texts, "  Sounds that have NOT been translated:").rfind(c.listed, 0), 0u);
  }
}

} // namespace
} // namespace qorv
