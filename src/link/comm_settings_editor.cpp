/*
 * Shows the link settings of one port as a list, lets the user select lines, and asks for a new
 * value for each selected one. EditCommunicationSettings builds the page from the caller's record,
 * then passes a working copy through EditPortSetting, which picks a switch list, a device
 * selection or a number entry. The copy goes back to the caller only if no edit failed or ended
 * the round, so a round is stored as a whole or not at all. After that the page is built again,
 * which makes the new values visible. Page entries, labels and list lines share one index, and
 * this is how a selected line finds its setting number.
 */
#include "link/comm_settings_editor.h"

#include <optional>
#include <vector>

#include "ports/audio_device_caps.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "link/link_model.h"
#include "ports/com_port.h"
#include "ports/midi_port.h"
#include "link/device_port_selection.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"
#include "screen/value_entry.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kSettingsListType = kScreenSerialCommunicationSettings;
constexpr int kSwitchChoiceType = 84;
constexpr int kNoticeType = kScreenPage;
constexpr int kDeviceNameWidth = 29;

// The label may hold a placeholder: "%s(%s)" marks a device line and is replaced by the device
// name, while a lone "%s" takes the family name. Both are filled in by text replacement, not by
// Format.
struct PageEntry {
  int setting;
  const char* label;
};

// The order of the entries is the order on the screen. Setting 9999 is the port number and has no
// device placeholder, so it is shown as a plain number.
const std::vector<PageEntry>& EiiRs422Page() {
  static const std::vector<PageEntry> page{
      {9999, "RS422 COM Port Number"},
      {0, "Baud Rate for setting Ext. Clock (Normal Mode)"},
      {36, "Baud Rate for setting Ext. Clock (Posix/Wine Mode)"},
      {37, "Baud Rate for setting MIDI Speed (Posix/Wine Mode)"},
      {4, "Data Packet Size (Bytes)"},
      {1, "Maximum Retry Count for reading RS422 port"},
      {8, "Maximum Retry Count for writing RS422 port"},
      {21, "Maximum Retry Count for opening RS422 port"},
      {23, "Maximum Retry Count for closing RS422 port"},
      {22, "Delay Time for opening/closing RS422 port (Msecs)"},
      {2, "Maximum Re-handshake Count per data packet"},
      {6, "Maximum Re-handshake Count for all data packets"},
      {5, "PC RS422 Port Timeout for High Speed (Milliseconds)"},
      {17, "PC RS422 Port Timeout for Low Speed  (Milliseconds)"},
      {24, "Delay Time for changing Port Speed   (Milliseconds)"},
      {32, "Delay Time during bulk data transfer (IN)  (Msecs)"},
      {19, "Delay Time during bulk data transfer (OUT) (Msecs)"},
      {38, "Enable Fast Bank Upload (0 = No, 1 = Yes)"},
      {39, "Enable Fast Bank Unload (0 = No, 1 = Yes)"}};
  return page;
}

const std::vector<PageEntry>& EmaxRs422Page() {
  static const std::vector<PageEntry> page{
      {9999, "RS422 COM Port Number"},
      {0, "Baud Rate for setting Ext. Clock (Normal Mode)"},
      {36, "Baud Rate for setting Ext. Clock (Posix/Wine Mode)"},
      {37, "Baud Rate for setting MIDI Speed (Posix/Wine Mode)"},
      {8, "Maximum Retry Count for writing RS422 port"},
      {21, "Maximum Retry Count for opening RS422 port"},
      {23, "Maximum Retry Count for closing RS422 port"},
      {22, "Delay Time for opening/closing RS422 port (Msecs)"},
      {2, "Maximum Re-handshake Count per data packet"},
      {6, "Maximum Re-handshake Count for all data packets"},
      {7, "%s Timeout (Seconds)"},
      {5, "PC RS422 Port Timeout for High Speed (Milliseconds)"},
      {17, "PC RS422 Port Timeout for Low Speed  (Milliseconds)"},
      {24, "Delay Time for changing Port Speed   (Milliseconds)"},
      {16, "Host Read Timeout for fast requests (Milliseconds)"},
      {14, "Host Read Timeout for slow requests (Milliseconds)"},
      {9, "Host Read Timeout for very slow requests (Seconds)"},
      {18, "Delay Time before bulk data upload (Milliseconds)"},
      {32, "Delay Time during bulk data transfer (IN)  (Msecs)"},
      {19, "Delay Time during bulk data transfer (OUT) (Msecs)"},
      {15, "Delay Time for sending any other data (Milliseconds)"},
      {20, "Support for unloading >2M samples (0 = No, 1 = Yes)"}};
  return page;
}

