/*
 * Walks the user through unloading a bank, or a set of drum sequences, from a connected sampler
 * into a file. Names and port details are looked up first, then the device port is chosen, and a
 * loop asks for a file name, runs the transfer and offers another round. The loop is steered by
 * `state`, which goes on only at 1, and by `retry`, which repeats a transfer to the same file. The
 * current screen event is handed through nearly every screen and returned at the end.
 */
#include "link/bank_unload.h"

#include <string>

#include "base/format.h"
#include "browse/file_name_screen.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_upload_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "link/live_prompts.h"
#include "link/link_model.h"
#include "link/sample_dumps.h"
#include "link/sp12/sp12_midi_save.h"
#include "link/sp12/sp12_transfer_prompt.h"
#include "media/location_text.h"
#include "ports/com_port.h"
#include "link/device_port_selection.h"
#include "records/file_name_request.h"
#include "samplers/emu2/emu2_link.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The traits table decides which image types pass; the transfer routine is picked later, from the
// sampler's link model.
bool IsUnloadImageType(ImageType imageType) { return ImageUploadTraitsOf(imageType).unloadedToFile; }

} // namespace

// `port` must not be null, since the transfers dereference it once a port is selected. `medium`
// only words the questions; the port selection goes by the medium that GetLinkPortKind reports for
// `portIndex`. The returned event may be null, so its key is cleared only after a check.
EventObject* UnloadBankToFile(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int portIndex,
                              ImageType imageType, int medium) {
  ResultRecord r = InitResultRecord();
  if (!IsUnloadImageType(imageType)) {
    SetResult(r, 2194, 'F',
              Format("Internal error. Image type is not supported for downloading data. Reasoncode is %d. QORV can "
                     "not continue",
                     imageType.value()));
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (current != nullptr) current->key = 0;
    return current;
  }
  const bool sequences = DrumContentOf(imageType) == DrumContent::kSequences;
  const char* noun = sequences ? "sequences" : "bank";
  // The kind as the SP12 transfer takes and reports it: 2 for sequences, 1 for a bank.
  const int itemKind = sequences ? 2 : 1;

  // Two sampler types are kept apart: `samplerType` comes from the image type and picks the file
  // name and the transfer, while `portType` comes from the port and names the device on screen.
  SamplerType samplerType = kSamplerNone;
  int portMedium = 0, variant = 0;
  SamplerType portType{};
  std::string samplerName, shortName, target, label;
  // Each lookup runs only if the ones before it succeeded, so the single check below shows the
  // first failure.
  r = GetImageTypeSamplerType(ctx, imageType, 1, 1, 1, 0, samplerType, &samplerName);
  if (r.ok()) r = GetSamplerTypeName(ctx, samplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr, &shortName,
                                     nullptr);
  if (r.ok()) {
    LinkPortKind kind;
    r = GetLinkPortKind(ctx, portIndex, kind);
    portMedium = kind.medium;
    portType = kind.samplerType;
    variant = kind.variant;
  }
  if (r.ok()) r = GetSamplerTypeDisplayName(ctx, portType, variant, 1, 1, 1, 1, 0, nullptr, &target);
  if (r.ok()) r = GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, label);
  if (!r.ok()) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (current != nullptr) current->key = 0;
    return current;
  }
  const char* mediumText = medium == 1 ? "MIDI" : "RS422";
  const char* sampler = samplerName.c_str();
  // A short name of EMAX, for example, gives EMAXUNLOAD.
  const std::string proposal = Format("%sUNLOAD", shortName.c_str());

  // 1 goes on, 0 and 2 end the loop, and 3 to 5 lead to the retry question: 3 from the SP12
  // prompt, 4 for a failed SP12 transfer, 5 for data of the other kind.
  int state = 1;
  {
    int outcome = 0;
    current = SelectDevicePort(ctx, current, depth,
                               {.mode = 0, .samplerType = portType, .variant = variant, .medium = portMedium,
                                .midiDirection = -1},
                               port, nullptr, &outcome);
    // Outcome 3 is folded into 2 because 3 means something else inside the loop. Any value but 1
    // skips the loop.
    state = outcome == 3 ? 2 : outcome;
  }
  bool retry = false;
  LocationRecord targetFile;
  InitLocation(ctx, &targetFile);
  while (state == 1) {
    // On a retry the name screen is skipped and `targetFile` keeps the location chosen before.
    if (!retry) {
      FileNameRequest ask;
      InitFileNameRequest(ctx, &ask);
      ask.composeName = 1;
      ask.folderImageType = imageType;
      ask.imageType = imageType;
      ask.samplerType = samplerType;
      ask.baseNameText = MakeSafeFileNameTrimmed(ctx, 0, proposal);
      // A name no file of the folder has: an earlier unload's is the same.
      ask.uniqueName = 1;
      ask.includePlainName = 1;
      ask.showOverview = 1;
      ask.offerChangeFolder = 1;
      ask.offerNewFile = 1;
      ask.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE TARGET %s FILE", label.c_str()));
      ask.titleKind = 2;
      // The prompt reads "Please specify a file name for the target bank EMAX-I file."
      ask.purposeText = "target";
      ask.qualifierText = "target";
      ask.kindText = Format("%s %s", noun, sampler);
      ask.nounText = "file name";
      ask.introLine1 = Format("Ready to unload %s from the %s", noun, target.c_str());
      ask.blankAfterIntro = 1;
      int st = 0;
      ResultRecord asked = InitResultRecord();
      current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, {}, &asked, &st);
      if (st != 1) break;
      targetFile = ask.result.location;
      // The assignment above replaced the whole record, so the image type is set again for the
      // transfer.
      targetFile.imageType = imageType;
    }
    retry = false;
    DetailTextRecord described;
    DescribeLocation(ctx, targetFile, &described);
    const std::string path = described.name;

    const LinkBankTransfer transfer = LinkModelOf(samplerType).bankTransfer;
    if (transfer == LinkBankTransfer::kSp12Items) {
      Sp12TransferPromptRequest prompt;
      // The prompt numbers the kinds from 0, unlike `itemKind`: sequences are 1 here and a bank is
      // 0.
      prompt.kind = sequences ? 1 : 0;
      prompt.samplerType = kSamplerSp12;
      prompt.fileText = path;
      int promptState = 0;
      current = RunSp12TransferPrompt(ctx, current, depth, *port, prompt, &promptState);
      state = promptState == 2 || promptState == 3 ? 3 : promptState;
    }
    if (state == 1) {
      BeginProgressLevel(ctx, UpperCaseCopy(Format("UNLOADING %s %s", sampler, noun)),
                         Format("QORV is unloading the %s %s to %s file", sampler, noun, label.c_str()),
                         ShortenLinkPath(ctx, path, 75), 1, 0);
      ShowProgressLevel(ctx, 0);
      int commandIndex = -1, dataKind = -1;
      if (transfer == LinkBankTransfer::kEmaxBankFile) {
        r = DownloadBankFile(ctx, *port, targetFile, imageType, {.progressOn = 1, .progressShare = 1000});
      } else if (transfer == LinkBankTransfer::kEmuIIBankFile) {
        r = UnloadEiiBankToFile(ctx, *port, targetFile, ProgressPart{.progressOn = 1, .progressShare = 1000});
      } else {
        // Taken for every transfer that is not one of the two bank file kinds.
        r = UnloadSp12ToFile(ctx, *port, targetFile, itemKind, ProgressPart{.progressOn = 1, .progressShare = 1000},
                             &commandIndex, &dataKind);
      }
      if (!r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
      if (transfer == LinkBankTransfer::kSp12Items) {
        // Other data than asked for, or a dialogue the drum machine broke off.
        if ((dataKind == 1 || dataKind == 2) && dataKind != itemKind) state = 5;
        else if (!r.ok()) state = 4;
      }
    }
    if (state == 3 || state == 4 || state == 5) {
      const std::string first =
          sequences ? Format("Do you want to retry unloading %s %s via %s to file", sampler, noun, mediumText)
                    : Format("Do you want to retry unloading %s %s %s via %s to file",
                             GetIndefiniteArticle(ctx, samplerName, 0).c_str(), sampler, noun, mediumText);
      const char key = AskOnLinkScreen(ctx, current, depth,
                                       {first, Format("%s ?", ShortenLinkPath(ctx, path, 75).c_str()),
                                        "Press [Y]es to retry or any other key to cancel."},
                                       &ConfirmYesNo);
      if (key == 'D') {
        state = 1;
        // Keeps the question about another unload from being asked in this round, and the name
        // screen from opening in the next.
        retry = true;
      } else {
        state = 2;
      }
    }
    // A failed Emax or Emulator II transfer also arrives here, since only the SP12 branch changes
    // `state` on failure. A yes leaves `state` at 1, so the next round asks for a new file name
    // but keeps the selected port.
    if (state == 1 && !retry) {
      r = InitResultRecord();
      const std::string another =
          sequences ? Format("Do you want to unload other %s %s via %s ?", sampler, noun, mediumText)
                    : Format("Do you want to unload another %s %s via %s ?", sampler, noun, mediumText);
      if (AskOnLinkScreen(ctx, current, depth, {another}, &ConfirmYesNo) != 'D') state = 0;
    }
  }
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
