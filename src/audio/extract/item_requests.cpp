#include "audio/extract/item_requests.h"

#include "browse/akai/akai_sample_items.h"
#include "browse/emu3/emu3_sample_selection.h"
#include "browse/emu1/emu1_sample_selection.h"
#include "browse/sample_collection.h"
#include "browse/sf2/sf2_extraction.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"

namespace qorv {

std::unique_ptr<SampleListRequest> NewSampleListRequest(CallContext& ctx) {
  auto request = std::make_unique<SampleListRequest>();
  InitLocation(ctx, &request->source);
  return request;
}

std::unique_ptr<NamingRequest> NewNamingRequest(CallContext& ctx) {
  auto request = std::make_unique<NamingRequest>();
  InitNamingRequest(ctx, request.get());
  return request;
}

void InitNamingRequest(CallContext& ctx, NamingRequest* request) {
  *request = NamingRequest{};
  InitLocation(ctx, &request->source);
  InitLocation(ctx, &request->target);
  InitFileNameRecord(ctx, &request->targetName);
}

std::unique_ptr<SourcePreparationRequest> NewSourcePreparationRequest(CallContext& ctx) {
  auto request = std::make_unique<SourcePreparationRequest>();
  InitSourcePreparationRequest(ctx, request.get());
  return request;
}

void InitSourcePreparationRequest(CallContext& ctx, SourcePreparationRequest* request) {
  *request = SourcePreparationRequest{};
  InitLocation(ctx, &request->source);
}

std::unique_ptr<SampleConversionRequest> NewSampleConversionRequest(CallContext& ctx) {
  auto request = std::make_unique<SampleConversionRequest>();
  InitLocation(ctx, &request->source);
  InitFileNameRecord(ctx, &request->targetName);
  return request;
}

void FreeSampleListRequest(CallContext&, std::unique_ptr<SampleListRequest>& request) { request.reset(); }
void FreeNamingRequest(CallContext&, std::unique_ptr<NamingRequest>& request) { request.reset(); }
void FreeSourcePreparationRequest(CallContext&, std::unique_ptr<SourcePreparationRequest>& request) {
  request.reset();
}

ResultRecord CollectItemSamples(CallContext& ctx, SampleListRequest& request) {
  ResultRecord r = InitResultRecord();
  request.totalSamples = 0;
  request.convertibleSamples = 0;
  request.invalidSamples = 0;
  switch (request.samplerType) {
  case kSamplerEmaxI: case kSamplerEmaxII: case kSamplerEmulatorII: case kSamplerSp12: {
    std::vector<BankSample> found;
    int count = 0, invalid = 0, valid = 0;
    r = CollectBankSamples(ctx, 1, 0, request.source, request.bankRecord, 0, {}, request.sampleScreen, &found, &count,
                           &invalid, &valid);
    if (!r.ok()) return r;
    request.totalSamples = count;
    request.invalidSamples = invalid;
    request.convertibleSamples = valid;
    request.selectMarkA = request.selectMarkB = 99;
    if (count > 0) request.bankSamples = std::move(found);
    return r;
  }
  case kSamplerEmulatorIII: case kSamplerEmulatorIIIX: case kSamplerEsi: {
    if (request.bankRecord == nullptr || request.eiiiBankAddress == nullptr) return r;
    std::vector<EiiiSample> found;
    std::int32_t count = 0, invalid = 0, valid = 0;
    r = CollectEiiiSelectedSamples(ctx, request.source, *request.bankRecord, *request.eiiiBankAddress,
                                   request.sampleScreen, &found, &count, &invalid, &valid);
    if (!r.ok()) return r;
    request.totalSamples = count;
    request.invalidSamples = invalid;
    request.convertibleSamples = valid;
    request.selectMarkA = request.selectMarkB = 99;
    if (count > 0) request.eiiiSamples = std::move(found);
    return r;
  }
  case kSamplerSoundFont: {
    if (request.sf2Info == nullptr) return r;
    const int expected = request.sf2Info->header.sampleCount;
    Sf2SampleZoneUsageList table(static_cast<std::size_t>(expected > 0 ? expected : 0));
    Sf2SampleRefList refs;
    Sf2SampleList found;
    int refCount = 0;
    Sf2ExtractionCounts counts;
    r = CollectSf2SamplesForExtraction(ctx, 1, 1, 0, request.sf2Info->header, request.sampleScreen, &table, expected,
                                       refs, &refCount, found, &counts);
    if (!r.ok()) return r;
    Sf2SampleRefList sorted;
    if (refCount > 0) {
      int sortedCount = 0;
      r = GetSortedSf2SampleRefs(ctx, nullptr, 1, refs, &sorted, &sortedCount);
      if (!r.ok()) return r;
    }
    request.totalSamples = counts.total;
    request.invalidSamples = counts.unusable;
    request.convertibleSamples = counts.usable;
    request.selectMarkA = 99;
    request.selectMarkB = PrefTables().ExtractLinkedAsStereo[kSamplerSoundFont] == 1 ? 99 : 4;
    if (counts.total > 0) request.sf2Samples = std::move(found);
    request.sf2SampleTable = std::move(table);
    request.sf2SampleTableSize = expected > 0 ? expected : 0;
    request.sf2SampleRefs = std::move(sorted);
    request.sf2SampleRefCount = static_cast<std::int32_t>(request.sf2SampleRefs.size());
    return r;
  }
  case kSamplerEmulatorI: {
    std::vector<BankSample> found;
    std::int32_t count = 0, invalid = 0, valid = 0;
    r = CollectEmuISamples(ctx, request.source, request.sampleScreen, &found, &count, &invalid, &valid);
    if (!r.ok()) return r;
    request.totalSamples = count;
    request.invalidSamples = invalid;
    request.convertibleSamples = valid;
    request.selectMarkA = request.selectMarkB = 99;
    if (count > 0) request.bankSamples = std::move(found);
    return r;
  }
  case kSamplerAkai: {
    AkaiSample sample = NewAkaiSample(ctx);
    DiskIndexRecord index;
    std::int32_t kind = -1, count = 0, unusable = 0, usable = 0;
    r = CollectAkaiSampleItems(ctx, 0, request.source, request.akaiFileCounter, request.akaiIndex,
                               request.sampleScreen, &sample, &index, &kind, &count, &unusable, &usable);
    if (!r.ok()) return r;
    request.totalSamples = count;
    request.invalidSamples = unusable;
    request.convertibleSamples = usable;
    request.selectMarkA = request.selectMarkB = 1;
    if (kind == 0) request.akaiVolumeIndex = std::move(index);
    else if (count > 0) request.akaiSamples.assign(1, sample);
    return r;
  }
  default:
    return r;
  }
}

} // namespace qorv
