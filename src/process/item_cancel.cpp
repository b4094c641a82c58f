/*
 * Settles how a run continues after an item that ended with an error or ESC. DecideAfterItem first
 * deals with the cases that need no question, then follows the escape preference, and calls
 * ComposeCancelQuestion when the user has to choose. The answer goes back through *state, which
 * the caller takes over as the state of the run.
 */
#include "process/item_cancel.h"

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "screen/prompts.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kQuestionWidth = 79;

// The prefix followed by the place, shortened in the middle to fit the line.
std::string WithPlace(CallContext& ctx, const std::string& prefix, const std::string& place) {
  // A prefix of 20 characters leaves 59 for the place. With a prefix of 79 or more the place is
  // dropped and the prefix comes back uncut.
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  const int width = kQuestionWidth - static_cast<int>(prefix.size());
  const std::string fitted =
      width > 0 ? ShortenWithDisplayMode(ctx, shown, place, width)
                : std::string();
  return prefix + fitted;
}

} // namespace

std::vector<std::string> ComposeCancelQuestion(CallContext& ctx, const ItemTexts& t, const CancelContext& where,
                                               int itemState) {
  const char* lead = itemState == 2 ? "An error has occurred while " : "You have pressed ESC while ";
  std::vector<std::string> lines;
  if (where.generation == 1) {
    lines.push_back(where.constructionSubtype == 2 || t.bankName.empty()
                        ? Format("%sgenerating the bank", lead)
                        : Format("%sgenerating bank %s", lead, t.bankName.c_str()));
    lines.push_back(WithPlace(ctx, Format("from the %s ", t.sourceLabel.c_str()), t.sourcePlace));
  } else {
    const char* verb = t.conversionWording == 1 ? "converting" : "copying";
    lines.push_back(t.bankName.empty()
                        ? Format("%s%s the %s bank", lead, verb, t.sourceSamplerName.c_str())
                        : Format("%s%s %s bank %s", lead, verb, t.sourceSamplerName.c_str(), t.bankName.c_str()));
    lines.push_back(
        WithPlace(ctx, Format("from %s%s ", t.sourceLabel.c_str(), t.sourceFileSuffix.c_str()), t.sourcePlace));
  }
  // The item loop leaves the place empty for targets that are files in a folder; the line then
  // names the kind of target with its article.
  if (t.targetPlace.empty()) {
    const std::string article = GetIndefiniteArticle(ctx, t.targetSamplerName, 0);
    lines.push_back(Format("to %s %s %s%s", article.c_str(), t.targetSamplerName.c_str(),
                           t.targetLabel.c_str(), t.targetFileSuffix.c_str()));
  } else {
    lines.push_back(WithPlace(ctx,
                              Format("to %s %s%s ", t.targetSamplerName.c_str(), t.targetLabel.c_str(),
                                     t.targetFileSuffix.c_str()),
                              t.targetPlace));
  }
  lines.push_back(where.generation == 1 ? "Do you want to cancel the generation of"
                                        : "Do you want to cancel the copy/conversion of");
  // The number of floppies still to come is not known, so a series is asked about without a count.
  lines.push_back(where.floppySeries == 1
                      ? Format("any remaining %s%s ?", t.sourceLabel.c_str(), t.sourceFileSuffix.c_str())
                      : Format("the remaining selected items (still %d to go) ?", where.remainingAfter));
  return lines;
}

EventObject* DecideAfterItem(CallContext& ctx, EventObject* current, int* depth, const ItemTexts& texts,
                             const CancelContext& where, int* state, int* sortFlag) {
  // A floppy series is let through even with nothing remaining, because another disk may be put
  // in.
  if (*state == 1 || (where.remainingAfter < 1 && where.floppySeries != 1)) return current;
  const int itemState = *state;
  if (itemState == 2 && where.autoProblems == 1) {
    *state = 1;
  } else {
    // 2 goes on without asking; 0 leaves *state as it came, so an error stays 2 and ESC stays 0.
    switch (Prefs().EscapeWithPendingRequests) {
    case 2: *state = 1; break;
    case 0: break;
    default: {
      EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
      const std::vector<std::string> lines = ComposeCancelQuestion(ctx, texts, where, itemState);
      for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
      // The answer replaces whatever the item ended with: key 'D' gives 0, another key 1, so an
      // error state of 2 does not survive the question.
      ConfirmYesNo(ctx, question);
      *state = question->key == 'D' ? 0 : 1;
      current = PopEventObject(ctx, question, depth);
      break;
    }
    }
  }
  // When the run stops the flag is left alone, so the caller still sees it.
  if (*state == 1 && sortFlag != nullptr && *sortFlag == 1) {
    SetOverviewReturnRequest(ctx, -1);
    *sortFlag = 0;
  }
  return current;
}

} // namespace qorv
