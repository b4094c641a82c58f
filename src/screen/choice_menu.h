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

// key1/key2 become slots 'X' and 'Y' of legend row 0 (active with exactly one
// item selected); altKey1/altKey2 the same slots of the alternative legend
// (active while nothing is selected, when altLegendA and altLegendB are 1).
// title and prompt may be null (the base header's title; the default prompt).
ResultRecord ShowChoiceMenu(CallContext& ctx, EventObject* obj, const std::string* title, const ChoiceKey& key1,
                            const ChoiceKey& key2, int singleChoice, int layout, const std::string* prompt,
                            int selectionMode, int lineStyle, int acceptEmpty, int altLegendA, int altLegendB,
                            const ChoiceKey& altKey1, const ChoiceKey& altKey2, const ScreenHeader* baseHeader,
                            int goWording, std::vector<ScreenLine>* itemKinds);

// The same with no extra keys, no alternative legend and the default options
// (layout 0, selection mode 0, line style 1).
ResultRecord ShowSimpleChoiceMenu(CallContext& ctx, EventObject* obj, const std::string& title, int singleChoice);

} // namespace qorv
