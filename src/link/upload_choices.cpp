/*
 * Asks the user how a WAV file is to be uploaded: to which voice, in which receive mode and at
 * which sample rate. Each of the three choosers builds a list of items, runs it through
 * RunUploadMenu and repeats until a valid line is confirmed or the user leaves. Status 0 means no
 * choice was made, 1 that the user chose and 2 that the matter was settled without a menu. The
 * choice value goes in as the remembered line and comes out as the new one, so it must be kept
 * between calls. Samplers that replace samples in place skip the mode and rate menus.
 */
#include "link/upload_choices.h"

#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "link/link_model.h"
#include "link/live_prompts.h"
#include "screen/choice_list.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The voice number of a PRI or SEC position on the key that holds no voice.
constexpr int kNoVoice = 255;

// The number stays with its meaning when other items are left out, so a remembered 2 is still SEC
// when SEC is the only line.
struct ChoiceItem {
  int fullNumber = 0; // over the full item list, from 1
  std::string text;
  std::string notMark; // rate menu: "       Not" before "Allowed"
};

// The key and the chosen index are filled only when the result is ok; chosen stays -1 if no line
// was taken.
struct ChoiceOutcome {
  ResultRecord result;
  char key = 0;
  int chosen = -1; // index into the items
};

// The items as a temporary menu: pushed, run and popped again.
ChoiceOutcome RunUploadMenu(CallContext& ctx, EventObject* current, int* depth, const std::string& title,
                            const std::vector<ChoiceItem>& items, int preselect, int columns) {
  ChoiceOutcome out;
  EventObject* menu = PushEventObject(ctx, current, depth, kPromptScreenType);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Screen lines are set by number from 1, while menu->lines is indexed from 0.
    SetScreenLine(*menu, static_cast<int>(i) + 1, items[i].text);
    if (columns == 2) {
      menu->lines[i].columns[0] = items[i].notMark;
      menu->lines[i].columns[1] = "Allowed";
    }
  }
  menu->columnCount = columns;
  // An index outside the items leaves the menu without a marked line.
  if (preselect >= 0 && preselect < static_cast<int>(items.size())) {
    menu->lines[static_cast<std::size_t>(preselect)].selected = 1;
    menu->selectedCount = 1;
  }
  out.result = ShowMessageScreen(ctx, menu, title.c_str(), '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  if (out.result.ok()) {
    // Key, marks and cursor are copied out here, because the menu is popped before the outcome is
    // returned.
    out.key = menu->key;
    for (std::size_t i = 0; i < menu->lines.size(); ++i)
      if (menu->lines[i].selected == 1) out.chosen = static_cast<int>(i);
    // Enter on a line without a mark takes the line under the cursor.
    if (out.chosen < 0 && menu->item >= 1 && menu->item <= static_cast<int>(items.size())) out.chosen = menu->item - 1;
  }
  PopEventObject(ctx, menu, depth);
  return out;
}

// Finds the line by its full number, not its position. Remembered 2 in a menu with only the SEC
// item gives index 0; remembered 3 when the stereo item is absent falls back to firstVisit.
int PreselectFor(const std::vector<ChoiceItem>& items, int remembered, int firstVisit) {
  if (remembered > 0)
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].fullNumber == remembered) return static_cast<int>(i);
  return firstVisit;
}

// Stops at the first failing lookup, so after a failure the WAV name may not have been filled.
ResultRecord UploadNames(CallContext& ctx, SamplerType samplerType, std::string* target, std::string* wav) {
  ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, target, nullptr);
  if (!r.ok()) return r;
  return GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, wav, nullptr);
}

} // namespace

