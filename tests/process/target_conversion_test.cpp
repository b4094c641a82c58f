/*
 * Converts with doubles for the translate, write and report phases and checks what
 * ConvertToTargetSampler does around them: names and progress shares handed down, refusals, and
 * cleaning up after a failure. UseDoubles gives the context a copy of the program's services whose
 * phase calls reach the running fixture through Active. The standard doubles note their name and
 * share, and the translating one also makes a bank and, on demand, a temporary WAV file. Tests
 * swap a phase after UseDoubles, since that call sets all three anew. The tests of empty family
 * slots and of the Sp12 target run without doubles.
 */
#include "catalogue/sampler_types.h"
#include "process/target_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/sampler_family.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

// Doubles of the three phases that note what they were given and, when
// asked, leave a temporary WAV file behind in the output list.
class TargetConversionTest : public flowtest::FlowTest {
protected:
  // Held by pointer so that SetUp can build it, and build it anew when a test calls SetUp again.
  std::unique_ptr<plat::testing::TempDrive> temp;
  InternalBank bank;
  WavRecordList wavs;
  // The conversion also writes its outcome back here: bankCount, bankNames, bankLocations,
  // reportScreen and reportNamed.
  ConversionRequest request;
  FileNameRecord targetName;
  // calls and shares gain one entry for each standard double that runs. UseDoubles does not empty
  // them, so a test that converts repeatedly clears the list it compares.
  std::vector<std::string> calls;
  std::vector<int> shares;
  // What the translating double was given as names, copied so that it can be checked after the
  // conversion.
  TargetNamingRecord naming;
  // Name of the phase whose double fails; the empty string matches none of them, so all three
  // succeed.
  std::string failAt;
  bool makeWav = false;

  plat::testing::TempDrive& drive() { return *temp; }

  void SetUp() override {
    FlowTest::SetUp();
    temp = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive().MakeHostFolder("Temp"));
    // The translating double leaves OUT1.WAV in this folder. The Out folder is not made here, so
    // tests that put files into it make it first.
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive().Win("Temp\\").c_str());
    bank.name = "PIANO";
    bank.sourceName = "PIANO";
    request.conversionKind = 1;
    request.lastKind = 1;
    targetName = FileNameRecord{};
    targetName.baseName = "PIANO";
    // The translation gets base name and suffix joined, as PIANO_01.
    targetName.suffix = "_01";
    targetName.folder = drive().Win("Out\\");
    targetName.extension = "SF2";
    // Only a pointer is kept, so a test may still change targetName, such as its extension, after
    // SetUp.
    request.targetName = &targetName;
    request.settings.sourceSamplerType = kSamplerEmaxI;
  }

  // The doubles of the three phases, which a test may replace one by one.
  using Phase = std::function<ResultRecord(CallContext&, TargetConversionWork&)>;
  Phase translate, write, report;
  // The program's services, with the doubles of the phases.
  ServiceRegistry services;

  // Hands the doubles down in the context's services; one fixture's are in
  // use at a time.
  void UseDoubles() {
    auto phase = [this](const std::string& name) {
      // The name is captured by value because the double outlives this call of UseDoubles.
      return [this, name](CallContext&, TargetConversionWork& w) {
        // Noted before a failure is injected, so that a failing phase shows in both lists too.
        calls.push_back(name);
        shares.push_back(w.progress.progressShare);
        if (name == "translate") {
          naming = w.naming;
          w.count = 1;
          const SamplerType target = w.job->settings.targetSamplerType;
          // Where a translated bank is kept depends on the target: sf2 for a SoundFont, eiiiBanks
          // for the Emulator III, the IIIX and the ESI, banks for the others.
          if (target == kSamplerSoundFont) {
            w.sf2.header.name = "PIANO";
          } else if (target == kSamplerEmulatorIII || target == kSamplerEmulatorIIIX || target == kSamplerEsi) {
            EiiiBank e;
            BankRecord h;
            h.name = "PIANO";
            e.header.Set(h);
            w.eiiiBanks.push_back(e);
          } else {
            BankRecord b;
            b.bankNumber = 4;
            b.name = "PIANO";
            w.banks.push_back(b);
          }
          if (makeWav) {
            // A real file, so that a test can see whether the conversion removes it.
            drive().WriteHostFile("Temp/OUT1.WAV", "RIFF");
            WavFileRecord wav;
            wav.path = drive().Win("Temp\\OUT1.WAV");
            w.outputWavs.push_back(wav);
            w.outputWavCount = 1;
          }
        }
        // Failing comes last, after the bank and the WAV file are made, so that a failed
        // translation also leaves something to clean up.
        if (name == failAt) return MakeResult(77, 'E', "injected");
        return InitResultRecord();
      };
    };
    translate = phase("translate");
    write = phase("write");
    report = phase("report");
    Active() = this;
    // Copied from the program's registry, so that apart from the phase calls the conversion works
    // with the program's own services.
    services = ProgramServices();
    // These lambdas capture nothing and look the phase up when they are called, so a phase
    // replaced after UseDoubles takes effect without another Put.
    services.Put(TargetConversionCalls{
        .Translate = [](CallContext& c, TargetConversionWork& w) { return Active()->translate(c, w); },
        .Write = [](CallContext& c, TargetConversionWork& w) { return Active()->write(c, w); },
        .Report = [](CallContext& c, TargetConversionWork& w) { return Active()->report(c, w); }});
    ctx.services = &services;
  }

  static TargetConversionTest*& Active() {
    static TargetConversionTest* active = nullptr;
    return active;
  }

  ResultRecord Convert(SamplerType target, int amount = 1000) {
    request.settings.targetSamplerType = target;
    request.settings.targetImageType = kImageTypeSoundFontBank;
    // Sets all three phases anew, so a double replaced before Convert would be lost. Tests with
    // their own phases call UseDoubles, replace what they need and then call
    // ConvertToTargetSampler directly.
    UseDoubles();
    // The 0 stands for an ordinary source; the tests of a bank under construction pass 1 here.
    return ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = amount});
  }
};

