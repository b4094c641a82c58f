#include "screen/event_object.h"

#include <algorithm>

#include "screen/column_line.h"

namespace qorv {

namespace {

std::string CutTo(const std::string& text, std::size_t max) {
  return text.size() > max ? text.substr(0, max) : text;
}

} // namespace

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

void SetScreenLine(EventObject& object, int n, const std::string& text) {
  if (n < 1) return;
  // Lines after n - 1 go; a missing line n - 1 is left as an empty line so the
  // numbering stays dense.
  const auto keep = static_cast<std::size_t>(n - 1);
  object.lines.resize(keep);
  for (std::size_t i = 0; i < keep; ++i) {
    if (object.lines[i].number == 0) {
      object.lines[i].number = static_cast<std::int32_t>(i + 1);
      object.lines[i].lineNumber = static_cast<std::int32_t>(i + 1);
      object.lines[i].ownerType = object.type;
    }
  }
  ScreenLine line;
  line.number = n;
  line.text = CutTo(text, kScreenLineTextMax);
  line.ownerType = object.type;
  line.lineNumber = n;
  object.lines.push_back(std::move(line));
  object.lineCount = n;
}

void SetScreenLineColumns(EventObject& object, int n, const std::array<ColumnField, 6>& fields,
                          const std::string* column0) {
  SetScreenLine(object, n, ComposeColumns(fields, 0));
  if (column0 != nullptr && n >= 1 && static_cast<std::size_t>(n) == object.lines.size())
    object.lines.back().columns[0] = CutTo(*column0, kScreenColumnTextMax);
}

void SetScreenLineFields(EventObject& object, int n, const std::array<ColumnField, 6>& fields) {
  SetScreenLineColumns(object, n, fields, nullptr);
}

ScreenLine* GetScreenLine(EventObject& object, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > object.lines.size()) return nullptr;
  return &object.lines[static_cast<std::size_t>(n - 1)];
}

const ScreenLine* GetScreenLine(const EventObject& object, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > object.lines.size()) return nullptr;
  return &object.lines[static_cast<std::size_t>(n - 1)];
}

} // namespace qorv