// Settings 10 and 11 hold device numbers. Their name codes are stored two settings higher, in 12
// and 13, and BuildSettingsPage relies on that distance.
const std::vector<PageEntry>& EmaxMidiPage() {
  static const std::vector<PageEntry> page{
      {10, "MIDI IN  Port %s(%s)"},
      {11, "MIDI OUT Port %s(%s)"},
      {8, "Maximum Retry Count for writing MIDI OUT port"},
      {21, "Maximum Retry Count for opening MIDI port"},
      {23, "Maximum Retry Count for closing MIDI port"},
      {22, "Delay Time for opening/closing MIDI port (Msecs)"},
      {2, "Maximum Re-handshake Count per data packet"},
      {6, "Maximum Re-handshake Count for all data packets"},
      {7, "%s Timeout (Seconds)"},
      {16, "Host Read Timeout for fast requests (Milliseconds)"},
      {14, "Host Read Timeout for slow requests (Milliseconds)"},
      {9, "Host Read Timeout for very slow requests (Seconds)"},
      {18, "Delay Time before bulk data upload (Milliseconds)"},
      {32, "Delay Time during bulk data transfer (IN)  (Msecs)"},
      {19, "Delay Time during bulk data transfer (OUT) (Msecs)"},
      {15, "Delay Time for sending any other data (Milliseconds)"},
      {20, "Support for unloading >2M samples (0 = No, 1 = Yes)"}};
  return page;
}

// A setting number can have another meaning on this page: 19 is the delay for incoming bulk data
// here but for outgoing data on the RS422 and Emax pages, and 2 counts MIDI IN initializations
// instead of re-handshakes. Take the meaning from the page, not from the number alone.
const std::vector<PageEntry>& Sp12MidiPage() {
  static const std::vector<PageEntry> page{
      {10, "MIDI IN  Port %s(%s)"},
      {11, "MIDI OUT Port %s(%s)"},
      {4, "Data Packet Size (Bytes)"},
      {8, "Maximum Retry Count for writing MIDI OUT port"},
      {21, "Maximum Retry Count for opening MIDI port"},
      {23, "Maximum Retry Count for closing MIDI port"},
      {2, "Maximum Retry Count for initializing MIDI IN port"},
      {22, "Delay Time for opening/closing MIDI port (Msecs)"},
      {25, "Host Read Timeout for initializing  (Milliseconds)"},
      {14, "Host Read Timeout for data requests (Milliseconds)"},
      {19, "Delay Time during bulk data transfer (IN)  (Msecs)"},
      {31, "Delay Time during bulk data transfer (OUT) (Msecs)"},
      {15, "Delay Time for sending every first packet  (Msecs)"},
      {29, "Max Retry Count before ignoring invalid MIDI messages"},
      {33, "Data Buffer Size for invalid MIDI messages (Bytes)"},
      {34, "Timeout for undelivered invalid MIDI messages (Msecs)"}};
  return page;
}

// The play device uses setting 11, as a MIDI OUT port does, so its name code is in setting 13 too.
const std::vector<PageEntry>& AudioPage() {
  static const std::vector<PageEntry> page{
      {11, "Audio play device %s(%s)"},
      {4, "Audio buffer size (Bytes)"},
      {1, "Number of audio buffers"},
      {21, "Maximum Retry Count for opening audio device"},
      {23, "Maximum Retry Count for closing audio device"},
      {22, "Delay Time for opening/closing audio device (Msecs)"}};
  return page;
}

