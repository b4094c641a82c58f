// The check every action on marked list items starts with: is there, at this
// screen or below it on the stack, a list of the wanted kind; how many of its
// lines are selected; and not more than the action allows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct EventObject;

// Failure codes of the check.
inline constexpr int kNoListFound = 1400;
inline constexpr int kNothingSelected = 1401;
inline constexpr int kTooManySelected = 1402;

// Reporting modes of the three failures.
inline constexpr int kReportNone = 0;
inline constexpr int kReportFatal = 1;
inline constexpr int kReportError = 2; // any other value but 0 and 1 too

// What CheckItemSelection looks for and how it reports each failure (kReport*).
// maxSelected -1: no limit.
struct ItemSelectionCheck {
  int subcode = 0;
  std::span<const std::int32_t> wantedTypes{};
  const char* noun = nullptr;
  SamplerType samplerType = kSamplerNone;
  int reserved = 0;
  int noListMode = 0;
  int noneSelectedMode = 0;
  int tooManyMode = 0;
  int maxSelected = -1;
  int showFlag = 0;
};

// Walks from `screen` through its parents to the first screen whose event
// type is wanted, counts its selected lines into *outCount and returns it
// (also when too few or too many are selected); null when there is none or
// the noun cannot be built. The noun names the objects in the messages; null
// builds it from the descriptors of the wanted types. samplerType puts a
// sampler name in front (-2 none). A reported failure sets *outStatus 2,
// copies the record to outResult (when given) and, with showFlag 1, shows it
// on the result screen (a fatal one ends the program there); otherwise
// *outStatus is 1. `reserved` has no effect.
EventObject* CheckItemSelection(CallContext& ctx, EventObject* screen, const ItemSelectionCheck& check, int* outCount,
                                int* outStatus, ResultRecord* outResult);

// "a", "a or b", "a, b or c": the nouns joined as the messages name them.
std::string JoinSelectionNouns(const std::vector<std::string>& nouns);

// 1 when, from `screen` down the stack, a bank screen (event types 90, 73,
// 217, 219, 17, 27, 330, 331) has exactly one selected line; else 0.
int IsBankScreenContext(CallContext& ctx, EventObject* screen);

} // namespace qorv
