/*
 * Creates, resets and frees the records passed between the steps of one item, and sends sample
 * collection to the collector of the sampler's family. Locations and file-name records get their
 * own initialisers on top of the member defaults, so a record should come from these functions and
 * not be built directly.
 */
#include "audio/extract/item_requests.h"

#include "records/sampler_family.h"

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

// The assignment drops earlier contents, outputs included, so the initialisers must come after it.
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

// Lists and loaded models held by value go with the record; raw pointers in it are not deleted,
// and an empty pointer is a no-op.
void FreeSampleListRequest(CallContext&, std::unique_ptr<SampleListRequest>& request) { request.reset(); }
void FreeNamingRequest(CallContext&, std::unique_ptr<NamingRequest>& request) { request.reset(); }
void FreeSourcePreparationRequest(CallContext&, std::unique_ptr<SourcePreparationRequest>& request) {
  request.reset();
}

ResultRecord CollectItemSamples(CallContext& ctx, SampleListRequest& request) {
  // Cleared before the lookup, so that the early return below reports zero samples.
  request.totalSamples = 0;
  request.convertibleSamples = 0;
  request.invalidSamples = 0;
  const SamplerFamily* family = FamilyOf(ctx, request.samplerType);
  if (family == nullptr || family->collectItemSamples == nullptr) return InitResultRecord();
  return family->collectItemSamples(ctx, request);
}

} // namespace qorv
