// The text of the audio player's two pages: the player page (item, settings,
// loops, output, status, volume, latest request, the legend that can act)
// and the problems page of the play preparation's report.
#pragma once

#include <string>

#include "audio/player/player_state.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

inline constexpr int kPlayerPageLines = 96;

// The parts of one page; each may be null.
struct PlayerPageText {
  TextBlock* body = nullptr;
  std::string* heading = nullptr;
  std::string* bottom = nullptr;
};

ResultRecord BuildPlayerPage(CallContext& ctx, PlayerState state, int hasReport, const PlayerPageText& out);
// 1926 'F' without a report holding lines.
ResultRecord BuildPlayProblemsPage(CallContext& ctx, PlayerState state, const EventObject* report, int firstLine,
                                   const PlayerPageText& out);
// A location cut in its middle to `width` by the file-name display preferences.
std::string ShortenPlayLocation(CallContext& ctx, const std::string& text, int width);
void FormatLatestRequestText(CallContext& ctx, PlayerState state, const char* itemNoun, const char* groupNoun,
                             std::string* out);

} // namespace qorv
