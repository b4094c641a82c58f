// The reports of banks that went through the translations.
#include <gtest/gtest.h>

#include "catalogue/sampler_type_names.h"
#include "internal/emax/emax_fixture.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/sf2/internal_to_sf2.h"
#include "reports/emax/emax_translation_report.h"
#include "reports/report_test_support.h"
#include "reports/sf2/sf2_translation_report.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

// Sends one hand-made bank through the internal form to a target format and compares the whole
// report line by line. The wav lists are members because the translations fill them and TearDown
// must delete their files even when a failed ASSERT ends the test early.
class TranslatedBankReportsTest : public EmaxBankTest {
protected:
  void SetUp() override {
    EmaxBankTest::SetUp();
    Prefs() = Preferences{};
  }
  void TearDown() override {
    for (WavRecordList* list : {&bankWavs_, &outWavs_, &clusterWavs_}) {
      for (WavFileRecord& w : *list) w.id = -1;
      (void)DeleteTemporaryWavFiles(ctx, *list); // the test's own files
    }
    EmaxBankTest::TearDown();
  }
  // An Emax II bank: two presets, the second's upper key area on a looped
  // sample, a third sample no preset plays.
  BankRecord Source() {
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    AddSample(bank, 1, 100, 900);
    // looped and, further down, grand are last used before the next item of their kind is added,
    // so nothing here depends on whether adding one moves the earlier ones in memory.
    BankSample& looped = AddSample(bank, 2, 2000, 3000);
    looped.sustainLoop = 1;
    looped.loopStart = 100;
    looped.loopLength = 600;
    AddSample(bank, 3, 4000, 4500);
    BankPreset& grand = AddPreset(bank, 0, "GRAND");
    // GRAND splits the keyboard: keys 0 to 39 play voice 0 on sample 1, keys 40 to 87 voice 1 on
    // the looped sample 2. BASS shares sample 1. No voice refers to sample 3, which puts it in the
    // reports' list of untranslated samples.
    AddVoice(grand, 0, 1);
    AddVoice(grand, 1, 2);
    AddGroup(grand, 0, 0, 39, 0);
    AddGroup(grand, 1, 40, 87, 1);
    // The jump from preset 0 to 5 makes the renumbering visible: both targets number this preset
    // 1, and the reports still give P005 as its original.
    BankPreset& bass = AddPreset(bank, 5, "BASS");
    AddVoice(bass, 0, 1);
    AddGroup(bass, 0, 0, 30, 0);
    return bank;
  }
  InternalBank Internal() {
    InternalBank internal;
    (void)InitBankHeader(ctx, 0, &internal);
    const BankRecord source = Source();
    bankWavs_ = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    const ResultRecord r =
        TranslateEmaxToInternal(ctx, source, source.locations[0], 0, &internal, bankWavs_, &count, {});
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(r.ok()) << r.text;
    // The list starts with one fresh record for the translation to fill. With a count of 0 it is
    // emptied, so the next translation is not handed an unused record.
    if (count == 0) bankWavs_.clear();
    return internal;
  }
  WavRecordList bankWavs_, outWavs_, clusterWavs_;
};

