/*
 * Composes and shows the screen that asks for a function on the drum machine, then waits until
 * Escape or a MIDI message ends it. ComposeSp12TransferLines builds the text;
 * RunSp12TransferPrompt draws it, handles the keys and polls the link through PollSp12MidiRequest.
 * A kind from 0 to 8 picks the wording throughout: 0 and 1 unload, 2 to 8 upload. The final state
 * is 0 for Escape, 1 for the ready message, 2 for a failure and 3 for another message; the
 * transfer itself is left to the caller.
 */
#include "link/sp12/sp12_transfer_prompt.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/text_utils.h"
#include "link/sp12/sp12_link_calls.h"
#include "link/sp12/sp12_midi_poll.h"
#include "platform/keyboard.h"
#include "ports/port_record.h"
#include "prefs/preference_tables.h"
#include "screen/console_writer.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

struct PromptKindTexts {
  const char* plural;
  const char* singular;
  const char* function;
};

// The default case is kind 8. Its singular is a pattern that ComposeSp12TransferLines replaces
// with the short name of the WAV type, giving for instance "WAV file".
PromptKindTexts PromptKind(int kind) {
  switch (kind) {
  case 0: return {"sound bank", "sound", "Unload Sounds "};
  case 1: return {"sequences", "segment", "Unload Sequences "};
  case 2: return {"sound bank", "sound", "Upload Sounds "};
  case 3: return {"sequences", "segment", "Upload Sequences "};
  case 4: return {"sound bank", "sound", "Upload Sound "};
  case 5: return {"sequences", "segment", "Upload Segment "};
  case 6: return {"sound bank", "sound", "Upload Sound(s) "};
  case 7: return {"sequences", "segment", "Upload Sequences/Upload Segment "};
  default: return {"sound bank", "%s file", "Upload Sound "};
  }
}

std::string PromptCapitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// A dot ahead of the last slash belongs to a folder: "kick.wav" becomes "kick", while "a.b\kick"
// stays whole.
std::string PromptWithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

std::string PromptShortened(CallContext& ctx, const std::string& text, int width) {
  return ShortenForDisplay(ctx, PrefTables().FileNameDisplay, text, width);
}

// Indexed by kind, as is kPromptLines, so both tables need an entry for each kind from 0 to 8 in
// the order PromptKind uses. Each text holds one %s, and RunSp12TransferPrompt replaces just the
// first it finds.
const char* const kPromptTitles[] = {
    "PLEASE ACTIVATE THE \"SAVE SOUNDS\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"SAVE SEQUENCES\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SOUNDS\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SEQUENCES\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SOUND#\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SEGMENT#\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SOUNDS\" OR \"LOAD SOUND#\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SEQUENCES\" OR \"LOAD SEGMENT#\" FUNCTION ON THE %s",
    "PLEASE ACTIVATE THE \"LOAD SOUND#\" FUNCTION ON THE %s",
};
const char* const kPromptLines[] = {
    "Select \"Save Sounds\" on the %s or press Escape...",
    "Select \"Save Sequences\" on the %s or press Escape...",
    "Select \"Load Sounds\" on the %s or press Escape...",
    "Select \"Load Sequences\" on the %s or press Escape...",
    "Select \"Load Sound#\" on the %s or press Escape...",
    "Select \"Load Segment#\" on the %s or press Escape...",
    "Select \"Load Sounds\" or \"Load Sound#\" on the %s or press Escape...",
    "Select \"Load Sequences\" or \"Load Segment#\" on the %s or press Escape...",
    "Select \"Load Sound#\" on the %s or press Escape...",
};

} // namespace

