/*
 * Wraps the selection check and passes on only unexpected failures; with no list or nothing
 * selected, *failure keeps what the caller put there, so callers must initialise it.
 */
#include "browse/list_lookup.h"

#include "screen/event_object.h"
#include "screen/item_selection.h"

namespace qorv {

EventObject* FindNearestList(CallContext& ctx, EventObject* screen, int subcode,
                             std::span<const std::int32_t> types, ResultRecord* failure) {
  int count = 0, status = 0;
  ResultRecord r = InitResultRecord();
  EventObject* list = CheckItemSelection(ctx, screen, {.subcode = subcode, .wantedTypes = types}, &count, &status, &r);
  if (status == 2 && r.code != kNoListFound && r.code != kNothingSelected) *failure = r;
  return list;
}

} // namespace qorv
