#include "catalogue/sampler_types.h"
#include "process/generate_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/emu3/emu3_records.h"
#include "records/sampler_family.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class GenerateConvertTest : public flowtest::FlowTest {
protected:
  std::unique_ptr<plat::testing::TempDrive> temp;
  plat::testing::TempDrive& drive() { return *temp; }
  BankRecord bank;
  Sf2Bank sf2;
  ConversionRequest request;
  std::vector<std::string> calls;

  void SetUp() override {
    FlowTest::SetUp();
    temp = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive().MakeHostFolder("Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive().Win("Temp\\").c_str());
    bank.status = kStatusValid;
    request.sourceBank = &bank;
    request.sourceSf2Bank = &sf2;
    request.settings.sourceSamplerType = kSamplerEmaxI;
    request.settings.targetSamplerType = kSamplerSoundFont;
  }

  int Weight(SamplerType sourceType) {
    std::unique_ptr<GenerationRequest> g = NewGenerationRequest(ctx);
    g->sourceBank = &bank;
    g->sourceSf2Bank = &sf2;
    g->sourceSamplerType = sourceType;
    int weight = -1;
    const ResultRecord r = GetGenerationWeight(ctx, *g, &weight);
    EXPECT_TRUE(r.ok()) << r.text;
    return weight;
  }

  // Doubles in the context's services (one fixture's at a time): a
  // generation that writes one temporary WAV file of the bank, and the
  // target's three phases; each notes its share and fails where asked.
  void UseDoubles(const std::string& failAt) {
    failAt_ = failAt;
    Active() = this;
    services = ProgramServices();
    services.Put(GenerateConvertCalls{.Generate = [](CallContext&, GenerationRequest& g, const ProgressPart& progress) {
      return Active()->Generate(g, progress);
    }});
    services.Put(TargetConversionCalls{
        .Translate = [](CallContext&, TargetConversionWork& w) { return Active()->Phase("translate", w); },
        .Write = [](CallContext&, TargetConversionWork& w) { return Active()->Phase("write", w); },
        .Report = [](CallContext&, TargetConversionWork& w) { return Active()->Phase("report", w); }});
    ctx.services = &services;
  }

private:
  static GenerateConvertTest*& Active() {
    static GenerateConvertTest* active = nullptr;
    return active;
  }
  ResultRecord Generate(GenerationRequest& g, const ProgressPart& progress) {
    calls.push_back("generate " + std::to_string(progress.progressShare));
    g.internalBank = std::make_unique<InternalBank>();
    drive().WriteHostFile("Temp/GEN1.WAV", "RIFF");
    WavFileRecord wav;
    wav.path = drive().Win("Temp\\GEN1.WAV");
    g.wavFiles.push_back(wav);
    g.wavCount = 1;
    if (failAt_ == "generate") return MakeResult(5, 'E', "injected");
    return InitResultRecord();
  }
  ResultRecord Phase(const std::string& name, TargetConversionWork& w) {
    calls.push_back(name + " " + std::to_string(w.progress.progressShare));
    if (name == "translate") w.count = 1;
    return name == failAt_ ? MakeResult(6, 'E', "injected") : InitResultRecord();
  }

  std::string failAt_;
  // The program's services, with the doubles.
  ServiceRegistry services;
};

TEST_F(GenerateConvertTest, TheGenerationWeighsBySourceFamilyAndSize) {
  bank.totalSampleBytes = 3000000;
  bank.sampleCount = 10;
  EXPECT_EQ(Weight(kSamplerEmaxII), 600);
  bank.sampleCount = 4;
  EXPECT_EQ(Weight(kSamplerEmaxII), 250) << "240 is raised to 250";
  bank.totalSampleBytes = 20000;
  bank.sampleCount = 1;
  EXPECT_EQ(Weight(kSamplerEmaxII), 250);
  EXPECT_EQ(Weight(kSamplerEmaxI), 400);
  sf2.header.pdtaSize = 500;
  sf2.header.presetCount = 3;
  EXPECT_EQ(Weight(kSamplerSoundFont), 350) << "15 is raised to 350";
  EXPECT_EQ(Weight(kSamplerConstruction), 100);
}

// Each sampler type weighs by the record its banks come in: a fixed weight,
// the size of its samples, or nothing for a type a conversion reads no banks of.
TEST_F(GenerateConvertTest, EverySourceTypeWeighsAsItsRecordSays) {
  bank.totalSampleBytes = 3000000;
  bank.sampleCount = 10;
  EiiiBank eiii;
  BankRecord& header = eiii.header.Set(BankRecord{});
  header.status = kStatusValid;
  header.totalSampleBytes = 3000000;
  header.sampleCount = 8;
  sf2.header.status = 99;
  sf2.header.pdtaSize = 50000;
  sf2.header.presetCount = 3;
  struct Case {
    SamplerType type;
    int weight;
  };
  const Case cases[] = {{SamplerType{kSamplerNone - 1}, 0},       {kSamplerNone, 0},          {kSamplerWav, 0},
                        {kSamplerEmaxI, 400},        {kSamplerEmaxII, 600},      {kSamplerEmulatorII, 400},
                        {kSamplerEmulatorIII, 480},  {kSamplerEmulatorIIIX, 480}, {kSamplerSoundFont, 750},
                        {kSamplerEmulatorI, 400},    {kSamplerAkai, 0},          {kSamplerMirage, 0},
                        {kSamplerSp12, 400},         {kSamplerEsi, 480},         {SamplerType{kSamplerEsi + 1}, 0},
                        {kSamplerConstruction, 100}};
  for (const Case& c : cases) {
    std::unique_ptr<GenerationRequest> g = NewGenerationRequest(ctx);
    g->sourceBank = &bank;
    g->sourceEiiiBank = &eiii;
    g->sourceSf2Bank = &sf2;
    g->sourceSamplerType = c.type;
    int weight = -1;
    const ResultRecord r = GetGenerationWeight(ctx, *g, &weight);
    EXPECT_TRUE(r.ok()) << "sampler type " << c.type << ": " << r.text;
    EXPECT_EQ(weight, c.weight) << "sampler type " << c.type;
  }
}