// Two marks divide the returned lines: the first instructionCount lines are the instructions, and
// the first fixedCount lines stay in place while the overview scrolls. With an overview they
// differ by its three heading lines; without one both equal the number of lines.
std::vector<std::string> ComposeSp12TransferLines(CallContext& ctx, const Sp12TransferPromptRequest& q,
                                                  int* instructionCount, int* fixedCount) {
  const int kind = std::clamp(q.kind, 0, 8);
  const PromptKindTexts k = PromptKind(kind);
  std::string m;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, q.samplerType, 1, &m, &ok);
  if (ok != 1 || m.empty()) m = "SP-12";
  std::string singular = k.singular;
  if (kind == 8) {
    std::string wav;
    int wavOk = 0;
    GetSamplerTypeShortNameUpper(ctx, kSamplerWav, 1, &wav, &wavOk);
    if (wavOk != 1 || wav.empty()) wav = "WAV";
    singular = Format("%s file", wav.c_str());
  }
  const char* S = singular.c_str();
  const char* P = k.plural;
  std::vector<std::string> lines;
  if ((kind == 4 || kind == 5) && q.previousUploaded == 1) {
    const std::string& prev = q.previousHasUserName == 1 ? q.previousUserName : q.previousName;
    lines.push_back(Format("%s %s has been successfully uploaded.", PromptCapitalised(singular).c_str(), prev.c_str()));
    lines.push_back(" ");
  }
  if (kind == 8 && q.previousUploaded == 1) {
    const std::string prev = PromptWithoutExtension(q.previousHasUserName == 1 ? q.previousUserName : q.previousName);
    const std::string cap = PromptCapitalised(singular);
    // The width covers the sentence without the name but with both spaces around it. For "WAV
    // file" that is 41, so names of up to 34 characters stay on one line.
    const int width = static_cast<int>(Format("%s  has been successfully uploaded.", cap.c_str()).size());
    if (width + static_cast<int>(prev.size()) <= 75) {
      lines.push_back(Format("%s %s has been successfully uploaded.", cap.c_str(), prev.c_str()));
    } else {
      // For "WAV file" the name gets 74 - 8 = 66 characters, which with the label and one space
      // fills 75.
      const std::string cut = PromptShortened(ctx, prev, 74 - static_cast<int>(singular.size()));
      lines.push_back(Format("%s %s", cap.c_str(), cut.c_str()));
      lines.push_back("has been successfully uploaded.");
    }
  }
  switch (kind) {
  case 0:
  case 1: lines.push_back(Format("Ready to unload %s to file", P)); break;
  case 2:
  case 3: lines.push_back(Format("Ready to upload %s from file", P)); break;
  case 4:
  case 5:
    lines.push_back(q.hasUserName == 1
                        ? Format("Ready to upload %s %s (%s) from file", S, q.userName.c_str(), q.itemName.c_str())
                        : Format("Ready to upload %s %s from file", S, q.itemName.c_str()));
    break;
  case 6: lines.push_back(Format("Ready to upload %s or one of its %ss from file", P, S)); break;
  case 7: lines.push_back(Format("Ready to upload all %s or one of the %ss from file", P, S)); break;
  default: {
    const std::string n = PromptWithoutExtension(q.hasUserName == 1 ? q.userName : q.itemName);
    // "Ready to upload WAV file " takes 25 characters, so a name longer than 50 moves to a line of
    // its own.
    if (static_cast<int>(Format("Ready to upload %s ", S).size() + n.size()) <= 75) {
      lines.push_back(Format("Ready to upload %s %s", S, n.c_str()));
    } else {
      lines.push_back(Format("Ready to upload %s", S));
      lines.push_back(PromptShortened(ctx, n, 75));
    }
  }
  }
  // Kind 8 gets no file line, as the item named above is itself the file.
  if (kind <= 7) lines.push_back(PromptShortened(ctx, q.fileText, 75));
  lines.push_back(" ");
  lines.push_back(kind == 4 || kind == 5 || kind == 8
                      ? Format("Please activate the Cassette/Disk module on the %s,", m.c_str())
                      : Format("Please activate the Cassette/Disk module on the %s and", m.c_str()));
  switch (kind) {
  case 0: lines.push_back(Format("press 3, 2 and Enter to start unloading the %s.", P)); break;
  case 1: lines.push_back(Format("press 3, 1 and Enter to start unloading the %s.", P)); break;
  case 2:
  case 3:
    lines.push_back(Format(kind == 2 ? "press 3, 5 and Enter to start uploading the %s."
                                     : "press 3, 3 and Enter to start uploading the %s.",
                           P));
    lines.push_back(" ");
    lines.push_back(Format("(It's not possible to load individual %ss !)", S));
    break;
  case 4:
    // The item name is used even when there is a user name, because it tells which pad to hit.
    lines.push_back(Format("press 3, 6 and hit the %s pad.", q.itemName.c_str()));
    lines.push_back(Format("Then press Enter twice to start uploading the %s.", S));
    break;
  case 5:
    lines.push_back(Format("press 3, 4 and enter %s's number.", q.itemName.c_str()));
    lines.push_back(Format("Then press Enter twice to start uploading the %s.", S));
    break;
  case 6:
  case 7:
    lines.push_back(Format(kind == 6 ? "press 3, 5 and Enter to start uploading the %s"
                                     : "press 3, 3 and Enter to start uploading the %s",
                           P));
    lines.push_back("OR");
    lines.push_back(Format(kind == 6 ? "press 3, 6 and hit a %s pad" : "press 3, 4 and select a %s number", S));
    lines.push_back(Format("followed by pressing Enter twice to start uploading the %s.", S));
    break;
  default:
    lines.push_back("press 3, 6 and hit any pad followed by pressing Enter twice.");
    lines.push_back(" ");
    lines.push_back(" ");
    lines.push_back("(be careful NOT to load ALL sounds [3->5->Enter] by accident !)");
    lines.push_back(" ");
  }
  lines.push_back(" ");
  lines.push_back(Format("Press ESCAPE to leave the %sfunction.", k.function));
  if (instructionCount) *instructionCount = static_cast<int>(lines.size());
  // An empty list still gets the heading lines here, but RunSp12TransferPrompt then shows the text
  // without scrolling.
  if ((kind == 6 || kind == 7) && q.itemList != nullptr) {
    lines.push_back(std::string(79, '-'));
    lines.push_back(Format("  Overview of %ss in the %s file:   (use arrow keys to scroll)", S, P));
    lines.push_back(" ");
    if (fixedCount) *fixedCount = static_cast<int>(lines.size());
    const int count = static_cast<int>(q.itemList->size());
    // Numbers are padded to the width of the highest one, so a list of 32 starts with 01.
    const int digits = static_cast<int>(Format("%d", count).size());
    for (int i = 0; i < count; ++i) {
      const ScreenLine& line = (*q.itemList)[static_cast<std::size_t>(i)];
      // The holder serves only to let SetScreenLineFields lay out the columns; its first line is
      // copied out as plain text. Texts are fitted to two characters less than their fields, 20 in
      // 22 and 10 in 12, which keeps a gap between columns. The fields add up to 7 + 22 + 4 * 12 =
      // 77, within the rule of 79.
      EventObject holder;
      std::array<ColumnField, 6> fields;
      fields[0] = {7, Format("  %s.", PadLeftWithZeros(Format("%d", i + 1), digits).c_str())};
      fields[1] = {22, FitTextToWidth(ctx, line.text, 20, 0, 0)};
      for (int c = 0; c < 4; ++c) fields[static_cast<std::size_t>(c + 2)] = {12, FitTextToWidth(ctx, line.columns[static_cast<std::size_t>(c)], 10, 0, 0)};
      SetScreenLineFields(holder, 1, fields);
      lines.push_back(holder.lines.empty() ? std::string() : holder.lines.front().text);
    }
  } else if (fixedCount) {
    *fixedCount = static_cast<int>(lines.size());
  }
  return lines;
}

