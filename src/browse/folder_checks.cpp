/*
 * Checks whether files and folders can be used and, when asked, tells the user on a temporary
 * screen pushed above the current one and popped again afterwards. The messages share one scheme:
 * a type label becomes a noun or purpose, the path is completed and shortened to the space left,
 * and a running counter numbers the lines from 1. Outcomes go out through pointers that may be
 * null. Callers must go on with the returned screen, since showing a failure can replace the
 * current one.
 */
#include "browse/folder_checks.h"

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/folder_probe.h"
#include "files/host_files.h"
#include "catalogue/image_types.h"
#include "prefs/working_folders.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// "NAME - " from the caller's name; none for an absent, empty or "-" name.
std::string TitlePrefix(const char* name, std::size_t width) {
  // The test guards the string_view below, which needs a pointer that is not null. With width 52 a
  // warning title has at most 52 + 3 + 7 = 62 characters; the confirmation title uses 50 and
  // reaches 50 + 3 + 24 = 77.
  if (!IsGivenText(name)) return std::string();
  return UpperCaseCopy(std::string_view(name).substr(0, width)) + " - ";
}

// "target " from the caller's noun prefix; none for an absent, empty or "-" one.
std::string NounPrefix(const char* prefix) {
  if (!IsGivenText(prefix)) return std::string();
  // The cut keeps the prefix with its blank to 20 characters. The longest opening, 20 plus 15 for
  // "folder or disk ", still leaves 77 - 35 = 42 columns for the path.
  return std::string(std::string_view(prefix).substr(0, 19)) + " ";
}

// A warning under "WARNING", or the caller's title prefix and "WARNING".
void ShowTitledWarning(CallContext& ctx, EventObject* note, const std::string& prefix) {
  if (prefix.empty())
    ShowWarningPrompt(ctx, note);
  else
    ShowSkippablePrompt(ctx, note, prefix + "WARNING");
}

// Two texts with a blank between on one line when together shorter than
// `limit`, otherwise on two lines.
void SetJoinedLines(EventObject& note, int& n, const std::string& a, const std::string& b, std::size_t limit) {
  // The 1 is the blank, and the limit itself is excluded: with 77 a joined line has at most 76
  // characters. n is a reference, so the caller goes on at the right line after either branch.
  if (a.size() + 1 + b.size() < limit) {
    SetScreenLine(note, n++, a + " " + b);
  } else {
    SetScreenLine(note, n++, a);
    SetScreenLine(note, n++, b);
  }
}

const char* VerdictWord(int verdict) {
  switch (verdict) {
  case kFolderNotAvailable: return "folder or disk";
  case kFolderReadOnlyVolume: return "disk";
  default: return "folder";
  }
}

// The default serves a read-only folder and a read-only volume alike; VerdictWord makes the
// difference between them.
const char* VerdictReason(int verdict) {
  switch (verdict) {
  case kFolderNotAvailable: return "is not available.";
  case kFolderNoProbeName: return "is too deep in the folder hierarchy.";
  default: return "is read only.";
  }
}

// The warning on a temporary screen above `current`; a key ends it.
void ShowFolderWarning(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int verdict,
                       const std::string& folder, const std::string& purpose, const char* name,
                       const char* nounPrefix) {
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  const std::string first = UpperCaseFirst(NounPrefix(nounPrefix) + VerdictWord(verdict) + " ");
  int n = 1;
  // The opening words and the path share 77 columns: "Folder or disk " takes 15 and leaves 62,
  // "Folder " takes 7 and leaves 70.
  SetScreenLine(*note, n++,
                first + ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, folder,
                                          77 - static_cast<int>(first.size())));
  const std::string reason = VerdictReason(verdict);
  // Without an image type purpose is empty, and joining it would start the line with a blank.
  // Otherwise "of the QORV software" (20) and "is too deep in the folder hierarchy." (36) give 57
  // characters and share a line.
  if (imageType == kImageTypeNone) {
    SetScreenLine(*note, n++, reason);
  } else if (purpose.size() + 1 + reason.size() < 80) {
    SetScreenLine(*note, n++, purpose + " " + reason);
  } else {
    SetScreenLine(*note, n++, purpose);
    SetScreenLine(*note, n++, reason);
  }
  // The verdict chooses the word here as well: a read-only volume calls for another disk, since
  // another folder on it would not help.
  SetScreenLine(*note, n++,
                imageType == kImageTypeSoftware
                    ? Format("Please copy QORV to another %s and restart QORV.", VerdictWord(verdict))
                    : Format("Please select another %s.", VerdictWord(verdict)));
  SetScreenLine(*note, n, "Press any key to continue...");
  ShowTitledWarning(ctx, note, TitlePrefix(name, 52));
  PopEventObject(ctx, note, depth);
}