// Returns a copy, so entries can be removed for one variant without changing the static page. The
// medium matters only for the Emax page; the other models have one page each.
std::vector<PageEntry> PageOf(SamplerType samplerType, int medium, int variant) {
  switch (LinkModelOf(samplerType).settingsPage) {
  case LinkSettingsPage::kAudio: return AudioPage();
  case LinkSettingsPage::kSp12Midi: return Sp12MidiPage();
  case LinkSettingsPage::kEmuIIRs422: {
    std::vector<PageEntry> page = EiiRs422Page();
    // Variant 1 has no packet size and no fast transfer switches, which leaves 16 of the 19
    // entries.
    if (variant == 1)
      std::erase_if(page, [](const PageEntry& e) { return e.setting == 4 || e.setting == 38 || e.setting == 39; });
    return page;
  }
  case LinkSettingsPage::kEmax: break;
  }
  return medium == 1 ? EmaxMidiPage() : EmaxRs422Page();
}

int PortClassOf(SamplerType samplerType, int variant) {
  const SamplerTypeTraits& traits = GetSamplerTypeTraits(samplerType);
  return variant == 1 ? traits.portClassVariant1 : traits.portClass;
}

// Looks for the whole "%s(%s)", so that a label such as "%s Timeout (Seconds)" isn't taken for a
// device line.
bool IsDeviceLine(const char* label) { return std::string(label).find("%s(%s)") != std::string::npos; }

// A device line: the name fitted into its column, blanks before the
// parenthesis so that it closes in the same column on every line.
std::string DeviceLabel(CallContext& ctx, const char* label, const std::string& deviceName) {
  // A name of 20 characters gets 9 blanks in front of its parenthesis, filling the 29 columns. The
  // subtraction is done in int because an unsigned one would wrap to a huge count if the text were
  // wider than the column.
  const std::string fitted = FitTextToWidth(ctx, deviceName, kDeviceNameWidth, 1, 0);
  const std::string blanks(kDeviceNameWidth - static_cast<int>(fitted.size()) > 0
                               ? static_cast<std::size_t>(kDeviceNameWidth - static_cast<int>(fitted.size()))
                               : 0,
                           ' ');
  std::string text(label);
  // The 6 is the length of "%s(%s)". The label must contain it: replace throws when find returns
  // npos, so callers test with IsDeviceLine first.
  text.replace(text.find("%s(%s)"), 6, blanks + "(" + fitted + ")");
  return text;
}

// Both vectors have the same length and order once BuildSettingsPage has succeeded. After a
// failure the labels can be fewer than the entries.
struct BuiltPage {
  std::vector<PageEntry> entries;
  std::vector<std::string> labels;
};

// The page's labels; the device lines first find their device by its name
// code, which may correct the device number in the caller's record.
ResultRecord BuildSettingsPage(CallContext& ctx, PortSettings* port, int portIndex, SamplerType samplerType, int medium,
                               int variant, const std::string& familyName, BuiltPage* page) {
  page->entries = PageOf(samplerType, medium, variant);
  page->labels.clear();
  for (const PageEntry& e : page->entries) {
    if (!IsDeviceLine(e.label)) {
      std::string text(e.label);
      // Only the first "%s" is replaced, and a label without one is used unchanged.
      if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, familyName);
      page->labels.push_back(text);
      continue;
    }
    // Direction 0 is input and applies only to setting 10 on MIDI. MIDI OUT and the audio play
    // device both use 1.
    const int direction = medium == 1 && e.setting == 10 ? 0 : 1;
    int device = GetPortSetting(*port, e.setting);
    int found = 0;
    // The device number goes in and may come back changed, since the name code decides which
    // device is meant. For setting 10 the code is read from setting 12.
    ResultRecord r = FindDeviceByNameCode(ctx, portIndex, direction, &device, GetPortSetting(*port, e.setting + 2),
                                          &found);
    if (!r.ok()) return r;
    // This goes straight into the caller's record, not into a working copy, so a corrected device
    // number stays even if the user leaves without editing.
    SetPortSetting(*port, e.setting, device);
    std::string name;
    if (medium == 2) {
      int tested = 0;
      // The test gets its own copy, so whatever it writes into the settings doesn't reach the
      // caller's record.
      PortSettings probe = *port;
      r = TestAudioDeviceFormats(ctx, 0, 0, 1, &probe, &name, &tested);
    } else {
      int code = 0, available = 0;
      r = GetMidiDeviceName(ctx, device, direction, &name, &code, &available);
    }
    if (!r.ok()) return r;
    page->labels.push_back(DeviceLabel(ctx, e.label, name));
  }
  return InitResultRecord();
}

