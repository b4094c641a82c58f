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
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 6> kSp12UploadScreens = {251, 252, 257, 254, 255, 258};
constexpr int kUploadSummaryScreen = kScreenPage;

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

// One upload run: the chosen list, the file's sections and the tallies its steps share.
class Sp12FilesUpload {
public:
  Sp12FilesUpload(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int midi)
      : ctx_(ctx), current_(current), depth_(depth), port_(port), midi_(midi), link_(midi == 1 ? "MIDI" : "RS422") {}

  EventObject* Run(int askPort, int* portFailed) {
    if (portFailed) *portFailed = 0;
    if (!SelectItems() || !ReadFile()) return current_;
    if (askPort == 1 && !ChoosePort()) {
      if (portFailed) *portFailed = 1;
      return current_;
    }
    UploadSelected();
    if (!cancelled_) ShowSummary();
    if (current_ != nullptr) current_->key = 0;
    return current_;
  }

private:
  // A failure before anything is sent replaces the run with its result screen.
  bool Fatal(const ResultRecord& failure) {
    current_ = ShowResultScreen(ctx_, failure, current_, 0, depth_);
    return false;
  }

  bool SelectItems() {
    ResultRecord r = InitResultRecord();
    int check = 1;
    screen_ = CheckItemSelection(ctx_, current_,
                                 {.subcode = 1796, .wantedTypes = kSp12UploadScreens, .noListMode = kReportFatal,
                                  .noneSelectedMode = kReportFatal, .showFlag = 1},
                                 &selected_, &check, &r);
    if (screen_ == nullptr || check != 1) return false;
    const int type = screen_->type;
    sounds_ = type == 251 || type == 252 || type == 257;
    const bool onlyOne = type == 252 || type == 255;
    const bool definedOnly = type != 251 && type != 254;
    noun_ = UploadNoun(type);
    m_ = Sp12DeviceName(ctx_);
    if (onlyOne && selected_ > 1)
      return Fatal(MakeResult(1798, 'F',
                              Format("More than one %s %s has been selected. It's not possible to load multiple %ss "
                                     "in one run. QORV can not continue.",
                                     m_.c_str(), noun_.c_str(), noun_.c_str())));
    int count = 0;
    r = BuildSubItemList(ctx_, screen_, kWaitShort, screen_->source.bank.get(), definedOnly ? 1 : 0, sounds_ ? 0 : 1,
                         {.voices = &items_, .bank = &loadedBank_, .count = &count});
    if (!r.ok()) return Fatal(r);
    bank_ = screen_->source.bank.get() != nullptr ? screen_->source.bank.get() : &loadedBank_;
    if (count != screen_->lineCount || static_cast<int>(items_.size()) != screen_->lineCount)
      return Fatal(InconsistentCount(count));
    if (bank_->locations.empty()) return Fatal(InconsistentCount(-1));
    return true;
  }

  ResultRecord InconsistentCount(int count) const {
    return MakeResult(1799, 'F',
                      Format("Inconsistency error. Invalid number of %s %ss. Reasoncode is %d-%d. QORV can not "
                             "continue.",
                             m_.c_str(), noun_.c_str(), screen_->lineCount, count));
  }

  // The file's sections and the item spans the uploads are cut from.
  bool ReadFile() {
    file_ = bank_->locations.front();
    const ImageType imageType = sounds_ ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences;
    DetailTextRecord words;
    DescribeLocation(ctx_, file_, &words);
    fileName_ = words.name.empty() ? file_.fullPath : words.name;
    shortFile_ = ShortenForDisplay(ctx_, PrefTables().FileNameDisplay, fileName_, 75);
    std::int32_t reason = 0;
    kind_ = sounds_ ? kSp12SoundKind : kSp12SequenceKind;
    ResultRecord r = ReadSp12FileSections(ctx_, kind_, 1, 1, file_, &data_, &names_, nullptr, nullptr, &reason);
    if (r.ok()) {
      Sp12ItemSpanLoad load;
      load.fromMemory = 1;
      load.imageType = imageType;
      load.location = &file_;
      load.image = data_;
      load.names = names_;
      r = LoadSp12ItemSpans(ctx_, load, &spanBank_, &first_, &second_);
    }
    if (!r.ok()) return Fatal(r);
    return true;
  }

  bool ChoosePort() {
    DevicePortRequest request;
    request.samplerType = kSamplerSp12;
    request.medium = midi_ == 1 ? 1 : 0;
    int value = 0, outcome = 0;
    current_ = SelectDevicePort(ctx_, current_, depth_, request, port_, &value, &outcome);
    return outcome == 1;
  }

  void UploadSelected() {
    toGo_ = selected_;
    for (int i = 0; i < screen_->lineCount && !cancelled_; ++i) {
      if (screen_->lines[static_cast<std::size_t>(i)].selected != 1) continue;
      const BankVoice& item = items_[static_cast<std::size_t>(i)];
      --toGo_;
      bool retry = true;
      while (retry && !cancelled_) retry = AttemptItem(item);
    }
  }

