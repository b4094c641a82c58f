/*
 * Creates, resets and frees the three request types that carry a job through copying, conversion
 * and generation. Each New function allocates and then calls its Init; each Free function releases
 * the owned contents before destroying the object. Borrowed references are left to their owners.
 */
#include "process/copy_function_requests.h"

namespace qorv {

namespace {

// Releases what a request owns, leaving its borrowed references alone.
void ReleaseRequestResults(CallContext& ctx, ConversionRequest& request) {
  // Takes the base type, so the copy and the conversion request share this one release path.
  request.reportScreen.reset();
  FreeLocationList(ctx, request.bankLocations);
  request.bankNumbers.clear();
  request.bankNames.clear();
  request.bankPartCounts.clear();
}

} // namespace

std::unique_ptr<CopyFunctionRequest> NewCopyFunctionRequest(CallContext& ctx) {
  auto request = std::make_unique<CopyFunctionRequest>();
  InitCopyFunctionRequest(ctx, request.get());
  return request;
}

void InitCopyFunctionRequest(CallContext& ctx, CopyFunctionRequest* request) {
  // Null is accepted and ignored.
  if (request == nullptr) return;
  *request = CopyFunctionRequest{};
  // Needed after the assignment above, which would otherwise overwrite the prepared report name.
  InitFileNameRecord(ctx, &request->reportName);
}

void FreeCopyFunctionRequest(CallContext& ctx, std::unique_ptr<CopyFunctionRequest>& request) {
  if (request == nullptr) return;
  ReleaseRequestResults(ctx, *request);
  // Only the copy request has this list, so the shared release does not cover it.
  FreeLocationList(ctx, request->producedLocations);
  // Leaves the caller's pointer null, so a second call returns at the check above.
  request.reset();
}

std::unique_ptr<ConversionRequest> NewConversionRequest(CallContext& ctx) {
  auto request = std::make_unique<ConversionRequest>();
  InitConversionRequest(ctx, request.get());
  return request;
}

void InitConversionRequest(CallContext& ctx, ConversionRequest* request) {
  if (request == nullptr) return;
  *request = ConversionRequest{};
  InitFileNameRecord(ctx, &request->reportName);
}

void FreeConversionRequest(CallContext& ctx, std::unique_ptr<ConversionRequest>& request) {
  if (request == nullptr) return;
  ReleaseRequestResults(ctx, *request);
  request.reset();
}

std::unique_ptr<GenerationRequest> NewGenerationRequest(CallContext& ctx) {
  auto request = std::make_unique<GenerationRequest>();
  InitGenerationRequest(ctx, request.get());
  return request;
}

void InitGenerationRequest(CallContext&, GenerationRequest* request) {
  // A default-constructed value is the whole reset here; no report name has to be prepared.
  if (request != nullptr) *request = GenerationRequest{};
}

void FreeGenerationRequest(CallContext& ctx, std::unique_ptr<GenerationRequest>& request) {
  if (request == nullptr) return;
  // The bank and the WAV records go through their own free functions while the request still
  // exists.
  FreeInternalBank(ctx, request->internalBank);
  FreeWavRecordList(ctx, request->wavFiles);
  request.reset();
}

} // namespace qorv
