/*
 * Runs ExecuteItemStep for one item of a copy or conversion and checks the target name, header,
 * bank and location it leaves in the ItemStepContext. The fixture sets up one Emax II stage on a
 * scratch drive. Tests alter that stage, the source or the context, call Step(), and then read the
 * context and the outputs the step wrote through pointers. The context holds pointers into the
 * fixture's stages, parts, locations and bank, so these must stay in place while a step runs. A
 * derived fixture moves the item to a hard-disk image and swaps the screens for scripted
 * callbacks. The last tests call ComposeItemStepTexts directly, for the titles and lines shown to
 * the user.
 */
#include "catalogue/sampler_types.h"
#include "process/item_step.h"

#include <memory>
#include <string>

#include "bank/sample_codec_tables.h"
#include "base/format.h"
#include "bank/sample_codecs.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_bank_copy.h"
#include "internal/numbered_names.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "prefs/naming_prefs.h"
#include "process/flow_results.h"
#include "records/bank_record.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr ImageType kStepEmaxIIFile = kImageTypeEmaxIIEmx; // an Emax II bank file

// The members are public because tables in the tests hold captureless functions that receive the
// fixture as an argument and change its stages, source and context. The defaults describe an Emax
// II bank file copied into the folder "out" as the final stage, so a test states just what differs
// from that.
class ItemStepTest : public flowtest::FlowTest {
public:
  std::unique_ptr<plat::testing::TempDrive> drive;
  FlowStageArray stages;
  ItemStepContext context;
  LocationRecord source, runTarget;
  BankRecord bank;
  // The outputs start at -1, a value the tests do not expect from the step, so a check such as
  // shown == 0 proves that the step wrote it. They are not reset between calls of Step(): in a
  // loop they hold the previous pass's values until the step writes them again.
  int depth = 0, redraw = -1, shown = -1, outcome = -1;
  ResultRecord result;

  void SetUp() override {
    FlowTest::SetUp();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    // The run's target points into this folder, and the tests later write and read host files
    // below it, so it has to exist before the first step.
    ASSERT_TRUE(drive->MakeHostFolder("out"));
    InitLocation(ctx, &source);
    source.fullPath = drive->Win("strings.eb2");
    source.name = "strings.eb2";
    source.imageType = kStepEmaxIIFile;
    source.status = 1;
    bank = NewBankRecord(ctx);
    bank.name = "STRINGS";
    bank.bankNumber = 7;
    bank.samplerCode = kSamplerCodeEmaxII;
    // This stores a copy of source as it is now. A test that changes source afterwards and needs
    // the bank to agree must fill the bank's locations again, as the hard-disk fixture does with
    // assign.
    bank.locations.push_back(source);
    InitLocation(ctx, &runTarget);
    // The trailing backslash makes this a folder and not a file. The target name's folder and the
    // chosen location are compared with exactly this text later.
    runTarget.fullPath = drive->Win("out\\");
    runTarget.imageType = kImageTypeNone;
    runTarget.status = 1;
    FlowStage stage;
    stage.isFirst = 1;
    stage.lastKind = 1;
    stage.sourceImageType = kStepEmaxIIFile;
    stage.sourceSamplerType = kSamplerEmaxII;
    stage.targetImageType = kStepEmaxIIFile;
    stage.targetSamplerType = kSamplerEmaxII;
    stage.copyFunction = CopyFunction::kEmaxFamilyCopy;
    stage.parts.push_back(FlowPart{});
    stages.push_back(stage);
    // The pointers are taken after the stage and its part are in their arrays, since growing an
    // array can move its elements. For the same reason a test that adds a second part sets
    // context.part again before it calls Step().
    context.stages = &stages;
    context.stage = &stages[0];
    context.part = &stages[0].parts[0];
    context.lastKind = 1;
    context.itemLocation = &source;
    context.itemBank = &bank;
    context.checkedBank = &bank;
    // The context points at runTarget and does not copy it, so a test can send the item elsewhere
    // by assigning to runTarget alone.
    context.targetLocation = &runTarget;
    context.nameText = "STRINGS";
    // This folder and base name serve the steps that write an intermediate file. A final stage
    // gets its name from the source and the naming rules and goes to runTarget.
    context.intermediateName.folder = drive->Win("");
    context.intermediateName.baseName = "work";
    context.itemNumber = 1;
    context.itemCount = 1;
  }
  // The depth counts the event objects pushed for screens. It starts at 0 and must be back at 0,
  // so a path through the step that pushes a list and does not pop it fails here in whichever test
  // takes it. An exception leaves before this check.
  void Step() {
    depth = 0;
    ExecuteItemStep(ctx, nullptr, &depth, context, 0, {}, 1, {&redraw, &result, &shown, &outcome});
    EXPECT_EQ(depth, 0);
  }
};

TEST_F(ItemStepTest, MissingSourcesAreInternalFaults) {
  // Each row withholds one thing the step needs. The first keeps the bank while dropping the
  // location, so reason 2 can come from the location alone. The SoundFont and construction rows
  // have both location and bank, but their own source pointer in the context was not set, which
  // gives 3 and 5. An Emax II source without a bank gives 4.
  struct Case {
    SamplerType sourceSampler;
    bool location, bankGiven;
    int reason;
  } cases[] = {{kSamplerEmaxII, false, true, 2}, {kSamplerSoundFont, true, true, 3}, {kSamplerConstruction, true, true, 5}, {kSamplerEmaxII, true, false, 4}};
  for (const Case& c : cases) {
    stages[0].sourceSamplerType = c.sourceSampler;
    context.itemLocation = c.location ? &source : nullptr;
    context.itemBank = c.bankGiven ? &bank : nullptr;
    keys.Clear();
    // The fatal screen waits for a key. Without one in the script the step would have nothing to
    // read there.
    keys.Type(" ");
    // The exception skips the rest of Step(), yet the checks below still work, because the step
    // fills result through its pointer before it throws.
    try {
      Step();
    } catch (...) {
      // a fatal result ends the program on its screen
    }
    EXPECT_EQ(result.code, 1492) << c.reason;
    EXPECT_EQ(result.text, "Internal problem. Missing source information, reasoncode is " + std::to_string(c.reason) +
                               ". QORV can not continue.");
  }
}

TEST_F(ItemStepTest, AnEmaxCopyToAnIntermediateFileTakesTheFileAsItsOnlyLocation) {
  // The stage and the context each carry this flag, and the tests change both together. With 0 the
  // step writes an intermediate file for a later stage, with 1 it makes the item's final target.
  stages[0].lastKind = 0;
  context.lastKind = 0;
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(keys.Consumed(), 0u) << "no screen";
  ASSERT_TRUE(context.targetName);
  // A copy within the Emax family puts three numbers into the suffix. The family-changing
  // conversion in the next test gets "_1", the stage number by itself.
  EXPECT_EQ(context.targetName->suffix, "_1_1_1");
  EXPECT_EQ(context.targetName->location.status, 1);
  ASSERT_TRUE(context.targetBank);
  // The source bank has number 7. The target is a bank file of its own, so the number is not taken
  // over and becomes 0.
  EXPECT_EQ(context.targetBank->bankNumber, 0);
  EXPECT_EQ(context.targetBank->indexState, 0x81);
  ASSERT_EQ(context.targetBank->locations.size(), 1u);
  EXPECT_EQ(context.targetBank->locations[0].fullPath, context.targetName->location.fullPath);
  EXPECT_EQ(context.targetBank->name, "") << "an intermediate file has no name step";
}