  // One try at one item; true when the user asked to try it again.
  bool AttemptItem(const BankVoice& item) {
    const int state = UploadItemState(*bank_, item, sounds_);
    std::string name;
    const ResultRecord r = GetSp12ItemName(ctx_, sounds_ ? 2 : 0, item.number, 0, &name);
    if (!r.ok()) {
      ++errors_;
      current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
      cancelled_ = true;
      return false;
    }
    const int hasUser = item.params[kSp12SlotUserNamed] == 1 ? 1 : 0;
    const std::string user = hasUser == 1 ? item.name : std::string();
    lastItem_ = hasUser == 1 ? user : name;
    if (state != 0) {
      ++invalid_;
      if (!skipAll_) AskAboutUnsendable(state, name, user, hasUser);
      return false;
    }
    const int promptState = PromptTransfer(name, user, hasUser);
    if (promptState == 0) {
      HandleDeclinedPrompt();
      return false;
    }
    bool askRetry = true;
    if (promptState == 2 || promptState == 3) ++errors_;
    else askRetry = !TransferItem(item, name, user, hasUser);
    return askRetry && AskRetry(name, user, hasUser);
  }

  // An empty, ROM or corrupt item: skip it, skip all such, or cancel.
  void AskAboutUnsendable(int state, const std::string& name, const std::string& user, int hasUser) {
    std::vector<std::string> lines;
    const char* prefix = "";
    if (previousUploaded_) {
      lines.push_back(Format("%s %s has been successfully uploaded.", UploadCapitalised(noun_).c_str(),
                             (previousHasUser_ == 1 ? previousUser_ : previousName_).c_str()));
      prefix = "next ";
    }
    const std::string stateText =
        state == 1 ? std::string("empty") : state == 2 ? Format("a ROM %s", noun_.c_str()) : std::string("corrupt");
    std::string line = hasUser == 1 ? Format("The %sselected %s %s (%s) is %s.", prefix, noun_.c_str(), user.c_str(),
                                             name.c_str(), stateText.c_str())
                                    : Format("The %sselected %s %s is %s.", prefix, noun_.c_str(), name.c_str(),
                                             stateText.c_str());
    if (hasUser == 1 && line.size() > 79)
      line = Format("The %sselected %s %s is %s.", prefix, noun_.c_str(), user.c_str(), stateText.c_str());
    lines.push_back(line);
    lines.push_back(Format("This %s can not be uploaded to the %s.", noun_.c_str(), m_.c_str()));
    const char* classText = sounds_ ? "empty, corrupt or ROM" : "empty or corrupt";
    if (toGo_ == 0) {
      lines.push_back(Format("Press any key to skip this %s or [ESC] to cancel.", noun_.c_str()));
    } else {
      lines.push_back(Format("If you want QORV to ignore all %s %ss, press [Y]es.", classText, noun_.c_str()));
      lines.push_back(Format("If you want QORV to only ignore this %s, press another key.", noun_.c_str()));
      lines.push_back("Or press [ESC] to cancel the upload process.");
      lines.push_back(" ");
      lines.push_back(Format("Should QORV skip all %s %ss ?", classText, noun_.c_str()));
    }
    const char answer = AskUploadQuestion(ctx_, depth_, lines, true);
    previousUploaded_ = false;
    if (answer == 'Z') cancelled_ = true;
    else if (answer == 'D' && toGo_ > 0) skipAll_ = true;
  }

  int PromptTransfer(const std::string& name, const std::string& user, int hasUser) {
    Sp12TransferPromptRequest prompt;
    prompt.kind = sounds_ ? 4 : 5;
    prompt.samplerType = kSamplerSp12;
    prompt.fileText = fileName_;
    prompt.userName = user;
    prompt.itemName = name;
    prompt.hasUserName = hasUser;
    prompt.previousUserName = previousUser_;
    prompt.previousName = previousName_;
    prompt.previousHasUserName = previousHasUser_;
    prompt.previousUploaded = previousUploaded_ ? 1 : 0;
    int promptState = 0;
    current_ = RunSp12TransferPrompt(ctx_, current_, depth_, *port_, prompt, &promptState);
    previousUploaded_ = false;
    return promptState;
  }

  // The prompt was escaped: the last item ends the run, others follow the preference.
  void HandleDeclinedPrompt() {
    if (toGo_ == 0) {
      cancelled_ = true;
      return;
    }
    const int preference = Prefs().EscapeWithPendingRequests;
    if (preference == 1) {
      const char answer = AskUploadQuestion(
          ctx_, depth_,
          {Format("You cancelled the upload of a %s from the current %s file.", noun_.c_str(), m_.c_str()),
           Format("Do you want to cancel all remaining uploads (still %d to go) ?", toGo_),
           "Press [Y]es to cancel or any other key to continue."},
          false);
      if (answer == 'D') cancelled_ = true;
    } else if (preference != 2) {
      cancelled_ = true;
    }
  }

