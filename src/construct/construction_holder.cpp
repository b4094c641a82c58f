#include "construct/construction_holder.h"

#include <utility>

#include "screen/screen_context.h"

namespace qorv {

ConstructionRecord* GetScreenConstruction(const EventObject* screen, int* reason) {
  int why = 0;
  ConstructionRecord* record = nullptr;
  if (screen == nullptr || !screen->source.contexts) why = 1;
  else if (!screen->source.contexts->construction) why = 2;
  else if (!screen->source.contexts->construction->record) why = 3;
  else record = screen->source.contexts->construction->record.get();
  if (reason != nullptr) *reason = why;
  return record;
}

void HoldConstruction(CallContext& ctx, EventObject* screen, std::shared_ptr<ConstructionRecord> record) {
  if (screen == nullptr) return;
  if (!screen->source.contexts) screen->source.contexts = NewScreenContextSet(ctx);
  ConstructionHolder holder = NewPointerHolder(ctx);
  holder.record = std::move(record);
  screen->source.contexts->construction.Set(std::move(holder));
}

} // namespace qorv