// The voice comes out as 0 for PRI, 1 for SEC and 2 for both, one less than the item's full
// number. Voice and choice keep their old values unless the user confirms a line.
EventObject* ChooseDestinationVoice(CallContext& ctx, EventObject* current, int* depth, const std::string& fileName,
                                    SamplerType samplerType, int stereoFile, const SamplerKeyRecord& key,
                                    int* destinationVoice, int* choice, int* status) {
  *status = 0;
  std::string target, wav, note;
  ResultRecord r = UploadNames(ctx, samplerType, &target, &wav);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  FormatNoteName(ctx, key.keyNumber, &note);
  bool pri = true, sec = true;
  if (LinkModelOf(samplerType).replacesSamplesInPlace) {
    // The Emulator II only takes samples in place of existing ones.
    if (key.voices[0].voiceNumber == kNoVoice && key.voices[1].voiceNumber == kNoVoice) {
      (void)AskOnLinkScreen(ctx, current, depth,
                            {Format("It's only possible to replace existing samples on the %s.", target.c_str()),
                             Format("Key %s does not contain any voice/sample. Please select another key.", note.c_str()),
                             "Press any key to continue..."},
                            &ShowWarningPrompt);
      return current;
    }
    // With in-place replacement, a position without a voice has nothing to replace and is not
    // offered.
    pri = key.voices[0].voiceNumber != kNoVoice;
    sec = key.voices[1].voiceNumber != kNoVoice;
  }
  std::vector<ChoiceItem> items;
  if (pri) items.push_back({1, Format("Send %s as MONO to PRI Voice on key %s", wav.c_str(), note.c_str()), {}});
  if (sec) items.push_back({2, Format("Send %s as MONO to SEC Voice on key %s", wav.c_str(), note.c_str()), {}});
  // Stereo needs a stereo file and both positions, so in-place samplers offer it only on a key
  // that has both voices.
  if (stereoFile == 1 && pri && sec)
    items.push_back({3, Format("Send %s as STEREO to PRI and SEC Voices on key %s", wav.c_str(), note.c_str()), {}});
  // The list cannot be empty here, since a key without voices has already returned for in-place
  // samplers. The first visit starts on the stereo line when there is one: with three items that
  // is index 2, otherwise index 0.
  const int first = items.back().fullNumber == 3 ? static_cast<int>(items.size()) - 1 : 0;
  const std::string title = Format("SELECT DESTINATION VOICE FOR %s", fileName.c_str());
  // A key other than Z or D, or D without a line, opens the menu again.
  for (;;) {
    const ChoiceOutcome o = RunUploadMenu(ctx, current, depth, title, items, PreselectFor(items, *choice, first), 0);
    if (!o.result.ok()) return ShowResultScreen(ctx, o.result, current, 0, depth);
    // Z leaves with status 0 and the remembered choice untouched.
    if (o.key == 'Z') return current;
    if (o.key == 'D' && o.chosen >= 0) {
      *destinationVoice = items[static_cast<std::size_t>(o.chosen)].fullNumber - 1;
      *choice = items[static_cast<std::size_t>(o.chosen)].fullNumber;
      *status = 1;
      return current;
    }
  }
}

