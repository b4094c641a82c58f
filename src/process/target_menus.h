// The two questions before a copy, conversion or generation: which sampler
// format to produce, and which file or disk type of that format.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/target_choice.h"
#include "screen/event_object.h"

namespace qorv {

// The target sampler format: samplerType in the previous choice or -2, out
// the chosen sampler type (left as handed in when none was chosen); chosen
// always set, 1 when a format line was chosen.
struct TargetSamplerFormatChoice {
  SamplerType samplerType = kSamplerNone;
  int chosen = 0;
};

// processKind 0 "Convert", 1 "Generate". A source without a format to offer
// shows nothing: state 1, chosen 0. *state: 1 done, 0 backed out, 2 failure
// shown.
EventObject* SelectTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth, int processKind,
                                       SamplerType sourceSamplerType, ImageType sourceImageType, TargetSamplerFormatChoice& choice,
                                       int* state);

// What a target type menu offers and how. nameVariant 0 plain names, 1 the
// family variant everywhere, 2 where a line stands for several sampler types;
// familyList (Copy only) asks for the family's list with member lines.
// listMode 0 numbered menu, 1 list screen (forced above 9 lines). processKind
// 1 "Copy to ", 2 "Convert to ", 3 "Generate to ".
struct TargetTypeMenuRequest {
  SamplerType targetSamplerType{};
  int familyWide = 0;
  int nameVariant = 0;
  int familyList = 0;
  int useRemembered = 0;   // open on the line the preferences remember
  int remember = 0;        // remember the chosen line
  int bankTypeDefault = 0; // else open on the bank type's line
  int listMode = 0;
  int allowScreen = 1;
  int showSingleLine = 0;  // show the screen for a single line too
  std::string title{};
  int processKind = 1;
  int osFlag = 0;
  int dremFlag = 0;
  std::vector<int> exclusions{}; // image types not offered
};

// What BuildTargetTypeMenu took: the target of the line, resolved
// (ResolveTargetChoice) for the request's sampler type, a copy's (process
// kind 1) for none, affiliated 1 for a combined line. Its image type is
// kImageTypeNone when there is nothing to offer; objectKind is left as
// given unless a line was taken.
struct TargetTypeMenuChoice {
  TargetChoice target;
  int objectKind = 0;
  int screenShown = 0;
};

// The target file or disk type of a sampler type.
// *state: 1 chosen (or nothing to offer), 0 backed out, 2 failure shown.
EventObject* BuildTargetTypeMenu(CallContext& ctx, EventObject* current, int* depth,
                                 const TargetTypeMenuRequest& request, TargetTypeMenuChoice& choice, int* state);

} // namespace qorv
