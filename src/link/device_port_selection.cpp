/*
 * Settles which COM, MIDI or audio device a transfer uses and writes the choice into the caller's
 * port settings. SelectDevicePort splits the request into one section per device, counts what is
 * present and looks up the stored device again to decide whether the list must appear.
 * ShowDeviceList stores the answer as positions in the sections, and TestChosenDevice turns a
 * position into a device number and tries it on a copy of the settings. A rejected device brings
 * the list back, so the loop ends with a pass, ESC or a failure. The caller's settings are
 * replaced only after every section passed, or after a COM port number was entered by hand.
 */
#include "link/device_port_selection.h"

#include <cstddef>
#include <vector>

#include "ports/audio_device_caps.h"
#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "link/com_port_entry.h"
#include "ports/com_port.h"
#include "ports/midi_port.h"
#include "ports/port_record.h"
#include "prefs/port_settings.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"

namespace qorv {

namespace {

// The class values arrive as request.medium and double as the index into the AlwaysAskPort
// preference, so renumbering them would mix up the stored answers.
constexpr int kDeviceClassCom = 0;
constexpr int kDeviceClassMidi = 1;
constexpr int kDeviceClassAudio = 2;
constexpr int kComTestFamily = -2;
constexpr int kDeviceLineWidth = 60;
constexpr int kWarningWidth = 79;

// One device the request settles.
struct DeviceSection {
  // Selects the setting fields of the device: its number sits at 10 + slot (except COM) and its
  // name code at 12 + slot. Slot 0 is COM or MIDI IN, slot 1 is MIDI OUT or audio.
  int slot = 0;
  std::string label;
  int number = 0;   // the device number (COM: the port number)
  int position = 0; // the line of the device in the section (COM: its place in the port list)
  // How many devices can be offered. A section reaches the list and the test only with a count
  // above 0, which keeps position 0 valid.
  int count = 0;
  std::string name; // of the device that passed its test
  // Line of the section's first device, counted from 1. It is set while the texts are collected
  // and shifted once they are added to the list.
  int firstLine = 0;
};

DeviceSection SectionOfSlot(int slot, const char* label) {
  DeviceSection section;
  section.slot = slot;
  section.label = label;
  return section;
}

// A MIDI request with a direction other than 0 or 1 gives two sections, IN before OUT. Listing,
// testing and warnings follow this order.
std::vector<DeviceSection> SectionsOfRequest(int deviceClass, int direction) {
  if (deviceClass == kDeviceClassCom) return {SectionOfSlot(0, "COM Port")};
  if (deviceClass == kDeviceClassAudio) return {SectionOfSlot(1, "Audio Player Device")};
  if (direction == 0) return {SectionOfSlot(0, "MIDI IN Port")};
  if (direction == 1) return {SectionOfSlot(1, "MIDI OUT Port")};
  return {SectionOfSlot(0, "MIDI IN Port"), SectionOfSlot(1, "MIDI OUT Port")};
}

// COM has a field of its own; the other classes read setting 10 + slot, so a MIDI OUT device is
// found in setting 11.
int DeviceNumberOf(int deviceClass, const PortSettings& port, int slot) {
  return deviceClass == kDeviceClassCom ? port.portNumber : GetPortSetting(port, 10 + slot);
}

// With the ports {3, 5, 8} the number 5 gives 1. An unlisted number gives -1, which the caller
// must replace before it uses the result as an index.
int PlaceInList(const std::vector<int>& numbers, int number) {
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == number) return static_cast<int>(i);
  return -1;
}

// A prompt of lines shown until a key is pressed.
void ShowDeviceWarning(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines) {
  // The push is matched by the pop below, so the callers can go on with their own current screen
  // afterwards.
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 0;
  for (const std::string& line : lines) SetScreenLine(*warning, ++n, line);
  ShowWarningPrompt(ctx, warning);
  PopEventObject(ctx, warning, depth);
}

// The text of one device line of the list.
ResultRecord DescribeDeviceLine(CallContext& ctx, int deviceClass, int portIndex, const DeviceSection& section,
                                const std::vector<int>& comNumbers, int k, std::string* text) {
  ResultRecord r = InitResultRecord();
  std::string name;
  if (deviceClass == kDeviceClassCom) {
    int code = 0;
    // For COM, k is a place in the port list and must be translated to the port number; for MIDI
    // and audio k is the device number itself.
    r = GetComPortName(ctx, comNumbers[static_cast<std::size_t>(k)], &name, &code, nullptr);
  } else if (deviceClass == kDeviceClassMidi) {
    // The availability is not looked at while listing. TestChosenDevice turns an unavailable
    // device down once it is chosen.
    int code = 0, available = 0;
    r = GetMidiDeviceName(ctx, k, section.slot, &name, &code, &available);
  } else {
    // The name of an audio device comes from a test that takes port settings, so a throwaway
    // record with defaults and device k is used and the caller's settings stay untouched.
    PortSettings probe;
    ResetPortDefaults(ctx, portIndex, probe);
    SetPortSetting(probe, 10 + section.slot, k);
    int usable = 0;
    r = TestAudioDeviceFormats(ctx, 1, 0, section.slot, &probe, &name, &usable);
  }
  // *text is left alone on a failure; the caller stops at the record and does not use the line.
  if (!r.ok()) return r;
  // The number in front is the place in the list, also for COM: with the ports {3, 7} the second
  // line begins with "Port 1:".
  const std::string line = deviceClass == kDeviceClassAudio ? Format("Device %d: %s", k, name.c_str())
                                                            : Format("Port %d: %s", k, name.c_str());
  *text = FitTextToWidth(ctx, line, kDeviceLineWidth, 1, 0);
  return r;
}

const char* AlwaysShowText(int deviceClass) {
  if (deviceClass == kDeviceClassCom) return "Always show this screen (always ask for a COM port)";
  if (deviceClass == kDeviceClassMidi) return "Always show this screen (always ask for MIDI ports)";
  return "Always show this screen (always ask for an audio device)";
}

// Two sections mean a MIDI pair. A single MIDI section supplies its own wording, so "MIDI IN Port"
// gives "SELECT MIDI IN PORT FOR COMMUNICATION WITH" and the sampler. The sections must not be
// empty.
std::string DeviceListTitle(int deviceClass, const std::vector<DeviceSection>& sections, const std::string& sampler) {
  std::string title;
  if (deviceClass == kDeviceClassCom)
    title = Format("SELECT COM PORT FOR RS422 COMMUNICATION WITH %s", sampler.c_str());
  else if (deviceClass == kDeviceClassAudio)
    title = Format("SELECT AUDIO DEVICE FOR PLAYING %s-FILES AND SAMPLES", sampler.c_str());
  else if (sections.size() == 2)
    title = Format("SELECT MIDI PORTS FOR COMMUNICATION WITH %s", sampler.c_str());
  else
    title = Format("SELECT %s FOR COMMUNICATION WITH %s", sections[0].label.c_str(), sampler.c_str());
  return UpperCaseCopy(title);
}

// What one showing of the list needs.
struct DeviceListRequest {
  int deviceClass = 0;
  int portIndex = 0;
  // With 1 the always-show toggle is left out and *askMode is not touched.
  int forced = 0;
  // Start state of the toggle. It is refreshed before each showing, so an answer survives a device
  // that fails its test.
  int askMode = 0;
  const std::string* sampler = nullptr;
  // Read for COM only, but dereferenced for every class, so it must point to a list, even an empty
  // one.
  const std::vector<int>* comNumbers = nullptr;
};

// Shows the list with the sections' positions marked. Status 1 with the
// answer taken into the sections and *askMode, 0 on ESC, 2 with *failure.
EventObject* ShowDeviceList(CallContext& ctx, EventObject* current, int* depth, const DeviceListRequest& request,
                            std::vector<DeviceSection>& sections, int* askMode, ResultRecord* failure,
                            int* status) {
  *status = 1;
  const std::string title = DeviceListTitle(request.deviceClass, sections, *request.sampler);
  // Four parallel vectors: entry i of each describes the same line, so whatever adds a line must
  // push to all four.
  std::vector<std::string> texts;
  std::vector<int> kinds;
  std::vector<bool> opens;
  std::vector<bool> marks;
  const bool twoSections = sections.size() == 2;
  for (DeviceSection& section : sections) {
    if (twoSections) {
      texts.push_back(UpperCaseCopy(Format("available %ss:", section.label.c_str())));
      kinds.push_back(kNotSelectable);
      opens.push_back(true);
      marks.push_back(false);
    }
    section.firstLine = static_cast<int>(texts.size()) + 1;
    for (int k = 0; k < section.count; ++k) {
      std::string text;
      *failure =
          DescribeDeviceLine(ctx, request.deviceClass, request.portIndex, section, *request.comNumbers, k, &text);
      if (!failure->ok()) {
        *status = 2;
        return current;
      }
      texts.push_back(text);
      // The kinds mark where a group of alternatives begins and ends. A lone device is both first
      // and last, so the count of 1 is tested before the position.
      int kind = kFurtherOption;
      if (section.count == 1) kind = kOnlyOption;
      else if (k == 0) kind = kFirstOption;
      else if (k == section.count - 1) kind = kLastOption;
      kinds.push_back(kind);
      // With two sections the heading already opened the group, so the first device must not open
      // another.
      opens.push_back(!twoSections && k == 0);
      marks.push_back(k == section.position);
    }
  }

  QuestionList list;
  // Adds the collected lines and moves each firstLine by what the list already holds: behind 2
  // earlier lines, firstLine 1 becomes 3. The shift is made in place, so this may run only once
  // per list.
  auto addList = [&] {
    const int offset = list.Count();
    for (std::size_t i = 0; i < texts.size(); ++i) list.AddLine(texts[i], kinds[i], opens[i], marks[i]);
    for (DeviceSection& section : sections) section.firstLine += offset;
  };
  const int n = static_cast<int>(texts.size());
  const bool withToggle = request.forced != 1;
  const bool toggleMarked = withToggle && request.askMode == 1;
  int toggleLine = 0;
  if (!withToggle) {
    addList();
  } else {
    const int free = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
    if (n + 2 <= free) {
      addList();
      list.AddLine(" ", kNotSelectable, true);
      while (list.Count() < free - 1) list.AddLine(" ", kNotSelectable, false);
      toggleLine = list.AddToggle(AlwaysShowText(request.deviceClass), toggleMarked);
    } else {
      // A longer list gets the toggle on top, so it does not end up behind the last of many
      // devices.
      toggleLine = list.AddToggle(AlwaysShowText(request.deviceClass), toggleMarked);
      list.AddBlank();
      addList();
    }
  }

  QuestionListOptions options;
  options.layout = 0;
  options.numbering = 0;
  options.failure = failure;
  std::vector<int> marked;
  current = RunQuestionList(ctx, current, depth, title, list, options, &marked, NumberAsOutcome(status).get());
  // On ESC or a failure the positions and *askMode keep the values they had before the showing.
  if (*status != 1) return current;
  if (withToggle) *askMode = IsLineMarked(marked, toggleLine) ? 1 : 0;
  for (DeviceSection& section : sections) {
    // The result is the place within this section, counted from 0; a negative one means that
    // nothing in it is marked, and the earlier position stays.
    const int chosen = MarkedOption(marked, section.firstLine, section.count);
    if (chosen >= 0) section.position = chosen;
  }
  return current;
}

// Tests the chosen device of one section on the copy. Returns false with
// the warning shown when the device cannot be used; a failure goes to
// *failure.
bool TestChosenDevice(CallContext& ctx, EventObject* current, int* depth, int deviceClass,
                      const std::vector<int>& comNumbers, DeviceSection& section, PortSettings& copy,
                      ResultRecord* failure) {
  const char* label = section.label.c_str();
  const std::string another = Format("Please select another %s.", label);
  const char* anyKey = "Press any key to continue...";
  const char* notAvailable = "can't be used because it's not available.";
  if (deviceClass == kDeviceClassCom) {
    section.number = comNumbers[static_cast<std::size_t>(section.position)];
    // The copy is changed while the test runs, so a rejected device leaves it half filled. The
    // caller therefore starts each round from a fresh copy.
    copy.portNumber = section.number;
    std::string name;
    int code = 0, exists = 0;
    *failure = GetComPortName(ctx, section.number, &name, &code, &exists);
    // False with a failure set ends the selection; false with *failure still ok means that a
    // warning was shown and the user may choose again.
    if (!failure->ok()) return false;
    // The bracket holds the place in the list, the same number the user saw there, and the name
    // follows it.
    const std::string head =
        FitTextToWidth(ctx, Format("%s [%d] %s", label, section.position, name.c_str()), kWarningWidth, 1, 0);
    if (exists != 1) {
      ShowDeviceWarning(ctx, current, depth, {head, notAvailable, another, anyKey});
      return false;
    }
    PortRecord record;
    ClearPortRecord(ctx, record);
    // Being listed is not enough: the port is really opened with the settings of the copy, which
    // also finds a port that cannot be opened at the moment.
    const ResultRecord opened = OpenComPort(ctx, kComTestFamily, kComPurposeTest, copy, record);
    if (opened.ok()) {
      (void)CloseComPort(ctx, copy, record); // the port opened: a failing close does not make it unusable
      // The name code is stored beside the number, so that FindDeviceByNameCode can look for the
      // device with it at the next selection.
      SetPortSetting(copy, 12 + section.slot, code);
      section.name = name;
      return true;
    }
    // The test leaves nothing open, also a port that opened but was not configured.
    if (record.comState == 2) (void)CloseComPort(ctx, copy, record);
    // Severity 'F' ends the selection. Other errors from opening become a warning with the message
    // text, and the user can pick another port.
    if (opened.severity == 'F') {
      *failure = opened;
      return false;
    }
    std::vector<std::string> lines{head, "can't be used because it can not be opened. See message below.", " ",
                                   Format("ERROR %d", opened.code)};
    int pieces = 0;
    std::string piece;
    // The first call also reports how many pieces the message has; the loop then fetches the
    // pieces from 2 on.
    GetWrappedTextLine(ctx, 1, 10, kWarningWidth, 0, 1, opened.text, piece, &pieces);
    lines.push_back(piece);
    for (int i = 2; i <= pieces; ++i) {
      GetWrappedTextLine(ctx, i, 10, kWarningWidth, 0, 1, opened.text, piece, nullptr);
      lines.push_back(piece);
    }
    lines.insert(lines.end(), {" ", another, anyKey});
    ShowDeviceWarning(ctx, current, depth, lines);
    return false;
  }
  // For MIDI and audio the place in the list is the device number.
  section.number = section.position;
  SetPortSetting(copy, 10 + section.slot, section.number);
  std::string name;
  if (deviceClass == kDeviceClassMidi) {
    int code = 0, available = 0;
    *failure = GetMidiDeviceName(ctx, section.number, section.slot, &name, &code, &available);
    if (!failure->ok()) return false;
    if (available != 1) {
      ShowDeviceWarning(ctx, current, depth,
                        {Format("%s [%d]", label, section.number), notAvailable, another, anyKey});
      return false;
    }
    SetPortSetting(copy, 12 + section.slot, code);
    section.name = name;
    return true;
  }
  int usable = 0;
  *failure = TestAudioDeviceFormats(ctx, 0, 1, section.slot, &copy, &name, &usable);
  if (!failure->ok()) return false;
  // Being usable is not sufficient: settings 5 and 7 are read from the copy after the test that
  // was given its address, so this must stay behind the call. A usable device that fails here gets
  // the second warning text below.
  const bool fits = usable == 1 && GetPortSetting(copy, 5) != 0 && GetPortSetting(copy, 7) != 2;
  if (fits) {
    section.name = name;
    return true;
  }
  std::vector<std::string> lines{
      FitTextToWidth(ctx, Format("%s [%d] %s", label, section.number, name.c_str()), kWarningWidth, 1, 0)};
  if (usable != 1) {
    lines.push_back(notAvailable);
  } else {
    lines.push_back("can't be used because its number of audio channels and/or");
    lines.push_back("its supported sample rates is incompatible with QORV.");
  }
  lines.insert(lines.end(), {another, anyKey});
  ShowDeviceWarning(ctx, current, depth, lines);
  return false;
}

} // namespace