TEST_F(TargetConversionTest, EveryTranslatedFamilyRunsTranslatorWriterAndReportInOrder) {
  for (const SamplerType target : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                           kSamplerEmulatorIIIX, kSamplerSoundFont, kSamplerEmulatorI, kSamplerEsi}) {
    calls.clear();
    // An emptied request and another SetUp keep bank counts, names and report screen of one target
    // from passing for those of the next.
    request = ConversionRequest{};
    SetUp();
    const ResultRecord r = Convert(target);
    ASSERT_TRUE(r.ok()) << target << ": " << r.text;
    EXPECT_EQ(calls, (std::vector<std::string>{"translate", "write", "report"})) << target;
    EXPECT_EQ(naming.baseName, "PIANO_01");
    EXPECT_EQ(naming.folder, drive().Win("Out\\"));
    EXPECT_EQ(naming.extension, "SF2");
    EXPECT_EQ(naming.firstNumber, 1);
    EXPECT_EQ(naming.alwaysNumber, 0) << "the translation is the item's last stage";
    EXPECT_EQ(naming.targetImageType, kImageTypeSoundFontBank);
    // Comes from the count of 1 that the translating double set in the work.
    EXPECT_EQ(request.bankCount, 1);
    ASSERT_EQ(request.bankNames.size(), 1u);
    EXPECT_TRUE(request.reportScreen) << "the report screen is handed up";
  }
}

TEST_F(TargetConversionTest, AnEmaxTargetSharesTheStepEightToTwo) {
  ASSERT_TRUE(Convert(kSamplerEmaxI).ok());
  // Of 1000, translation gets 800 and writing 200; the report still runs, with a share of 0.
  EXPECT_EQ(shares, (std::vector<int>{800, 200, 0}));
}

TEST_F(TargetConversionTest, ABankUnderConstructionSharesTheStepBySampleCount) {
  // The WAV copy takes 400; translation, writing and report share the rest.
  struct Case {
    int samples;
    // Each row adds up to 600, what remains of 1000 after the copy. With 500 samples the split is
    // 60, 8 and 32 percent (360, 48, 192), with 1001 it is 40, 6 and 54, and with none 80, 6 and
    // 14: the more samples, the smaller the translation's part.
    std::vector<int> shares;
  } cases[] = {{500, {360, 48, 192}}, {1001, {240, 36, 324}}, {0, {480, 36, 84}}};
  for (const Case& c : cases) {
    calls.clear();
    // Without this the shares of the case before would stand in front of the new ones.
    shares.clear();
    bank.sampleCount = c.samples;
    request.settings.targetSamplerType = kSamplerSoundFont;
    request.settings.targetImageType = kImageTypeSoundFontBank;
    UseDoubles();
    const ResultRecord r = ConvertToTargetSampler(ctx, 1, request, &bank, &wavs, {.progressShare = 1000});
    ASSERT_TRUE(r.ok()) << c.samples << ": " << r.text;
    EXPECT_EQ(shares, c.shares) << c.samples;
  }
}

