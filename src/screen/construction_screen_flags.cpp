/*
 * Finds the target sampler type of the bank under construction behind a screen and reads its voice
 * layers and sample flag from the catalogue.
 */
#include "screen/construction_screen_flags.h"

#include "catalogue/sampler_types.h"
#include "records/construction_record.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"

namespace qorv {

int GetEventBankSamplerFlags(CallContext& ctx, const EventObject* object, int* sharedSamples) {
  // Set before the first early return, so the paths that find no bank leave the flag at 1.
  if (sharedSamples != nullptr) *sharedSamples = 1;
  if (object == nullptr || !object->source.contexts || !object->source.contexts->construction) return 2;
  const ConstructionRecord* record = object->source.contexts->construction->record.get();
  if (record == nullptr) return 2;
  SamplerTypeInfo info;
  // A type without a record reads as the two-layer default.
  if (!GetSamplerTypeInfo(ctx, record->header.targetSamplerType, -1, &info).ok()) return 2;
  if (sharedSamples != nullptr) *sharedSamples = info.SharedSamples;
  return info.VoiceLayers == 1 ? 1 : 2;
}

} // namespace qorv
