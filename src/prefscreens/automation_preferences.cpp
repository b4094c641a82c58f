/*
 * Asks up to three questions on one screen about what QORV may decide by itself, and writes each
 * answer as 0 or 1 through pointers into the caller's answers. DefineAutomationPreferences turns
 * the request into nouns for the items and the target, collects the questions that apply, runs
 * them as one list and copies the marks back. EditAutomationPreferences wraps it for the menu: it
 * unpacks the stored flags into answers and packs them again after Done. A name that can't be
 * looked up ends the call with Failed before the questions appear.
 */
#include "prefscreens/automation_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kFloppyDiskKind = 3;

struct AutomationQuestion {
  std::string caption;
  std::string first;
  std::string second;
  // Null when the caller passed no answers: the question is still asked, but opens without a mark
  // and its result is dropped.
  int* answer;
};

} // namespace

EventObject* DefineAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                         const AutomationQuestionRequest& request, AutomationAnswers* answers,
                                         int* shown, FlowOutcome* status) {
  int* targetAnswer = answers != nullptr ? &answers->targets : nullptr;
  int* partialAnswer = answers != nullptr ? &answers->partialFiles : nullptr;
  int* conflictAnswer = answers != nullptr ? &answers->conflicts : nullptr;
  const ImageType imageType = request.imageType;
  const int codeGiven = request.codeGiven;
  const int askPartialFiles = request.askPartialFiles;
  const int askConflicts = request.askConflicts;
  int targetCode = request.targetCode;
  int askTargets = request.askTargets;
  FlowOutcome ownStatus = FlowOutcome::Done;
  int ownShown = 0;
  FlowOutcome& st = status != nullptr ? *status : ownStatus;
  int& sh = shown != nullptr ? *shown : ownShown;
  st = FlowOutcome::Done;
  // Stays 0 on each path that returns before the list is run, so the caller can tell a Done with
  // nothing to ask from a Done after a screen.
  sh = 0;
  bool shortFirst = false;
  // The short code is handled as a plain bank file from here on; shortFirst only keeps the item
  // noun out of the first option's text.
  if (targetCode == kTargetBankFileShort) {
    targetCode = kTargetBankFile;
    shortFirst = true;
  }

  SamplerType samplerType = kSamplerNone;
  if (codeGiven == 1 && targetCode == kTargetWavFiles) samplerType = kSamplerWav;
  else if (codeGiven == 1 && (targetCode == kTargetAkaiSamples || targetCode == kTargetAkaiFiles))
    samplerType = kSamplerAkai;
  else if (codeGiven != 1 && imageType != kImageTypeNone) {
    SamplerType found = kSamplerNone;
    // A failure here is tolerated: the type stays kSamplerNone and the items are still called
    // banks. A failure to fetch the name of a known type, below, ends the call.
    if (GetImageTypeSamplerType(ctx, imageType, found).ok()) samplerType = found;
  }
  std::string itemNoun = "banks";
  if (samplerType != kSamplerNone) {
    std::string name;
    const ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                              {.wording = {.caseMode = kAllCapitals,
                                                           .keepPunctuation = kKeepPunctuation}},
                                              nullptr, &name, nullptr);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
    // Only a given code changes the noun. A sampler name X becomes "X files" or "X samples"; with
    // an image type the word stays "banks".
    if (codeGiven == 1 && (targetCode == kTargetAkaiFiles || targetCode == kTargetWavFiles))
      itemNoun = Format("%s files", name.c_str());
    else if (codeGiven == 1 && targetCode == kTargetAkaiSamples)
      itemNoun = Format("%s samples", name.c_str());
  }

  // Holds either a catalogue object kind or, with codeGiven 1, a target code. The named codes are
  // negative, so one chain of tests can serve both. With neither given it keeps -2, the value of
  // kTargetDiskOrFile.
  int kind = -2;
  if (codeGiven == 1) {
    kind = targetCode;
  } else if (imageType != kImageTypeNone) {
    const ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
  }
  std::string targetNoun;
  // The codes run downwards, so the range test in the second branch covers -4 to -7, from
  // kTargetBankFile to kTargetWavFiles. Code -8 has already become -4, and other kinds need a
  // catalogue name.
  if (kind == kTargetDiskOrFile || kind == kTargetBankLocations) {
    targetNoun = "disk or file";
  } else if (kind <= kTargetBankFile && kind >= kTargetWavFiles) {
    targetNoun = "file";
  } else {
    const ResultRecord r = GetObjectKindName(ctx, kind, kMediumName, kAsWritten, kKeepPunctuation, 1, 0, targetNoun);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
  }

  // Has to run before the questions are collected. If this was the only question asked for, the
  // function returns the parent with Done and the answer already set to 0.
  if (kind == kFloppyDiskKind && askTargets == 1) {
    askTargets = 0;
    if (targetAnswer != nullptr) *targetAnswer = 0;
  }
  std::vector<AutomationQuestion> questions;
  if (askTargets == 1) {
    AutomationQuestion q;
    if (kind == kTargetBankLocations || kind == 2 || kind == 4) {
      q.caption = "PLEASE SPECIFY HOW THE TARGET BANK LOCATIONS SHOULD BE CHOSEN";
      q.first = Format("Select locations for storing %s on target %s yourself", itemNoun.c_str(), targetNoun.c_str());
      q.second = Format("Let QORV store %s in empty bank locations on target %s", itemNoun.c_str(), targetNoun.c_str());
    } else if (kind == kTargetDiskOrFile) {
      q.caption = "PLEASE SPECIFY HOW TARGET BANK LOCATIONS AND FILES SHOULD BE CHOSEN";
      q.first = Format("Select file names or bank locations for storing %s yourself", itemNoun.c_str());
      q.second = Format("Let QORV generate file names/store %s in empty bank locations", itemNoun.c_str());
    } else {
      q.caption = "PLEASE SPECIFY HOW THE TARGET FILES AND FILE NAMES SHOULD BE CHOSEN";
      q.first = shortFirst ? std::string("Select target files and file names yourself")
                           : Format("Select target files and file names for storing %s yourself", itemNoun.c_str());
      q.second = "Let QORV automatically generate target files and file names";
    }
    q.answer = targetAnswer;
    questions.push_back(q);
  }
  if (askPartialFiles == 1)
    questions.push_back(AutomationQuestion{"IF QORV DETECTS RELATED PARTIAL FILES (E.G. 2 EMX FILES FOR 1 BANK)",
                                 "Always ask for confirmation that the correct file has been found",
                                 "QORV can automatically assume that the correct file has been found",
                                 partialAnswer});
  if (askConflicts == 1)
    questions.push_back(AutomationQuestion{"IN CASE OF AN ERROR OR A CONFLICT WITH SAMPLER LIMITS OR PREFERENCES",
                                 "Always show a message or ask confirmation for solving the problem",
                                 "QORV can skip the item or decide itself how to solve the problem",
                                 conflictAnswer});
  if (questions.empty()) return parent;

  sh = 1;
  QuestionList list;
  // Keeps the list position of each question's first option, since captions and blank lines come
  // between them. Entry i belongs to questions[i].
  std::vector<int> firsts;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const AutomationQuestion& q = questions[i];
    list.AddText(q.caption);
    // Without an answer to start from, -1 leaves both options unmarked.
    firsts.push_back(list.AddQuestion({q.first, q.second}, q.answer != nullptr ? *q.answer : -1));
    // The last block (question 3's, or the last one asked) has no blank line.
    if (i + 1 < questions.size()) list.AddBlank();
  }
  std::vector<int> marked;
  EventObject* current =
      RunQuestionList(ctx, parent, depth, "SPECIFY TO WHAT EXTENT QORV CAN AUTOMATICALLY PROCESS SELECTED ITEMS",
                      list, QuestionListOptions{}, &marked, &st);
  if (st == FlowOutcome::Done) {
    for (std::size_t i = 0; i < questions.size(); ++i) {
      // A question left without a mark gives a negative number and keeps its earlier answer.
      const int answer = MarkedOption(marked, firsts[i], 2);
      if (answer >= 0 && questions[i].answer != nullptr) *questions[i].answer = answer;
    }
  }
  return current;
}

EventObject* EditAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  const int flags = Prefs().AutomaticProcessingFlags;
  // One bit per question, lowest first. Flags 5, binary 101, give targets 1, partialFiles 0 and
  // conflicts 1; packing them below as 1 + 0 + 4 returns 5.
  AutomationAnswers answers{.targets = flags & 1, .partialFiles = (flags >> 1) & 1, .conflicts = (flags >> 2) & 1};
  // codeGiven stays 0 and there is no image type, so kind keeps its -2 and the first question gets
  // the wording that covers both files and bank locations.
  EventObject* current = DefineAutomationPreferences(ctx, parent, depth,
                                                     {.imageType = kImageTypeNone,
                                                      .targetCode = kTargetDiskOrFile,
                                                      .askTargets = 1,
                                                      .askPartialFiles = 1,
                                                      .askConflicts = 1},
                                                     &answers, nullptr, &st);
  // Stored only after Done, so cancelling discards the local answers.
  if (st == FlowOutcome::Done)
    Prefs().AutomaticProcessingFlags = answers.targets + 2 * answers.partialFiles + 4 * answers.conflicts;
  return current;
}

} // namespace qorv