TEST_F(TranslatedBankReportsTest, AnEmaxIIBankTranslatedToSoundFont2) {
  InternalBank internal = Internal();
  TargetNamingRecord naming{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
  naming.baseName = "GRAND";
  naming.folder = Win("Images\\");
  Sf2Bank sf2 = NewSf2Bank(ctx);
  ResultRecord r = TranslateEmuBankToSf2(ctx, kSamplerEmaxII, internal, naming, sf2, bankWavs_, {});
  ASSERT_TRUE(r.ok()) << r.text;
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  r = ShowSf2TranslationReport(ctx, *lines, internal, sf2, {.sourceCode = 1});
  ASSERT_TRUE(r.ok()) << r.text;
  // Target numbers count from 0 without gaps, so source sample 1 becomes S000 and preset 5 becomes
  // P001. GRAND's two voices end up in one instrument. A list with no items keeps its heading and
  // blank line, and comparing the whole vector also catches an extra or misplaced line.
  const std::vector<std::string> expected = {
      "  EMAX-II bank \"PIANO BANK\" has been translated to",
      "    SF2 bank F",
      "",
      "  - 0 presets have NOT been translated (see end of report).",
      "  - 1 samples have NOT been translated (see end of report).",
      "  - 0 voices have NOT been translated (see end of report).",
      "",
      "  SF2 Preset overview (2 presets):",
      "      P000 GRAND                   (original: P000)",
      "      P001 BASS                    (original: P005)",
      "",
      "  SF2 Sample overview (2 samples):",
      "      S000 SAMPLE 0                (original: S001)",
      "      S001 SAMPLE 1                (original: S002)",
      "",
      "  SF2 Instrument overview (2 instruments):",
      "      I000 GRAND-PRI               (original: P000 PRI)",
      "      I001 BASS-PRI                (original: P005 PRI)",
      "",
      "  Presets that have NOT been translated:",
      "",
      "  Samples that have NOT been translated:",
      "    S003 SAMPLE 2           (Unused/Invalid/Out of Keyb/Exceeds #Layers)",
      "",
      "  Voices that have NOT been translated:",
      "",
  };
  EXPECT_EQ(ReportTexts(*lines), expected);
}

TEST_F(TranslatedBankReportsTest, AnEmaxIIBankTranslatedToEmaxII) {
  InternalBank internal = Internal();
  TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
  naming.baseName = "OUT";
  naming.folder = Win("Images\\");
  naming.extension = "EII";
  BankPointerList banks;
  EmaxTranslationOutcome out;
  ResultRecord r = TranslateInternalToEmax(ctx, internal,
                                           {.minRate = 10000,
                                            .maxRate = 44100,
                                            .memoryOption = 1,
                                            .materialiseSetting = 1,
                                            .stereoMode = 0,
                                            .naming = naming,
                                            .progress = {.progressShare = 1000}},
                                           &banks, clusterWavs_, bankWavs_, &out);
  ASSERT_TRUE(r.ok()) << r.text;
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  // out.assembledFlag comes from the translation above, so the report has to be written after it.
  r = WriteEmaxTranslationReport(ctx, *lines, internal, banks,
                                 {.targetType = kSamplerEmaxII, .tuningsCompatible = out.assembledFlag,
                                  .sourceCode = 1});
  ASSERT_TRUE(r.ok()) << r.text;
  // The samples change places here, S01 coming from source sample 2 and S02 from source sample 1,
  // and both get new names, so the original number is the link back to the source. The
  // untranslated sample keeps its source number and name.
  const std::vector<std::string> expected = {
      "  EMAX-II bank \"PIANO BANK\"",
      "    has been translated to 1 EMAX-II banks.",
      "",
      "  - 0 presets have NOT been translated (see end of report).",
      "  - 1 samples have NOT been translated (see end of report).",
      "  - 0 voices have NOT been translated (see end of report).",
      "",
      "  EMAX-II bank overview:",
      "",
      "  Bank 1: GRAND",
      "    Presets:",
      "      P00 GRAND        (original: P000)",
      "      P01 BASS         (original: P005)",
      "    Samples:",
      "      S01 SAMPLE 01    (original: S002)",
      "      S02 SAMPLE 02    (original: S001)",
      "",
      "  Presets that have NOT been translated:",
      "",
      "  Samples that have NOT been translated:",
      "    S003  SAMPLE 2           (Unused/Invalid/Out of Keyb/Exceeds #Layers)",
      "",
      "  Voices that have NOT been translated:",
      "",
  };
  EXPECT_EQ(ReportTexts(*lines), expected);
}

} // namespace
} // namespace qorv
