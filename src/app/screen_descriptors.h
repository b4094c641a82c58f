// How each event type presents itself: titles, nouns, noun class, sampler
// prefix and key legend of its screen.
#pragma once

#include <string>

#include "core/call_context.h"
#include "core/result_record.h"

namespace qorv {

struct EventObject;
struct ScreenHeader;

// Describes an event type. Fails with 2574 for an event type without a
// descriptor; on a failure no output is written. Every output may be null.
// So far only whether a descriptor exists and the menu flag are answered;
// the other outputs are left as they are.
ResultRecord DescribeEventType(CallContext& ctx, EventObject* eventObject, int eventType, int nounPhrase, int join,
                               int samplerPrefix, int form, int samplerCaseMode, int nounCaseMode,
                               int outputCaseMode, int defaultLegend, std::string* objectWord, std::string* noun,
                               std::string* samplerName, std::string* nounPhraseOut, int* samplerType,
                               int* nounClass, int* listFlag, int* menuFlag, ScreenHeader* header);

} // namespace qorv
