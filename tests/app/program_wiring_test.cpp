#include "app/program_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "base/service_registry.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/os_services.h"
#include "os/os_copy.h"
#include "process/emax/emax_target_conversion.h"
#include "process/emu1/emu1_target_conversion.h"
#include "process/emu2/emu2_target_conversion.h"
#include "process/emu3/emu3_target_conversion.h"
#include "process/sf2/sf2_target_conversion.h"
#include "process/sp12/sp12_target_conversion.h"
#include "records/sampler_family.h"

namespace qorv {
namespace {

TEST(ProgramWiring, EveryServiceSlotIsFilled) {
  WireProgramServices();
  EXPECT_EQ(ListUnwiredServices(), std::vector<std::string>{});
}

// Each sampler type with banks of its own is served by its family, found by
// the sampler type and by an image type of the family.
TEST(ProgramWiring, EachSamplerTypeHasItsFamily) {
  WireProgramServices();
  struct Case {
    SamplerType samplerType;
    ImageType imageType;
    const char* family;
  };
  const Case cases[] = {
      {kSamplerEmaxI, kImageTypeEmaxIBank, "Emax"},
      {kSamplerEmaxII, kImageTypeEmaxIIHardDisk, "Emax"},
      {kSamplerEmulatorI, kImageTypeEmuIBank, "Emulator I"},
      {kSamplerEmulatorII, kImageTypeEmuIIFloppyImage, "Emulator II"},
      {kSamplerEmulatorIII, kImageTypeEmuIIIBank, "Emulator III"},
      {kSamplerEmulatorIIIX, kImageTypeEmuIIIXBank, "Emulator III"},
      {kSamplerEsi, kImageTypeEsiBank, "Emulator III"},
      {kSamplerSp12, kImageTypeSp12SoundBank, "SP-12"},
      {kSamplerAkai, kImageTypeAkaiProgram, "Akai"},
      {kSamplerSoundFont, kImageTypeSoundFontBank, "SoundFont 2"},
      {kSamplerWav, kImageTypeWav, "WAV"},
  };
  CallContext ctx;
  ctx.services = &ProgramServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    const SamplerFamily* bySampler = FamilyOf(ctx, c.samplerType);
    ASSERT_NE(bySampler, nullptr);
    EXPECT_STREQ(bySampler->name, c.family);
    EXPECT_EQ(FamilyOfImageType(ctx, c.imageType), bySampler);
  }
  // A name without banks, a bank under construction and a report have none.
  EXPECT_EQ(FamilyOf(ctx, kSamplerMirage), nullptr);
  EXPECT_EQ(FamilyOf(ctx, kSamplerConstruction), nullptr);
  EXPECT_EQ(FamilyOfImageType(ctx, kImageTypeReportText), nullptr);
}

// A conversion into each target type runs its own family's phases; the
// types it makes no banks of have none, and neither translates from them.
TEST(ProgramWiring, EachTargetTypeConvertsThroughItsFamilysPhases) {
  WireProgramServices();
  using Phase = ResultRecord (*)(CallContext&, TargetConversionWork&);
  struct Case {
    SamplerType samplerType;
    Phase translate, write, report;
  };
  const Case cases[] = {
      {kSamplerEmaxI, &TranslateToEmaxTarget, &WriteEmaxTargetBanks, &ReportEmaxTargetTranslation},
      {kSamplerEmaxII, &TranslateToEmaxTarget, &WriteEmaxTargetBanks, &ReportEmaxTargetTranslation},
      {kSamplerEmulatorII, &TranslateToEmuIITarget, &WriteEmuIITargetBanks, &ReportEmuIITargetTranslation},
      {kSamplerEmulatorIII, &TranslateToEmuIIITarget, &WriteEmuIIITargetBanks, &ReportEmuIIITargetTranslation},
      {kSamplerEmulatorIIIX, &TranslateToEmuIIITarget, &WriteEmuIIITargetBanks, &ReportEmuIIITargetTranslation},
      {kSamplerEsi, &TranslateToEmuIIITarget, &WriteEmuIIITargetBanks, &ReportEmuIIITargetTranslation},
      {kSamplerSoundFont, &TranslateToSf2Target, &WriteSf2TargetFile, &ReportSf2TargetTranslation},
      {kSamplerEmulatorI, &TranslateToEmuITarget, &WriteEmuITargetBanks, &ReportEmuITargetTranslation},
      {kSamplerSp12, &TranslateToSp12Target, &WriteSp12TargetBanks, &ReportSp12TargetTranslation},
      {kSamplerAkai, nullptr, nullptr, nullptr},
      {kSamplerWav, nullptr, nullptr, nullptr},
  };
  CallContext ctx;
  ctx.services = &ProgramServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplerType);
    const SamplerFamily* family = FamilyOf(ctx, c.samplerType);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->translateToTarget, c.translate);
    EXPECT_EQ(family->writeTargetBanks, c.write);
    EXPECT_EQ(family->reportTargetTranslation, c.report);
    EXPECT_EQ(family->translateToInternal != nullptr, c.translate != nullptr);
  }
}

