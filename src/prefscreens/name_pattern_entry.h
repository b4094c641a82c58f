// Entry of the leading and trailing patterns (and their replacement texts)
// by which target names are derived from source file names, with a test of
// a pattern on a made-up file name. Only the test file name is stored here;
// the naming editor stores the rest.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

struct EventObject;
struct InputHistory;

inline constexpr int kPatternEntryPattern = 0;
inline constexpr int kPatternEntryReplacement = 1;

// The request of one entry. mode: 0 pattern, 1 replacement text; fileNames 1
// speaks of "file" names, else "bank"; direction 1 trailing, other leading;
// samplerType (-1..29) whose rules are edited: its own texts are not
// offered for recall, and its test file name is proposed and kept.
struct NamePatternRequest {
  int mode = kPatternEntryPattern;
  int fileNames = 0;
  int direction = 0;
  SamplerType samplerType = kSamplerAny;
  const char* current = nullptr; // null: "-"
};

// *text (may be null) receives the accepted text; *changed (may be null) 1
// when it differs from the current text; *proceed (may be null) Done when a text was
// accepted (or the current one restored after a rejection), Cancelled when left without
// one. The returned screen's key is cleared.
EventObject* EnterNamePattern(CallContext& ctx, EventObject* parent, int* depth, const NamePatternRequest& request,
                              std::string* text, int* changed, FlowOutcome* proceed);

// Asks test file names and shows where the pattern matches them, until the
// user wants no further test. names is the recall list of test file names.
// *status (may be null): Done, Failed (shown here: a missing list,
// 2602, or an invalid pattern, 2603).
EventObject* TestNamePattern(CallContext& ctx, EventObject* parent, int* depth, int fileNames, int direction,
                             SamplerType samplerType, const char* pattern, InputHistory* names, FlowOutcome* status);

// Fills the recall list with what the other sampler types hold: what 0 the
// patterns (mode 0) or replacement texts (mode 1) of the direction, what 1
// the test file names. Nothing for arguments out of range or no list.
void FillPatternRecallList(CallContext& ctx, SamplerType samplerType, int mode, int what, int direction,
                           InputHistory* list);

// The test file name with the markers of the matched text ("[->]", "[<-]")
// and of the section to remove or replace ("[=>]", "[<=]"), at 0-based
// positions, both ends included.
std::string MarkPatternRegions(const std::string& name, const int match[2], const int section[2]);

} // namespace qorv
