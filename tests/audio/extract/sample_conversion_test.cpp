#include "audio/extract/sample_conversion.h"

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "platform/base.h"
#include "prefscreens/preference_screen_test_support.h"
#include "records/bank_record.h"

namespace qorv {
namespace {

class SampleConversionTest : public preftest::PreferenceScreenTest {};

TEST_F(SampleConversionTest, ASampleWithoutANamePartIsAnInconsistency) {
  LocationRecord source;
  InitLocation(ctx, &source);
  source.imageType = kImageTypeEmaxIBank;
  source.name = "PIANO.EIB";
  source.fullPath = "T:\\PIANO.EIB";
  const LocationList files{source};
  BankSample sample;
  sample.number = 2;
  sample.status = kStatusValid;
  const std::vector<BankSample> samples{sample};
  const std::vector<std::string> parts{"_S1"};
  const std::vector<std::int32_t> numbers{1}; // sample 2 has no name part
  SampleConversionRequest request;
  request.samplerType = 0;
  request.imageType = kImageTypeEmaxIBank;
  request.objectKind = 1;
  request.source = source;
  request.temporaryFiles = &files;
  request.temporaryCount = 1;
  request.bankSamples = &samples;
  BankRecord bank = NewBankRecord(ctx);
  bank.samples = samples;
  request.loadedBank = &bank;
  request.preparedSampleCount = request.preparedConvertibleCount = 1;
  request.selectMarkA = request.selectMarkB = kStatusValid;
  request.nameParts = &parts;
  request.namePartNumbers = &numbers;
  request.prefixMode = 0; // one name per sample
  InitFileNameRecord(ctx, &request.targetName);
  keys.Type("x");
  int state = -1;
  EXPECT_THROW(ConvertSamplesToWav(ctx, menu, &depth, request, SampleConversionProgress{}, {.state = &state}),
               plat::ProcessExit);
  EXPECT_TRUE(Shows("1633")) << console.Dump();
  EXPECT_TRUE(Shows("information is missing for sample 2 in EMAX-I bank file T:\\PIANO.EIB.")) << console.Dump();
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
}

} // namespace
} // namespace qorv