TEST_F(ItemStepTest, AFamilyChangingStagesIntermediateFileCarriesOnlyTheStageNumber) {
  stages[0].lastKind = 0;
  // Both flags matter here: the stage converts, and the Emax family copy does not do the work. A
  // stage with isConversion and familyCopy both 1 is still handled by the copy, as the Emax-I to
  // Emax II test shows.
  stages[0].isConversion = 1;
  stages[0].familyCopy = 0;
  stages[0].copyFunction = CopyFunction::kEmaxConversion;
  context.lastKind = 0;
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->suffix, "_1");
}

TEST_F(ItemStepTest, AGenerationFromAConstructionStartsFromANewHeaderOfTheTarget) {
  ConstructionRecord construction;
  // The construction owns its bank, and the context gets a plain pointer to the construction, so
  // it is declared outside the loop and outlives both steps.
  construction.bank = std::make_unique<InternalBank>();
  construction.bank->name = "ONE";
  struct Case {
    SamplerType samplerType;
    ImageType imageType;
    int code;
  } cases[] = {{kSamplerSp12, kImageTypeSp12SoundBank, kSamplerCodeSp12},
               {kSamplerEmaxII, kStepEmaxIIFile, kSamplerCodeEmaxII}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplerType);
    stages[0].lastKind = 0;
    stages[0].isConversion = 1;
    stages[0].familyCopy = 0;
    stages[0].copyFunction = CopyFunction::kConstructionGeneration;
    stages[0].sourceSamplerType = kSamplerConstruction;
    stages[0].targetSamplerType = c.samplerType;
    stages[0].targetImageType = c.imageType;
    context.lastKind = 0;
    // A construction has no bank record to describe the target by. With both bank pointers null,
    // the header checked below can come from nothing but the target's sampler.
    context.itemBank = nullptr;
    context.checkedBank = nullptr;
    context.itemConstruction = &construction;
    // Results of the first pass are dropped, so the header found after the second step was made by
    // that step and its sampler code is that of the second row.
    context.targetHeader.reset();
    context.targetBank.reset();
    Step();
    ASSERT_EQ(outcome, 1) << result.text;
    ASSERT_TRUE(context.targetHeader);
    EXPECT_EQ(context.targetHeader->samplerCode, c.code);
    ASSERT_TRUE(context.targetName);
    ASSERT_EQ(context.targetHeader->locations.size(), 1u);
    EXPECT_EQ(context.targetHeader->locations[0].fullPath, context.targetName->location.fullPath);
    EXPECT_FALSE(context.targetBank) << "the conversion makes the bank";
  }
}

// A family change by the Emax copy lays the Emax-I bank out for the Emax II
// before the copy writes it: the written bank plays the source's points.
TEST_F(ItemStepTest, AnEmaxIBankCopiedToAnEmaxIIBankFileKeepsItsPoints) {
  // The tables are built first because both the encoder below and the copy work on delta-coded
  // sample bytes.
  BuildDeltaTables();
  BankRecord made;
  ASSERT_TRUE(ResetToEmptyBank(ctx, kSamplerCodeEmaxI, &made).ok());
  made.name = "RAMP";
  BankSample sample;
  // The end of 1000 is the exact length of the data written below, at one byte per point: 2 guard
  // bytes, 996 ramp points and 2 guard bytes.
  sample.number = 1, sample.start = 0, sample.end = 1000, sample.rate = 27778;
  made.samples = {sample};
  made.sampleCount = 1;
  // The parameter area is 28672 bytes long and the sample data follows it directly. The one
  // sample's parameters take the last 32 bytes of that area, from 28640, and the data ends at
  // 28672 + 1000 = 29672, which is also the length of the finished file.
  made.sampleParameterAddress = 28672 - 32;
  made.totalSampleBytes = 1000;
  made.sampleDataEnd = 28672 + 1000;
  std::vector<std::uint8_t> file(28672, 0);
  // The parameters are encoded while the buffer is exactly the parameter area. The sample bytes
  // are appended afterwards, so the first of them lands at offset 28672.
  ASSERT_TRUE(EncodeBankParameters(ctx, made, file).ok());
  // Two guard bytes, a rising and falling ramp, two guard bytes.
  DeltaEncoder128 encoder;
  std::vector<std::int32_t> points;
  file.insert(file.end(), 2, 0);
  for (int i = 0; i < 996; ++i) {
    // The ramp climbs from -12000 in steps of 48 to 11856 at i = 497, turns at 12000 for i = 498
    // and falls to -11856 at i = 995.
    file.push_back(encoder.Encode(i < 498 ? -12000 + 48 * i : 12000 - 48 * (i - 498)));
    // Delta coding loses precision, so the expected point is the value the encoder reached and not
    // the ramp value it was given. It has to be read after Encode, which moves the encoder on to
    // that point.
    points.push_back(encoder.value());
  }
  file.insert(file.end(), 2, 0);
  ASSERT_TRUE(drive->WriteHostFile("ramp.eb1", std::string(file.begin(), file.end())));
  source.fullPath = drive->Win("ramp.eb1");
  source.name = "ramp.eb1";
  source.imageType = kImageTypeEmaxIBank;
  BankHeader header;
  // The source goes through the same two checks as a real Emax-I file. The header comes first
  // because the parameter check takes it as input. The bank is made anew, since the one from SetUp
  // describes an Emax II file.
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, source, &header, 0, {}, 0, nullptr).ok());
  bank = NewBankRecord(ctx);
  ASSERT_TRUE(ValidateBankParameters(ctx, source, header, &bank, 0, {}).ok());
  ASSERT_EQ(bank.samplerCode, kSamplerCodeEmaxI);
  stages[0].sourceImageType = kImageTypeEmaxIBank;
  stages[0].sourceSamplerType = kSamplerEmaxI;
  stages[0].targetImageType = kImageTypeEmaxIIBank;
  stages[0].targetSamplerType = kSamplerEmaxII;
  // The sampler changes, so this is a conversion, but the copy function is still the Emax family
  // copy from SetUp. The step therefore has to prepare a target bank in the Emax II layout before
  // anything is copied.
  stages[0].isConversion = 1;
  stages[0].familyCopy = 1;
  context.nameText = "RAMP";
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  ASSERT_TRUE(context.targetBank);
  const BankRecord& target = *context.targetBank;
  EXPECT_EQ(target.samplerCode, kSamplerCodeEmaxII);
  ASSERT_EQ(target.samples.size(), 1u);
  ASSERT_EQ(target.locations.size(), 1u);
  // The bank in the context is read through a const reference, so the image type is set on a copy.
  // The source and target numbers passed below both start at 1, for the one bank on each side.
  BankRecord target38 = target;
  target38.locations[0].imageType = kImageTypeEmaxIIBank;
  std::int32_t sourceNumber = 1, targetNumber = 1, more = 0, state = 0, exists = 0;
  LocationRecord temporary;
  // The step has only prepared the target. This call writes the samples, with the bank the step
  // made as its target, so an error in that bank's layout shows up in the file read back below.
  const ResultRecord copied = CopyConvertBanks(ctx, bank, target38, {.partNumber = 1, .partCount = 1},
                                               {&sourceNumber, &targetNumber, &more, &state, &temporary, &exists});
  ASSERT_TRUE(copied.ok()) << copied.text;
  // This cuts the file name from the Windows path, because the host helper wants a path with
  // forward slashes. If there were no backslash, npos + 1 would wrap to 0 and the whole text would
  // be the name.
  const std::string name = target38.locations[0].fullPath.substr(target38.locations[0].fullPath.rfind('\\') + 1);
  const std::string written = drive->ReadHostFile("out/" + name);
  ASSERT_FALSE(written.empty()) << target38.locations[0].fullPath;
  // Read back as an Emax II bank: its sample holds the source's points.
  LocationRecord back = target38.locations[0];
  BankHeader writtenHeader;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, back, &writtenHeader, 0, {}, 0, nullptr).ok());
  BankRecord reread = NewBankRecord(ctx);
  ASSERT_TRUE(ValidateBankParameters(ctx, back, writtenHeader, &reread, 0, {}).ok());
  ASSERT_EQ(reread.samplerCode, kSamplerCodeEmaxII);
  ASSERT_EQ(reread.samples.size(), 1u);
  const BankSample& s = reread.samples[0];
  // Point n is a 16-bit little-endian word at 28672 + 2 * n. The bytes go through unsigned char so
  // that a low byte of 0x80 or more does not spread its sign over the high byte: 0x20, 0xD1 gives
  // 0xD120, which is -12000. A point beyond the end of the file reads as 0 and then fails the
  // comparison.
  const auto word = [&](std::int64_t point) {
    const std::size_t at = 28672 + 2 * static_cast<std::size_t>(point);
    return at + 1 < written.size()
               ? static_cast<std::int16_t>(static_cast<unsigned char>(written[at]) |
                                           static_cast<unsigned char>(written[at + 1]) << 8)
               : std::int16_t{0};
  };
  // Zero points at the start are skipped, so the comparison does not depend on how many guard
  // points the Emax II layout puts before the sound.
  std::int64_t first = s.start;
  while (first < s.end && word(first) == 0) ++first;
  // This is first + 996 <= s.end written with a strict comparison: the whole ramp must fit into
  // the sample from its first point that is not zero.
  ASSERT_LT(first + static_cast<std::int64_t>(points.size()), s.end + 1);
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_EQ(word(first + static_cast<std::int64_t>(i)), points[i]) << "point " << i;
}

