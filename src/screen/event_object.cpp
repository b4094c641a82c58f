#include "screen/event_object.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "catalogue/text_utils.h"
#include "screen/column_line.h"

namespace qorv {

namespace {

using ScreenStore = std::vector<std::unique_ptr<EventObject>>;

// Every screen lives here from its push (or copy) until it is popped or
// freed; the parent and child links of the stack only point into it.
ScreenStore& Screens() {
  static ScreenStore screens;
  return screens;
}

EventObject* Keep(std::unique_ptr<EventObject> object) {
  EventObject* kept = object.get();
  Screens().push_back(std::move(object));
  return kept;
}

// The newest screen is nearly always the one asked for: search from the end.
ScreenStore::iterator Find(const EventObject* object) {
  ScreenStore& screens = Screens();
  auto it = std::find_if(screens.rbegin(), screens.rend(),
                         [object](const std::unique_ptr<EventObject>& held) { return held.get() == object; });
  return it == screens.rend() ? screens.end() : std::next(it).base();
}

void Release(const EventObject* object) {
  const auto it = Find(object);
  if (it != Screens().end()) Screens().erase(it);
}

} // namespace

EventObject* PushEventObject(CallContext& ctx, EventObject* parent, int* depth, std::int32_t type,
                             const ObjectLists* source, const ObjectLists* target,
                             const ScreenBuffer* buffer, const ViewState* viewState) {
  (void)ctx;
  const int before = depth != nullptr ? *depth : 0;

  auto fresh = std::make_unique<EventObject>();
  fresh->type = type;
  fresh->parent = parent;
  if (source != nullptr) fresh->source = *source;
  if (target != nullptr) fresh->target = *target;
  if (buffer != nullptr) {
    fresh->buffer = *buffer;
    fresh->buffer.resize(kScreenBufferSize, 0);
  }
  if (viewState != nullptr) fresh->viewState = *viewState;
  EventObject* object = Keep(std::move(fresh));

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
  Release(object);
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
  auto copy = std::make_unique<EventObject>(*object);
  copy->parent = nullptr;
  copy->child = nullptr;
  return Keep(std::move(copy));
}

void FreeEventObjectChain(CallContext& ctx, EventObject* object) {
  (void)ctx;
  // A link to a screen that is gone already ends the chain.
  for (auto it = Find(object); object != nullptr && it != Screens().end(); it = Find(object)) {
    object = (*it)->child;
    Screens().erase(it);
  }
}

std::size_t CountEventObjects() { return Screens().size(); }

void SetScreenLine(EventObject& object, int n, const std::string& text) {
  if (n < 1) return;
  // Lines after n - 1 go; a missing line n - 1 is left as an empty line so the
  // numbering stays dense.
  const auto keep = static_cast<std::size_t>(n - 1);
  const std::size_t had = std::min(object.lines.size(), keep);
  object.lines.resize(keep);
  // Only the lines the resize made need numbers: a screen's thousands of
  // lines set one by one are not walked again at each.
  for (std::size_t i = had; i < keep; ++i) {
    object.lines[i].number = static_cast<std::int32_t>(i + 1);
    object.lines[i].lineNumber = static_cast<std::int32_t>(i + 1);
    object.lines[i].ownerType = object.type;
  }
  ScreenLine line;
  line.number = n;
  line.text = CutText(text, kScreenLineTextMax);
  line.ownerType = object.type;
  line.lineNumber = n;
  object.lines.push_back(std::move(line));
  object.lineCount = n;
}

void SetScreenLineColumns(EventObject& object, int n, const std::array<ColumnField, 6>& fields,
                          const std::string* column0) {
  SetScreenLine(object, n, ComposeColumns(fields, 0));
  if (column0 != nullptr && n >= 1 && static_cast<std::size_t>(n) == object.lines.size())
    object.lines.back().columns[0] = CutText(*column0, kScreenColumnTextMax);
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
