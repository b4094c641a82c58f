/*
 * Turns a request into two headers, the main one and the alternative one, and runs the list screen
 * over them once. The main header starts from the base header if there is one, and the request's
 * keys, title, prompt and selection style are then laid over it. The alternative header starts
 * fresh each time.
 */
#include "screen/choice_menu.h"

#include "screen/event_object.h"
#include "screen/list_screen.h"

namespace qorv {

namespace {

// With '-' the slot's label stays as it was; the key alone marks the slot as unused.
void PutKey(LegendSlot& slot, const ChoiceKey& key) {
  slot.key = key.key;
  if (key.key != '-') slot.label = key.label.substr(0, kLegendLabelMax);
}

} // namespace

ResultRecord ShowChoiceMenu(CallContext& ctx, EventObject* obj, const ChoiceMenuRequest& req,
                            std::vector<ScreenLine>* itemKinds) {
  ScreenHeader main;
  ScreenHeader alt;
  InitScreenHeader(ctx, main);
  InitScreenHeader(ctx, alt);
  if (req.baseHeader != nullptr) main = *req.baseHeader;

  ResetLegendSlot(ctx, main.legend[0][0], 0);
  PutKey(main.legend[0][0], req.key1);
  PutKey(main.legend[0][1], req.key2);
  if (req.title != nullptr) main.title = *req.title;
  main.selectionStyle = req.singleChoice;
  // Unlike the title, a null prompt does not keep the base header's: it is replaced by "-".
  main.prompt = req.prompt != nullptr ? *req.prompt : std::string("-");
  main.legendRowCount = CountFilledLegendRows(main);

  // Both limits at 0 tie these two keys to an empty selection.
  for (int i = 0; i < 2; ++i) {
    LegendSlot& slot = alt.legend[0][static_cast<std::size_t>(i)];
    PutKey(slot, i == 0 ? req.altKey1 : req.altKey2);
    slot.minSelected = 0;
    slot.maxSelected = 0;
  }
  alt.legendRowCount = CountFilledLegendRows(alt);

  return RunListScreen(ctx, obj, main, &alt,
                       {.layout = req.layout,
                        .selectionMode = req.selectionMode,
                        .lineStyle = req.lineStyle,
                        .acceptEmpty = req.acceptEmpty,
                        .altLegendA = req.altLegendA,
                        .altLegendB = req.altLegendB,
                        .goWording = req.goWording},
                       itemKinds);
}

ResultRecord ShowSimpleChoiceMenu(CallContext& ctx, EventObject* obj, const std::string& title, int singleChoice) {
  // The request holds a pointer to the caller's title, which outlives this call.
  return ShowChoiceMenu(ctx, obj, {.title = &title, .singleChoice = singleChoice, .goWording = 1}, nullptr);
}

} // namespace qorv