// Every source family converted to every other: a source with a bank header
// of its own describes the target by it (the one kept for the final stage,
// else the selected bank's); a SoundFont file or a construction brings none,
// and the target starts from a new header of its own sampler. Only a
// SoundFont source brings SoundFont information.
TEST_F(ItemStepTest, EverySourceFamilyConvertsToEveryOtherTarget) {
  // A row serves as source and as target. The copy function belongs to the source side: it is
  // taken from the row converted from, and the target row supplies just its sampler and image
  // type.
  struct Family {
    const char* name;
    SamplerType samplerType;
    ImageType imageType;
    CopyFunction copyFunction;
  } families[] = {{"Emax-I", kSamplerEmaxI, kImageTypeEmaxIBank, CopyFunction::kEmaxConversion},
                  {"Emax II", kSamplerEmaxII, kStepEmaxIIFile, CopyFunction::kEmaxConversion},
                  {"Emulator II", kSamplerEmulatorII, kImageTypeEmuIIBank, CopyFunction::kEmuIIConversion},
                  {"Emulator III", kSamplerEmulatorIII, kImageTypeEmuIIIBank, CopyFunction::kEmuIIIConversion},
                  {"Emulator I", kSamplerEmulatorI, kImageTypeEmuIBank, CopyFunction::kEmuIConversion},
                  {"SP-12", kSamplerSp12, kImageTypeSp12SoundBank, CopyFunction::kSp12Conversion},
                  {"SoundFont", kSamplerSoundFont, kImageTypeSoundFontBank, CopyFunction::kSoundFontConversion},
                  {"construction", kSamplerConstruction, kImageTypeEmaxIBank, CopyFunction::kConstructionGeneration}};
  Sf2FileInfo soundFont;
  soundFont.header.name = "GRAND";
  ConstructionRecord construction;
  construction.bank = std::make_unique<InternalBank>();
  construction.bank->name = "ONE";
  // The header kept for a final stage is the fixture's own Emax II bank seen as a BankHeader,
  // whatever family the row claims to be. The loop therefore checks the sampler code only for
  // sources without a header.
  const BankHeader& header = bank;
  for (const Family& from : families) {
    for (const Family& to : families) {
      // A family is not converted to itself, and a construction is a source but not a target. That
      // leaves 6 targets for each of the 7 file families and 7 for the construction, 49 pairs,
      // each run as an intermediate and as a final stage.
      if (to.samplerType == from.samplerType || to.samplerType == kSamplerConstruction) continue;
      for (int last : {0, 1}) {
        SCOPED_TRACE(std::string(from.name) + " to " + to.name + (last == 1 ? ", final" : ", intermediate"));
        const bool ownHeader = from.samplerType != kSamplerSoundFont && from.samplerType != kSamplerConstruction;
        stages[0].lastKind = last;
        stages[0].isConversion = 1;
        stages[0].familyCopy = 0;
        stages[0].copyFunction = from.copyFunction;
        stages[0].sourceSamplerType = from.samplerType;
        stages[0].sourceImageType = from.imageType;
        stages[0].targetSamplerType = to.samplerType;
        stages[0].targetImageType = to.imageType;
        context.lastKind = last;
        // What the source check keeps for the stage.
        context.itemBank = ownHeader ? &bank : nullptr;
        // Just the pointer that fits the source family is set and the others are null, so the step
        // cannot take its header from another kind of source left over from the previous pass.
        context.itemSoundFont = from.samplerType == kSamplerSoundFont ? &soundFont : nullptr;
        context.itemConstruction = from.samplerType == kSamplerConstruction ? &construction : nullptr;
        // A kept header exists for a final stage alone, and a kept bank is withheld from Emulator
        // III sources. An intermediate Emulator III stage thus has neither, and the step must fall
        // back on the selected bank in itemBank.
        context.checkedHeader = ownHeader && last == 1 ? &header : nullptr;
        context.checkedBank = ownHeader && from.copyFunction != CopyFunction::kEmuIIIConversion ? &bank : nullptr;
        context.checkedSf2Data = from.samplerType == kSamplerSoundFont && last == 1 ? &soundFont : nullptr;
        // Cleared before each pass: if the step throws, outcome still holds the previous pass's
        // value, and it is the empty targetName that makes the checks below fail.
        context.targetHeader.reset();
        context.targetBank.reset();
        context.targetName.reset();
        result = InitResultRecord();
        keys.Clear();
        try {
          Step();
        } catch (...) {
          // a fatal result ends the program on its screen
        }
        ASSERT_EQ(outcome, 1) << result.code << " " << result.text;
        ASSERT_TRUE(context.targetName);
        // For a SoundFont target the outcome and the name are all that is checked. The header
        // checks below are for targets that have a sampler bank header.
        if (to.samplerType == kSamplerSoundFont) continue;
        ASSERT_TRUE(context.targetHeader);
        if (!ownHeader) {
          EXPECT_EQ(context.targetHeader->samplerCode, TranslateSamplerCode(ctx, to.samplerType, 1));
        }
        // A header taken from the source arrives with the source's location. The single entry with
        // the target's path shows that it was replaced and not added to.
        ASSERT_EQ(context.targetHeader->locations.size(), 1u);
        EXPECT_EQ(context.targetHeader->locations[0].fullPath, context.targetName->location.fullPath);
      }
    }
  }
}