// Common way out for a record that is not ok. ShowResultScreen may hand back a different screen or
// none, hence the null test; clearing the key keeps a caller that looks at it from acting on an
// old key press.
EventObject* ShowFailure(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& r,
                         ResultRecord* result, int* status) {
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = 2;
  current = ShowResultScreen(ctx, r, current, 0, depth);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace

// Gives the noun in the singular; the messages add the "s" themselves. noun is written only on
// success, and a failed kind or label lookup is returned unchanged.
ResultRecord DescribeFolderNoun(CallContext& ctx, ImageType imageType, SamplerType samplerType, std::string& noun) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  // A type that several samplers share (the Emax floppy) is named for
  // their family.
  const int familyVariant = GetImageTypeLastFlag(ctx, imageType);
  std::string label;
  // With a sampler type the family is left out, because the sampler's own name is put before the
  // label further down.
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                        samplerType == kSamplerNone ? kWithFamily : kWithoutFamily, familyVariant, label);
  if (!r.ok()) return r;
  if (samplerType != kSamplerNone) {
    std::string sampler;
    int found = 0;
    GetSamplerTypeNameUpper(ctx, samplerType, 0, &sampler, &found);
    // Nothing was left of the label without its family, so it is fetched again with it, and the
    // sampler name is not used.
    if (label.empty()) {
      r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                            familyVariant, label);
      if (!r.ok()) return r;
    } else if (found != 0) {
      label = sampler + " " + label;
    }
  }
  noun = kind == 3 || kind == 4 ? label : label + " file";
  return InitResultRecord();
}

// State 0 is usable, 1 is read only, and other values are reported as not available. *unusable
// follows the state even when showFlag is 0. There is no status output, as no step here returns a
// ResultRecord.
EventObject* CheckFileUsable(CallContext& ctx, EventObject* current, int* depth, int showFlag,
                             const std::string& path, const char* name, const char* nounPrefix, int* unusable) {
  const std::string prefix = NounPrefix(nounPrefix);
  const std::string first = prefix.empty() ? std::string("File ") : UpperCaseFirst(prefix) + "file ";
  const std::string noun = prefix.empty() ? "File" : "file";
  const std::string full = CompleteHostPath(ctx, path);
  const int state = GetFileReadOnlyState(ctx, full);
  if (state != 0 && showFlag != 0) {
    EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 1;
    SetScreenLine(*note, n++,
                  first + ShortenForDisplay(ctx, PrefTables().FileNameDisplay, full,
                                            77 - static_cast<int>(first.size())));
    SetScreenLine(*note, n++,
                  Format(state == 1 ? "is read only. Please select another %s." : "is not available. Please select another %s.",
                         noun.c_str()));
    SetScreenLine(*note, n, "Press any key to continue...");
    ShowTitledWarning(ctx, note, TitlePrefix(name, 52));
    PopEventObject(ctx, note, depth);
  }
  if (unusable != nullptr) *unusable = state != 0 ? 1 : 0;
  if (current != nullptr) current->key = 0;
  return current;
}