// The question when a setting of several was cancelled; true to stop.
bool StopChangingSettings(CallContext& ctx, EventObject* current, int* depth, int k, int n) {
  EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
  int line = 0;
  // k is the position of the cancelled setting, counted from 1, and n the number selected. On the
  // last one nothing remains to be skipped, and on the first nothing has been applied yet, so each
  // text leaves out that part. Cancelling the second of five reports 5 - 2 = 3 to go.
  if (k == n) {
    SetScreenLine(*question, ++line, "Do you want QORV to ignore the changes that you have applied so far ?");
  } else if (k == 1) {
    SetScreenLine(*question, ++line,
                  Format("Do you want to stop changing the remaining selected parameters (%d to go) ?", n - 1));
  } else {
    SetScreenLine(*question, ++line, "Do you want QORV to ignore the changes that you have applied so far");
    SetScreenLine(*question, ++line,
                  Format("and stop changing the remaining selected parameters (still %d to go) ?", n - k));
  }
  SetScreenLine(*question, ++line, "Press [Y]es to cancel or any other key to continue.");
  ConfirmYesNo(ctx, question);
  const bool stop = question->key == 'D';
  PopEventObject(ctx, question, depth);
  return stop;
}

EventObject* ChooseSettingSwitch(CallContext& ctx, EventObject* current, int* depth, PortSettings* working,
                                 int setting, int* handled) {
  // These texts belong to setting 20, which is what remains when the setting is neither 38 nor 39.
  const char* no = "NO   Unloading samples > 2M sample points is not supported";
  const char* yes = "YES  Unloading samples > 2M sample points is supported";
  const char* title = "SUPPORT FOR UNLOADING SAMPLES LARGER THAN 2M";
  if (setting == 38) {
    no = "NO   Fast upload of sound banks is disabled";
    yes = "YES  Fast upload of sound banks is enabled";
    title = "ENABLE FAST UPLOAD OF SOUND BANKS";
  } else if (setting == 39) {
    no = "NO   Fast unload of sound banks is disabled";
    yes = "YES  Fast unload of sound banks is enabled";
    title = "ENABLE FAST UNLOAD OF SOUND BANKS";
  }
  EventObject* choice = PushEventObject(ctx, current, depth, kSwitchChoiceType);
  SetScreenLineFields(*choice, 1, {ColumnField{64, no}});
  SetScreenLineFields(*choice, 2, {ColumnField{64, yes}});
  // Any stored value other than 1 is shown as NO. Exactly one line is marked beforehand, which
  // matches the selected count of 1.
  const bool on = GetPortSetting(*working, setting) == 1;
  choice->lines[on ? 1 : 0].selected = 1;
  choice->selectedCount = 1;
  const ResultRecord r = ShowMessageScreen(ctx, choice, title, '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  if (!r.ok()) {
    *handled = 2;
    return ShowResultScreen(ctx, r, choice, 1, depth);
  }
  if (choice->key == 'D') {
    SetPortSetting(*working, setting, choice->lines[0].selected == 1 ? 0 : 1);
    *handled = 1;
  } else {
    *handled = 0;
  }
  PopEventObject(ctx, choice, depth);
  return current;
}

// Counts digits without the sign: 0 gives 1, 115200 gives 6 and -250 gives 3. The value is widened
// to 64 bits before it is negated because the smallest 32-bit number has no positive counterpart.
int DigitsOf(std::int32_t value) {
  int digits = 1;
  for (std::int64_t v = value < 0 ? -static_cast<std::int64_t>(value) : value; v >= 10; v /= 10) ++digits;
  return digits;
}

} // namespace