TEST_F(ItemStepTest, AFreeAutomaticNameNeedsNoScreen) {
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(keys.Consumed(), 0u);
  ASSERT_TRUE(context.targetName);
  // The folder is the run's target, unlike that of an intermediate file. No file with the source's
  // name exists there yet, so the automatic name is free and no key is read.
  EXPECT_EQ(context.targetName->folder, drive->Win("out\\"));
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->bankNumber, 0);
  EXPECT_EQ(context.targetBank->indexState, 0x81);
  EXPECT_EQ(context.targetBank->locations.at(0).fullPath, context.targetName->location.fullPath);
  EXPECT_EQ(context.chosenLocation.fullPath, runTarget.fullPath);
}

TEST_F(ItemStepTest, ALaterSubPartOfAMergedSourceWritesToTheFirstOnesTarget) {
  // Two things make this a later sub-part: the part is marked as a merge, and imageIndex counts
  // from 0, so 1 is the second image. The step then takes over the previous name and bank and
  // makes none of its own.
  stages[0].parts[0].mergePoint = 1;
  context.imageIndex = 1;
  FileNameRecord earlier;
  earlier.baseName = "EARLIER";
  context.prevTargetName = earlier;
  // A copy of the source bank under another name, so the name checked below can come only from the
  // previous target and not from the item's bank.
  BankRecord earlierBank = bank;
  earlierBank.name = "EARLIER";
  context.prevTargetBank = earlierBank;
  context.itemLocation = &source;
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->baseName, "EARLIER");
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->name, "EARLIER");
}

// A bank over two files converted into one SoundFont file: the second file
// goes to the first one's target, and its SoundFont name comes along.
TEST_F(ItemStepTest, TheSecondFileOfAMergedSourceKeepsTheFirstOnesSoundFontTarget) {
  stages[0].targetSamplerType = kSamplerSoundFont;
  stages[0].targetImageType = kImageTypeSoundFontBank;
  stages[0].isConversion = 1;
  stages[0].copyFunction = CopyFunction::kEmaxConversion;
  FlowPart& part = stages[0].parts[0];
  part.sourceMulti = 1;
  part.sourcePartCount = 2;
  part.merged = 1;
  part.mergePoint = 1;
  context.hasConversion = 1;
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  ASSERT_FALSE(context.targetExtra.text.empty());
  // Copied out as a string because the context that holds it is replaced before the second step.
  const std::string soundFontName = context.targetExtra.text;

  FlowExecution run;
  run.stages = &stages;
  run.sourceLocation = &source;
  run.sourceBank = &bank;
  run.targetLocation = &runTarget;
  FlowWork work;
  SourceBankContext read;
  // The order is essential. CarryImageData stores the first file's results in work, the context is
  // then emptied, and FillItemStepContext builds the second file's context from work. The
  // SoundFont name can reach the second step by that way alone.
  CarryImageData(ctx, read, context, work);
  context = ItemStepContext{};
  FillItemStepContext(ctx, run, stages[0], {0, 0, 1}, 0, 0, nullptr, read, work, context);
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_EQ(context.targetExtra.text, soundFontName);
}

// A copy that keeps the names gives every part its own name: the parts are
// not numbered, only the files a split part becomes.
TEST_F(ItemStepTest, ACopyThatKeepsTheNamesNumbersOnlyTheFilesOfASplitPart) {
  stages[0].parts.push_back(FlowPart{});
  stages[0].parts[1].partIndex = 1;
  struct Row {
    int part, image, split;
    // The first part takes its name from the source file, hence the lower case. The second takes
    // it from the bank name. Being the second part adds no number, but the second file of a split
    // part does: image 1, counted from 0, becomes "_2".
    const char* file;
  } rows[] = {{0, 0, 0, "strings.EM2"}, {1, 0, 0, "BRASS.EM2"}, {1, 1, 1, "BRASS_2.EM2"}};
  for (const Row& row : rows) {
    FlowPart& part = stages[0].parts[static_cast<std::size_t>(row.part)];
    part.targetMulti = row.split;
    part.targetPartCount = row.split == 1 ? 2 : -2;
    context.splitFollows = row.split;
    context.partIndex = row.part;
    context.imageIndex = row.image;
    // The pointer is set for each row, also because adding the second part above may have moved
    // the part that SetUp pointed at.
    context.part = &part;
    context.nameText = row.part == 0 ? "STRINGS" : "BRASS";
    keys.Clear();
    Step();
    ASSERT_EQ(outcome, 1) << row.file << ": " << result.text;
    EXPECT_EQ(keys.Consumed(), 0u);
    ASSERT_TRUE(context.targetName);
    EXPECT_EQ(context.targetName->location.name, row.file);
  }
}

TEST_F(ItemStepTest, TheNumberedNameComesBackFromItsParts) {
  std::string record;
  // Within this test, bank is a plain string that hides the fixture's bank record.
  const std::string head = "PIANO", bank = "GRAND";
  MakeNumberedNameRecord(ctx, 7, &head, &bank, &record);
  // The record has a fixed size whatever the lengths of its parts, so ComposeSettledBankName must
  // return it padded in the same way to compare equal.
  ASSERT_EQ(record.size(), kNumberedNameSize);
  EXPECT_EQ(ComposeSettledBankName(ctx, 7, head, bank), record);
  // A number of -1 means that no numbered name is pending, so the bank name comes back as it was
  // given and the head is ignored.
  EXPECT_EQ(ComposeSettledBankName(ctx, -1, head, "EDITED"), "EDITED");
  std::string out;
  // The text has the right length but not the layout of a record, so the function must look at the
  // content and report -1 instead of cutting a name out of it.
  const std::string none(kNumberedNameSize, 'x');
  EXPECT_EQ(MakeNumberedTargetName(ctx, 1, kSamplerEmaxI, kSamplerEmulatorI, &none, &out),
            -1) << "260 characters that are no record";
}

TEST_F(ItemStepTest, NoFreeNameUnderTheProblemsFlagFailsInsteadOfOverwriting) {
  // These 1002 files use up the names the step tries: the plain one, the one with a bare
  // underscore, and the numbers 1 to 1000.
  drive->WriteHostFile("out/strings.EM2", "taken");
  drive->WriteHostFile("out/strings_.EM2", "taken");
  for (int n = 1; n <= 1000; ++n) drive->WriteHostFile("out/strings_" + std::to_string(n) + ".EM2", "taken");
  // With this flag the step may not ask the user about a problem, so it has to end with an error.
  // No keys are scripted, and the existing file must keep its content.
  context.errorAutomation = 1;
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 1580);
  EXPECT_EQ(result.severity, 'E');
  EXPECT_EQ(result.text, "It's not possible to determine a unique file name. You may have to clean up the destination "
                         "folder or change the folder in the Preferences menu.");
  // The step wrote 0 here, so its error has not been on a screen yet and the caller still has to
  // report it.
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(context.targetName);
  EXPECT_EQ(drive->ReadHostFile("out/strings.EM2"), "taken");
}