TEST_F(TargetConversionTest, FamiliesWithoutTranslatorAreRefusedBeforeAnythingIsMade) {
  for (const SamplerType target : {kSamplerAkai, kSamplerMirage, kSamplerWav}) {
    calls.clear();
    const ResultRecord r = Convert(target);
    EXPECT_EQ(r.code, 1834) << target;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_TRUE(calls.empty()) << target;
  }
  // rfind with position 0 can match only at the start, so this tests the beginning of the message
  // and leaves the rest open.
  EXPECT_EQ(Convert(kSamplerAkai).text.rfind("Conversions to ", 0), 0u);
  calls.clear();
  EXPECT_FALSE(Convert(SamplerType{11}).ok()) << "a type without a name is refused too";
  EXPECT_TRUE(calls.empty());
}

// A family in the table with a phase left empty is refused, naming the
// family and the slot, before its translator makes anything; a type that
// makes banks but has no family is refused as well.
TEST_F(TargetConversionTest, ATargetFamilyWithoutOneOfItsPhasesIsRefusedBeforeAnythingIsMade) {
  // Static, so that the translator below can count its calls without capturing anything.
  static int translated = 0;
  const auto translate = [](CallContext&, TargetConversionWork& w) {
    ++translated;
    w.count = 1;
    BankRecord b;
    b.name = "PIANO";
    w.banks.push_back(b);
    return InitResultRecord();
  };
  const auto phase = [](CallContext&, TargetConversionWork&) { return InitResultRecord(); };
  // A complete family; each case copies it and empties one slot, so that the slot is the only
  // reason for the refusal.
  const SamplerFamily whole{.name = "Emax",
                            .samplerTypes = {kSamplerEmaxI},
                            .translateToTarget = translate,
                            .writeTargetBanks = phase,
                            .reportTargetTranslation = phase};
  // The message gives the target, kSamplerEmaxI, by its number.
  const std::string refused = "Banks of sampler type 0 can not be converted by QORV";
  struct Case {
    std::string slot; // the slot left empty; "": no family at all
    std::string text;
  } cases[] = {
      {"translateToTarget", refused + ": the Emax family has no translateToTarget."},
      {"writeTargetBanks", refused + ": the Emax family has no writeTargetBanks."},
      {"reportTargetTranslation", refused + ": the Emax family has no reportTargetTranslation."},
      {"", refused + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    SamplerFamily family = whole;
    if (c.slot == "translateToTarget") family.translateToTarget = nullptr;
    if (c.slot == "writeTargetBanks") family.writeTargetBanks = nullptr;
    if (c.slot == "reportTargetTranslation") family.reportTargetTranslation = nullptr;
    // UseDoubles is not called, so the program's own phase calls stay in this copy and have to
    // look the family up in the table put in below.
    ServiceRegistry services = ProgramServices();
    std::vector<SamplerFamily> families;
    if (!c.slot.empty()) families.push_back(family);
    // Takes the place of the program's table: the conversion finds the one cut-down family or, in
    // the last case, an empty table.
    services.Put(SamplerFamilyTable{families});
    ctx.services = &services;
    translated = 0;
    request.settings.targetSamplerType = kSamplerEmaxI;
    const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
    // Put back before the checks, as the registry above lives only until the end of this pass.
    ctx.services = &ProgramServices();
    EXPECT_EQ(r.code, kMissingFamilySlot.code);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, c.text);
    // This holds even where only the writer or the report is absent and the translator is there,
    // so the slots are checked before the first phase starts.
    EXPECT_EQ(translated, 0) << "nothing is translated";
    EXPECT_EQ(request.bankCount, 0);
    EXPECT_FALSE(request.reportScreen);
  }
}

TEST_F(TargetConversionTest, AnSp12TargetWithoutAnythingValidIsRefusedByItsTranslator) {
  // No doubles here: the refusal with code 1850 comes from the program's own phases, given a bank
  // without any samples.
  request.settings.targetSamplerType = kSamplerSp12;
  request.settings.memoryVariant = 1;
  const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
  EXPECT_EQ(r.code, 1850);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_FALSE(request.reportScreen);
}

