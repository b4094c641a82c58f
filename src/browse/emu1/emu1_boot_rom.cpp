#include "browse/emu1/emu1_boot_rom.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "browse/emu1/emu1_lists.h"
#include "catalogue/display_names.h"
#include "catalogue/image_maps.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "records/os_info.h"
#include "samplers/emu1/emu1_os.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 3> kBootRomScreens{kEmuIFloppyScreen, kEmuIOsFileScreen, kEmuIHxcScreen};
constexpr int kBootRomPageType = kScreenPage;
// The value field holds seven characters and its terminator.
constexpr int kBootRomEntryLength = 7;

std::string BootRomHex(std::uint32_t value) {
  std::uint8_t bytes[2];
  ByteWriter(bytes, 2).PutLe16(0, value & 0xFFFF);
  return FormatWordHex(bytes);
}

struct BootRomFile {
  LocationRecord location;
  bool valid = false;
};

// The files of the selected lines, in line order.
std::vector<BootRomFile> SelectedBootRomFiles(const EventObject& screen) {
  std::vector<BootRomFile> files;
  const bool osScreen = screen.type == kEmuIOsFileScreen;
  const auto* locations = screen.source.locations.get();
  const auto* systems = screen.source.osList.get();
  for (std::size_t i = 0; i < screen.lines.size(); ++i) {
    if (screen.lines[i].selected != 1) continue;
    BootRomFile f;
    if (osScreen && systems != nullptr && i < systems->size()) {
      f.location = (*systems)[i].location;
      f.valid = f.location.status == 1 || f.location.status == 2;
    } else if (!osScreen && locations != nullptr && i < locations->size()) {
      f.location = (*locations)[i];
      f.valid = f.location.status == 1;
    }
    files.push_back(f);
  }
  return files;
}

std::string ShortBootRomName(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 1, 0, location, &text);
  return ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text.taggedName, 70);
}

// A value outside the known range is used only when confirmed.
bool ConfirmUnusualBootRom(CallContext& ctx, int* depth, const std::string& family, const std::string& valueText,
                           std::int32_t lowest, std::int32_t highest) {
  TemporaryScreen question(ctx, depth);
  SetScreenLine(*question, 1, Format("You provided a Boot Rom number of #%s", valueText.c_str()));
  SetScreenLine(*question, 2, Format("Based on the history of the %s, typical Boot Rom numbers", family.c_str()));
  SetScreenLine(*question, 3,
                Format("should be in the range #%s and #%s", BootRomHex(static_cast<std::uint32_t>(lowest)).c_str(),
                       BootRomHex(static_cast<std::uint32_t>(highest)).c_str()));
  SetScreenLine(*question, 4, Format("Do you want to continue with the provided #%s value ?", valueText.c_str()));
  SetScreenLine(*question, 5, "Press [Y]es to continue, or any other key to enter another value.");
  ConfirmYesNo(ctx, question.get());
  return question->key == 'D';
}

// After a failed update with files still to go: whether the remaining updates
// stop, as the preference says or the user answers.
bool StopAfterBootRomFailure(CallContext& ctx, int* depth, const std::string& name, int remaining, FlowOutcome& st) {
  switch (Prefs().EscapeWithPendingRequests) {
  case 0:
    st = FlowOutcome::Failed;
    return true;
  case 2: return false;
  default: {
    TemporaryScreen question(ctx, depth);
    SetScreenLine(*question, 1, "An error has occured during the update of the Boot Rom number of");
    SetScreenLine(*question, 2, Format("file %s", name.c_str()));
    SetScreenLine(*question, 3,
                  Format("Do you want to cancel the remaining Boot Rom updates (still %d to go) ?", remaining));
    SetScreenLine(*question, 4, "Press [Y]es to cancel, or any other key to continue the updates.");
    ConfirmYesNo(ctx, question.get());
    if (question->key == 'D') {
      st = FlowOutcome::Cancelled;
      return true;
    }
    ShowProgressLevel(ctx, 0);
    return false;
  }
  }
}

void ShowBootRomsUpdated(CallContext& ctx, int* depth, const std::vector<BootRomFile>& files, int updated,
                         const std::string& label, const std::string& valueText) {
  const int total = static_cast<int>(files.size());
  TemporaryScreen done(ctx, depth, kBootRomPageType);
  int n = 1;
  // Only the files written are counted as updated.
  if (updated == total) {
    SetScreenLine(*done, n++, "QORV has successfully updated the Boot Rom number");
    if (total == 1) {
      SetScreenLine(*done, n++, Format("of %s file", label.c_str()));
      SetScreenLine(*done, n++, ShortBootRomName(ctx, files.front().location));
    } else {
      SetScreenLine(*done, n++, Format("of the %d selected %s files.", total, label.c_str()));
    }
  } else {
    SetScreenLine(*done, n++, "QORV has updated the Boot Rom number");
    SetScreenLine(*done, n++, Format("of %d of the %d selected %s files.", updated, total, label.c_str()));
    SetScreenLine(*done, n++, Format("%d files were not updated.", total - updated));
  }
  SetScreenLine(*done, n++, Format("with a value of #%s", valueText.c_str()));
  SetScreenLine(*done, n++, "Press any key to continue...");
  ShowProcessCompleted(ctx, done.get());
}

} // namespace