// The target bank choice on a hard-disk image, with its screens doubled.
class TargetBankTest : public ItemStepTest {
protected:
  struct Pick {
    int state;               // 1 picked, 0 ESC, 2 failed
    int line;                // the line picked (1-based)
  };
  // The texts are stored as strings because the request holds plain pointers, which need not stay
  // valid once the call has returned.
  struct OverviewCall {
    int interactive, listMode;
    std::string title, instruction, target;
  };
  // The script for the bank list: call n uses entry n - 1, and a call beyond the end counts as
  // ESC. The position is the size of overviewCalls, so a test that starts a new script must clear
  // that list as well.
  std::vector<Pick> picks;
  std::vector<OverviewCall> overviewCalls;
  std::vector<std::string> screensSeen; // the console when the list is shown again
  // Two banks share number 5 and differ in name. This lets a test tell whether a conflict is
  // decided by the number alone or by number and name together.
  std::vector<std::pair<int, std::string>> targetBanks{{3, "Empty"}, {5, "Piano"}, {5, "Other"}};
  ItemStepScreens screens;
  LocationRecord image, otherImage;
  ItemNameList selectedNames;
  LocationList selectedLocations;
  int verifyCalls = 0;
  std::uint32_t verifiedSize = 0;
  int locationCalls = 0;

  void SetUp() override {
    ItemStepTest::SetUp();
    for (LocationRecord* l : {&image, &otherImage}) InitLocation(ctx, l);
    image.fullPath = drive->Win("hd.img");
    image.name = "hd.img";
    image.imageType = kImageTypeEmaxIIHardDiskImage;
    image.status = 1;
    otherImage = image;
    otherImage.fullPath = drive->Win("other.img");
    otherImage.name = "other.img";
    source = image;
    // The bank still holds the location of the file from the base SetUp. It is replaced to match
    // the new source, because a conflict is judged by image, number and name.
    bank.locations.assign(1, image);
    bank.bankNumber = 5;
    bank.name = "Piano";
    stages[0].sourceImageType = kImageTypeEmaxIIHardDiskImage;
    stages[0].targetImageType = kImageTypeEmaxIIHardDiskImage;
    stages[0].sourceMediumClass = 2;
    stages[0].targetMediumClass = 2;
    runTarget = image;
    selectedLocations.push_back(image);
    ItemNameNode n;
    n.number = 5;
    n.name = "Piano";
    // This is the same number and name as the second line of targetBanks. On the same image,
    // picking that line means overwriting a selected source.
    selectedNames.push_back(n);
    context.selectedLocations = &selectedLocations;
    context.selectedNames = &selectedNames;
    // The callback for the source check records the size it is handed, and the ESC test expects to
    // find this number there. That shows the run's own measurement being passed on.
    context.openSource.handle = 123456;
    context.openSource.opened = 1;
    screens.ShowTargetBankOverview = [this](CallContext& c, LocationRecord target, EventObject* current, int* d,
                                            const TargetBankOverviewRequest& request, ResultRecord* r,
                                            int* shownOut, int* status) -> EventObject* {
      const int interactive = request.listLoop;
      const int listMode = request.mode;
      const char* const title = request.title;
      const char* const instruction = request.instruction;
      overviewCalls.push_back({interactive, listMode, title != nullptr ? title : "",
                               instruction != nullptr ? instruction : "", target.fullPath});
      // The console is captured on entry, so entry n shows what was on it just before list n + 1
      // appeared, such as a refusal or a question from the step.
      screensSeen.push_back(console.Dump());
      // The call has already been recorded above, so the size is the 1-based number of this call:
      // on the first call it is 1 and picks[0] applies.
      const Pick pick = overviewCalls.size() <= picks.size() ? picks[overviewCalls.size() - 1] : Pick{0, 0};
      *shownOut = 0;
      *status = pick.state;
      if (pick.state == 2) *r = MakeResult(105, 'E', "No empty banks available on the file.");
      if (pick.state != 1) return current;
      // A list is pushed only when a bank is picked. The step receives it as the current object
      // and has to pop it after reading the choice, or the depth check in Step() fails.
      EventObject* list = PushEventObject(c, current, d, 239);
      BankList banks;
      for (const auto& [number, name] : targetBanks) {
        BankListNode b = NewBankListNode(c);
        b.bankNumber = number;
        b.name = name;
        // The banks are placed on the target that was asked for, so the same list on another image
        // describes other banks.
        b.locations.assign(1, target);
        banks.push_back(b);
        SetScreenLine(*list, static_cast<int>(banks.size()), name);
      }
      list->source.banks.Set(banks);
      // The selection is the only trace of the pick: the step must find the marked line and match
      // it with the bank at the same position. Lines in the script count from 1, the vector from
      // 0.
      list->lines[static_cast<std::size_t>(pick.line - 1)].selected = 1;
      return list;
    };
    // Answers the choice of a new target at once with the other image, so a following bank list
    // must be requested for that image.
    screens.SelectTargetLocation = [this](CallContext&, EventObject* current, int*, const TargetLocationRequest&,
                                          LocationRecord* location, ResultRecord*, int*, int* state) {
      ++locationCalls;
      *location = otherImage;
      *state = 1;
      return current;
    };
    // Reports an unchanged source: status 1 lets the step go on and retarget 0 keeps the target
    // just chosen.
    screens.VerifySourceUnchanged = [this](CallContext&, EventObject* current, int*,
                                           const SourceRecheckRequest& request, SourceRecheckOutcome& outcome) {
      ++verifyCalls;
      verifiedSize = static_cast<std::uint32_t>(request.measured.size);
      outcome.retarget = 0;
      outcome.status = 1;
      return current;
    };
    context.screens = &screens;
  }
};

TEST_F(TargetBankTest, AnAutomaticPickTakesTheFirstEmptyBankWithoutAScreen) {
  picks = {{1, 1}};
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 1) << result.text;
  ASSERT_EQ(overviewCalls.size(), 1u);
  EXPECT_EQ(overviewCalls[0].interactive, 0);
  EXPECT_EQ(overviewCalls[0].listMode, 0) << "an empty bank is required";
  ASSERT_TRUE(context.targetHeader);
  EXPECT_EQ(context.targetHeader->bankNumber, 3);
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->location.fullPath, image.fullPath);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(TargetBankTest, WithoutAnEmptyBankTheListIsShownUnlessProblemsAreAutomatic) {
  struct Row {
    int errorAutomation;
    std::size_t calls;
    int outcome;
  };
  // In the first row the automatic search fails and the user gets the list, so there are two calls
  // and success. In the second row the failure is final: one call, outcome 2, and the scripted
  // second pick is not used.
  for (const Row& row : {Row{0, 2, 1}, Row{1, 1, 2}}) {
    overviewCalls.clear();
    context.errorAutomation = row.errorAutomation;
    picks = {{2, 0}, {1, 1}};
    keys.Clear();
    Step();
    EXPECT_EQ(outcome, row.outcome) << row.errorAutomation;
    ASSERT_EQ(overviewCalls.size(), row.calls) << row.errorAutomation;
    if (row.calls == 2) {
      EXPECT_EQ(overviewCalls[1].interactive, 1);
      EXPECT_EQ(overviewCalls[1].listMode, 2);
      EXPECT_EQ(overviewCalls[1].instruction, "Please choose a target bank");
      EXPECT_NE(overviewCalls[1].title.find("\nPLEASE SELECT A TARGET LOCATION IN THE "), std::string::npos)
          << overviewCalls[1].title;
    } else {
      EXPECT_EQ(result.code, 105);
      EXPECT_EQ(shown, 0);
    }
  }
}