// Every family with samples of its own extracts them through its family;
// the WAV files have none to extract. The families whose banks come in a
// bank record read it themselves.
TEST(ProgramWiring, EachFamilyExtractsItsItemsSamples) {
  CallContext ctx;
  ctx.services = &ProgramServices();
  const SamplerType types[] = {kSamplerEmaxI,       kSamplerEmaxII,    kSamplerEmulatorII, kSamplerEmulatorIII,
                               kSamplerEmulatorIIIX, kSamplerEsi,       kSamplerSoundFont,  kSamplerEmulatorI,
                               kSamplerSp12,        kSamplerAkai,      kSamplerWav};
  for (SamplerType type : types) {
    SCOPED_TRACE(type);
    const SamplerFamily* family = FamilyOf(ctx, type);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->collectItemSamples != nullptr, type != kSamplerWav);
    EXPECT_EQ(family->writeSampleAsWav != nullptr, type != kSamplerWav);
    const bool bankRecord = type == kSamplerEmaxI || type == kSamplerEmaxII || type == kSamplerEmulatorII ||
                            type == kSamplerEmulatorI || type == kSamplerSp12;
    EXPECT_EQ(family->readBankRecord != nullptr, bankRecord);
  }
}

// Every family but the Akai's sizes its samples in its memory; the SoundFont 2 counts its
// stereo extras once per bank, the SP-12 its memories, the three whose
// translations leave out a sample too large measure it, and the limit checks
// of all but the Emulator I, the Akai and the WAV files hold one sample to the
// type's largest.
TEST(ProgramWiring, EachFamilySizesItsSamples) {
  CallContext ctx;
  ctx.services = &ProgramServices();
  struct Case {
    SamplerType type;
    bool stereoExtras, memories, oversize, oneSample;
  };
  const Case cases[] = {
      {kSamplerEmaxI, false, false, false, true},      {kSamplerEmaxII, false, false, false, true},
      {kSamplerEmulatorII, false, false, true, true},  {kSamplerEmulatorIII, false, false, false, true},
      {kSamplerEmulatorIIIX, false, false, false, true}, {kSamplerEsi, false, false, false, true},
      {kSamplerSoundFont, true, false, false, true},   {kSamplerEmulatorI, false, false, true, false},
      {kSamplerSp12, false, true, true, true},         {kSamplerAkai, false, false, false, false},
      {kSamplerWav, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const SamplerFamily* family = FamilyOf(ctx, c.type);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->sampleMemorySize != nullptr, c.type != kSamplerAkai);
    EXPECT_EQ(family->countStereoExtras != nullptr, c.stereoExtras);
    EXPECT_EQ(family->countSampleMemories != nullptr, c.memories);
    EXPECT_EQ(family->oversizeSampleSize != nullptr, c.oversize);
    EXPECT_EQ(family->limitsOneSample, c.oneSample);
  }
}

// The check sees a slot that nothing filled, which a caller would meet as
// "not available yet".
TEST(ProgramWiring, AnEmptySlotIsNamed) {
  ServiceRegistry services = ProgramServices();
  services.Put(OsServices{});
  services.Put(AkaiVolumeServices{});
  CallContext ctx;
  ctx.services = &ProgramServices();
  std::vector<SamplerFamily> families = GetSamplerFamilies(ctx);
  for (SamplerFamily& family : families) {
    if (std::string(family.name) == "SP-12") family.validateLimits = nullptr;
    if (std::string(family.name) == "Emulator II") family.readBankParameters = nullptr;
  }
  services.Put(SamplerFamilyTable{families});
  EXPECT_EQ(ListUnwiredServices(services),
            (std::vector<std::string>{"Akai volume services", "operating-system services", "SP-12 family",
                                      "Emulator II bank parameters"}));
  ResetProcessStateForTest();
  EXPECT_EQ(ListUnwiredServices(), std::vector<std::string>{});
}

// The services that the program hands down in its contexts are looked for
// in the registry given.
TEST(ProgramWiring, AServiceMissingFromTheRegistryIsNamed) {
  WireProgramServices();
  EXPECT_EQ(ListUnwiredServices(ServiceRegistry{}),
            (std::vector<std::string>{"Emulator II bank services", "Akai volume services",
                                      "operating-system services", "construction file details",
                                      "operating-system copy screens", "drive details",
                                      "partition profile list", "physical configuration choice",
                                      "flow entries", "selected items play",
                                      "medium copy services", "sampler families", "sample memory sizes",
                                      "Emulator I key-area fit",
                                      "translations into the internal bank", "bank header readers",
                                      "bank file readers", "conversions into the target families",
                                      "Emulator II bank parameters", "operating-system readers"}));
  // A record handed down with an empty slot is named as well.
  ServiceRegistry services = ProgramServices();
  OsCopyScreenCalls screens = *services.Find<OsCopyScreenCalls>();
  screens.listMediumOs = nullptr;
  services.Put(screens);
  EXPECT_EQ(ListUnwiredServices(services), std::vector<std::string>{"operating-system copy screens"});
}

// A family missing from the table leaves its sampler types without one.
TEST(ProgramWiring, AMissingFamilyIsNamed) {
  CallContext ctx;
  ctx.services = &ProgramServices();
  std::vector<SamplerFamily> families = GetSamplerFamilies(ctx);
  std::erase_if(families, [](const SamplerFamily& f) { return std::string(f.name) == "Akai"; });
  ServiceRegistry services = ProgramServices();
  services.Put(SamplerFamilyTable{families});
  EXPECT_EQ(ListUnwiredServices(services), std::vector<std::string>{"sampler families"});
}

} // namespace
} // namespace qorv
