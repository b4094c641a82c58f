#include "prefscreens/os_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

EventObject* DefineOsPreferences(CallContext& ctx, EventObject* parent, int* depth, const OsPreferenceRequest& request,
                                 OsPreferenceAnswers* answers, FlowOutcome* status) {
  int* fileAnswer = answers != nullptr ? &answers->file : nullptr;
  int* diskAnswer = answers != nullptr ? &answers->disk : nullptr;
  int* sourceAnswer = answers != nullptr ? &answers->source : nullptr;
  const int objectKind = request.objectKind;
  const int form = request.form;
  const int fileFlag = request.fileFlag;
  const int diskFlag = request.diskFlag;
  int split = request.split;
  int sourceQuestion = request.sourceQuestion;
  int usePassed = request.usePassed;
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  Preferences& p = Prefs();
  const bool menu = form == 0;
  if (menu) {
    split = 0;
    usePassed = 0;
    sourceQuestion = 1;
  } else if (form == 2) {
    sourceQuestion = 0;
  }
  std::string noun = "floppy disk(s)/file";
  if (form == 1) {
    std::string kindName;
    const ResultRecord r = GetObjectKindNameEx(ctx, objectKind, kLongName, kAsWritten, kKeepPunctuation, 0, kindName);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
    if (objectKind != 1 && objectKind != 3 && objectKind != 19) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx,
                              MakeResult(1456, 'F',
                                         Format("Internal error. OS request feature is not supported for non-floppy "
                                                "(images). Reasoncode is %d. QORV can not continue",
                                                objectKind)),
                              parent, 0, depth);
    }
    noun = split == 1 ? std::string("floppy disk") : kindName;
  }

  const bool askSource = sourceQuestion == 1;
  bool askFile = false;
  bool askDisk = false;
  if (menu) {
    askFile = askDisk = true;
  } else if (split != 1) {
    askDisk = true;
  } else if (fileFlag == 1 && diskFlag == 1) {
    askFile = askDisk = true;
  } else if (diskFlag == 1) {
    askDisk = true;
  } else {
    askFile = true;
  }

  const bool passed = usePassed == 1;
  const int sourceMark = passed && sourceAnswer != nullptr ? *sourceAnswer : p.OsReuseSource;
  const int fileValue = passed && fileAnswer != nullptr ? *fileAnswer : p.OsFromFolder;
  // A handling of 2 or 3 passed for files marks the options of 0 and 1.
  const int fileMark = passed && fileValue >= 2 ? fileValue - 2 : fileValue;
  int diskMark = p.OsOnTargetDisks;
  if (passed) {
    const bool onlyTarget = !askFile;
    if (onlyTarget) diskMark = fileAnswer != nullptr ? *fileAnswer : p.OsOnTargetDisks;
    else diskMark = diskAnswer != nullptr ? *diskAnswer : p.OsOnTargetDisks;
  }

  QuestionList list;
  int sourceFirst = 0;
  int fileFirst = 0;
  int diskFirst = 0;
  const auto separate = [&list]() {
    if (list.Count() > 0) list.AddBlank();
  };
  if (askSource) {
    list.AddText("IF THE SELECTED SOURCE ITEM CONTAINS A COMPATIBLE OPERATING SYSTEM:");
    if (menu)
      sourceFirst = list.AddQuestion({"Don't use it, always select a specific OS from a folder",
                                      "Reuse it, otherwise use an OS to be selected from a folder"},
                                     sourceMark);
    else
      sourceFirst = list.AddQuestion({"Don't use it, always use the OS selected in the next screen",
                                      "Reuse it, otherwise use the OS selected in the next screen"},
                                     sourceMark);
  }
  if (askFile) {
    separate();
    list.AddText(menu ? "WHAT MUST BE DONE WITH THE OS ON TARGET FILE(S)[AUTOMATIC MODE]:"
                      : "WHAT MUST BE DONE WITH THE OS ON THE TARGET FILE(S):");
    fileFirst = list.AddQuestion({"Add operating system on the file(s)", "Don't add operating system on the file(s)"},
                                 fileMark);
  }
  if (askDisk) {
    separate();
    if (menu) list.AddText("WHAT MUST BE DONE WITH THE OS ON TARGET FILE(S)[MANUAL MODE] OR DISK(S):");
    else if (split != 1) list.AddText("WHAT MUST BE DONE WITH THE OS ON THE TARGET DISK(S)/FILE(S):");
    else list.AddText("WHAT MUST BE DONE WITH THE OS ON THE TARGET DISK(S):");
    const char* n = noun.c_str();
    diskFirst = list.AddQuestion({Format("Add or replace operating system on the %s(s)", n),
                                  Format("Don't add or replace OS on the %s(s)", n),
                                  Format("Add OS only if no OS exists yet on the %s(s)", n),
                                  "Add OS only if no OS exists yet or if the OS is unverified"},
                                 diskMark);
  }
  const std::string title = menu ? "DEFINE IF/HOW AN OS SHOULD BE ADDED/REPLACED DURING COPY/CONVERSION PROCESSES"
                                 : "PLEASE SPECIFY IF/HOW THE OPERATING SYSTEM SHOULD SHOULD BE ADDED OR REPLACED";
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, QuestionListOptions{}, &marked, &st);
  if (st != FlowOutcome::Done) return current;
  if (sourceFirst > 0) {
    const int v = MarkedOption(marked, sourceFirst, 2);
    if (v >= 0) {
      p.OsReuseSource = v;
      if (sourceAnswer != nullptr) *sourceAnswer = v;
    }
  }
  if (fileFirst > 0) {
    const int v = MarkedOption(marked, fileFirst, 2);
    if (v >= 0) {
      p.OsFromFolder = v;
      p.OsOnTargetFiles = v;
      if (fileAnswer != nullptr) *fileAnswer = v;
    }
  }
  if (diskFirst > 0) {
    const int v = MarkedOption(marked, diskFirst, 4);
    if (v >= 0) {
      p.OsOnTargetDisks = v;
      p.OsOnTargetFilesManual = v;
      if (diskAnswer != nullptr) *diskAnswer = v;
      if (fileFirst == 0) {
        p.OsOnTargetFiles = v;
        if (fileAnswer != nullptr) *fileAnswer = v;
      }
    }
  }
  return current;
}

EventObject* EditOsPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  OsPreferenceAnswers answers{.file = 1, .disk = 1, .source = 1};
  return DefineOsPreferences(ctx, parent, depth,
                             {.objectKind = -2, .sourceQuestion = 1, .fileFlag = 1, .diskFlag = 1}, &answers,
                             status);
}

} // namespace qorv
