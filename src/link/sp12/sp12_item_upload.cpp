#include "link/sp12/sp12_item_upload.h"

#include <array>
#include <vector>

#include "base/format.h"
#include "browse/sub_items.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "link/sp12/sp12_midi_load.h"
#include "link/sp12/sp12_midi_poll.h"
#include "link/sp12/sp12_transfer_prompt.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "link/device_port_selection.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_item_spans.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 6> kSp12UploadScreens = {251, 252, 257, 254, 255, 258};
constexpr int kUploadSummaryScreen = 113;

const char* UploadNoun(int type) {
  switch (type) {
  case 251: return "sound";
  case 252: return "ram sound";
  case 257: return "RAM sound";
  case 254: return "segment";
  case 255: return "used segment";
  default: return "defined segment";
  }
}

std::string UploadCapitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// 0 sendable, 1 empty, 2 ROM, 3 corrupt.
int UploadItemState(const BankRecord& bank, const BankVoice& item, bool sounds) {
  if (!sounds) {
    if (item.status != kStatusValid) return 3;
    return item.params[kSp12SlotEventCount] < 1 ? 1 : 0;
  }
  const int sampleNumber = item.params[kSp12SlotSampleNumber];
  const BankSample* sample = nullptr;
  for (const BankSample& s : bank.samples)
    if (s.number == sampleNumber) sample = &s;
  if (item.status != kStatusValid) return 3;
  if (sampleNumber == -1) return 1;
  if (sample == nullptr || sample->status != kStatusValid) return 3;
  return sample->romFlag == 1 ? 2 : 0;
}

char AskUploadQuestion(CallContext& ctx, int* depth, const std::vector<std::string>& lines, bool yesNoAny,
                       int screenType = kPromptScreenType) {
  TemporaryScreen question(ctx, depth, screenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  if (yesNoAny) ConfirmYesNoAny(ctx, question.get());
  else ConfirmYesNo(ctx, question.get());
  return question->key;
}

} // namespace

