#include "link/live_prompts.h"

#include "catalogue/display_names.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"

namespace qorv {

char AskOnLinkScreen(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                     LinkPromptCall prompt, int type) {
  EventObject* question = PushEventObject(ctx, current, depth, type);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  prompt(ctx, question);
  const char key = question->key;
  PopEventObject(ctx, question, depth);
  return key;
}

std::string ShortenLinkPath(CallContext& ctx, const std::string& path, int width) {
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, path, width);
}

} // namespace qorv