TEST_F(TargetConversionTest, AnEmulatorITargetReportsItsMappedSubtypeOrRefusesAnUnknownOne) {
  request.settings.imageSubtype = 3;
  // A value no mapping is expected to give, so that a report that never ran can not pass the
  // check.
  int subtype = -9;
  UseDoubles();
  // Replaced after UseDoubles, which would otherwise put the standard report back.
  report = [&](CallContext&, TargetConversionWork& w) {
    subtype = w.reportSubtype;
    return InitResultRecord();
  };
  request.settings.targetSamplerType = kSamplerEmulatorI;
  ASSERT_TRUE(ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000}).ok());
  // The request's imageSubtype 3 reaches the report as 1: what the report gets is the mapped
  // value, not the one in the settings.
  EXPECT_EQ(subtype, 1);
  for (const int bad : {5, -1}) {
    calls.clear();
    request.settings.imageSubtype = bad;
    // Brings the standard report back in place of the one above, so that any phase that ran would
    // show in calls.
    UseDoubles();
    const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
    EXPECT_EQ(r.code, 1499) << bad;
    EXPECT_EQ(r.severity, 'F');
    EXPECT_TRUE(calls.empty()) << "nothing is translated";
  }
}

TEST_F(TargetConversionTest, NoOutputWavFileRemainsAfterAFailureInAnyPhaseOrAfterSuccess) {
  makeWav = true;
  // Three runs fail in one phase each; the empty name lets the fourth succeed. The file is written
  // anew by the translating double each time.
  for (const std::string phase : {"translate", "write", "report", ""}) {
    failAt = phase;
    calls.clear();
    const ResultRecord r = Convert(kSamplerSoundFont);
    EXPECT_EQ(r.ok(), phase.empty()) << phase;
    // The double wrote RIFF into the file, so an empty reading can not come from that file left as
    // it was.
    EXPECT_TRUE(drive().ReadHostFile("Temp/OUT1.WAV").empty()) << "after " << (phase.empty() ? "success" : phase);
  }
}

// The list of a bank under construction names the user's own WAV files
// until they are copied: a failure before the copy must leave them alone.
TEST_F(TargetConversionTest, ABankUnderConstructionThatFailsBeforeTheCopyKeepsItsWavFiles) {
  ASSERT_TRUE(drive().MakeHostFolder("Mine"));
  ASSERT_TRUE(drive().WriteHostFile("Mine/KICK.WAV", "RIFF"));
  WavFileRecord own;
  own.id = 0;
  own.name = "KICK.WAV";
  own.path = drive().Win("Mine\\KICK.WAV");
  // wavs is what the conversion is given, unlike the outputWavs of the work, whose files are
  // removed at the end.
  wavs.push_back(own);
  LocationRecord where;
  InitLocation(ctx, &where);
  where.imageType = ImageType{9999}; // no image type: the bank's file name can not be made
  request.itemLocation = &where;
  request.settings.targetSamplerType = kSamplerSoundFont;
  request.settings.targetImageType = kImageTypeSoundFontBank;
  UseDoubles();
  // The 1 marks a bank under construction, for which the files in wavs are copied first.
  const ResultRecord r = ConvertToTargetSampler(ctx, 1, request, &bank, &wavs, {.progressShare = 1000});
  EXPECT_FALSE(r.ok());
  // The failure comes before translation, at a point where wavs still names the user's file and
  // not a copy.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(drive().ReadHostFile("Mine/KICK.WAV"), "RIFF");
}