EventObject* SelectDevicePort(CallContext& ctx, EventObject* current, int* depth, const DevicePortRequest& request,
                              PortSettings* port, int* shown, int* outcome) {
  // Both out pointers may be null. The references then refer to these locals, so the code below
  // can write without checking.
  int ownShown = 0, ownStatus = 1;
  int& seen = shown != nullptr ? *shown : ownShown;
  int& status = outcome != nullptr ? *outcome : ownStatus;
  // Success is the starting value and is not set again later, so each early exit that is not a
  // success must set its own status.
  status = 1;
  seen = 0;
  const int deviceClass = request.medium;
  const int forced = request.mode == 1 ? 1 : 0;
  // Shows the failure, which counts as a screen that appeared, and yields the screen to return.
  auto fail = [&](const ResultRecord& r) {
    status = 2;
    seen = 1;
    return ShowResultScreen(ctx, r, current, 0, depth);
  };

  int portIndex = -1;
  ResultRecord r = GetLinkPortIndex(ctx, deviceClass, request.samplerType, request.variant, &portIndex);
  std::string sampler;
  if (r.ok())
    r = GetSamplerTypeDisplayName(ctx, request.samplerType, request.variant, 1, 1, 1, 1, 0, nullptr, &sampler);
  if (!r.ok()) return fail(r);
  if (port == nullptr) {
    status = 2;
    return current;
  }
  // A reference, so that the assignment near the end changes the preference itself.
  auto& alwaysAsk = PrefTables().AlwaysAskPort;
  const std::size_t askIndex = static_cast<std::size_t>(deviceClass);

  std::vector<DeviceSection> sections = SectionsOfRequest(deviceClass, request.midiDirection);
  std::vector<int> comNumbers;
  for (DeviceSection& section : sections) {
    if (deviceClass == kDeviceClassCom) {
      int count = 0;
      // The first call only counts, and its failure is treated as no ports, which leads to the
      // manual entry. A failure of the second call, which fetches the numbers, ends the selection.
      if (ListComPorts(ctx, &count, nullptr).code != 0 || count < 0) count = 0;
      if (count > 0) {
        r = ListComPorts(ctx, &count, &comNumbers);
        if (!r.ok()) return fail(r);
        // The fetched list decides from here on, as it can differ from the earlier count. If it is
        // empty, the code below treats it as no port at all.
        count = static_cast<int>(comNumbers.size());
      }
      section.count = count;
    } else if (deviceClass == kDeviceClassMidi) {
      section.count = GetMidiDeviceCount(ctx, section.slot);
    } else {
      section.count = GetAudioDeviceCount(ctx, 1);
    }
    if (section.count > 0) continue;

    const char* label = section.label.c_str();
    EventObject* prompt = PushEventObject(ctx, current, depth, kPromptScreenType);
    SetScreenLine(*prompt, 1, Format("No %s is found on this computer", label));
    seen = 1;
    // Only a COM port can be named by number without being listed; for MIDI and audio the
    // selection ends here.
    if (deviceClass != kDeviceClassCom) {
      SetScreenLine(*prompt, 2, "Press any key to continue...");
      ShowWarningPrompt(ctx, prompt);
      PopEventObject(ctx, prompt, depth);
      status = 3;
      return current;
    }
    SetScreenLine(*prompt, 2, Format("Do you want to specify a %s anyway by entering", label));
    SetScreenLine(*prompt, 3, "a port number instead of selecting it from a list ?");
    SetScreenLine(*prompt, 4, "Press [Y]es to enter manually or any other key to leave.");
    ConfirmYesNo(ctx, prompt);
    // The key field holds 'D' for a Yes answer.
    const bool manual = prompt->key == 'D';
    PopEventObject(ctx, prompt, depth);
    if (!manual) {
      status = 3;
      return current;
    }
    // The entry works on a copy, so leaving it keeps the caller's settings as they were.
    PortSettings copy = *port;
    int taken = 0;
    current = EnterComPortNumber(ctx, current, depth, &copy, {" ", 0, sampler}, &taken);
    if (taken != 1) {
      status = 0;
      return current;
    }
    if (request.firstName != nullptr) {
      int code = 0;
      (void)GetComPortName(ctx, copy.portNumber, request.firstName, &code, nullptr); // only names the number
    }
    *port = copy;
    // The status is still 1 from the start. Returning inside the loop skips nothing, because a COM
    // request has a single section.
    return current;
  }

  // The stored devices, found again under their numbers or by their name codes.
  bool showList = forced == 1 || (askIndex < alwaysAsk.size() && alwaysAsk[askIndex] == 1);
  for (DeviceSection& section : sections) {
    // The number goes into the lookup as stored and may come back changed when the name code is
    // found under another number.
    const int stored = DeviceNumberOf(deviceClass, *port, section.slot);
    int number = stored, found = 0;
    r = FindDeviceByNameCode(ctx, portIndex, section.slot, &number, GetPortSetting(*port, 12 + section.slot), &found);
    if (!r.ok()) return fail(r);
    // A device that moved is not taken over silently: the list appears with its new place marked
    // for the user to confirm.
    if (found != 1 || number != stored) {
      showList = true;
      // A number that cannot be marked falls back to the first device. With 2 MIDI ports, a device
      // found as number 5 becomes 0.
      if (found != 1 || (deviceClass != kDeviceClassCom && number >= section.count))
        number = deviceClass == kDeviceClassCom ? comNumbers.front() : 0;
    }
    section.number = number;
    // A COM port counts as found only while it is listed; one that is not
    // is offered again from the first listed port.
    if (deviceClass == kDeviceClassCom) {
      section.position = PlaceInList(comNumbers, number);
      // The -1 must not get through, because TestChosenDevice uses the position as an index into
      // comNumbers.
      if (section.position < 0) {
        showList = true;
        section.position = 0;
        section.number = comNumbers.front();
      }
    } else {
      section.position = number;
    }
  }

  int askMode = askIndex < alwaysAsk.size() ? alwaysAsk[askIndex] : 0;
  DeviceListRequest list{deviceClass, portIndex, forced, askMode, &sampler, &comNumbers};
  PortSettings copy = *port;
  for (;;) {
    // If the stored device was found unchanged and nothing demands the list, the first round goes
    // straight to the test, and no screen appears when it passes.
    if (showList) {
      list.askMode = askMode;
      int answered = 1;
      ResultRecord failure = InitResultRecord();
      seen = 1;
      current = ShowDeviceList(ctx, current, depth, list, sections, &askMode, &failure, &answered);
      if (answered == 2) return fail(failure);
      if (answered == 0) {
        status = 0;
        return current;
      }
    }
    // Starting again from the caller's settings removes what a rejected device left in the copy.
    copy = *port;
    bool passed = true;
    for (DeviceSection& section : sections) {
      ResultRecord failure = InitResultRecord();
      // The first rejected section ends the round: if MIDI IN fails, MIDI OUT is not tested until
      // the list has been answered again.
      if (TestChosenDevice(ctx, current, depth, deviceClass, comNumbers, section, copy, &failure)) continue;
      if (!failure.ok()) return fail(failure);
      seen = 1;
      passed = false;
      break;
    }
    if (passed) break;
    showList = true;
  }

  // The names are handed out only now, when each section has passed, so the caller does not get
  // the name of a device that was turned down.
  for (const DeviceSection& section : sections) {
    std::string* target = section.slot == 0 ? request.firstName : request.secondName;
    if (target != nullptr) *target = section.name;
  }
  // A forced showing has no toggle, so it must not change the preference.
  if (forced != 1 && askIndex < alwaysAsk.size()) alwaysAsk[askIndex] = askMode;
  *port = copy;
  return current;
}

} // namespace qorv
