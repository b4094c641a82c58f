#include "link/items_upload.h"

#include <array>
#include <string>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "link/live_prompts.h"
#include "link/sample_dumps.h"
#include "link/sp12_midi_load.h"
#include "link/sp12_transfer_prompt.h"
#include "media/location_text.h"
#include "ports/com_port.h"
#include "link/device_port_selection.h"
#include "records/bank_record.h"
#include "samplers/emu2/eii_link.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 14> kUploadScreens{31, 189, 281, 246, 247, 137, 66, 69, 65, 67, 273, 282, 332, 333};

// How the items of a screen's image type are sent.
struct UploadClass {
  int temporaryType = -1; // -1 none
  int itemKind = 0;       // 0 Emax-I bank, 1 Emulator II bank or SP-12 sound bank, 2 SP-12 sequences
  std::string noun = "bank";
};

bool ClassifyUploadItems(int imageType, int individual, int wavUpload, const std::string& wavName, UploadClass* c) {
  switch (imageType) {
  case 0: case 1: case 5: case 6: case 42: case 46: *c = {24, 0, "bank"}; return true;
  case 24: *c = {-1, 0, "bank"}; return true;
  case 22: case 32: case 45: *c = {-1, 1, "bank"}; return true;
  case 55: case 56: *c = {32, 1, "bank"}; return true;
  case 40:
    *c = {-1, 1, individual == 0 ? "bank" : wavUpload == 1 ? Format("%s file", wavName.c_str()) : "sound"};
    return true;
  case 41: *c = {-1, 2, individual == 0 ? "sequences" : "sequence"}; return true;
  default: return false;
  }
}

} // namespace

EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                  int portIndex, int individualItems, int medium, int wavUpload, int /*deleteSource*/,
                                  int selectPort, const char* previousItem, const char* currentItem, int* outcome) {
  ResultRecord r = InitResultRecord();
  int state = 1;
  bool failedBeforeLoop = false;
  const auto finish = [&](EventObject* screen) {
    if (state > 2) state = 2;
    if (state == 2 && failedBeforeLoop) screen = ShowResultScreen(ctx, r, screen, 0, depth);
    if (screen != nullptr) screen->key = 0;
    if (outcome != nullptr) *outcome = state;
    return screen;
  };
  const auto failBefore = [&](const ResultRecord& failure) {
    r = failure;
    state = 2;
    failedBeforeLoop = true;
    return finish(current);
  };

  std::string wavName;
  int portMedium = 0, portType = 0, variant = 0;
  std::string target;
  r = GetSamplerTypeName(ctx, -1, -1, 0, 1, 1, 1, 1, 0, nullptr, &wavName, nullptr);
  if (r.ok()) r = GetLinkPortKind(ctx, portIndex, &portMedium, &portType, &variant);
  if (r.ok()) r = GetSamplerTypeDisplayName(ctx, portType, variant, 1, 1, 1, 1, 0, nullptr, &target);
  if (!r.ok()) return failBefore(r);
  const char* mediumText = medium == 1 ? "MIDI" : "RS422";

  int selected = 0, checkState = 0;
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 997, .wantedTypes = kUploadScreens, .noun = nullptr,
                                            .samplerType = -2, .reserved = 0, .noListMode = kReportFatal,
                                            .noneSelectedMode = kReportFatal, .tooManyMode = kReportNone,
                                            .maxSelected = -1, .showFlag = 1},
                                           &selected, &checkState, nullptr);
  if (screen == nullptr || checkState != 1) {
    state = 2;
    return finish(current);
  }
  const int imageType = GetScreenImageType(ctx, screen->type);
  if (imageType == -2) {
    SetResult(r, 2190, 'F',
              Format("Internal error. The selected item(s) can't be sent via %s. Reasoncode is %d. QORV can not "
                     "continue",
                     mediumText, screen->type));
    return failBefore(r);
  }
  int samplerType = -2, objectKind = 0;
  std::string samplerName, label;
  r = GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, label);
  if (r.ok()) r = GetImageTypeSamplerType(ctx, imageType, 1, 1, 1, 0, samplerType, &samplerName);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, objectKind);
  SamplerTypeInfo info;
  if (r.ok()) r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return failBefore(r);
  if (samplerType == 9) {
    if (wavUpload == 1) individualItems = 1;
  } else {
    individualItems = 0;
  }
  UploadClass kind;
  (void)ClassifyUploadItems(imageType, individualItems, wavUpload, wavName, &kind);
  const char* sampler = samplerName.c_str();
  const char* noun = kind.noun.c_str();
  if (individualItems == 1 && selected > 1) {
    SetResult(r, 1792, 'F',
              Format("More than one %s %s file has been selected. It's not possible to load individual %ss. QORV "
                     "can not continue.",
                     sampler, label.c_str(), noun));
    return failBefore(r);
  }
  if (selectPort == 1) {
    int chosen = 0;
    current = SelectDevicePort(ctx, current, depth,
                               {.mode = 0, .samplerType = portType, .variant = variant, .medium = portMedium,
                                .midiDirection = -1},
                               port, nullptr, &chosen);
    state = chosen == 3 ? 2 : chosen;
    if (state != 1) return finish(current);
  }

  int remaining = selected, itemNumber = 1, transfers = 0, failed = 0;
  bool repeat = false;
  std::size_t lineIndex = 0;
  while (lineIndex < screen->lines.size() && state == 1) {
    const ScreenLine& line = screen->lines[lineIndex];
    if (line.selected == 0) {
      ++lineIndex;
      continue;
    }
    --remaining;
    // Location and bank of the line.
    const LocationRecord* location = nullptr;
    if (screen->source.locations) {
      const int n = objectKind == 2 || objectKind == 4 ? 1 : line.lineNumber;
      location = GetNthLocation(*screen->source.locations, n);
    }
    if (location == nullptr) {
      ++failed;
      state = 2;
      SetResult(r, 2191, 'F',
                Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                       "found in the internal memory. QORV can not continue.",
                       line.number, line.ownerType));
      current = ShowResultScreen(ctx, r, current, 0, depth);
      break;
    }
    const BankListNode* bank = screen->source.banks ? GetNthBank(*screen->source.banks, line.lineNumber) : nullptr;
    if (bank == nullptr) {
      ++failed;
      state = 2;
      SetResult(r, 2192, 'F',
                Format("Inconsistency problem. Sound bank information from selected item %d of type %d can not be "
                       "found in the internal memory. QORV can not continue.",
                       line.number, line.ownerType));
      current = ShowResultScreen(ctx, r, current, 0, depth);
      break;
    }
    std::string numberText, nameText;
    if (samplerType == 0 || samplerType == 2) {
      nameText = Format(" %s", StripCharacter(ctx, bank->name, ' ', 1).c_str());
      if (objectKind == 2 || objectKind == 4) {
        const int count = info.HardDiskBankSlots == -1 ? 999 : info.HardDiskBankSlots;
        const int width = static_cast<int>(Format("%d", count - 1 + info.FirstBankNumber).size());
        numberText = Format(" B%s", FormatZeroPaddedNumber(ctx, bank->bankNumber, width).c_str());
      }
    }
    LocationRecord upload = *location;
    DetailTextRecord described;
    DescribeLocation(ctx, upload, &described);
    const std::string path = described.name;
    const bool onDisk = objectKind == 3 || objectKind == 4;
    repeat = false;

    if (kind.temporaryType == 32 && state == 1) {
      // The copy of a hard-disk bank into a temporary floppy image is not
      // available yet: the item fails and the next one follows.
      ResultRecord copy = InitResultRecord();
      NotAvailableYet(copy, "UploadItemsToSampler (temporary Emulator II floppy image)");
      ++failed;
      current = ShowResultScreen(ctx, copy, current, 0, depth);
      ++lineIndex;
      ++itemNumber;
      continue;
    }

    std::string currentText = currentItem != nullptr ? currentItem : "";
    std::string previousText = previousItem != nullptr ? previousItem : "";
    if (samplerType == 9 && state == 1) {
      Sp12TransferPromptRequest prompt;
      prompt.kind = kind.itemKind == 2 ? (individualItems == 1 ? 7 : 3)
                                       : wavUpload == 1 ? 8 : (individualItems == 1 ? 6 : 2);
      prompt.samplerType = 9;
      prompt.fileText = described.shortName;
      prompt.itemName = currentText;
      prompt.previousName = previousText;
      prompt.previousUploaded = previousText.empty() ? 0 : 1;
      int promptState = 0;
      current = RunSp12TransferPrompt(ctx, current, depth, *port, prompt, &promptState);
      if (promptState == 2 || promptState == 3) {
        ++failed;
        state = 3;
      } else {
        state = promptState;
      }
    }
    if (samplerType != 9 && state == 1) {
      const std::string from = onDisk ? Format("from the disk in drive %s", path.c_str())
                                      : Format("from %s", ShortenLinkPath(ctx, path, 70).c_str());
      const char key = AskOnLinkScreen(ctx, current, depth,
                                       {Format("Ready to upload %s%s%s", noun, numberText.c_str(), nameText.c_str()),
                                        from, Format("to the %s.", target.c_str()),
                                        "Press any key to continue or [ESC] to cancel."},
                                       &ConfirmContinue);
      state = key == 'Z' ? 0 : 1;
    }
    if (state == 0 && remaining > 0) {
      const int pref = Prefs().EscapeWithPendingRequests;
      if (pref == 1) {
        std::string first;
        if (wavUpload == 1) first = Format("You cancelled the upload of the current %s.", noun);
        else if (objectKind == 2 || objectKind == 4)
          first = Format("You cancelled the upload of the current %s %s.", sampler, noun);
        else if (objectKind == 3) first = Format("You cancelled the %s upload from the current %s disk.", noun, sampler);
        else first = Format("You cancelled the %s upload from the current %s file.", noun, sampler);
        const char key = AskOnLinkScreen(
            ctx, current, depth,
            {first, Format("Do you want to cancel all remaining uploads (still %d to go) ?", remaining),
             "Press [Y]es or [ESC] to cancel or any other key to continue."},
            &ConfirmYesNoAny);
        state = key == 'D' || key == 'Z' ? 0 : 1;
      } else {
        state = pref == 2 ? 1 : 0;
      }
      if (state == 1) {
        // The cancelled item is skipped.
        ++lineIndex;
        ++itemNumber;
        continue;
      }
    }
    if (state == 1) {
      std::string heading, line1, line2;
      if (wavUpload == 1) {
        line1 = Format("QORV is uploading %s", noun);
        line2 = ShortenLinkPath(ctx, currentText, 75);
        heading = Format("UPLOADING %s", noun);
      } else {
        if (individualItems == 1) line1 = Format("QORV is uploading %s %s(s) from", sampler, noun);
        else if (numberText.empty() && nameText.empty())
          line1 = Format("QORV is uploading the %s %s from", sampler, noun);
        else line1 = Format("QORV is uploading %s %s%s%s from", sampler, noun, numberText.c_str(), nameText.c_str());
        line2 = onDisk ? Format("the %s in drive %s", label.c_str(), path.c_str()) : ShortenLinkPath(ctx, path, 75);
        heading = individualItems == 1 ? Format("UPLOADING %s %s(S)", sampler, noun)
                                       : Format("UPLOADING %s %s", sampler, noun);
      }
      BeginProgressLevel(ctx, UpperCaseCopy(heading), line1, line2, 1, 0);
      ShowProgressLevel(ctx, 0);
      Sp12UploadAnswer answer;
      if (samplerType == 0) {
        r = UploadBankFile(ctx, *port, upload, kind.temporaryType == 24 ? 1 : 0, 1000, 1, 0, 0);
      } else if (samplerType == 2) {
        r = UploadEiiBankFile(ctx, *port, upload, EiiLinkProgress{1, 1000, 0, 0});
      } else {
        Sp12UploadRequest request;
        request.readFile = 1;
        request.file = upload;
        request.kind = kind.itemKind;
        request.itemChoice = individualItems == 1 ? 1 : 0;
        request.progress = Sp12MidiProgress{1, 1000, 0, 0};
        r = UploadSp12ItemViaMidi(ctx, *port, request, &answer);
      }
      if (r.ok()) {
        ++transfers;
      } else {
        ++failed;
        current = ShowResultScreen(ctx, r, current, 0, depth);
      }
      if (samplerType == 9) {
        if (answer.dataKind != 3 && answer.dataKind != kind.itemKind) state = 5;
        else if (!r.ok()) state = 4;
      }
    }
    if (state == 6) state = 1;
    if (wavUpload != 1 && (state == 3 || state == 4 || state == 5)) {
      std::string first;
      if (individualItems == 1)
        first = Format("Do you want to retry uploading %s %ss via %s from", sampler, noun, mediumText);
      else if (kind.itemKind == 2) first = Format("Do you want to retry uploading %s %s via %s from", sampler, noun, mediumText);
      else if (numberText.empty() && nameText.empty())
        first = Format("Do you want to retry uploading %s %s %s via %s from",
                       GetIndefiniteArticle(ctx, samplerName, 0).c_str(), sampler, noun, mediumText);
      else
        first = Format("Do you want to retry uploading %s %s%s%s via %s from", sampler, noun, numberText.c_str(),
                       nameText.c_str(), mediumText);
      const std::string second = onDisk ? Format("the disk in drive %s ?", path.c_str())
                                        : Format("%s ?", ShortenLinkPath(ctx, path, 75).c_str());
      const char key = AskOnLinkScreen(ctx, current, depth,
                                       {first, second, "Press [Y]es to retry or any other key to cancel."},
                                       &ConfirmYesNo);
      if (key == 'D') {
        repeat = true;
        ++remaining;
        state = 1;
      } else {
        state = 0;
      }
    } else if (wavUpload == 1 && (state == 3 || state == 4 || state == 5)) {
      const char key = AskOnLinkScreen(
          ctx, current, depth,
          {Format("Do you want to retry uploading %s", noun),
           Format("%s ?", ShortenLinkPath(ctx, currentText, 75).c_str()),
           "Press [Y]es to retry or any other key to cancel."},
          &ConfirmYesNo);
      if (key == 'D') {
        repeat = true;
        ++remaining;
        state = 1;
      } else {
        state = 0;
      }
    }
    if (state == 1 && !repeat && wavUpload != 1 && remaining == 0 && individualItems == 0) {
      std::vector<std::string> lines;
      if (kind.itemKind == 2)
        lines.push_back(selected == 1 ? Format("The %s %s file has been uploaded.", sampler, noun)
                                      : Format("The %s %s files have been uploaded.", sampler, noun));
      else
        lines.push_back(selected == 1 ? Format("The %s %s has been uploaded.", sampler, noun)
                                      : Format("The %s %ss have been uploaded.", sampler, noun));
      if (failed > 0)
        lines.push_back(selected == 1 ? "But an error has occurred during the upload."
                                      : "But errors have occurred during one or more uploads.");
      lines.push_back("Press any key to continue.");
      (void)AskOnLinkScreen(ctx, current, depth, lines, &ShowProcessCompleted, 113);
    }
    if (!repeat) {
      ++lineIndex;
      ++itemNumber;
    }
  }
  return finish(current);
}

} // namespace qorv