EventObject* EditPortSetting(CallContext& ctx, EventObject* current, int* depth, const PortSettingEdit& edit,
                             PortSettings* working, int* handled) {
  *handled = 0;
  const int portClass = PortClassOf(edit.samplerType, edit.variant);
  const int s = edit.setting;
  // The port class decides whether these numbers are switches: 20 in classes other than 4, 38 and
  // 39 in class 0 only. The test must come before the next one, which lists the same numbers and
  // would send them to the device selection.
  const bool switchSetting = (s == 20 && portClass != 4) || ((s == 38 || s == 39) && portClass == 0);
  if (switchSetting) return ChooseSettingSwitch(ctx, current, depth, working, s, handled);
  if (s == kPortNumberSetting || s == 10 || s == 11 || s == 20 || s == 38 || s == 39) {
    int outcome = 0;
    // On MIDI, setting 10 gives direction 0 and 11 gives direction 1; other media pass -1. Outcome
    // 3 is reported to the caller as a cancel, and the other outcomes are passed on unchanged.
    current = SelectDevicePort(ctx, current, depth,
                               {.mode = 1, .samplerType = edit.samplerType, .variant = edit.variant,
                                .medium = edit.medium, .midiDirection = edit.medium == 1 ? s - 10 : -1},
                               working, nullptr, &outcome);
    *handled = outcome == 3 ? 0 : outcome;
    return current;
  }
  const char* heading = edit.medium == 0   ? "CHANGE SERIAL PORT SETTING"
                        : edit.medium == 1 ? "CHANGE MIDI PORT SETTING"
                                           : "CHANGE AUDIO DEVICE SETTING";
  PortSettingLimits limits{.valid = 0};
  // This first call is made for the range and the default, so its verdict on the current value
  // isn't looked at. The number typed later is checked by a second call.
  ResultRecord r = GetPortSettingLimits(ctx, portClass, edit.medium, s, GetPortSetting(*working, s), limits);
  const std::int32_t minimum = limits.minimum, maximum = limits.maximum, defaultValue = limits.defaultValue;
  if (!r.ok()) {
    *handled = 2;
    return ShowResultScreen(ctx, r, current, 1, depth);
  }
  // Once set, this stays true, so each further entry screen repeats the hint about the range.
  bool rejected = false;
  for (;;) {
    EventObject* entry = PushEventObject(ctx, current, depth, kNoticeType);
    int line = 0;
    SetScreenLine(*entry, ++line, "Please provide a new value for");
    SetScreenLine(*entry, ++line, Format("%s.", edit.label.c_str()));
    SetScreenLine(*entry, ++line,
                  Format("Value should be in the range %d - %d (default: %d)", minimum, maximum, defaultValue));
    SetScreenLine(*entry, ++line, Format("Current value for this parameter is [%d]", GetPortSetting(*working, s)));
    if (rejected) {
      SetScreenLine(*entry, ++line, " ");
      SetScreenLine(*entry, ++line, "Wrong value ! Value should be within specified range.");
    }
    // The digits of the maximum set the width of the field: a maximum of 5000 allows 4. The width
    // can't keep out 9999, so the range still has to be checked afterwards.
    const std::int32_t value =
        EnterNumber(ctx, entry, heading, GetPortSetting(*working, s), DigitsOf(maximum), 0, 0, nullptr, nullptr);
    const char key = entry->key;
    PopEventObject(ctx, entry, depth);
    // ESC leaves with *handled still 0 from the start of the method and the working copy
    // unchanged.
    if (key == 'Z') return current;
    PortSettingLimits entered;
    r = GetPortSettingLimits(ctx, portClass, edit.medium, s, value, entered);
    if (!r.ok()) {
      *handled = 2;
      return ShowResultScreen(ctx, r, current, 1, depth);
    }
    // The limits decide through `valid`, not through a comparison with minimum and maximum here. A
    // refused value is not stored, and the loop asks again.
    if (entered.valid == 1) {
      SetPortSetting(*working, s, value);
      *handled = 1;
      return current;
    }
    rejected = true;
  }
}

