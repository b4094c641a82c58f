// Two ready-made dialogs over a screen's lines: a page-wise scrolling text
// (reports, long explanations) and a message list with up to two extra
// action keys.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;
struct ScreenHeader;

// Shows the object's lines (found by their numbers 1..lineCount) under the
// title, a page at a time, scrolled with Up, Down, PgUp, PgDn, Home and End,
// until ESC; the object's key is then 'Z'.
void ChooseFromList(CallContext& ctx, EventObject* object, const std::string& title);

// The object's lines as a list screen under the title (null: the header's),
// with two extra action keys in the first two positions of the first legend
// row ('-' for none), starting from the given header (null: a fresh one),
// with the single-choice flag and the prompt (null: the default). The
// object's key and item hold the ending key as the list screen leaves them.
ResultRecord ShowMessageScreen(CallContext& ctx, EventObject* object, const char* title, char key1,
                               const char* label1, char key2, const char* label2, const ScreenHeader* header,
                               int singleChoice, const char* prompt);

} // namespace qorv