EventObject* ChangeExpectedBootRom(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  FlowOutcome localStatus = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : localStatus;
  st = FlowOutcome::Done;
  auto leave = [&]() {
    if (current != nullptr) current->key = 0;
    return current;
  };
  auto fail = [&](const ResultRecord& r) {
    st = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    return leave();
  };
  int count = 0, checked = 0;
  ResultRecord r = InitResultRecord();
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 1153,
                                            .wantedTypes = kBootRomScreens,
                                            .noListMode = kReportFatal,
                                            .noneSelectedMode = kReportFatal,
                                            .showFlag = 1},
                                           &count, &checked, &r);
  if (checked != 1 || screen == nullptr || count < 1) {
    st = FlowOutcome::Failed;
    return leave();
  }
  std::string label, family;
  if (!(r = GetImageTypeLabel(ctx, GetScreenImageType(ctx, screen->type), kLongName, kAsWritten, kAllCapitals,
                              kKeepPunctuation, kWithFamily, kFirstFamilyVariant, label))
           .ok())
    return fail(r);
  if (!(r = GetEmuIFamilyName(ctx, family)).ok()) return fail(r);
  const std::vector<BootRomFile> files = SelectedBootRomFiles(*screen);
  const int total = static_cast<int>(files.size());
  if (total == 0) return leave();
  OsInfo first;
  first.location = files.front().location;
  if (!(r = ReadEmuIOs(ctx, &first, 0, {})).ok()) return fail(r);
  const std::string currentValue = BootRomHex(static_cast<std::uint32_t>(first.number));

  bool ended = false;
  std::uint32_t value = 0;
  std::string valueText;
  {
    TemporaryScreen page(ctx, depth, kBootRomPageType);
    int n = 1;
    if (total == 1) {
      SetScreenLine(*page, n++, "The current Boot Rom number in the selected");
      SetScreenLine(*page, n++, Format("%s file is #%s", label.c_str(), currentValue.c_str()));
    }
    SetScreenLine(*page, n++, "Please specify a new hexadecimal value for the Boot Rom.");
    SetScreenLine(*page, n++, "This value should be in the range 0000 - FFFF");
    SetScreenLine(*page, n++,
                  total == 1 ? Format("Suggested value is [%s]", currentValue.c_str())
                             : Format("Suggested value is [%s], which is the boot rom of the first selected file.",
                                      currentValue.c_str()));
    for (;;) {
      std::string text =
          EnterText(ctx, page.get(), "CHANGE EXPECTED BOOT ROM NUMBER", currentValue, "value", kBootRomEntryLength, 0, 1);
      if (page->key == 'Z') {
        st = FlowOutcome::Cancelled;
        ended = true;
        break;
      }
      if (text.size() > static_cast<std::size_t>(kBootRomEntryLength)) text.resize(kBootRomEntryLength);
      if (!(r = ParseHexText(ctx, text, &value)).ok()) {
        st = FlowOutcome::Failed;
        ended = true;
        current = ShowResultScreen(ctx, r, current, 0, depth);
        break;
      }
      valueText = BootRomHex(value);
      EmuIBootRomCheck check;
      if (!(r = CheckEmuIBootRomNumber(ctx, static_cast<std::int32_t>(value & 0xFFFF), check)).ok()) {
        st = FlowOutcome::Failed;
        ended = true;
        current = ShowResultScreen(ctx, r, current, 0, depth);
        break;
      }
      if (check.inRange == 1) break;
      if (ConfirmUnusualBootRom(ctx, depth, family, valueText, check.lowest, check.highest)) break;
    }
  }
  if (ended) return leave();

  const std::uint32_t written = value & 0xFFFF;
  if (total == 1) {
    BeginProgressLevel(ctx, "UPDATING BOOT ROM NUMBER", Format("QORV is updating the boot rom number of %s file", label.c_str()),
                       ShortBootRomName(ctx, files.front().location), 0, 0);
  } else {
    BeginProgressLevel(ctx, "UPDATING BOOT ROM NUMBER",
                       Format("QORV is updating the boot rom number of all selected %s files", family.c_str()),
                       "This can take a while", 1, 0);
    BeginProgressStep(ctx, 0, 0, total, 1000);
  }
  ShowProgressLevel(ctx, 0);

  int updated = 0;
  bool stopped = false;
  for (int n = 1; n <= total && !stopped; ++n) {
    const BootRomFile& f = files[static_cast<std::size_t>(n - 1)];
    const std::string name = ShortBootRomName(ctx, f.location);
    if (!f.valid) {
      TemporaryScreen note(ctx, depth);
      SetScreenLine(*note, 1, "It is not possible to change the boot rom number");
      SetScreenLine(*note, 2, Format("of the invalid %s file", label.c_str()));
      SetScreenLine(*note, 3, name);
      SetScreenLine(*note, 4, "Press any key to continue, or Escape to cancel all remaining updates.");
      ShowCancellableWarning(ctx, note.get(), "Cancel process");
      if (note->key == 'Z') {
        st = FlowOutcome::Cancelled;
        stopped = true;
      }
      continue;
    }
    r = UpdateEmuIBootRom(ctx, f.location, static_cast<std::int32_t>(written));
    if (r.ok()) {
      ++updated;
    } else {
      current = ShowResultScreen(ctx, r, current, 0, depth);
      if (n == total) {
        st = FlowOutcome::Failed;
        stopped = true;
      } else {
        stopped = StopAfterBootRomFailure(ctx, depth, name, total - n, st);
      }
    }
    if (total > 1 && !stopped) AdvanceProgress(ctx, 1, 0, 0, n);
  }
  if (!stopped) ShowBootRomsUpdated(ctx, depth, files, updated, label, valueText);
  return leave();
}

} // namespace qorv
