/*
 * Turns a menu's screen record into numbered item texts and writes them as the lines of the menu's
 * screen. BuildMenuItems derives the two conditions from the screen stack; ComposeMenuItems then
 * fetches the sampler names, drops the lines whose condition is not met and fills the names into
 * the rest. No names are kept between calls, so they are fetched anew for each menu.
 */
#include "app/menu_texts.h"

#include "app/screen_records.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

// The number after the sampler type picks the form of the name: for kSamplerEmulatorIII, 0, 1 and
// 2 fill emulatorIII, emulatorIIIFamily and emulatorIIIAndX.
MenuNames FetchMenuNames(CallContext& ctx) {
  MenuNames n;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &n.wav, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxI, 1, &n.emax, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxI, 0, &n.emaxI, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxII, 0, &n.emaxII, nullptr);
  // Joined from two fetched names, so it has to come after both lookups.
  n.emaxIAndII = n.emaxI + "/" + n.emaxII;
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorII, 0, &n.emulatorII, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorII, 0, &n.emuII, nullptr);
  GetSamplerTypeLabel(ctx, kSamplerEmulatorII, 1, 0, &n.dpx1, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 0, &n.emulatorIII, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 1, &n.emulatorIIIFamily, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorIII, 1, &n.eIIIFamily, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 2, &n.emulatorIIIAndX, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIIIX, 0, &n.emulatorIIIX, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEsi, 0, &n.esi, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerSoundFont, 0, &n.soundfont2, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerSoundFont, 0, &n.sf2, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorI, 0, &n.emulatorI, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorI, 0, &n.emuI, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerAkai, 0, &n.akai, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerMirage, 0, &n.mirage, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerSp12, 0, &n.sp12, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerConstruction, 0, &n.construction, nullptr);
  return n;
}

// A condition added to the enumeration needs a case here; without one its lines stay hidden.
bool IsShown(MenuLineShown shown, bool singleSelection, bool underHardDisk) {
  switch (shown) {
  case MenuLineShown::kAlways: return true;
  case MenuLineShown::kOneSelected: return singleSelection;
  case MenuLineShown::kNotOneSelected: return !singleSelection;
  case MenuLineShown::kUnderHardDisk: return underHardDisk;
  case MenuLineShown::kNotUnderHardDisk: return !underHardDisk;
  }
  return false;
}

// The line's text with its "%s" places filled in turn with its names.
std::string FillMenuLine(const MenuLine& line, const MenuNames& names) {
  std::string text;
  // A position in the template, not in the result, so a "%s" inside a name is not filled. "Copy %s
  // to %s" moves it from 0 to 7 and then to 13.
  std::size_t from = 0;
  for (const MenuName name : line.names) {
    const std::size_t place = line.text.find("%s", from);
    // A null name ends the filling; places still open then stay in the text as written.
    if (name == nullptr || place == std::string_view::npos) break;
    text.append(line.text.substr(from, place - from));
    text.append(names.*name);
    from = place + 2;
  }
  text.append(line.text.substr(from));
  // The filled text goes in as an argument, so a percent sign in it is not read as a format
  // directive.
  return Format("%c.  %s", line.key, text.c_str());
}

} // namespace

bool ComposeMenuItems(CallContext& ctx, int menuId, bool singleSelection, bool underHardDisk,
                      std::vector<std::string>& items) {
  if (menuId < -354 || menuId > 'z') return false;
  const ScreenRecord* record = FindScreenRecord(menuId);
  if (record == nullptr || record->lines.empty()) return false;
  MenuNames names = FetchMenuNames(ctx);
  // The record's member pointers choose which fetched names stand behind own and other. This has
  // to happen before the lines are filled, as they read their names from this copy.
  if (record->own != nullptr) names.own = names.*(record->own);
  if (record->other != nullptr) names.other = names.*(record->other);
  std::vector<std::string> texts;
  for (const MenuLine& line : record->lines)
    if (IsShown(line.shown, singleSelection, underHardDisk)) texts.push_back(FillMenuLine(line, names));
  items = std::move(texts);
  return true;
}

void BuildMenuItems(CallContext& ctx, EventObject* object) {
  if (object == nullptr) return;
  // A menu without a parent counts as having no single selection.
  const bool one = object->parent != nullptr && object->parent->selectedCount == 1;
  const bool hd = IsBankScreenContext(ctx, object) == 1;
  std::vector<std::string> items;
  if (!ComposeMenuItems(ctx, object->type, one, hd, items)) return;
  std::vector<ScreenLine> lines(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    ScreenLine line = NewScreenLine();
    InitScreenLine(line);
    line.number = static_cast<int>(i) + 1;
    line.ownerType = object->type;
    line.lineNumber = line.number;
    // Longer texts are cut to what a screen line holds.
    line.text = items[i].substr(0, kScreenLineTextMax);
    CopyScreenLine(line, lines[i]);
  }
  object->lines = std::move(lines);
  object->lineCount = static_cast<int>(items.size());
}

} // namespace qorv
