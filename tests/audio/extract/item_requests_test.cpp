#include "audio/extract/item_requests.h"

#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/sampler_family.h"

namespace qorv {
namespace {

class ItemRequestsTest : public ::testing::Test {
protected:
  void SetUp() override { ctx.services = &ProgramServices(); }
  CallContext ctx;
};

// Each family's collector reads its own inputs: without them the bank
// families' collector refuses, the file readers miss their file, and the
// others collect nothing. The counts of an earlier item never stay.
TEST_F(ItemRequestsTest, EachFamilyCollectsFromItsOwnInputs) {
  struct Case {
    SamplerType samplerType;
    int code; // 0 no failure
  };
  const Case cases[] = {
      {kSamplerEmaxI, 1058},      {kSamplerEmaxII, 1058},      {kSamplerEmulatorII, 1058},
      {kSamplerSp12, 1058},       {kSamplerEmulatorI, 618},    {kSamplerAkai, 1612},
      {kSamplerEmulatorIII, 0},   {kSamplerEmulatorIIIX, 0},   {kSamplerEsi, 0},
      {kSamplerSoundFont, 0},     {kSamplerWav, 0},            {kSamplerMirage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplerType);
    std::unique_ptr<SampleListRequest> request = NewSampleListRequest(ctx);
    request->samplerType = c.samplerType;
    request->source.imageType = kImageTypeEmuIBank;
    request->source.name = "MISSING";
    request->source.fullPath = "Z:\\nowhere\\MISSING";
    request->totalSamples = request->convertibleSamples = request->invalidSamples = 5;
    const ResultRecord r = CollectItemSamples(ctx, *request);
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_EQ(request->totalSamples, 0);
    EXPECT_EQ(request->convertibleSamples, 0);
    EXPECT_EQ(request->invalidSamples, 0);
    EXPECT_EQ(request->selectMarkA, 0);
    EXPECT_TRUE(request->bankSamples.empty() && request->eiiiSamples.empty() && request->sf2Samples.empty() &&
                request->akaiSamples.empty());
  }
}

// The collector is the family's own; a type without a family or a family
// without a collector leaves the cleared outputs.
TEST_F(ItemRequestsTest, AnItemIsCollectedByItsFamilysCollector) {
  ServiceRegistry services = ProgramServices();
  services.Put(SamplerFamilyTable{{{.name = "Emulator I",
                                    .samplerTypes = {kSamplerEmulatorI},
                                    .collectItemSamples = [](CallContext&, SampleListRequest& request) {
                                      request.totalSamples += 7;
                                      return MakeResult(4711, 'E', "collected");
                                    }},
                                   {.name = "Akai", .samplerTypes = {kSamplerAkai}}}});
  ctx.services = &services;
  for (SamplerType type : {kSamplerEmulatorI, kSamplerAkai, kSamplerEmaxI}) {
    SCOPED_TRACE(type);
    std::unique_ptr<SampleListRequest> request = NewSampleListRequest(ctx);
    request->samplerType = type;
    request->totalSamples = 5;
    const ResultRecord r = CollectItemSamples(ctx, *request);
    EXPECT_EQ(r.code, type == kSamplerEmulatorI ? 4711 : 0);
    EXPECT_EQ(request->totalSamples, type == kSamplerEmulatorI ? 7 : 0);
  }
}

} // namespace
} // namespace qorv
