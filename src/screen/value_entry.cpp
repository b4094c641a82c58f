/*
 * Asks for a number or a single character with a proposal on offer. A number is typed as text in
 * the shared field editor and then parsed here, held to the 32-bit limits. A character has its own
 * key loop, which redraws a temporary screen after the field is cleared or refilled and leaves 'D'
 * or 'Z' in the question's key.
 */
#include "screen/value_entry.h"

#include <limits>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/line_editor.h"
#include "screen/prompts.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// Decimal digits with an optional sign, saturating at the 32-bit limits.
std::int32_t ParseSigned(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2^32 keeps the next multiplication from overflowing, yet stays beyond both 32-bit
    // limits, so "-99999999999" becomes -4294967296 and then the minimum.
    if (value > 1LL << 32) value = 1LL << 32;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Stops at the first character that is no digit, so a sign or an empty text gives 0.
std::uint32_t ParseUnsigned(const std::string& text) {
  unsigned long long value = 0;
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

} // namespace

std::int32_t EnterNumber(CallContext& ctx, EventObject* question, const std::string& title, std::int32_t proposal,
                         int maxLength, int signAllowed, int unsignedMode, const std::uint32_t* unsignedProposal,
                         std::uint32_t* unsignedOut) {
  // If either pointer is null, the entry falls back to signed mode, even with unsignedMode 1.
  const bool isUnsigned = unsignedMode == 1 && unsignedProposal != nullptr && unsignedOut != nullptr;
  const std::string proposalText = isUnsigned ? Format("%u", *unsignedProposal) : Format("%d", proposal);
  const int charClass = !isUnsigned && signAllowed == 1 ? 10 : 1;
  const std::string text =
      EditTextField(ctx, question, 1, title, proposalText, "value", maxLength, charClass, 1, nullptr);
  std::int32_t result = 0;
  std::uint32_t out = 0;
  if (!text.empty()) {
    if (isUnsigned) out = ParseUnsigned(StripCharacter(ctx, text, '0', 0));
    else result = ParseSigned(text);
  }
  // Signed mode and an empty text store 0 here.
  if (unsignedOut != nullptr) *unsignedOut = out;
  return result;
}

char EnterCharacter(CallContext& ctx, EventObject* question, const std::string& title, char proposal) {
  std::string field = Prefs().PrefillResponse == 1 ? std::string(1, proposal) : std::string();
  for (;;) {
    int depth = 1;
    // Made anew on each pass: leaving the key loop, by redraw or return, pops the old screen
    // first.
    TemporaryScreen tmp(ctx, &depth);
    prompt_detail::DrawPromptScreen(
        ctx, tmp.get(), question,
        prompt_detail::PromptScreen{&title,
                                    "[value+RET]:Value   [blank+RET]:Accept proposal   [CTRL-BKSP]:Clear  [ESC]:Back",
                                    "Please enter a character", 0, 'L'},
        1);
    if (!field.empty()) plat::ConsoleWrite(field);
    bool redraw = false;
    while (!redraw) {
      // A cursor key is read whole: its code is no character typed.
      const int k = ReadAnswerKey();
      if (k >= 32 && k <= 126) {
        // Only the first character counts; more are ignored until the field is cleared.
        if (field.empty()) {
          field.assign(1, static_cast<char>(k));
          plat::ConsoleWrite(field);
        }
      } else if (k == 27) {
        if (question != nullptr) question->key = 'Z';
        return proposal;
      } else if (k == 13) {
        if (question != nullptr) question->key = 'D';
        return field.empty() ? proposal : field[0];
      } else if (k == 8) {
        field.clear();
        redraw = true;
      } else if (k == 127) {
        // Works as a toggle: a filled field is emptied, an empty one gets the proposal back.
        field = field.empty() ? std::string(1, proposal) : std::string();
        redraw = true;
      }
    }
  }
}

} // namespace qorv
