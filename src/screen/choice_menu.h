// The short way to run the list screen over an object's lines without a
// screen descriptor: a header from a title, a single-choice flag, a prompt
// and up to two extra action keys, and an alternative legend offered while
// nothing is selected.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

// An action key of the choice menu: '-' for none.
struct ChoiceKey {
  char key = '-';
  std::string label;
};

// What the choice menu offers and how it is laid out.
struct ChoiceMenuRequest {
  const std::string* title = nullptr;
  ChoiceKey key1{};
  ChoiceKey key2{};
  int singleChoice = 0;
  int layout = 0;
  const std::string* prompt = nullptr;
  int selectionMode = 0;
  int lineStyle = 1;
  int acceptEmpty = 0;
  int altLegendA = 0;
  int altLegendB = 0;
  ChoiceKey altKey1{};
  ChoiceKey altKey2{};
  const ScreenHeader* baseHeader = nullptr;
  int goWording = 0;
};

// key1/key2 become slots 'X' and 'Y' of legend row 0 (active with exactly one
// item selected); altKey1/altKey2 the same slots of the alternative legend
// (active while nothing is selected, when altLegendA and altLegendB are 1).
// title and prompt may be null (the base header's title; the default prompt).
ResultRecord ShowChoiceMenu(CallContext& ctx, EventObject* obj, const ChoiceMenuRequest& req,
                            std::vector<ScreenLine>* itemKinds);

// The same with no extra keys, no alternative legend and the default options
// (layout 0, selection mode 0, line style 1).
ResultRecord ShowSimpleChoiceMenu(CallContext& ctx, EventObject* obj, const std::string& title, int singleChoice);

} // namespace qorv
