#include "process/target_image_type.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "screen/choice_list.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kImageTypeListScreen = 84;
constexpr int kOsObjectKind = 5;

// One line of the list. The half mode is needed besides the image type because the lower and the
// upper line share the same half-bank type.
struct ImageTypeEntry {
  ImageType imageType{};
  int halfMode = 0; // 1 lower, 2 upper, 0 none
  const char* text = "";
};

// The order of the lines is part of the result, since the position of the chosen one becomes the
// mode code; inserting or moving a line changes the codes callers receive. Targets other than the
// two Emulators give an empty list.
std::vector<ImageTypeEntry> ImageTypeEntries(int target, int sourceKind, int choiceMode) {
  if (target == kSamplerEmulatorII) {
    if (sourceKind == 1)
      return {{kImageTypeEmuIIBank, 0, "Bank image(s) from each source bank"},
              {kImageTypeEmuIIFloppyImage, 0, "Disk image(s) from each source bank"}};
    if (sourceKind == 0)
      return {{kImageTypeEmuIIBank, 0, "Bank image from constructed bank"},
              {kImageTypeEmuIIFloppyImage, 0, "Disk image from constructed bank"}};
    return {{kImageTypeEmuIIBank, 0, "Bank image from selected WAV file(s)"},
            {kImageTypeEmuIIFloppyImage, 0, "Disk image from selected WAV file(s)"}};
  }
  if (target != kSamplerEmulatorI) return {};
  if (sourceKind == 2)
    return {{kImageTypeEmuIBank, 0, "Bank        image  from selected WAV file(s)"},
            {kImageTypeEmuIHalfBank, 1, "Lower/Upper images from selected WAV file(s)"},
            {kImageTypeEmuIFloppyImage, 0, "Disk        image  from selected WAV file(s)"}};
  const ImageTypeEntry lower{kImageTypeEmuIHalfBank, 1, "Lower images from preset's lower keys"};
  const ImageTypeEntry upper{kImageTypeEmuIHalfBank, 2, "Upper images from preset's upper keys"};
  // Lower stands before upper, so that position plus one equals the half mode.
  if (choiceMode == 1) return {lower, upper};
  if (sourceKind == 1)
    return {{kImageTypeEmuIBank, 0, "Bank  images from each source preset"}, lower, upper,
            {kImageTypeEmuIFloppyImage, 0, "Disk  images from each source preset"}};
  return {{kImageTypeEmuIBank, 0, "Bank  images from constructed preset"}, lower, upper,
          {kImageTypeEmuIFloppyImage, 0, "Disk  images from constructed preset"}};
}

} // namespace

EventObject* SelectTargetImageType(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                   int sourceKind, int choiceMode, TargetImageTypeChoice& choice, int* state) {
  choice.modeCode = 0;
  choice.shown = 0;
  *state = 1;
  std::string longName, shortName;
  ResultRecord r = GetSamplerTypeName(ctx, targetSamplerType,
                                      {.wording = kLongCapitalsWording},
                                      nullptr, &longName, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, targetSamplerType,
                                     {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                     nullptr, &shortName, nullptr);
  if (!r.ok()) {
    *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }

  const int index = GetIndexOfSamplerType(ctx, targetSamplerType);
  // Guards both the read of the preference table here and the write after the choice.
  const bool indexOk = index >= 0 && index < kTargetTableSize;
  // Stands as it is in choice mode 1, which offers half banks only and so ignores the file type in
  // the preferences.
  ImageType defaultType = kImageTypeEmuIHalfBank;
  if (choiceMode != 1) {
    defaultType = indexOk ? ImageType{PrefTables().TargetFileType[static_cast<std::size_t>(index)]} : kImageTypeNone;
    int kind = 0;
    r = GetImageTypeObjectKind(ctx, defaultType, kind);
    if (!r.ok()) {
      *state = 2;
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
    // An operating system is no generation target: the bank file instead.
    if (kind == kOsObjectKind) defaultType = GetSamplerBankImageType(ctx, targetSamplerType);
  }
  const int rememberedHalf = Prefs().EmuIHalfGenerationMode;
  // Choice mode 2 asks nothing: it returns with state 1 and no screen shown, yet the names and the
  // preferred type have been checked by then, so their failures are still reported.
  if (choiceMode == 2) return current;

  const std::vector<ImageTypeEntry> entries = ImageTypeEntries(targetSamplerType, sourceKind, choiceMode);
  if (entries.empty()) return current; // no caller asks for other targets
  int defaultLine = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].imageType == defaultType && (entries[i].halfMode == 0 || entries[i].halfMode == rememberedHalf)) {
      defaultLine = static_cast<int>(i);
      break;
    }
  }
  EventObject* list = PushEventObject(ctx, current, depth, kImageTypeListScreen);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string text = Format("Generate %s %s", shortName.c_str(), entries[i].text);
    // Brings each line to exactly 64 characters, padding short ones and cutting longer ones.
    text.resize(64, ' ');
    // Screen lines are numbered from 1 in this call, whereas the lines vector used below is
    // indexed from 0.
    SetScreenLine(*list, static_cast<int>(i) + 1, text);
  }
  list->lines[static_cast<std::size_t>(defaultLine)].selected = 1;
  list->selectedCount = 1;
  const std::string title = choiceMode == 0 ? Format("SELECT TARGET %s IMAGE TYPE", longName.c_str())
                                            : Format("SELECT %s LOWER/UPPER GENERATION MODE", longName.c_str());
  choice.shown = 1;
  r = ShowMessageScreen(ctx, list, title.c_str(), '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  if (!r.ok()) {
    *state = 2;
    return ShowResultScreen(ctx, r, list, 1, depth);
  }
  // Only the key 'D' with a selected line accepts. Any other key gives state 0 and leaves the
  // preferences untouched.
  if (list->key == 'D') {
    int chosen = -1;
    // Should several lines be marked, the last one wins; -1 remains if none is.
    for (std::size_t i = 0; i < list->lines.size(); ++i)
      if (list->lines[i].selected == 1) chosen = static_cast<int>(i);
    if (chosen >= 0) {
      const ImageTypeEntry& e = entries[static_cast<std::size_t>(chosen)];
      // In choice mode 1 the codes are 1 for lower and 2 for upper. In choice mode 0 they count
      // from 0, so the first line gives the same 0 that was preset above, and only the state shows
      // that it was chosen.
      choice.modeCode = chosen + (choiceMode == 1 ? 1 : 0);
      // Choosing a whole-bank or disk line keeps the half remembered from before.
      if (e.halfMode != 0) Prefs().EmuIHalfGenerationMode = e.halfMode;
      // The file type is remembered only from the full list, so a pure lower or upper question
      // does not change the preferred type.
      if (choiceMode == 0 && indexOk) PrefTables().TargetFileType[static_cast<std::size_t>(index)] = e.imageType;
    } else {
      *state = 0;
    }
  } else {
    *state = 0;
  }
  return PopEventObject(ctx, list, depth);
}

} // namespace qorv
