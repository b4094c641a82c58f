// The bank and file naming rules: which questions apply to a source and
// target (the analysis), the sectioned editor that asks them, and the entry
// screen a run shows to choose between the family's own and the common
// rules. Preferences change only after a confirmed editor or entry screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/target_choice.h"

namespace qorv {

struct EventObject;

// callerMode 0 preference menu, 1 edit for a run, 2 analysis only.
// operation 0 convert, 1 copy, 2 copy or convert, 3 between the Emax models.
// target: the run's, borrowed (null: none); an affiliated one gives each
// target sampler type its own member in place of targetImageType.
struct NamingRulesRequest {
  int callerMode = 0;
  int common = 0;
  int operation = 2;
  int sourceType = kSamplerAny;
  ImageType sourceImageType = kImageTypeNotChosen;
  int soundFlag = 0;
  std::vector<int> targets;
  ImageType targetImageType = kImageTypeNotChosen;
  const TargetChoice* target = nullptr;
  int quiet = 0;
};

// What the analysis found, and the editor's outcome.
struct NamingRulesOutcome {
  // [0] any of 1..6 applies; [1] name base, [2] file name, [3] single preset,
  // [4] multibank suffix, [5] current preset, [6] 'X' suffix, [7] common rules:
  // 0 not asked, 1 a section of its own, 2 an option of the name base.
  std::array<int, 8> sections{};
  std::array<int, 2> targetFlags{}; // bank name in the bank; target has files
  int onlyX = 0;
  int namesAreFiles = 0;
  int targetType = kSamplerNotChosen;
  ImageType targetImageType = kImageTypeNotChosen;
  std::array<std::string, 2> examples; // bank, file
  std::array<int, 2> exampleKinds{};   // 0 none, 1 without rules, 2 with rules
  std::string entryTitle;
  int shown = 0;
  ResultRecord result;
  int status = 0; // 1 done, 0 left without keeping changes, 2 failure
};

// Analyses and, with caller modes 0 and 1, runs the editor. outcome may be
// null. Returns the screen current afterwards.
EventObject* EditNamingRules(CallContext& ctx, EventObject* parent, int* depth, const NamingRulesRequest& request,
                             NamingRulesOutcome* outcome);

// The run's choice of the family's own or the common rules, one target.
struct NamingRulesChoice {
  int operation = 0;
  int sourceType = kSamplerAny;
  ImageType sourceImageType = kImageTypeNotChosen;
  int soundFlag = 0;
  int targetType = kSamplerNotChosen;
  ImageType targetImageType = kImageTypeNotChosen;
  const TargetChoice* target = nullptr; // as in the request
};

// status: Done when a set of rules was chosen, Cancelled after ESC, Failed. Outs may be null.
EventObject* ChooseNamingRules(CallContext& ctx, EventObject* parent, int* depth, const NamingRulesChoice& choice,
                               int* shown, ResultRecord* result, FlowOutcome* status);

} // namespace qorv