// Compares folder names without regard to case and asks about a match. The answer changes no
// setting; the caller has to act on it. With showFlag 0 accepted stays 0 even when conflict is 1,
// and after a failure neither has been written.
EventObject* CheckTempFolderConflict(CallContext& ctx, EventObject* current, int* depth, const char* name,
                                     int showFlag, ImageType imageType, const char* folder,
                                     const TempFolderConflictOutputs& outputs) {
  int* const conflict = outputs.conflict;
  int* const accepted = outputs.accepted;
  ResultRecord* const result = outputs.result;
  int* const status = outputs.status;
  if (result != nullptr) *result = InitResultRecord();
  // Both replacements must come before the type is used below: no type means checking the
  // temporary folder against the others.
  if (imageType == kImageTypeNone) imageType = kImageTypeTemporary;
  if (imageType == kImageTypeWavAlias) imageType = kImageTypeWav;
  const bool given = folder != nullptr && *folder != '\0';
  // One side of every comparison. A given folder belongs here only when the temporary folder
  // itself is to change; for another type it is the other side, and temp is the folder now in use.
  const std::string temp = imageType == kImageTypeTemporary && given ? CompleteHostPath(ctx, folder)
                                                                      : GetTypeFolder(ctx, kImageTypeTemporary);
  const char* verb = given ? "would be" : "is";
  int found = 0;
  ImageType conflicting = kImageTypeNotChosen;
  // The last match wins: if an ordinary type and then the log folder match, found is 2 and the
  // question names the log type as its example.
  auto compare = [&](ImageType type, const std::string& other) {
    if (CompareNamesNoCase(ctx, temp, other) == 0) {
      ++found;
      conflicting = type;
    }
  };
  if (imageType == kImageTypeTemporary) {
    for (int n = 0; n < kImageTypeCount; ++n) {
      const ImageType type{n};
      if (IsUnassignedImageType(type)) continue;
      compare(type, GetTypeFolder(ctx, type));
    }
    compare(kImageTypeSoftware, GetTypeFolder(ctx, kImageTypeSoftware));
    compare(kImageTypeLog, GetTypeFolder(ctx, kImageTypeLog));
  } else {
    compare(imageType, given ? CompleteHostPath(ctx, folder) : GetTypeFolder(ctx, imageType));
  }
  int yes = 0;
  if (found > 0 && showFlag != 0) {
    std::string noun;
    const ResultRecord r = DescribeFolderNoun(ctx, conflicting, kSamplerNone, noun);
    if (!r.ok()) return ShowFailure(ctx, current, depth, r, result, status);
    EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 1;
    // Only this branch can count more than one match, so the wording for several kinds of files is
    // not needed in the other.
    if (imageType == kImageTypeTemporary) {
      SetScreenLine(*question, n++, Format("The folder used for temporary files %s the same as the folder", verb));
      SetScreenLine(*question, n++,
                    Format(found == 1 ? "used for %ss." : "used for some important files, e.g. %ss.", noun.c_str()));
    } else {
      SetScreenLine(*question, n++, Format("The folder used for %ss %s the same", noun.c_str(), verb));
      SetScreenLine(*question, n++, "as the folder used for temporary files.");
    }
    SetScreenLine(*question, n++,
                  Format("(Folder = %s)", ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, temp, 66).c_str()));
    SetScreenLine(*question, n++,
                  found == 1 ? Format("QORV can not guarantee that %ss", noun.c_str())
                             : std::string("QORV can not guarantee that these important files"));
    SetScreenLine(*question, n++, "will not be overwritten by temporary files !!");
    SetScreenLine(*question, n++, "  ");
    SetScreenLine(*question, n++, "Press [Y]es if you accept this risk");
    SetScreenLine(*question, n, "or any other key if you want to change the folder");
    AskYesNo(ctx, question, TitlePrefix(name, 50) + "WARNING - PLEASE CONFIRM");
    yes = question->key == 'D' ? 1 : 0;
    PopEventObject(ctx, question, depth);
  }
  if (conflict != nullptr) *conflict = found > 0 ? 1 : 0;
  if (accepted != nullptr) *accepted = yes;
  if (status != nullptr) *status = 1;
  return current;
}