// The mode is 0 to add, 1 to replace and truncate the WAV, 2 to replace and change the sample
// size. The choice is the mode plus one.
EventObject* ChooseReceiveMode(CallContext& ctx, EventObject* current, int* depth, const std::string& fileName,
                               const UploadModeRequest& request, const SamplerKeyRecord& key, int* receiveMode,
                               int* choice, int* status) {
  const SamplerType samplerType = request.samplerType;
  const int medium = request.medium, destinationVoice = request.destinationVoice;
  *status = 0;
  *receiveMode = 0;
  std::string target, wav, note;
  ResultRecord r = UploadNames(ctx, samplerType, &target, &wav);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  FormatNoteName(ctx, key.keyNumber, &note);
  const bool noPri = key.voices[0].voiceNumber == kNoVoice, noSec = key.voices[1].voiceNumber == kNoVoice;
  // With medium 1, or with nothing to replace at the destination, the mode stays 0 without a
  // question. For stereo both positions must be empty: one existing voice is enough to bring up
  // the menu.
  if (medium == 1 || (destinationVoice == 0 && noPri) || (destinationVoice == 1 && noSec) ||
      (destinationVoice == 2 && noPri && noSec)) {
    *status = 2;
    return current;
  }
  if (LinkModelOf(samplerType).replacesSamplesInPlace) {
    *receiveMode = 1;
    *choice = 2;
    *status = 2;
    return current;
  }
  // The position in this list is used directly as the receive mode, so the items must keep their
  // order and none may be left out.
  const std::vector<ChoiceItem> items{
      {1, Format("Add new sample on key %s", note.c_str()), {}},
      {2, Format("Replace sample on key %s, truncate %s if necessary", note.c_str(), wav.c_str()), {}},
      {3, Format("Replace sample on key %s, change %s sample size if necessary", note.c_str(), target.c_str()), {}}};
  const std::string title = Format("HOW SHOULD %s BE RECEIVED BY %s", fileName.c_str(), target.c_str());
  for (;;) {
    const ChoiceOutcome o = RunUploadMenu(ctx, current, depth, title, items, PreselectFor(items, *choice, 0), 0);
    if (!o.result.ok()) return ShowResultScreen(ctx, o.result, current, 0, depth);
    if (o.key == 'Z') return current;
    if (o.key == 'D' && o.chosen >= 0) {
      *receiveMode = o.chosen;
      *choice = o.chosen + 1;
      *status = 1;
      return current;
    }
  }
}