EventObject* UploadSp12Files(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int askPort,
                             int midi, int* portFailed) {
  if (portFailed) *portFailed = 0;
  ResultRecord r = InitResultRecord();
  int selected = 0, check = 1;
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 1796, .wantedTypes = kSp12UploadScreens,
                                            .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                            .showFlag = 1},
                                           &selected, &check, &r);
  if (screen == nullptr || check != 1) return current;
  const int type = screen->type;
  const bool sounds = type == 251 || type == 252 || type == 257;
  const bool onlyOne = type == 252 || type == 255;
  const bool definedOnly = type != 251 && type != 254;
  const std::string noun = UploadNoun(type);
  const std::string m = Sp12DeviceName(ctx);
  const char* link = midi == 1 ? "MIDI" : "RS422";
  auto fatal = [&](ResultRecord failure) { return ShowResultScreen(ctx, failure, current, 0, depth); };
  if (onlyOne && selected > 1)
    return fatal(MakeResult(1798, 'F',
                            Format("More than one %s %s has been selected. It's not possible to load multiple %ss in "
                                   "one run. QORV can not continue.",
                                   m.c_str(), noun.c_str(), noun.c_str())));

  std::vector<BankVoice> items;
  BankRecord loadedBank;
  int count = 0;
  r = BuildSubItemList(ctx, screen, kWaitShort, screen->source.bank.get(), definedOnly ? 1 : 0, sounds ? 0 : 1,
                       &items, nullptr, nullptr, &loadedBank, nullptr, nullptr, &count, nullptr);
  if (!r.ok()) return fatal(r);
  const BankRecord& bank = screen->source.bank.get() != nullptr ? *screen->source.bank.get() : loadedBank;
  if (count != screen->lineCount || static_cast<int>(items.size()) != screen->lineCount)
    return fatal(MakeResult(1799, 'F',
                            Format("Inconsistency error. Invalid number of %s %ss. Reasoncode is %d-%d. QORV can not "
                                   "continue.",
                                   m.c_str(), noun.c_str(), screen->lineCount, count)));
  if (bank.locations.empty())
    return fatal(MakeResult(1799, 'F',
                            Format("Inconsistency error. Invalid number of %s %ss. Reasoncode is %d-%d. QORV can not "
                                   "continue.",
                                   m.c_str(), noun.c_str(), screen->lineCount, -1)));
  const LocationRecord file = bank.locations.front();
  const int imageType = sounds ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences;
  DetailTextRecord words;
  DescribeLocation(ctx, file, &words);
  const std::string fileName = words.name.empty() ? file.fullPath : words.name;
  const std::string shortFile = ShortenForDisplay(ctx, PrefTables().FileNameDisplay, fileName, 75);

  std::vector<std::uint8_t> data, names;
  std::int32_t reason = 0;
  const int kind = sounds ? kSp12SoundKind : kSp12SequenceKind;
  r = ReadSp12FileSections(ctx, kind, 1, 1, file, &data, &names, nullptr, nullptr, &reason);
  BankRecord spanBank;
  std::vector<Sp12ItemSpan> first, second;
  if (r.ok()) {
    Sp12ItemSpanLoad load;
    load.fromMemory = 1;
    load.imageType = imageType;
    load.location = &file;
    load.image = data;
    load.names = names;
    r = LoadSp12ItemSpans(ctx, load, &spanBank, &first, &second);
  }
  if (!r.ok()) return fatal(r);

  if (askPort == 1) {
    DevicePortRequest request;
    request.samplerType = kSamplerSp12;
    request.medium = midi == 1 ? 1 : 0;
    int value = 0, outcome = 0;
    current = SelectDevicePort(ctx, current, depth, request, port, &value, &outcome);
    if (outcome != 1) {
      if (portFailed) *portFailed = 1;
      return current;
    }
  }

  int toGo = selected, uploaded = 0, invalid = 0, errors = 0;
  bool skipAll = false, cancelled = false, previousUploaded = false;
  std::string previousName, previousUser;
  int previousHasUser = 0;
  std::string lastItem;
  for (int i = 0; i < screen->lineCount && !cancelled; ++i) {
    if (screen->lines[static_cast<std::size_t>(i)].selected != 1) continue;
    const BankVoice& item = items[static_cast<std::size_t>(i)];
    --toGo;
    bool retry = true;
    while (retry && !cancelled) {
      retry = false;
      const int state = UploadItemState(bank, item, sounds);
      std::string name;
      r = GetSp12ItemName(ctx, sounds ? 2 : 0, item.number, 0, &name);
      if (!r.ok()) {
        ++errors;
        current = ShowResultScreen(ctx, r, current, 0, depth);
        cancelled = true;
        break;
      }
      const int hasUser = item.params[kSp12SlotUserNamed] == 1 ? 1 : 0;
      const std::string user = hasUser == 1 ? item.name : std::string();
      lastItem = hasUser == 1 ? user : name;
      if (state != 0) {
        ++invalid;
        if (skipAll) break;
        std::vector<std::string> lines;
        const char* prefix = "";
        if (previousUploaded) {
          lines.push_back(Format("%s %s has been successfully uploaded.", UploadCapitalised(noun).c_str(),
                                 (previousHasUser == 1 ? previousUser : previousName).c_str()));
          prefix = "next ";
        }
        const std::string stateText =
            state == 1 ? std::string("empty") : state == 2 ? Format("a ROM %s", noun.c_str()) : std::string("corrupt");
        std::string line = hasUser == 1 ? Format("The %sselected %s %s (%s) is %s.", prefix, noun.c_str(), user.c_str(),
                                                 name.c_str(), stateText.c_str())
                                        : Format("The %sselected %s %s is %s.", prefix, noun.c_str(), name.c_str(),
                                                 stateText.c_str());
        if (hasUser == 1 && line.size() > 79)
          line = Format("The %sselected %s %s is %s.", prefix, noun.c_str(), user.c_str(), stateText.c_str());
        lines.push_back(line);
        lines.push_back(Format("This %s can not be uploaded to the %s.", noun.c_str(), m.c_str()));
        const char* classText = sounds ? "empty, corrupt or ROM" : "empty or corrupt";
        if (toGo == 0) {
          lines.push_back(Format("Press any key to skip this %s or [ESC] to cancel.", noun.c_str()));
        } else {
          lines.push_back(Format("If you want QORV to ignore all %s %ss, press [Y]es.", classText, noun.c_str()));
          lines.push_back(Format("If you want QORV to only ignore this %s, press another key.", noun.c_str()));
          lines.push_back("Or press [ESC] to cancel the upload process.");
          lines.push_back(" ");
          lines.push_back(Format("Should QORV skip all %s %ss ?", classText, noun.c_str()));
        }
        const char answer = AskUploadQuestion(ctx, depth, lines, true);
        previousUploaded = false;
        if (answer == 'Z') cancelled = true;
        else if (answer == 'D' && toGo > 0) skipAll = true;
        break;
      }
      Sp12TransferPromptRequest prompt;
      prompt.kind = sounds ? 4 : 5;
      prompt.samplerType = kSamplerSp12;
      prompt.fileText = fileName;
      prompt.userName = user;
      prompt.itemName = name;
      prompt.hasUserName = hasUser;
      prompt.previousUserName = previousUser;
      prompt.previousName = previousName;
      prompt.previousHasUserName = previousHasUser;
      prompt.previousUploaded = previousUploaded ? 1 : 0;
      int promptState = 0;
      current = RunSp12TransferPrompt(ctx, current, depth, *port, prompt, &promptState);
      previousUploaded = false;
      if (promptState == 0) {
        if (toGo == 0) {
          cancelled = true;
          break;
        }
        const int preference = Prefs().EscapeWithPendingRequests;
        if (preference == 1) {
          const char answer = AskUploadQuestion(
              ctx, depth,
              {Format("You cancelled the upload of a %s from the current %s file.", noun.c_str(), m.c_str()),
               Format("Do you want to cancel all remaining uploads (still %d to go) ?", toGo),
               "Press [Y]es to cancel or any other key to continue."},
              false);
          if (answer == 'D') cancelled = true;
        } else if (preference != 2) {
          cancelled = true;
        }
        break;
      }
      bool askRetry = false;
      if (promptState == 2 || promptState == 3) {
        ++errors;
        askRetry = true;
      } else {
        previousName = name;
        previousUser = user;
        previousHasUser = hasUser;
        std::string upper = Format("UPLOADING %s %s", m.c_str(), noun.c_str());
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        BeginProgressLevel(ctx, upper,
                           Format("QORV is uploading %s %s %s from file", m.c_str(), noun.c_str(),
                                  (hasUser == 1 ? user : name).c_str()),
                           shortFile, 1, 0);
        ShowProgressLevel(ctx, 0);
        Sp12UploadRequest request;
        request.file = file;
        request.data = data;
        request.names = names;
        request.kind = kind;
        request.itemChoice = 2;
        request.itemType = sounds ? 2 : 0;
        request.itemNumber = item.number;
        request.itemBank = &spanBank;
        request.firstTable = &first;
        request.secondTable = &second;
        request.progress = {1, 1000, 0, 0};
        Sp12UploadAnswer answer;
        r = UploadSp12ItemViaMidi(ctx, *port, request, &answer);
        if (r.ok()) {
          ++uploaded;
          previousUploaded = true;
        } else {
          ++errors;
          current = ShowResultScreen(ctx, r, current, 0, depth);
        }
        const bool fitted = (answer.commandIndex == -1 || answer.commandIndex == 1) &&
                            (answer.dataKind == -1 || answer.dataKind == kind) && answer.hint != 1;
        askRetry = !fitted;
      }
      if (askRetry) {
        const std::string second = hasUser == 1 ? Format("%s (%s) via %s from file", user.c_str(), name.c_str(), link)
                                                : Format("%s via %s from file", name.c_str(), link);
        const char answer = AskUploadQuestion(ctx, depth,
                                              {Format("Do you want to retry uploading %s %s", m.c_str(), noun.c_str()),
                                               second, Format("%s ?", shortFile.c_str()),
                                               "Press [Y]es to retry or any other key to cancel."},
                                              false);
        if (answer == 'D') {
          retry = true;
          if (errors > 0) --errors;
        } else {
          cancelled = true;
        }
      }
    }
  }
  if (!cancelled) {
    std::vector<std::string> lines;
    const int valid = selected - invalid;
    if (uploaded == 0) {
      lines.push_back(selected == 1 ? Format("%s %s has not been uploaded.", UploadCapitalised(noun).c_str(),
                                             lastItem.c_str())
                                    : Format("None of the selected %ss have been uploaded.", noun.c_str()));
    } else if (selected == 1) {
      lines.push_back(Format("%s %s has been successfully uploaded.", UploadCapitalised(noun).c_str(),
                             lastItem.c_str()));
    } else if (errors == 0) {
      lines.push_back(invalid == 0 ? Format("All selected %ss have been successfully uploaded.", noun.c_str())
                                   : Format("All valid selected %ss have been successfully uploaded.", noun.c_str()));
    } else {
      lines.push_back(invalid == 0 ? Format("%d of the %d selected %ss have been successfully uploaded.", uploaded,
                                            selected, noun.c_str())
                                   : Format("%d of the %d selected valid %ss have been successfully uploaded.",
                                            uploaded, valid, noun.c_str()));
    }
    if (errors > 0) {
      const char* subject = valid < 2 ? "the upload" : "one or more uploads";
      const char* prefix = uploaded > 0 ? "but " : "";
      lines.push_back(UploadCapitalised(errors == 1 ? Format("%san error has occurred during %s.", prefix, subject)
                                                    : Format("%serrors have occurred during %s.", prefix, subject)));
    }
    lines.push_back("Press any key to continue.");
    TemporaryScreen summary(ctx, depth, kUploadSummaryScreen);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*summary, static_cast<int>(i) + 1, lines[i]);
    ShowProcessCompleted(ctx, summary.get());
  }
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