// The returned event object is the one passed in, unless a failure was shown; then it is what
// ShowResultScreen gave back.
EventObject* RunSp12TransferPrompt(CallContext& ctx, EventObject* current, int* depth, PortSettings settings,
                                   const Sp12TransferPromptRequest& request, int* state) {
  const int kind = std::clamp(request.kind, 0, 8);
  std::string m;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, request.samplerType, 1, &m, &ok);
  if (ok != 1 || m.empty()) m = "SP-12";
  int instructions = 0, fixed = 0;
  const std::vector<std::string> lines = ComposeSp12TransferLines(ctx, request, &instructions, &fixed);
  // Scrolling needs at least one item: with an empty list overviewFirst would lie past
  // overviewLast.
  const bool scroll = (kind == 6 || kind == 7) && request.itemList != nullptr && !request.itemList->empty();
  const int overviewFirst = fixed;
  const int overviewLast = static_cast<int>(lines.size()) - 1;
  auto withName = [&](std::string text) {
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, m);
    return text;
  };
  const std::string title = withName(kPromptTitles[kind]);
  const std::string prompt = withName(kPromptLines[kind]);
  const char* legend = scroll ? "[UP/DOWN] Scroll by line      [PGUP/PGDN] Scroll by screen       [ESC] Leave"
                              : "[ESC] Leave";
  // One record serves the polls and the closing call, so the port that a poll left open is the one
  // closed after Escape.
  PortRecord record;
  ClearPortRecord(ctx, record);
  int st = -1;
  bool linkUsed = false;
  std::string received;
  ResultRecord failure = InitResultRecord();
  int position = overviewFirst;
  int freeLines = 0;
  {
    // The enclosing block ends this screen before a result or warning screen is put up.
    TemporaryScreen own(ctx, depth);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*own, static_cast<int>(i) + 1, lines[i]);
    auto draw = [&](int step) {
      int drawDepth = 1;
      TemporaryScreen canvas(ctx, &drawDepth);
      ClearConsole(0);
      const int used = PrintCenteredText(title.c_str(), canvas.get());
      freeLines = CountFreeScreenLines(used);
      // position is the index in lines of the topmost overview line, so scrolling can go on until
      // only the last item is left. With 25 fixed lines and 32 items it runs from 25 to 56.
      if (scroll) position = std::clamp(position + step, overviewFirst, std::max(overviewFirst, overviewLast));
      TextBlock block;
      if (!scroll) {
        for (int i = 0; i < static_cast<int>(lines.size()) && i < freeLines; ++i) block.push_back(lines[static_cast<std::size_t>(i)]);
      } else {
        // The fixed lines are repeated at each draw and the overview continues from position. The
        // instructions are centred one by one, because the block as a whole is printed
        // left-aligned for the sake of the columns.
        for (int i = 0; i < fixed && static_cast<int>(block.size()) < freeLines; ++i)
          block.push_back(i < instructions ? CenterText(lines[static_cast<std::size_t>(i)]) : lines[static_cast<std::size_t>(i)]);
        for (int i = position; i <= overviewLast && static_cast<int>(block.size()) < freeLines; ++i)
          block.push_back(lines[static_cast<std::size_t>(i)]);
      }
      // The block is filled with empty lines or cut to the free height. A negative height must
      // become 0 first, or the conversion would ask for an enormous size.
      block.resize(static_cast<std::size_t>(std::max(freeLines, 0)));
      PrintTextBlock(block, freeLines, scroll ? 'L' : 'C', 0, 0, used, !scroll || position == overviewFirst ? 1 : 0,
                     canvas.get());
      PrintRuledText(legend, nullptr, canvas.get());
      PrintPromptLine(prompt, 'C', canvas.get());
      FlushScreen(ctx, 0, canvas.get());
    };
    draw(0);
    // A poll is made only when no key is waiting, so Escape or a scroll key is acted on before the
    // link is read again.
    while (st < 0) {
      if (plat::IsKeyWaiting()) {
        const int key = plat::ReadKeyByte();
        if (key == 27) {
          st = 0;
        } else if (key == 0xE0 || key == 0) {
          // Arrow and page keys arrive as two bytes, 0 or E0 and then a code such as H for up. The
          // second byte is read even without scrolling, or the next pass would take it for a key
          // of its own.
          const int second = plat::ReadKeyByte();
          if (!scroll) continue;
          // A page is the height left for the overview: 30 free lines less 25 fixed give 5. The
          // minimum of 1 keeps the page keys working when nothing is left.
          const int page = std::max(1, freeLines - fixed);
          switch (second) {
          case 'H': draw(-1); break;
          case 'P': draw(1); break;
          case 'I': draw(-page); break;
          case 'Q': draw(page); break;
          default: break;
          }
        }
        continue;
      }
      int status = 0;
      // The poll closes the port itself unless nothing arrived, so states 1, 2 and 3 come with the
      // port already closed. The pause applies to the empty case alone and keeps the loop from
      // spinning.
      failure = PollSp12MidiRequest(ctx, settings, record, 0, &status, &received);
      linkUsed = true;
      if (!failure.ok()) st = 2;
      else if (status == 0) Sp12Link(ctx).WaitMilliseconds(50);
      else st = status == 1 ? 1 : 3;
    }
  }
  // Escape is the one way out that can leave the port open. If it was pressed before the first
  // poll, linkUsed is still false and there is nothing to close.
  if (st == 0 && linkUsed) {
    int status = 0;
    std::string ignored;
    const ResultRecord closed = PollSp12MidiRequest(ctx, settings, record, 1, &status, &ignored);
    if (!closed.ok()) {
      failure = closed;
      st = 2;
    }
  }
  if (st == 2) {
    current = ShowResultScreen(ctx, failure, current, 0, depth);
  } else if (st == 3) {
    TemporaryScreen warning(ctx, depth);
    SetScreenLine(*warning, 1, Format("The message received from the %s seems to be incorrect.", m.c_str()));
    SetScreenLine(*warning, 2, Format("QORV is expecting an Initialization Command from the %s", m.c_str()));
    // The article depends on the first byte alone, the text up to the first space; a single byte
    // has no space and is taken whole.
    SetScreenLine(*warning, 3,
                  Format("but it received %s %s message.",
                         // The text is read out from its first byte: "an F0 05".
                         GetIndefiniteArticle(ctx, received.substr(0, received.find(' ')), 0).c_str(),
                         received.c_str()));
    ShowWarningPrompt(ctx, warning.get());
  }
  if (state) *state = st;
  return current;
}

} // namespace qorv