TEST_F(TargetBankTest, TheVeryBankOfASelectedSourceIsRefused) {
  // With chooseTarget set the list is shown to the user from the start, and the bank name is asked
  // for afterwards. The scripts of these tests therefore need an Enter for the name.
  stages[0].parts[0].chooseTarget = 1;
  // The first pick is B05 Piano, the selected source itself. The second is B05 Other, which has
  // the same number but another name.
  picks = {{1, 2}, {1, 3}};
  keys.Clear();
  keys.Type(" \r"); // past the refusal, then the bank name as proposed
  Step();
  EXPECT_EQ(outcome, 1) << result.text;
  ASSERT_EQ(overviewCalls.size(), 2u) << "the list again after the refusal";
  // The second list opened while the refusal was still on the console, so its capture holds the
  // text.
  const std::string& refusal = screensSeen[1];
  EXPECT_NE(refusal.find("You selected B05 Piano as a target bank location"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("However this bank corresponds to one of the selected source banks"), std::string::npos);
  EXPECT_NE(refusal.find("Overwriting selected source banks is not allowed."), std::string::npos);
  ASSERT_TRUE(context.targetHeader);
  EXPECT_EQ(context.targetHeader->bankNumber, 5) << "the same number with another name is accepted";
}

TEST_F(TargetBankTest, EscInTheNameStepOffersTheBankChoiceAgain) {
  stages[0].parts[0].chooseTarget = 1;
  // ESC at the name undoes the bank choice but not the item: the step drops the first list, shows
  // a second one and then asks for the name again. The depth of 0 proves that the first list was
  // popped.
  picks = {{1, 1}, {1, 1}};
  keys.Clear();
  keys.Type("\x1b\r"); // ESC at the bank name, then the name as proposed
  Step();
  EXPECT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(overviewCalls.size(), 2u);
  EXPECT_EQ(depth, 0);
}

TEST_F(TargetBankTest, OnAnotherImageTheSameBankIsNoConflict) {
  stages[0].parts[0].chooseTarget = 1;
  // The pick is again bank 5 named Piano, but on other.img, while the selected source is on
  // hd.img. The differing path is enough to accept it, so no key for a refusal is scripted.
  runTarget = otherImage;
  picks = {{1, 2}};
  keys.Clear();
  keys.Type("\r");
  Step();
  EXPECT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(overviewCalls.size(), 1u);
}

TEST_F(TargetBankTest, EscInTheListLeadsToAnotherTargetAfterTheSourceCheck) {
  stages[0].parts[0].chooseTarget = 1;
  picks = {{0, 0}, {1, 1}};
  keys.Clear();
  // The y answers the question whether to choose another target, and the Enter accepts the bank
  // name on the new image.
  keys.Type("y\r");
  Step();
  EXPECT_EQ(outcome, 1) << result.text;
  const std::string& question = screensSeen[1];
  EXPECT_NE(question.find("You pressed ESC while selecting a target bank location"), std::string::npos) << question;
  EXPECT_EQ(locationCalls, 1);
  EXPECT_EQ(verifyCalls, 1) << "a hard-disk source is checked before the new target is used";
  EXPECT_EQ(verifiedSize, 123456u) << "with the run's measurement of the source";
  ASSERT_EQ(overviewCalls.size(), 2u);
  EXPECT_EQ(overviewCalls[1].target, otherImage.fullPath);
  // Any other key than yes cancels the item.
  overviewCalls.clear();
  // The script starts over with the cleared call list: this step sees ESC at its first list. The
  // count of location calls staying at 1 shows that the item ended without asking for a new
  // target.
  picks = {{0, 0}};
  keys.Clear();
  keys.Type("n");
  Step();
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(locationCalls, 1);
}

TEST_F(ItemStepTest, AnEmulatorITargetImageAsksWhichSound) {
  stages[0].targetSamplerType = kSamplerEmulatorI;
  stages[0].targetImageType = kImageTypeEmuIBank;
  stages[0].parts[0].selectionValue = 1;
  ItemStepScreens screens;
  std::string heading;
  int answer = 1, calls = 0, remember = -1, emptyIsNew = -1;
  // The half is written only with answer 1, as a real choice would be. The callback captures
  // locals of this test by reference, so the test can change the answer between the two steps.
  screens.SelectEmuITargetSound = [&](CallContext&, EventObject* current, int*, const EmuITargetSoundRequest& request,
                                      int* half, ResultRecord*, int* status) {
    ++calls;
    remember = request.rememberChoice;
    emptyIsNew = request.emptyImageIsNew;
    heading = request.heading != nullptr ? request.heading : "";
    *status = answer;
    if (answer == 1) *half = 1;
    return current;
  };
  context.screens = &screens;
  keys.Clear();
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(remember, 1) << "the choice is remembered for the next item";
  EXPECT_EQ(emptyIsNew, 1);
  EXPECT_EQ(heading.rfind("PROCESSING ITEM 1/1 - SOUND OF STRINGS", 0), 0u) << heading;
  EXPECT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(context.selectionOption, 1) << "the upper sound receives the item";
  answer = 0;
  Step();
  EXPECT_EQ(outcome, 0) << "ESC cancels the item";
}

// A copy keeps the source's name, in the form the target's naming rules give
// a bank name: its characters and its length.
TEST_F(ItemStepTest, ACopysBankNameFollowsTheTargetsNamingRules) {
  // The second name holds one accented letter as two UTF-8 bytes. The rule works byte by byte and
  // gives two underscores, while the slash and the question mark stay, since this is a bank name
  // and not a file name.
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"STRINGS", "STRINGS"}, {"Strings/\xC3\xA9?", "Strings/__?"}};
  for (const Case& c : cases) {
    bank.name = c.name;
    context.nameText = c.name;
    keys.Clear();
    Step();
    ASSERT_EQ(outcome, 1) << result.text;
    ASSERT_TRUE(context.targetBank);
    EXPECT_EQ(context.targetBank->name, c.expected);
  }
  // The expected beginning "A VERY LONG" has 11 characters and the limit is 12, so the name must
  // be cut right after the third word, with at most the following space kept.
  bank.name = context.nameText = "A VERY LONG BANK NAME OF MANY WORDS";
  Step();
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->name.rfind("A VERY LONG", 0), 0u) << context.targetBank->name;
  EXPECT_LE(context.targetBank->name.size(), 12u) << "an Emax bank name's length";
}