// Takes the first candidate that exists. The noun is built before the folder is looked at, so a
// failed label lookup gives status 2 even if the folder is there; changed and folder are then not
// written.
EventObject* EnsureFolderAvailable(CallContext& ctx, EventObject* current, int* depth,
                                   const FolderAvailabilityRequest& req, const FolderAvailabilityOutputs& outputs) {
  if (outputs.result != nullptr) *outputs.result = InitResultRecord();
  const ImageType imageType = req.imageType == kImageTypeWavAlias ? kImageTypeWav : req.imageType;
  const std::string_view folder = req.folder;
  std::string noun;
  const ResultRecord r = DescribeFolderNoun(ctx, imageType, req.samplerType, noun);
  if (!r.ok()) return ShowFailure(ctx, current, depth, r, outputs.result, outputs.status);
  if (GetFileEntryInfo(ctx, folder, nullptr, nullptr) == 1) {
    if (outputs.changed != nullptr) *outputs.changed = 0;
    if (outputs.folder != nullptr) *outputs.folder = folder;
    if (outputs.status != nullptr) *outputs.status = 1;
    return current;
  }
  enum { kPrevious, kFactory, kProgram } source = kProgram;
  std::string replacement;
  // The null and empty tests must stay ahead of the comparison. A previous folder equal to the
  // missing one is passed over, as it would lead straight back to it.
  if (req.previousFolder != nullptr && *req.previousFolder != '\0' &&
      CompareNamesNoCase(ctx, req.previousFolder, folder) != 0 &&
      GetFileEntryInfo(ctx, CompleteHostPath(ctx, req.previousFolder), nullptr, nullptr) == 1) {
    source = kPrevious;
    replacement = CompleteHostPath(ctx, req.previousFolder);
  } else {
    const std::string factory = GetDefaultFolder(ctx, imageType, nullptr);
    if (GetFileEntryInfo(ctx, factory, nullptr, nullptr) == 1) {
      source = kFactory;
      replacement = factory;
    } else {
      // The last resort is taken without an availability test, and source still has its starting
      // value kProgram.
      GetProgramFolder(ctx, replacement);
    }
  }
  // Independent of showFlag, so a silent call can change the working folder too.
  if (req.storeFlag != 0) SetTypeFolder(ctx, imageType, 1, replacement.c_str());
  if (req.showFlag != 0) {
    EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 1;
    const std::string forWhat = Format("for %ss", noun.c_str());
    // The opening has 37 characters, so a "for ..." text of up to 38 joins it: 37 + 1 + 38 = 76,
    // just below 77.
    SetJoinedLines(*note, n, "The preferred or recently used folder", forWhat, 77);
    SetScreenLine(*note, n++,
                  ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, CompleteHostPath(ctx, folder), 77));
    SetScreenLine(*note, n++, "is not available or can not be accessed by QORV.");
    const char* lead = req.forNow != 0 ? "For now " : "";
    if (source == kProgram) {
      SetScreenLine(*note, n++, Format("%sQORV will use the base folder of ZADOR.EXE:", lead));
    } else {
      // A given previousLine is used as it stands, without "For now " before it, and only when the
      // previous folder was chosen.
      const std::string line = source == kPrevious && req.previousLine != nullptr && *req.previousLine != '\0'
                                   ? std::string(req.previousLine)
                               : source == kPrevious ? Format("%sQORV will use the previous selected folder", lead)
                                                     : Format("%sQORV will use the \"factory default\" folder", lead);
      SetJoinedLines(*note, n, line, forWhat + ":", 77);
    }
    SetScreenLine(*note, n++, ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, replacement, 77));
    if (req.forNow != 0) SetScreenLine(*note, n++, "You can change this folder on the next screen.");
    SetScreenLine(*note, n, "Press any key to continue...");
    ShowTitledWarning(ctx, note, TitlePrefix(req.name, 52));
    PopEventObject(ctx, note, depth);
  }
  if (outputs.changed != nullptr) *outputs.changed = 1;
  if (outputs.folder != nullptr) *outputs.folder = replacement;
  if (outputs.status != nullptr) *outputs.status = 1;
  return current;
}

// Reduces the verdict of TestFolderWritable to the 0 or 1 of *unusable. The label is looked up
// first, so its failure ends the call before the folder is tested. After a failure *unusable has
// not been written, so read it only with status 1.
EventObject* CheckFolderUsable(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int showFlag,
                               const std::string& folder, const char* name, const char* nounPrefix, int* unusable,
                               int* status) {
  // Like ShowFailure, but without a copy of the record, as there is no result output here. current
  // is captured by reference, so a replaced screen is the one returned.
  auto fail = [&](const ResultRecord& r) {
    if (status != nullptr) *status = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (current != nullptr) current->key = 0;
    return current;
  };
  std::string purpose;
  if (imageType == kImageTypeSoftware) {
    purpose = "of the QORV software";
  } else if (imageType != kImageTypeNone) {
    std::string label;
    const ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                                             kWithFamily, GetImageTypeLastFlag(ctx, imageType), label);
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
