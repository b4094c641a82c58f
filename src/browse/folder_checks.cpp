#include "browse/folder_checks.h"

#include <cctype>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/folder_probe.h"
#include "files/host_files.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// "NAME - " from the caller's name; none for an absent, empty or "-" name.
std::string TitlePrefix(const char* name, std::size_t width) {
  if (name == nullptr || *name == '\0' || std::string_view(name) == "-") return std::string();
  return UpperCaseCopy(std::string_view(name).substr(0, width)) + " - ";
}

// "target " from the caller's noun prefix; none for an absent, empty or "-" one.
std::string NounPrefix(const char* prefix) {
  if (prefix == nullptr || *prefix == '\0' || std::string_view(prefix) == "-") return std::string();
  return std::string(std::string_view(prefix).substr(0, 19)) + " ";
}

// A folder for a message: shortened in the middle by the folder-name
// display settings.
std::string ShortFolder(CallContext& ctx, const std::string& folder, int width) {
  const NameDisplaySettings& s = PrefTables().FolderNameDisplay;
  return ShortenTextMiddle(ctx, 1, folder, width, width * s.LeadPercent / 100, s.PlaceholderLength,
                           s.PlaceholderCharacter);
}

const char* VerdictWord(int verdict) {
  switch (verdict) {
  case kFolderNotAvailable: return "folder or disk";
  case kFolderReadOnlyVolume: return "disk";
  default: return "folder";
  }
}

const char* VerdictReason(int verdict) {
  switch (verdict) {
  case kFolderNotAvailable: return "is not available.";
  case kFolderNoProbeName: return "is too deep in the folder hierarchy.";
  default: return "is read only.";
  }
}

// The warning on a temporary screen above `current`; a key ends it.
void ShowFolderWarning(CallContext& ctx, EventObject* current, int* depth, int imageType, int verdict,
                       const std::string& folder, const std::string& purpose, const char* name,
                       const char* nounPrefix) {
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  std::string first = NounPrefix(nounPrefix) + VerdictWord(verdict) + " ";
  first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  int n = 1;
  SetScreenLine(*note, n++, first + ShortFolder(ctx, folder, 77 - static_cast<int>(first.size())));
  const std::string reason = VerdictReason(verdict);
  if (imageType == -2) {
    SetScreenLine(*note, n++, reason);
  } else if (purpose.size() + 1 + reason.size() < 80) {
    SetScreenLine(*note, n++, purpose + " " + reason);
  } else {
    SetScreenLine(*note, n++, purpose);
    SetScreenLine(*note, n++, reason);
  }
  SetScreenLine(*note, n++,
                imageType == 1000 ? Format("Please copy QORV to another %s and restart QORV.", VerdictWord(verdict))
                                  : Format("Please select another %s.", VerdictWord(verdict)));
  SetScreenLine(*note, n, "Press any key to continue...");
  const std::string prefix = TitlePrefix(name, 52);
  if (prefix.empty())
    ShowWarningPrompt(ctx, note);
  else
    ShowSkippablePrompt(ctx, note, prefix + "WARNING");
  PopEventObject(ctx, note, depth);
}

} // namespace

EventObject* CheckFolderUsable(CallContext& ctx, EventObject* current, int* depth, int imageType, int,
                               int showFlag, const std::string& folder, const char* name, const char* nounPrefix,
                               int* unusable, int* status) {
  auto fail = [&](const ResultRecord& r) {
    if (status != nullptr) *status = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (current != nullptr) current->key = 0;
    return current;
  };
  std::string purpose;
  if (imageType == 1000) {
    purpose = "of the QORV software";
  } else if (imageType != -2) {
    std::string label;
    const ResultRecord r = GetImageTypeLabel(ctx, imageType, 1, 0, 1, 1, 1, 0, label);
    if (!r.ok()) return fail(r);
    purpose = Format("for %s files", label.c_str());
  }
  const std::string full = CompleteHostPath(ctx, folder);
  int verdict = kFolderWritable;
  const ResultRecord r = TestFolderWritable(ctx, full, &verdict);
  if (!r.ok()) return fail(r);
  if (verdict != kFolderWritable && showFlag != 0)
    ShowFolderWarning(ctx, current, depth, imageType, verdict, full, purpose, name, nounPrefix);
  if (unusable != nullptr) *unusable = verdict != kFolderWritable ? 1 : 0;
  if (status != nullptr) *status = 1;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