// Without its record a type that converts is refused before it is weighed
// or translated; a bank under construction weighs the same without one.
TEST_F(GenerateConvertTest, ATypeWithoutItsSourceRecordIsRefusedByWeightAndTranslation) {
  struct Case {
    SamplerType type;
    int weightCode; // 0 weighed
    int generateCode;
  };
  const Case cases[] = {{kSamplerWav, 0, kMissingFamilySlot.code},           {kSamplerEmaxI, 1728, 1728},
                        {kSamplerEmaxII, 1728, 1728},     {kSamplerEmulatorII, 1728, 1728},
                        {kSamplerEmulatorIII, 1728, 1728}, {kSamplerEmulatorIIIX, 1728, 1728},
                        {kSamplerSoundFont, 1728, 1728},  {kSamplerEmulatorI, 1728, 1728},
                        {kSamplerAkai, 0, kMissingFamilySlot.code},          {kSamplerMirage, 0, kMissingFamilySlot.code},
                        {kSamplerSp12, 1728, 1728},       {kSamplerEsi, 1728, 1728},
                        {kSamplerConstruction, 0, 1728}};
  for (const Case& c : cases) {
    std::unique_ptr<GenerationRequest> g = NewGenerationRequest(ctx);
    g->sourceSamplerType = c.type;
    int weight = -1;
    EXPECT_EQ(GetGenerationWeight(ctx, *g, &weight).code, c.weightCode) << "sampler type " << c.type;
    const ResultRecord r = GenerateTargetBank(ctx, *g, {.progressShare = 100});
    EXPECT_EQ(r.code, c.generateCode) << "sampler type " << c.type;
    EXPECT_EQ(r.severity, 'E') << "sampler type " << c.type;
    EXPECT_FALSE(g->internalBank) << "sampler type " << c.type;
    EXPECT_TRUE(g->wavFiles.empty()) << "sampler type " << c.type;
  }
}

TEST_F(GenerateConvertTest, AnInvalidSourceIsRefusedBeforeAnythingIsCalled) {
  bank.status = 3;
  UseDoubles("");
  const ResultRecord r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
  EXPECT_EQ(r.code, 1728);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Bank is invalid or corrupt. QORV can not convert invalid banks.");
  EXPECT_TRUE(calls.empty());
}

TEST_F(GenerateConvertTest, TheStepIsSharedBetweenGenerationAndConversion) {
  UseDoubles("");
  ASSERT_TRUE(GenerateAndConvertBank(ctx, request, {.progressShare = 1000}).ok());
  EXPECT_EQ(calls, (std::vector<std::string>{"generate 400", "translate 480", "write 120", "report 0"}));
  EXPECT_EQ(request.bankCount, 1);
}

TEST_F(GenerateConvertTest, NoGeneratedWavFileRemainsWhateverFails) {
  for (const std::string failAt : {"generate", "translate", "write", "report", ""}) {
    calls.clear();
    UseDoubles(failAt);
    const ResultRecord r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    EXPECT_EQ(r.ok(), failAt.empty()) << failAt;
    EXPECT_TRUE(drive().ReadHostFile("Temp/GEN1.WAV").empty()) << failAt;
  }
}

TEST_F(GenerateConvertTest, ASourceTypeWithoutTranslatorIsRefusedInsteadOfConvertedEmpty) {
  std::unique_ptr<GenerationRequest> g = NewGenerationRequest(ctx);
  g->sourceBank = &bank;
  g->sourceSamplerType = kSamplerAkai;
  const ResultRecord r = GenerateTargetBank(ctx, *g, {.progressShare = 100});
  EXPECT_EQ(r.code, kMissingFamilySlot.code);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_FALSE(g->internalBank);
  EXPECT_TRUE(g->wavFiles.empty());
}

// A source family in the table without its translation into the internal
// bank is refused with the family and the slot named.
TEST_F(GenerateConvertTest, ASourceFamilyWithoutItsTranslationNamesTheFamilyAndTheSlot) {
  ServiceRegistry services = ProgramServices();
  services.Put(SamplerFamilyTable{{{.name = "Emax", .samplerTypes = {kSamplerEmaxI}}}});
  struct Case {
    const ServiceRegistry* services;
    SamplerType type;
    std::string text;
  } cases[] = {
      {&services, kSamplerEmaxI,
       "Banks of sampler type 0 can not be converted by QORV: the Emax family has no translateToInternal."},
      {&ProgramServices(), kSamplerAkai,
       "Banks of sampler type 7 can not be converted by QORV: the Akai family has no translateToInternal."},
  };
  for (const Case& c : cases) {
    ctx.services = c.services;
    std::unique_ptr<GenerationRequest> g = NewGenerationRequest(ctx);
    g->sourceBank = &bank;
    g->sourceSamplerType = c.type;
    const ResultRecord r = GenerateTargetBank(ctx, *g, {.progressShare = 100});
    EXPECT_EQ(r.code, kMissingFamilySlot.code) << c.type;
    EXPECT_EQ(r.severity, 'E') << c.type;
    EXPECT_EQ(r.text, c.text);
    EXPECT_FALSE(g->internalBank) << c.type;
  }
  ctx.services = &ProgramServices();
}

} // namespace
} // namespace qorv