EventObject* EditCommunicationSettings(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                       SamplerType samplerType, int medium, int variant) {
  if (variant == -1) variant = 0;
  int portIndex = 0;
  // Each call runs only if the one before it succeeded, so the first error is the one shown.
  ResultRecord r = GetLinkPortIndex(ctx, medium, samplerType, variant, &portIndex);
  std::string samplerName, familyName;
  if (r.ok()) r = GetSamplerTypeDisplayName(ctx, samplerType, variant, 1, 1, 1, 1, 0, nullptr, &samplerName);
  if (r.ok()) r = GetSamplerTypeDisplayName(ctx, samplerType, variant, 1, 1, 1, 1, 1, nullptr, &familyName);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  const bool audio = LinkModelOf(samplerType).settingsPage == LinkSettingsPage::kAudio;
  const std::string title = audio ? std::string("AUDIO DEVICE SETTINGS")
                            : medium == 1     ? Format("%s MIDI COMMUNICATION SETTINGS", samplerName.c_str())
                                              : Format("%s RS422 COMMUNICATION SETTINGS", samplerName.c_str());
  // Holds the lines of the previous round, since the list is popped and built anew each time.
  // Without it the user's selection would be lost after every edit.
  std::optional<std::vector<ScreenLine>> kept;
  for (;;) {
    BuiltPage page;
    r = BuildSettingsPage(ctx, port, portIndex, samplerType, medium, variant, familyName, &page);
    if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
    // Taken after the page is built, so that a device found under another
    // number is not written back with its old one.
    PortSettings working = *port;
    EventObject* list = PushEventObject(ctx, current, depth, kSettingsListType);
    for (std::size_t i = 0; i < page.entries.size(); ++i) {
      const int setting = page.entries[i].setting;
      SetScreenLine(*list, static_cast<int>(i) + 1, page.labels[i]);
      // The column shows the stored number, on device lines as well, where the label already
      // carries the device name.
      list->lines[i].columns[0] = Format("%d", GetPortSetting(*port, setting));
    }
    list->columnCount = 1;
    list->selectedCount = 0;
    if (kept) {
      // Stops at the shorter of the two lists. The count starts from 0 above and is raised along
      // with the marks, so the two agree.
      for (std::size_t i = 0; i < list->lines.size() && i < kept->size(); ++i) {
        list->lines[i].selected = (*kept)[i].selected;
        if (list->lines[i].selected != 0) ++list->selectedCount;
      }
      kept.reset();
    }
    r = ShowMessageScreen(ctx, list, title.c_str(), '-', nullptr, '-', nullptr, nullptr, 0, nullptr);
    if (!r.ok()) return ShowResultScreen(ctx, r, list, 1, depth);
    // Must be copied before the list is popped below.
    kept = CopyScreenLines(ctx, list->lines);
    const char key = list->key;
    if (key == 'D') {
      // Indexes are collected before the first edit, so k and n stay fixed while the settings are
      // asked in turn. With nothing selected the loop doesn't run and the record is written back
      // unchanged.
      std::vector<std::size_t> chosen;
      for (std::size_t i = 0; i < list->lines.size(); ++i)
        if (list->lines[i].selected != 0) chosen.push_back(i);
      const int n = static_cast<int>(chosen.size());
      bool complete = true;
      for (int k = 1; k <= n && complete; ++k) {
        const std::size_t i = chosen[static_cast<std::size_t>(k - 1)];
        int handled = 0;
        (void)EditPortSetting(ctx, list, depth,
                              {samplerType, medium, variant, page.entries[i].setting, page.labels[i]}, &working,
                              &handled);
        // A cancel among several settings depends on the preference. With 1 the user is asked, and
        // going on counts as handled; with 2 the setting is skipped silently; otherwise the round
        // ends. If the second of three is skipped, the first and third are still stored. A single
        // selected setting that is cancelled just ends the round.
        if (handled == 0 && n > 1) {
          const int pref = Prefs().EscapeWithPendingRequests;
          if (pref == 1) handled = StopChangingSettings(ctx, list, depth, k, n) ? 0 : 1;
          else if (pref == 2) handled = 1;
        }
        // Both a cancel that stands and a failure (2) end the loop and drop the whole working
        // copy, including values already entered in this round.
        if (handled != 1) complete = false;
      }
      if (complete) *port = working;
    }
    PopEventObject(ctx, list, depth);
    // Only 'Z' leaves the editor. Other keys build the page again from the caller's record.
    if (key == 'Z') break;
  }
  // The key is cleared so that the caller doesn't act on an old one; a null current screen is
  // allowed.
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
