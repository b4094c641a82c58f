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

// The note names the keys the Emax-I plays further above the voice's root,
// with its tuning, than its sample's rate reaches, by more than 20 cents:
// not the keys of the area it plays in tune.
TEST_F(EmaxTranslationReportTest, AnEmaxIKeyAreaBeyondItsSampleGetsATranspositionNote) {
  Prefs() = Preferences{};
  struct Case {
    std::int8_t code;
    std::int32_t rate, tuning;
    const char* line;
  } cases[] = {
      {kSamplerCodeEmaxI, 44100, 0, "      P04 STRINGS (original: P007) Transpos. problem in C#3-->F#3"}, // none up
      {kSamplerCodeEmaxI, 22050, 0, "      P04 STRINGS (original: P007)"}, // 12 semitones up are allowed
      {kSamplerCodeEmaxI, 31250, 45, "      P04 STRINGS (original: P007) Transpos. problem in F#3-->F#3"}, // 6, 45 cents past
      {kSamplerCodeEmaxI, 31250, 15, "      P04 STRINGS (original: P007)"}, // 15 cents past the 6 semitones
      {kSamplerCodeEmaxI, 31250, -33, "      P04 STRINGS (original: P007)"},
      {kSamplerCodeEmaxII, 44100, 0, "      P04 STRINGS (original: P007)"},
  };
  for (const Case& c : cases) {
    BankRecord target = TransposedBank(c.code, c.rate);
    target.presets[0].voices[0].params[17] = c.tuning;
    const Run run = Report(Internal("B"), {target}, {.targetType = c.code, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_EQ(LineAfter(run.texts, "    Presets:"), c.line);
  }
}

// A voice whose sustain lies 2 dB or more from the Emax's nearest step
// where the held note is heard names its preset with the keys that play it;
// one whose velocity to level the Emax holds otherwise (beyond its 0..65 %,
// or through another curve) names them with the velocities at which they
// play 1.5 dB or more further from their level at the top velocity than in
// the source, and only those; in the level note too where the top velocity
// takes its amount (a negative one, which the Emax does not hold).
TEST_F(EmaxTranslationReportTest, PresetsTheEmaxCannotPlayAtTheirLevelAreNamedWithTheirKeys) {
  Prefs() = Preferences{};
  struct Case {
    std::int32_t velocity, curve, sustain;
    const char* level;    // the line of the level note, if any
    const char* velocities; // the line of the velocity note, if any
  } cases[] = {
      // 96 dB over the velocities, the Emax 32: 1.5 dB apart below 112.
      {100, 6, 100000, nullptr, "      P007 STRINGS          at velocity 1 to 111: D#2-->F#3"},
      // The loudest notes 7 dB quieter, the Emax none: those of velocity
      // 125 and below are 1.5 dB or more nearer to them in the source.
      {-20, 6, 100000, "      P007 STRINGS (D#2-->F#3): velocity to level",
       "      P007 STRINGS          at velocity 1 to 125: D#2-->F#3"},
      {65, 6, 100000, nullptr, nullptr},
      // A linear curve the Emax plays concave.
      {65, 0, 100000, nullptr, "      P007 STRINGS          at velocity 1 to 119: D#2-->F#3"},
      {50, 6, 95000, "      P007 STRINGS (D#2-->F#3): sustain level", nullptr}, // 2 dB, the Emax 0 or 4 dB
      {100, 6, 95000, "      P007 STRINGS (D#2-->F#3): sustain level",
       "      P007 STRINGS          at velocity 1 to 111: D#2-->F#3"},
      {50, 6, 97000, nullptr, nullptr}, // 1 dB, the Emax 0 dB
      {50, 6, 7000, nullptr, nullptr},  // 67 dB down, the Emax 61 dB: not heard
      {50, 6, -1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("velocity %d curve %d sustain %d", c.velocity, c.curve, c.sustain));
    InternalBank bank = Internal("B");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    p.parameters[kPresetVelocityCurve] = c.curve;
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
    EXPECT_EQ(HasLine(run.texts, heading), c.level != nullptr);
    if (c.level != nullptr) {
      EXPECT_EQ(LineAfter(run.texts, heading), "    where the EMAX-II holds no setting nearer to theirs:");
      EXPECT_EQ(LineAfter(run.texts, "    where the EMAX-II holds no setting nearer to theirs:"), c.level);
    }
    const std::string velocity = "    These keys follow the velocity otherwise than in the source: at the";
    EXPECT_EQ(HasLine(run.texts, velocity), c.velocities != nullptr);
    if (c.velocities != nullptr) {
      EXPECT_EQ(LineAfter(run.texts, velocity), "    velocities named they play 1.5 dB or more further from their level at");
      EXPECT_EQ(LineAfter(run.texts, "    velocities named they play 1.5 dB or more further from their level at"),
                "    the top velocity, where the EMAX-II holds no velocity to level");
      EXPECT_EQ(LineAfter(run.texts, "    the top velocity, where the EMAX-II holds no velocity to level"),
                "    nearer to theirs:");
      EXPECT_EQ(LineAfter(run.texts, "    nearer to theirs:"), c.velocities);
    }
  }
}

// The Emax holds 46 dB of attenuation at most: a voice that asks for more
// than 1.5 dB beyond it is named, from its centibels where they stand for
// it (47.4 dB plays 1.4 dB louder), else from its whole dB, which may lie
// up to one lower than the source's.
TEST_F(EmaxTranslationReportTest, AttenuationsBeyondTheEmaxsAreNamedByHowFarTheyLie) {
  Prefs() = Preferences{};
  const struct {
    std::int32_t decibels, centibels; // parameter 25; -1: none
    bool named;
  } cases[] = {{47, 474, false}, {47, 479, true}, {48, 480, true}, {46, 469, false}, {47, -1, true}, {46, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d dB, %d cB", c.decibels, c.centibels));
    InternalBank bank = Internal("B");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    AddVoice(bank, 7, 0, "V", kItemValid);
    bank.voices.back().parameters[25] = c.decibels;
    bank.voices.back().attenuationCentibels = c.centibels;
    const Run run = Report(bank, {TransposedBank(kSamplerCodeEmaxII, 22050)}, {.targetType = kSamplerEmaxII, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_EQ(HasLine(run.texts, "      P007 STRINGS (D#2-->F#3): attenuation"), c.named);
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

// The tuning note stands under a bank that holds a voice held so far from
// its tuning that it plays out of tune (its key areas are marked so), not
// under the other banks of the conversion.
TEST_F(EmaxTranslationReportTest, TheTuningNoteStandsUnderTheBanksThatPlayOutOfTune) {
  BankRecord held = Target(0, "HELD", kSamplerCodeEmaxII), plain = Target(1, "PLAIN", kSamplerCodeEmaxII);
  BankVoiceGroup g;
  g.values[0] = 0, g.values[1] = 10;
  TargetPreset(plain, 0, 1, "KEYS").voiceGroups.push_back(g);
  g.values[kEmaxGroupTuningHeld] = 1;
  TargetPreset(held, 0, 2, "PADS").voiceGroups.push_back(g);
  const char* note = "    Some voice tunings were incompatible. Voices may sound out of tune.";
  for (const int compatible : {0, 1}) {
    const Run run = Report(Internal("B"), {held, plain},
                           {.targetType = kSamplerEmaxII, .tuningsCompatible = compatible, .sourceCode = 1});
    ASSERT_TRUE(run.result.ok()) << run.result.text;
    EXPECT_EQ(LineAfter(run.texts, "  Bank 0: HELD") == note, compatible == 0) << compatible;
    EXPECT_EQ(LineAfter(run.texts, "  Bank 1: PLAIN"), "    Presets:") << compatible;
  }
}

// A key area held within half a cent of the line (marked 2) may play a
// fraction beyond it: its keys are named, its bank takes no tuning note.
TEST_F(EmaxTranslationReportTest, AnAreaHeldNearTheLineIsNamedWithoutTheTuningNote) {
  BankRecord bank = Target(0, "NEAR", kSamplerCodeEmaxII);
  BankVoiceGroup g;
  g.values[0] = 2, g.values[1] = 4;
  g.values[kEmaxGroupTuningHeld] = 2;
  TargetPreset(bank, 0, 1, "KEYS").voiceGroups.push_back(g);
  const Run run = Report(Internal("B"), {bank}, {.targetType = kSamplerEmaxII, .tuningsCompatible = 0, .sourceCode = 1});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  EXPECT_EQ(LineAfter(run.texts, "  Bank 0: NEAR"), "    Presets:");
  EXPECT_NE(LineAfter(run.texts, "    Presets:").find("Transpos. problem in B-1-->C#0"), std::string::npos)
      << LineAfter(run.texts, "    Presets:");
}

TEST_F(EmaxTranslationReportTest, EmulatorISourcesNameTheirSoundsAndTunings) {
  BankRecord bank = Target(0, "OUT", kSamplerCodeEmaxII);
  BankVoiceGroup held;
  held.values[kEmaxGroupTuningHeld] = 1;
  TargetPreset(bank, 0, 1, "KEYS").voiceGroups.push_back(held);
  InternalBank internal = Internal("EI");
  AddPreset(internal, 0, "LOWER", 2);
  struct Case {
    int swapped;
    const char* presetLine;
    const char* listed;
  } cases[] = {{0, "      P00 KEYS (original: Uppr) Transpos. problem in A-1-->A-1", "    Lowr LOWER"},
               {1, "      P00 KEYS (original: Lowr) Transpos. problem in A-1-->A-1", "    Uppr LOWER"}};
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
