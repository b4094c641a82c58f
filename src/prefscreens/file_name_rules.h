// How target names are derived from source file names: the first
// characters, or the name reshaped by a leading and a trailing rule, each
// removing or replacing a section. The numbers and texts a rule needs are
// asked after the screen. Nothing is stored here; the naming editor stores
// what comes back.
#pragma once

#include <array>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

struct EventObject;

// Fields of the rules, in the order of the screen's values.
enum FileNameRuleField {
  kRuleNameSource = 0,   // 0 first characters, 1 the rules
  kRuleLeadingKind = 1,  // 0 first M characters, 1 the leading pattern
  kRuleTrailingKind = 2, // 0 last N characters, 1 from position P, 2 the trailing pattern
  kRuleM = 3,
  kRuleN = 4,
  kRuleP = 5,
  kRuleLeadingAction = 6,  // 0 remove, 1 replace
  kRuleTrailingAction = 7, // 0 remove, 1 replace
  kRuleOrder = 8,          // 1 trailing rule first
  kRuleLeadingOn = 9,
  kRuleTrailingOn = 10,
};
using FileNameRuleFields = std::array<int, 11>;
// Leading pattern, trailing pattern, leading and trailing replacement text:
// the kinds of the stored pattern texts.
using FileNameRuleTexts = std::array<std::string, 4>;

struct FileNameRulesRequest {
  int fileNames = 0; // 1: the derived names are file names
  int quiet = 0;     // 1: a failure is only handed back
  std::string title;
  SamplerType samplerType = kSamplerAny; // whose rules: for the pattern entry's recall and test name
  std::string targetName;
};

// *status (may be null): Done, Cancelled when left (ESC here or on a value's screen),
// Failed. After ESC on a value's screen the choices made so far come
// back; after ESC here nothing does. The returned screen's key is cleared.
EventObject* EditFileNameRules(CallContext& ctx, EventObject* parent, int* depth, const FileNameRulesRequest& request,
                               FileNameRuleFields& fields, FileNameRuleTexts& texts, ResultRecord* result,
                               FlowOutcome* status);

// What EnterFileNameRuleValue hands back, both always set: the value (the
// one it was called with after ESC) and changed 1 when a new one was entered.
struct FileNameRuleEntry {
  int value = 0;
  int changed = 0;
};

// M or N (mode 0) or P (mode 1) of the leading (direction 0) or trailing
// (1) rule; current null: the default. proceed Done a value (or, after a
// rejection and ESC, the one it was called with), Cancelled after ESC. entry and proceed
// may be null.
EventObject* EnterFileNameRuleValue(CallContext& ctx, EventObject* parent, int* depth, int mode, int fileNames,
                                    int direction, const int* current, FileNameRuleEntry* entry, FlowOutcome* proceed);

} // namespace qorv