// A conversion into two target files: one prefix from the preset-name rule,
// numbered per part (the prefix's pending number is the one appended).
TEST_F(ItemStepTest, ATwoPartConversionNumbersThePrefixPerPart) {
  stages[0].targetSamplerType = kSamplerEmulatorIII; // Emulator III bank files
  stages[0].targetImageType = kImageTypeEmuIIIBank;
  context.hasConversion = 1;
  stages[0].parts.push_back(FlowPart{});
  stages[0].parts[1].partIndex = 1;
  bank.name = context.nameText = "Strings";
  std::vector<std::string> files;
  for (int part = 0; part < 2; ++part) {
    context.partIndex = part;
    context.part = &stages[0].parts[static_cast<std::size_t>(part)];
    keys.Clear();
    Step();
    ASSERT_EQ(outcome, 1) << result.text;
    ASSERT_TRUE(context.targetName);
    files.push_back(context.targetName->location.name);
    // The reported name is the bare prefix. The number belongs to the single part, so handing on
    // "Strings_1" would lead to a doubled number for the second part.
    EXPECT_EQ(context.reportedLaterName, "Strings");
    // Does between two parts what the surrounding flow has to do: the name reported by one step
    // becomes the given prefix of the next. Without it the second part would have to make up a
    // prefix of its own.
    context.laterImagesName = context.reportedLaterName;
    context.hasLaterImagesName = context.hasReportedLaterName;
  }
  EXPECT_EQ(files, (std::vector<std::string>{"Strings_1.EB3", "Strings_2.EB3"}));
  EXPECT_EQ(keys.Consumed(), 0u);
}

// A conversion to the SP-12: one bank per source preset, each named for
// itself, unless the SP-12 takes the samples only, which makes one bank
// named from the source under a prefix of its own.
TEST_F(ItemStepTest, AnSp12TakingTheSamplesOnlyIsNotNamedPerPreset) {
  stages[0].sourceImageType = kImageTypeEmaxFloppyDisk; // an Emax floppy disk
  stages[0].sourceMediumClass = 3;
  source.imageType = kImageTypeEmaxFloppyDisk;
  stages[0].targetSamplerType = kSamplerSp12;
  stages[0].targetImageType = kImageTypeSp12SoundBank; // an SP-12 sound bank file
  stages[0].isConversion = 1;
  stages[0].copyFunction = CopyFunction::kEmaxConversion;
  context.hasConversion = 1;
  struct Row {
    // The values 0 and 2 are the two ends of the range that takes the samples only, and 6 lies
    // outside it. Only in that range is there one bank, and so a prefix to report. For 6 the file
    // name is prefix and preset together, "STRINGS_STRINGS".
    int soundAssignment; // 0..2: samples only
    int laterName;       // a prefix is handed on to the later images
    const char* file;
  } rows[] = {{0, 1, "STRINGS.SP12"}, {2, 1, "STRINGS.SP12"}, {6, 0, "STRINGS_STRINGS.SP12"}};
  for (const Row& row : rows) {
    Prefs().SoundAssignmentB = row.soundAssignment;
    keys.Clear();
    Step();
    ASSERT_EQ(outcome, 1) << row.soundAssignment << ": " << result.text;
    EXPECT_EQ(keys.Consumed(), 0u);
    EXPECT_EQ(context.hasReportedLaterName, row.laterName) << row.soundAssignment;
    ASSERT_TRUE(context.targetName);
    EXPECT_EQ(context.targetName->location.name, row.file) << row.soundAssignment;
  }
}

// A conversion that names every part for itself: each part's name is its
// own, made for that part, not a prefix shared with the first part.
TEST_F(ItemStepTest, EveryPartOfAConversionNamedPerPartGetsItsOwnName) {
  stages[0].parts.push_back(FlowPart{});
  stages[0].parts[1].partIndex = 1;
  stages[0].isConversion = 1;
  context.hasConversion = 1;
  struct Row {
    const char* what;
    // A plain function pointer, to which lambdas without captures convert. The fixture and the
    // call context are therefore passed in.
    void (*set)(ItemStepTest&, CallContext&);
    const char* file; // of the second part
  } rows[] = {
      {"one bank per preset",
       [](ItemStepTest& t, CallContext&) {
         // The stage and the source location both carry the image type, and they must agree.
         t.stages[0].sourceImageType = t.source.imageType = kImageTypeEmaxFloppyDisk; // an Emax floppy disk
         t.stages[0].sourceMediumClass = 3;
         t.stages[0].targetSamplerType = kSamplerSp12;
         t.stages[0].targetImageType = kImageTypeSp12SoundBank;
         t.stages[0].copyFunction = CopyFunction::kEmaxConversion;
         Prefs().SoundAssignmentB = 6;
       },
       "STRINGS_STRINGS.SP12"},
      {"named after the current preset",
       [](ItemStepTest& t, CallContext& c) {
         t.stages[0].sourceSamplerType = kSamplerEmulatorIII;
         t.stages[0].sourceImageType = t.source.imageType = kImageTypeEmuIIIBank; // an Emulator III bank file
         // The rows share one fixture, and the row before left the medium class at 3 for a floppy
         // disk. This row reads a bank file and has to set it back.
         t.stages[0].sourceMediumClass = 0;
         t.stages[0].targetSamplerType = kSamplerEmaxII;
         t.stages[0].targetImageType = kStepEmaxIIFile;
         t.stages[0].copyFunction = CopyFunction::kEmaxConversion;
         SetCommonRulesFlag(c, kSamplerEmulatorIII, 0);
         SetNamingRuleFlagA(c, kSamplerEmulatorIII, 1);
         SetNamingRuleFlagC(c, kSamplerEmulatorIII, 0);
       },
       "STRINGS.EM2"},
  };
  for (const Row& row : rows) {
    row.set(*this, ctx);
    for (int part = 0; part < 2; ++part) {
      context.partIndex = part;
      context.part = &stages[0].parts[static_cast<std::size_t>(part)];
      // The second part arrives with another working name, yet the expected file is still built
      // from "STRINGS", the name of the bank. The step must make the part's name afresh and not
      // take over the text it is given.
      context.nameText = part == 0 ? "STRINGS" : "WORKING";
      keys.Clear();
      Step();
      ASSERT_EQ(outcome, 1) << row.what << ": " << result.text;
      EXPECT_EQ(keys.Consumed(), 0u);
      // The two flags exclude each other here: a name made for the part is reported as such, and
      // no prefix is reported for later parts to share.
      EXPECT_EQ(context.hasReportedPartName, 1) << row.what << ", part " << part;
      EXPECT_EQ(context.hasReportedLaterName, 0) << row.what;
    }
    ASSERT_TRUE(context.targetName);
    EXPECT_EQ(context.targetName->location.name, row.file) << row.what;
  }
}

