/*
 * Builds, resets and frees the record of an extraction run; creation goes through the same reset
 * as a record already in hand.
 */
#include "audio/extract/extraction_request.h"

namespace qorv {

std::unique_ptr<ExtractionRequest> NewExtractionRequest(CallContext& ctx) {
  auto request = std::make_unique<ExtractionRequest>();
  InitExtractionRequest(ctx, request.get());
  return request;
}

void InitExtractionRequest(CallContext& ctx, ExtractionRequest* request) {
  if (request == nullptr) return;
  *request = ExtractionRequest{};
  // Must follow the assignment above, which would overwrite it.
  InitLocation(ctx, &request->targetLocation);
}

void FreeExtractionRequest(CallContext& ctx, std::unique_ptr<ExtractionRequest>& request) {
  if (!request) return;
  // The borrowed screens and port settings are left alone.
  FreeLocationList(ctx, request->sourceLocations);
  FreeItemNameList(ctx, request->itemNames);
  FreeRequestList(ctx, request->processRequests);
  request.reset();
}

} // namespace qorv
