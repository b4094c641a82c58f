// The item step of one image of an item's flow: where the step's result
// goes before its copy or conversion runs (the target file and its name, a
// bank location or a whole disk), the target bank name, and the bank
// records that the writing steps use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "browse/emu1/emu1_target_sound.h"
#include "browse/target_bank_overview.h"
#include "diskmgmt/source_recheck.h"
#include "process/process_records.h"
#include "process/sub_step_io.h"
#include "process/target_location.h"
#include "screen/event_object.h"

namespace qorv {

// The texts of the screens of one item step.
struct ItemStepTexts {
  std::string targetSamplerLong, targetSampler; // A and B forms
  std::string sourceSampler, sourceSamplerLong; // B and A forms
  std::string sourceNoun; // "in %s file", "on %s in drive" or the construction noun
  std::string targetLabel, targetLabelUpper, sourceLabel;
  std::string targetNoun; // "sound" or "bank"
  std::string sourceName; // the source's file name, or its drive
  std::string sourceName20, sourceName35; // its short forms for the sound choice
  std::string stepTitle;  // "PROCESSING ITEM %d/%d - ..."
  std::string fileChoiceTitle, diskLocationTitle, fileLocationTitle, insertTitle;
  std::string nameTitle, namePrompt, nameLocation; // files and whole disks
  std::string bankNameTitle, bankNamePrompt, bankInLine, bankOnLine, bankInTitle, bankOnTitle;
  std::string targetPhrase, countNoun;
  // The four creation lines of the file-name screen.
  std::string readyLine, sourceLine, locationLine, countLine;
};

// What the texts need of the step's names and numbering.
struct ItemStepTextRequest {
  int targetCount = 1;
  int namesPerPart = 0;
  int prefixMark = 0;
  int perPreset = 0;        // one target bank per source preset
  int singleFile = 1;       // the step makes one target file
  int totalTargetFiles = 1;
  int sourcePartTexts = 0;  // 1: the source's part of a bank over several files is named
  int sourcePartNumber = 1, totalParts = 1;
  int numbered = 0;         // the bank name is a numbered name: its label and head
  std::string presetLabel, presetHead;
  std::string sourceBankName;
};

// The screens of the target choice, in the order it may call them; the real
// ones unless a test puts doubles in their place.
struct ItemStepScreens {
  std::function<EventObject*(CallContext&, LocationRecord, EventObject*, int*, const TargetBankOverviewRequest&,
                             ResultRecord*, int*, int*)>
      ShowTargetBankOverview = &qorv::ShowTargetBankOverview;
  std::function<EventObject*(CallContext&, EventObject*, int*, const TargetLocationRequest&, LocationRecord*,
                             ResultRecord*, int*, int*)>
      SelectTargetLocation = &qorv::SelectTargetLocation;
  std::function<EventObject*(CallContext&, EventObject*, int*, const SourceRecheckRequest&, SourceRecheckOutcome&)>
      VerifySourceUnchanged = &qorv::VerifySourceUnchanged;
  std::function<EventObject*(CallContext&, EventObject*, int*, const EmuITargetSoundRequest&, int*, ResultRecord*,
                             int*)>
      SelectEmuITargetSound = &qorv::SelectEmuITargetSound;
};

// Settles the target of one image. sourceChangeFlag (the executor passes
// 0) is read by nothing: the source-change check of a hard-disk target takes
// no flag. *outputs.outcome: 1 settled, 2 failed (the result says why), 0
// cancelled.
EventObject* ExecuteItemStep(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& context,
                             int sourceChangeFlag, const ProgressPart& progress, int nextProgressLevel,
                             const SubStepOutputs& outputs);

// The titles, prompts and nouns of the step's screens.
ResultRecord ComposeItemStepTexts(CallContext& ctx, const ItemStepContext& context,
                                  const ItemStepTextRequest& request, ItemStepTexts* texts);

// The target bank name the step hands on: a numbered name composed again
// from its number and head with the (possibly edited) bank name, else the
// bank name unchanged.
std::string ComposeSettledBankName(CallContext& ctx, int number, const std::string& head,
                                   const std::string& bankName);

} // namespace qorv