// Works out which rates fit the sampler's memory and offers the supported ones. Rate -1 means that
// none was selected. Status 2 therefore has two meanings: with a rate it was picked automatically,
// with -1 the sample does not fit.
EventObject* ChooseDestinationSampleRate(CallContext& ctx, EventObject* current, int* depth, const UploadRateRequest& q,
                                         const WavFileRecord& wav, const SamplerKeyRecord& key,
                                         const SamplerStatus& sampler, UploadRateChoice& answer) {
  // These point into the caller's answer, so each write through them is seen there at once. The
  // choice is not reset below, because it holds the remembered line.
  int* const rate = &answer.rate;
  int* const choice = &answer.choice;
  int* const status = &answer.status;
  int* const limitedMemory = &answer.limitedMemory;
  *status = 0;
  *rate = -1;
  *limitedMemory = 0;
  // The long form fills a message line of its own; the short one follows the 35 characters of the
  // title text, 78 together.
  const std::string longName = ShortenLinkPath(ctx, wav.name, 75);
  const std::string shortName = ShortenLinkPath(ctx, wav.name, 43);
  std::string target, wavName, model, emaxII;
  ResultRecord r = UploadNames(ctx, q.samplerType, &target, &wavName);
  // The target name comes from the requested type, while this one comes from the status of the
  // sampler itself. Each lookup runs only if the one before succeeded.
  if (r.ok()) r = GetSamplerTypeName(ctx, sampler.samplerType,
                                     {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                  .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                     nullptr, &model, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, kSamplerEmaxII,
                                     {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                  .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                     nullptr, &emaxII, nullptr);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  const std::string title = Format("SELECT DESTINATION SAMPLE RATE FOR %s", shortName.c_str());

  // Gives the length of the sample now on PRI (0) or SEC (1). An empty position or a negative
  // length counts as 0, as a negative value would become a huge unsigned one.
  const auto lengthOf = [&](int layer) {
    const std::size_t i = static_cast<std::size_t>(layer);
    return key.voices[i].voiceNumber == kNoVoice || key.samples[i].sampleLength < 0
               ? 0u
               : static_cast<std::uint32_t>(key.samples[i].sampleLength);
  };
  const std::uint32_t frames = GetWavFrameCount(wav);
  MemoryFitRates fit;
  // Free memory is held at zero before the cast for the same reason.
  r = ChooseSampleRateForMemory(ctx, sampler.samplerType,
                                static_cast<std::uint32_t>(sampler.freeSampleMemory > 0 ? sampler.freeSampleMemory : 0),
                                wav.sampleRate, frames, lengthOf(0), lengthOf(1), q.destinationVoice, q.receiveMode,
                                fit);
  *limitedMemory = fit.limited;
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  // The nearest rate is the one closest to the WAV's and serves as the suggestion; the fitting
  // rate is the highest that memory allows, or -1 when none does.
  const int closest = fit.nearestRate, highest = fit.fittingRate;
  if (highest == -1) {
    (void)AskOnLinkScreen(ctx, current, depth,
                          {Format("There's insufficient memory available in the %s to receive", target.c_str()),
                           longName, "Press any key to continue..."},
                          &ShowWarningPrompt);
    *status = 2;
    return current;
  }
  if (LinkModelOf(q.samplerType).replacesSamplesInPlace) {
    *rate = closest;
    *choice = 1;
    *status = 2;
    return current;
  }
  SupportedSampleRates supported;
  r = GetSupportedSampleRates(ctx, sampler.samplerType, 1, supported);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  const std::vector<int>& rates = supported.rates;
  // In replace-and-truncate mode the memory sets no limit, unless the
  // evaluation had to cut a stereo upload.
  const bool limits = q.receiveMode != 1 || *limitedMemory != 0;
  std::vector<ChoiceItem> items;
  // Stays on the first line if the closest rate is not among the supported ones.
  int closestLine = 0;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    const bool isClosest = rates[i] == closest;
    if (isClosest) closestLine = static_cast<int>(i);
    // Numbers follow the position in the rate list. If the highest fitting rate is 28000, a line
    // for 31250 Hz reads "Not Allowed" and one for 27778 Hz "Allowed".
    items.push_back({static_cast<int>(i) + 1,
                     Format("%d Hz%s", rates[i],
                            isClosest ? Format(" (closest to WAV's %d Hz)", wav.sampleRate).c_str() : ""),
                     limits && rates[i] > highest ? "       Not" : ""});
  }
  for (;;) {
    const ChoiceOutcome o =
        RunUploadMenu(ctx, current, depth, title, items, PreselectFor(items, *choice, closestLine), 2);
    if (!o.result.ok()) return ShowResultScreen(ctx, o.result, current, 0, depth);
    if (o.key == 'Z') return current;
    // Anything but a confirmed line shows the menu again; leaving was handled just above.
    if (o.key != 'D' || o.chosen < 0) continue;
    const int picked = rates[static_cast<std::size_t>(o.chosen)];
    // Lines marked "Not" can still be selected, so the limit is checked again here. The refused
    // line is not remembered, and the menu reopens on the earlier preselection.
    if (limits && picked > highest) {
      (void)AskOnLinkScreen(
          ctx, current, depth,
          {Format("The selected sample rate is too high. If %d Hz is used", picked),
           Format("there would be insufficient memory available in the %s to receive", target.c_str()), longName,
           "Please select a lower sample rate.", "Press any key to continue..."},
          &ShowWarningPrompt);
      continue;
    }
    // Both 39 kHz rates need an explicit yes when the sampler does not play them, even though they
    // fit in memory.
    if (!LinkModelOf(sampler.samplerType).plays39kRates && (picked == 39000 || picked == 39063)) {
      const char* m = model.c_str();
      const char key = AskOnLinkScreen(
          ctx, current, depth,
          {Format("The selected sample rate is not supported by %s samplers and will", m),
           Format("result in wrong pitch on %s samplers. You can however still use this", m),
           Format("sample rate if you want to create an %s compatible compressed sample.", emaxII.c_str()), " ",
           "If you don't want to see this sample rate in the selection screen, please",
           Format("change the %s compatibility mode level in the Preferences menu.", m), " ",
           "Press [Y]es to use this sample rate or any other key to select another rate."},
          &ConfirmYesNo);
      // D is the yes answer here; any other key returns to the rate menu with nothing stored.
      if (key != 'D') continue;
    }
    *rate = picked;
    *choice = o.chosen + 1;
    *status = 1;
    return current;
  }
}

} // namespace qorv