TEST_F(TargetConversionTest, AReportNameThatCanNotBeMadeLeavesTheConversionSuccessful) {
  request.settings.writeReportFile = 1;
  // Asks for a report file whose name can not be formed, since type 50 has no name to put into it.
  request.settings.sourceSamplerType = SamplerType{50}; // a source without a name
  const ResultRecord r = Convert(kSamplerSoundFont);
  ASSERT_TRUE(r.ok()) << r.text;
  // The missing name shows only here; the result of the conversion stays ok.
  EXPECT_EQ(request.reportNamed, 0);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Banks named by numbering the target's base name, as the translations name
// them; a member of the set that is taken moves the whole set on to the next
// free base name, and what the conversion hands on names the files written.
TEST_F(TargetConversionTest, ASetOfBankFilesWithATakenMemberMovesOnToAFreeBaseName) {
  struct Case {
    bool taken;
    std::vector<std::string> written;
  };
  // In the second case only PIANO_01_2 is taken, but PIANO_01_1 is given up with it: the base name
  // becomes PIANO_01_ and both numbers are added to that, which gives the double underscore.
  const std::vector<Case> cases{{false, {"PIANO_01_1.EB3", "PIANO_01_2.EB3"}},
                                {true, {"PIANO_01__1.EB3", "PIANO_01__2.EB3"}}};
  ASSERT_TRUE(drive().MakeHostFolder("Out"));
  targetName.extension = "EB3";
  request.settings.targetSamplerType = kSamplerEmulatorIII;
  request.settings.targetImageType = GetSamplerBankImageType(ctx, kSamplerEmulatorIII);
  // Both cases share one drive. The writing double creates no files, so the first case leaves
  // nothing that could take a name in the second.
  for (const Case& c : cases) {
    if (c.taken) {
      ASSERT_TRUE(drive().WriteHostFile("Out/PIANO_01_2.EB3", "the user's own"));
    }
    std::vector<std::string> written;
    UseDoubles();
    // Set after UseDoubles, which would overwrite it. The names are built from w.naming, so a new
    // base name chosen by the conversion shows up in them.
    translate = [&](CallContext& cc, TargetConversionWork& w) {
      for (int k = 1; k <= 2; ++k) {
        EiiiBank e;
        BankRecord h;
        h.name = "PIANO";
        h.bankNumber = k;
        LocationRecord l = NewLocation(cc);
        l.name = Format("%s_%d.%s", w.naming.baseName.c_str(), k, w.naming.extension.c_str());
        l.fullPath = w.naming.folder + l.name;
        h.locations = {l};
        e.header.Set(h);
        w.eiiiBanks.push_back(e);
      }
      w.count = 2;
      return InitResultRecord();
    };
    write = [&](CallContext&, TargetConversionWork& w) {
      for (const EiiiBank& e : w.eiiiBanks) {
        // Read in the writing phase and not when the bank is made, so the names compared are those
        // a writer would use.
        const LocationRecord& l = e.header.get()->locations.front();
        written.push_back(l.name);
        // Name and full path have to agree, or a bank would be written to another file than the
        // one reported.
        EXPECT_EQ(l.fullPath, drive().Win("Out\\") + l.name);
      }
      return InitResultRecord();
    };
    ASSERT_TRUE(ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000}).ok());
    EXPECT_EQ(written, c.written) << c.taken;
    ASSERT_EQ(request.bankLocations.size(), 2u);
    // The locations handed back in the request have to carry the same names, in the same order.
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(request.bankLocations[k].name, c.written[k]);
  }
  EXPECT_EQ(drive().ReadHostFile("Out/PIANO_01_2.EB3"), "the user's own");
}

// Two EB3 banks of the item, made as a translation names them.
ResultRecord TwoBanksOfTheItem(CallContext& cc, TargetConversionWork& w) {
  // With the usual target name the banks become PIANO_01_1.EB3 and PIANO_01_2.EB3. Their locations
  // carry the name and the full path from which later phases learn each bank's file.
  for (int k = 1; k <= 2; ++k) {
    EiiiBank e;
    BankRecord h;
    h.name = "PIANO";
    h.bankNumber = k;
    LocationRecord l = NewLocation(cc);
    l.name = Format("%s_%d.%s", w.naming.baseName.c_str(), k, w.naming.extension.c_str());
    l.fullPath = w.naming.folder + l.name;
    h.locations = {l};
    e.header.Set(h);
    w.eiiiBanks.push_back(e);
  }
  // Has to match the number of banks put into the work.
  w.count = 2;
  return InitResultRecord();
}

