#include "screen/event_object.h"

namespace qorv {

EventObject* PushEventObject(CallContext& ctx, EventObject* parent, int* depth, std::int32_t type,
                             const ObjectLists* source, const ObjectLists* target,
                             const ScreenBuffer* buffer, const ViewState* viewState) {
  (void)ctx;
  const int before = depth != nullptr ? *depth : 0;

  auto* object = new EventObject;
  object->type = type;
  object->parent = parent;
  if (source != nullptr) object->source = *source;
  if (target != nullptr) object->target = *target;
  if (buffer != nullptr) {
    object->buffer = *buffer;
    object->buffer.resize(kScreenBufferSize, 0);
  }
  if (viewState != nullptr) object->viewState = *viewState;

  if (parent != nullptr) {
    parent->child = object;
    parent->state = kScreenCovered;
    // The parent keeps its key until the child is popped; the saved copy
    // outlives that pop for the menu lookup.
    if (parent->key != 0) {
      parent->savedKey = parent->key;
      parent->savedItem = parent->item;
    }
  }

  if (depth != nullptr) *depth = before + 1;
  return object;
}

EventObject* PopEventObject(CallContext& ctx, EventObject* object, int* depth) {
  (void)ctx;
  if (object == nullptr) return nullptr;
  const int before = depth != nullptr ? *depth : 0;
  EventObject* parent = object->parent;
  delete object;
  if (parent != nullptr) {
    parent->key = 0;
    parent->item = 0;
    parent->state = kScreenActive;
    parent->child = nullptr;
  }
  if (depth != nullptr) *depth = before - 1;
  return parent;
}

EventObject* CopyEventObject(CallContext& ctx, const EventObject* object) {
  (void)ctx;
  if (object == nullptr) return nullptr;
  auto* copy = new EventObject(*object);
  copy->parent = nullptr;
  copy->child = nullptr;
  return copy;
}

void FreeEventObjectChain(CallContext& ctx, EventObject* object) {
  (void)ctx;
  while (object != nullptr) {
    EventObject* above = object->child;
    delete object;
    object = above;
  }
}

} // namespace qorv
