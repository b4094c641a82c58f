#include "screen/choice_menu.h"

#include "screen/event_object.h"
#include "screen/list_screen.h"

namespace qorv {

namespace {

void PutKey(LegendSlot& slot, const ChoiceKey& key) {
  slot.key = key.key;
  if (key.key != '-') slot.label = key.label.substr(0, kLegendLabelMax);
}

} // namespace

ResultRecord ShowChoiceMenu(CallContext& ctx, EventObject* obj, const std::string* title, const ChoiceKey& key1,
                            const ChoiceKey& key2, int singleChoice, int layout, const std::string* prompt,
                            int selectionMode, int lineStyle, int acceptEmpty, int altLegendA, int altLegendB,
                            const ChoiceKey& altKey1, const ChoiceKey& altKey2, const ScreenHeader* baseHeader,
                            int goWording, std::vector<ScreenLine>* itemKinds) {
  ScreenHeader main;
  ScreenHeader alt;
  InitScreenHeader(ctx, main);
  InitScreenHeader(ctx, alt);
  if (baseHeader != nullptr) main = *baseHeader;

  ResetLegendSlot(ctx, main.legend[0][0], 0);
  PutKey(main.legend[0][0], key1);
  PutKey(main.legend[0][1], key2);
  if (title != nullptr) main.title = *title;
  main.selectionStyle = singleChoice;
  main.prompt = prompt != nullptr ? *prompt : std::string("-");
  main.legendRowCount = CountFilledLegendRows(main);

  for (int i = 0; i < 2; ++i) {
    LegendSlot& slot = alt.legend[0][static_cast<std::size_t>(i)];
    PutKey(slot, i == 0 ? altKey1 : altKey2);
    slot.minSelected = 0;
    slot.maxSelected = 0;
  }
  alt.legendRowCount = CountFilledLegendRows(alt);

  return RunListScreen(ctx, obj, main, &alt, layout, selectionMode, lineStyle, acceptEmpty, altLegendA, altLegendB,
                       goWording, 0, itemKinds);
}

ResultRecord ShowSimpleChoiceMenu(CallContext& ctx, EventObject* obj, const std::string& title, int singleChoice) {
  return ShowChoiceMenu(ctx, obj, &title, ChoiceKey{}, ChoiceKey{}, singleChoice, 0, nullptr, 0, 1, 0, 0, 0,
                        ChoiceKey{}, ChoiceKey{}, nullptr, 1, nullptr);
}

} // namespace qorv