// A report that fails once the item's banks are written takes them back,
// as a failed writing does: banks without their report stand unnamed. The
// user's file beside them stays as it was, and the report's failure is its
// own.
TEST_F(TargetConversionTest, AReportThatFailsTakesBackTheBanksWritten) {
  ASSERT_TRUE(drive().MakeHostFolder("Out"));
  ASSERT_TRUE(drive().WriteHostFile("Out/MINE.EB3", "the user's own"));
  targetName.extension = "EB3";
  request.settings.targetSamplerType = kSamplerEmulatorIII;
  request.settings.targetImageType = GetSamplerBankImageType(ctx, kSamplerEmulatorIII);
  // Both severities leave the conversion as they came, unlike a fatal end of translation or
  // writing, which is turned into an E.
  for (const char severity : {'E', 'F'}) {
    UseDoubles();
    std::vector<std::string> written;
    translate = &TwoBanksOfTheItem;
    write = [&](CallContext&, TargetConversionWork& w) {
      for (const EiiiBank& e : w.eiiiBanks) {
        written.push_back(e.header.get()->locations.front().name);
        // Real files have to stand in the folder, or their removal could not be seen.
        EXPECT_TRUE(drive().WriteHostFile("Out/" + written.back(), "a bank"));
      }
      return InitResultRecord();
    };
    // Fails only after both banks are on the drive, the one moment at which there are finished
    // files to take back.
    report = [&](CallContext&, TargetConversionWork&) { return MakeResult(78, severity, "injected"); };
    const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
    EXPECT_EQ(r.severity, severity);
    EXPECT_EQ(r.code, 78);
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& name : written)
      EXPECT_FALSE(std::filesystem::exists(drive().Host("Out/" + name))) << name << " stands without its report";
    // Shows that the banks are removed by name and the folder is not simply emptied.
    EXPECT_EQ(drive().ReadHostFile("Out/MINE.EB3"), "the user's own");
  }
}

// A family translation's fatal end (its check of the internal bank, which
// a bank's content reaches) refuses the bank by name, without the end of
// the program, and no bank or working file is left.
TEST_F(TargetConversionTest, ATranslationsFatalEndRefusesTheBankByName) {
  makeWav = true;
  for (const SamplerType target : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorI}) {
    calls.clear();
    UseDoubles();
    // A copy of the standard double. The new phase calls it to get the bank and the WAV file made;
    // calling translate itself would never end.
    const Phase made = translate;
    translate = [&](CallContext& c, TargetConversionWork& w) {
      (void)made(c, w);
      // The closing sentence about not continuing is what the refusal has to replace.
      return MakeResult(1291, 'F', "Voicegroup 3 not found in preset P000. QORV can not continue.");
    };
    request.settings.targetSamplerType = target;
    const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
    // The F comes out as E while the code stays 1291, so the caller sees a refused bank and not
    // the end of the program.
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.code, 1291);
    // The first sentence is kept, and the name of the bank and what becomes of it follow.
    EXPECT_EQ(r.text, "Voicegroup 3 not found in preset P000. The bank PIANO is refused; nothing of it is written.");
    EXPECT_TRUE(drive().ReadHostFile("Temp/OUT1.WAV").empty());
    // After a failed translation the writer must not start, although the double did leave a bank
    // in the work.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "write"), 0);
  }
}

// A writer's fatal end at the second of the item's two banks refuses that
// bank by its file, and says that the first goes with it: neither is left.
TEST_F(TargetConversionTest, AWritersFatalEndNamesTheBankAndTheOthersThatGoWithIt) {
  ASSERT_TRUE(drive().MakeHostFolder("Out"));
  targetName.extension = "EB3";
  request.settings.targetSamplerType = kSamplerEmulatorIII;
  request.settings.targetImageType = GetSamplerBankImageType(ctx, kSamplerEmulatorIII);
  UseDoubles();
  translate = &TwoBanksOfTheItem;
  write = [&](CallContext&, TargetConversionWork& w) {
    // Only the first bank gets its file before the failure, which leaves the second as the one
    // that could not be written.
    EXPECT_TRUE(drive().WriteHostFile("Out/" + w.eiiiBanks.front().header.get()->locations.front().name, "a bank"));
    return MakeResult(773, 'F', "Inconsistency in sample size of S3. QORV can not continue.");
  };
  const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &bank, &wavs, {.progressShare = 1000});
  EXPECT_EQ(r.severity, 'E');
  // The first bank, already written, is not blamed by name but counted as the 1 other that goes
  // too.
  EXPECT_EQ(r.text, "Inconsistency in sample size of S3. The bank of PIANO_01_2.EB3 is refused, and with it the 1 "
                    "other bank of this conversion: none is written.");
  // The file written before the failure is taken back, so no half of the set remains.
  EXPECT_FALSE(std::filesystem::exists(drive().Host("Out/PIANO_01_1.EB3")));
}

} // namespace
} // namespace qorv