TEST_F(ItemStepTest, TheStepTitleAndCreationLinesFollowTheSourceKind) {
  struct Case {
    const char* what;
    void (*set)(ItemStepTest&);
    const char *title, *sourceLine, *locationLine;
  } cases[] = {
      {"a bank file", [](ItemStepTest&) {}, "PROCESSING ITEM 1/1 - COPYING EMAXII BANK FROM FILE STRINGS.EB2",
       "from EMAX-II bank STRINGS", "in EMX file strings.eb2"},
      {"a bank of a hard-disk image",
       [](ItemStepTest& t) {
         t.source.fullPath = t.drive->Win("hd.img");
         t.source.name = "hd.img";
         t.stages[0].sourceMediumClass = 2;
         t.stages[0].sourceImageType = kImageTypeEmaxIIHardDiskImage;
       },
       "PROCESSING ITEM 1/1 - COPYING EMAXII BANK STRINGS FROM HD.IMG", "from EMAX-II bank STRINGS",
       "in hard disk image file hd.img"},
      {"a bank of a floppy disk",
       [](ItemStepTest& t) {
         t.source.device.path = "\\\\.\\A:";
         t.stages[0].sourceMediumClass = 3;
         t.stages[0].sourceImageType = kImageTypeEmaxFloppyDisk;
       },
       "PROCESSING ITEM 1/1 - COPYING EMAXII BANK STRINGS FROM DISK IN A:", "from EMAX-II bank STRINGS",
       "on floppy disk in drive A"},
      {"a construction in memory",
       [](ItemStepTest& t) {
         t.stages[0].sourceSamplerType = kSamplerConstruction;
         t.stages[0].constructionSubtype = 1;
         // This row stands last because SetUp does not clear hasConversion, so the flag would
         // carry over into rows after it.
         t.context.hasConversion = 1;
       },
       "PROCESSING ITEM 1/1 - CONVERTING QORV CONSTRUCTION", "from QORV construction in memory", ""},
  };
  for (const Case& c : cases) {
    // SetUp appends a stage, so the array must be emptied first. Otherwise stages[0], which the
    // context points at, would still be the one changed by the previous row.
    stages.clear();
    SetUp();
    c.set(*this);
    ItemStepTexts t;
    ItemStepTextRequest q;
    q.sourceBankName = "STRINGS";
    ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok()) << c.what;
    EXPECT_EQ(t.stepTitle, c.title) << c.what;
    EXPECT_EQ(t.readyLine, "Ready to create EMAX-II EMX file") << c.what;
    EXPECT_EQ(t.sourceLine, c.sourceLine) << c.what;
    EXPECT_EQ(t.locationLine, c.locationLine) << c.what;
    EXPECT_EQ(t.countLine, "(1 bank and a total of 1 file will be created)") << c.what;
  }
}

TEST_F(ItemStepTest, CountLinesOfSeveralTargets) {
  ItemStepTexts t;
  ItemStepTextRequest q;
  q.sourceBankName = "STRINGS";
  q.targetCount = 3;
  q.singleFile = 0;
  q.totalTargetFiles = 3;
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  EXPECT_EQ(t.countLine, "(a total of 3 files will be created)");
  // With one bank per preset the total is not known in advance, so the line names the current bank
  // instead of a count, even though targetCount is still 3.
  q.perPreset = 1;
  q.namesPerPart = 1;
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  EXPECT_EQ(t.countLine, "(multiple banks/files may be the result of the conversion, this is bank #1)");
  EXPECT_EQ(t.stepTitle.rfind("PROCESSING ITEM 1/1 - #1/3 OF COPY OF EMAXII BANK FROM FILE ", 0), 0u) << t.stepTitle;
}

// Titles are built for 78 columns: a long file name gives way in the middle
// and keeps its extension, a head that leaves too little room cuts the name
// instead, and a disk title drops the bank name before the drive.
TEST_F(ItemStepTest, StepTitlesMakeRoomForTheSource) {
  const std::string longName = "a_very_long_sample_library_name_for_strings.eb2";
  ItemStepTexts t;
  ItemStepTextRequest q;
  q.sourceBankName = "STRINGS";
  source.name = longName;
  source.fullPath = drive->Win(longName);
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  const std::string head = "PROCESSING ITEM 1/1 - COPYING EMAXII BANK FROM FILE ";
  // The head takes 52 of the 78 columns, which leaves 26 for a name of 47 characters. The
  // beginning and the extension survive and the middle, with "LIBRARY" in it, goes.
  EXPECT_EQ(t.stepTitle.size(), 78u) << t.stepTitle;
  EXPECT_EQ(t.stepTitle.rfind(head + "A_VERY", 0), 0u) << t.stepTitle;
  EXPECT_EQ(t.stepTitle.substr(t.stepTitle.size() - 4), ".EB2") << t.stepTitle;
  EXPECT_EQ(t.stepTitle.find("LIBRARY"), std::string::npos) << t.stepTitle;

  // The counter and the source part leave 9 columns: the name is cut there.
  context.itemNumber = 12;
  context.itemCount = 14;
  q.targetCount = 3;
  q.namesPerPart = 1;
  q.sourcePartTexts = 1;
  q.sourcePartNumber = 1;
  q.totalParts = 2;
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  // The head is now 69 columns long. A name shortened in the middle would hardly be readable in
  // the 9 that are left, so its first 9 characters are used and the extension is lost.
  EXPECT_EQ(t.stepTitle, "PROCESSING ITEM 12/14 - #1/3 OF COPY OF EMAXII BANK (#1/2) FROM FILE A_VERY_LO");

  // On a disk the 16 columns of the bank name go first.
  source.device.path = "\\\\.\\A:";
  stages[0].sourceMediumClass = 3;
  stages[0].sourceImageType = kImageTypeEmaxFloppyDisk;
  q.sourceBankName = "ORCHESTRAL STRINGS PAD";
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  // Without the bank name the title is 74 columns long. The name would add up to 16 columns and a
  // space, which is more than 78, so it is left out completely and the drive stays readable.
  EXPECT_EQ(t.stepTitle, "PROCESSING ITEM 12/14 - #1/3 OF COPY OF EMAXII BANK (#1/2) FROM DISK IN A:");
  q.targetCount = 1;
  q.namesPerPart = 0;
  q.sourceBankName = "STRINGS";
  ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok());
  // The shorter wording for a single target frees enough room: with "STRINGS" in it the title is
  // again 74 columns long, so the name stays.
  EXPECT_EQ(t.stepTitle, "PROCESSING ITEM 12/14 - COPYING EMAXII BANK STRINGS (#1/2) FROM DISK IN A:");
}

// The selected half of an Emulator I bank is what the step names.
TEST_F(ItemStepTest, AnEmulatorIHalfIsNamedInTheTitleAndTheSourceLine) {
  // A selection of 0 or 1 names one half, and -1 stands for no single half, so both sounds are
  // named. The title uses the short unit and the source line the long wording.
  struct Case {
    int selection;
    const char *unit, *sourceLine;
  } cases[] = {
      {0, "LOW SND", "from EMULATOR-I lower sound VOICES"},
      {1, "UP SND", "from EMULATOR-I upper sound VOICES"},
      {-1, "SOUNDS", "from EMULATOR-I sounds VOICES"},
  };
  for (const Case& c : cases) {
    stages[0].sourceSamplerType = kSamplerEmulatorI;
    stages[0].sourceImageType = kImageTypeEmuIBank;
    stages[0].selection = c.selection;
    source.name = "voices.ei1";
    source.fullPath = drive->Win("voices.ei1");
    ItemStepTexts t;
    ItemStepTextRequest q;
    q.sourceBankName = "VOICES";
    ASSERT_TRUE(ComposeItemStepTexts(ctx, context, q, &t).ok()) << c.unit;
    // The search text ends with the dot after the upper-cased file name, so the check covers the
    // unit and its place in the title but leaves the extension open.
    EXPECT_NE(t.stepTitle.find(Format(" %s FROM FILE VOICES.", c.unit)), std::string::npos) << t.stepTitle;
    EXPECT_EQ(t.sourceLine, c.sourceLine) << c.unit;
  }
}

} // namespace
} // namespace qorv
