// How each event type presents itself: titles, nouns, noun class, sampler
// prefix and key legend of its screen.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/descriptor_table.h"

namespace qorv {

struct EventObject;
struct ScreenHeader;

// Where DescribeEventType puts what it tells; each may be null.
struct EventTypeDescriptionOutputs {
  std::string* objectWord = nullptr;
  std::string* noun = nullptr;
  std::string* samplerName = nullptr;
  std::string* nounPhrase = nullptr;
  SamplerType* samplerType = nullptr;
  int* nounClass = nullptr;
  int* listFlag = nullptr;
  int* menuFlag = nullptr;
  ScreenHeader* header = nullptr;
};

// Describes an event type: its titles and legend into the header, its nouns
// with their object word, its sampler name and noun phrase. Switches are 1
// for on: nounPhrase appends the noun to the phrase, join joins the noun
// with its object word when both fit, samplerPrefix puts the sampler name in
// front of the phrase. form 1 long names (noun limit 20), 0 short (10).
// samplerCaseMode is handed to the sampler name (0 as is, 1 upper, 2 first
// letter, 3 each word); nounCaseMode applies to the noun in the phrase and
// outputCaseMode to the object word and noun outputs (1 upper, 2 first
// letter). defaultLegend 1 takes the short default legend. Fails with 2574
// for an event type without a descriptor; on a failure no output is
// written. Every output may be null; `eventObject` (may be null) is only
// read by the legends that depend on the screen's surroundings.
ResultRecord DescribeEventType(CallContext& ctx, EventObject* eventObject, int eventType,
                               const EventTypeDescriptionOptions& options,
                               const EventTypeDescriptionOutputs& outputs = {});

} // namespace qorv