  // True when the drum machine took the item as what was sent.
  bool TransferItem(const BankVoice& item, const std::string& name, const std::string& user, int hasUser) {
    previousName_ = name;
    previousUser_ = user;
    previousHasUser_ = hasUser;
    std::string upper = Format("UPLOADING %s %s", m_.c_str(), noun_.c_str());
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    BeginProgressLevel(ctx_, upper,
                       Format("QORV is uploading %s %s %s from file", m_.c_str(), noun_.c_str(),
                              (hasUser == 1 ? user : name).c_str()),
                       shortFile_, 1, 0);
    ShowProgressLevel(ctx_, 0);
    Sp12UploadRequest request;
    request.file = file_;
    request.data = data_;
    request.names = names_;
    request.kind = kind_;
    request.itemChoice = 2;
    request.itemType = sounds_ ? 2 : 0;
    request.itemNumber = item.number;
    request.itemBank = &spanBank_;
    request.firstTable = &first_;
    request.secondTable = &second_;
    request.progress = {.progressOn = 1, .progressShare = 1000};
    Sp12UploadAnswer answer;
    const ResultRecord r = UploadSp12ItemViaMidi(ctx_, *port_, request, &answer);
    if (r.ok()) {
      ++uploaded_;
      previousUploaded_ = true;
    } else {
      ++errors_;
      current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
    }
    return (answer.commandIndex == -1 || answer.commandIndex == 1) &&
           (answer.dataKind == -1 || answer.dataKind == kind_) && answer.hint != 1;
  }

  // True for a retry, which takes back the error it follows; otherwise the run is cancelled.
  bool AskRetry(const std::string& name, const std::string& user, int hasUser) {
    const std::string second = hasUser == 1 ? Format("%s (%s) via %s from file", user.c_str(), name.c_str(), link_)
                                            : Format("%s via %s from file", name.c_str(), link_);
    const char answer = AskUploadQuestion(ctx_, depth_,
                                          {Format("Do you want to retry uploading %s %s", m_.c_str(), noun_.c_str()),
                                           second, Format("%s ?", shortFile_.c_str()),
                                           "Press [Y]es to retry or any other key to cancel."},
                                          false);
    if (answer != 'D') {
      cancelled_ = true;
      return false;
    }
    if (errors_ > 0) --errors_;
    return true;
  }

  void ShowSummary() {
    std::vector<std::string> lines;
    const int valid = selected_ - invalid_;
    if (uploaded_ == 0) {
      lines.push_back(selected_ == 1 ? Format("%s %s has not been uploaded.", UploadCapitalised(noun_).c_str(),
                                              lastItem_.c_str())
                                     : Format("None of the selected %ss have been uploaded.", noun_.c_str()));
    } else if (selected_ == 1) {
      lines.push_back(Format("%s %s has been successfully uploaded.", UploadCapitalised(noun_).c_str(),
                             lastItem_.c_str()));
    } else if (errors_ == 0) {
      lines.push_back(invalid_ == 0 ? Format("All selected %ss have been successfully uploaded.", noun_.c_str())
                                    : Format("All valid selected %ss have been successfully uploaded.", noun_.c_str()));
    } else {
      lines.push_back(invalid_ == 0 ? Format("%d of the %d selected %ss have been successfully uploaded.", uploaded_,
                                             selected_, noun_.c_str())
                                    : Format("%d of the %d selected valid %ss have been successfully uploaded.",
                                             uploaded_, valid, noun_.c_str()));
    }
    if (errors_ > 0) {
      const char* subject = valid < 2 ? "the upload" : "one or more uploads";
      const char* prefix = uploaded_ > 0 ? "but " : "";
      lines.push_back(UploadCapitalised(errors_ == 1 ? Format("%san error has occurred during %s.", prefix, subject)
                                                     : Format("%serrors have occurred during %s.", prefix, subject)));
    }
    lines.push_back("Press any key to continue.");
    TemporaryScreen summary(ctx_, depth_, kUploadSummaryScreen);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*summary, static_cast<int>(i) + 1, lines[i]);
    ShowProcessCompleted(ctx_, summary.get());
  }

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  PortSettings* port_;
  const int midi_;
  const char* const link_;
  EventObject* screen_ = nullptr;
  int selected_ = 0;
  bool sounds_ = false;
  std::string noun_, m_;
  std::vector<BankVoice> items_;
  BankRecord loadedBank_;
  const BankRecord* bank_ = nullptr;
  LocationRecord file_;
  std::string fileName_, shortFile_;
  std::vector<std::uint8_t> data_, names_;
  int kind_ = 0;
  BankRecord spanBank_;
  std::vector<Sp12ItemSpan> first_, second_;
  int toGo_ = 0, uploaded_ = 0, invalid_ = 0, errors_ = 0;
  bool skipAll_ = false, cancelled_ = false, previousUploaded_ = false;
  std::string previousName_, previousUser_;
  int previousHasUser_ = 0;
  std::string lastItem_;
};

} // namespace

EventObject* UploadSp12Files(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int askPort,
                             int midi, int* portFailed) {
  return Sp12FilesUpload(ctx, current, depth, port, midi).Run(askPort, portFailed);
}

} // namespace qorv
