// The descriptor of every event type: its titles, nouns, noun class and
// sampler, without the legend of its screen.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "screen/screen_header.h"

namespace qorv {

// Noun classes: what the objects of a screen are.
inline constexpr int kNounClassFile = 0;
inline constexpr int kNounClassDisk = 1;
inline constexpr int kNounClassItem = 2;
inline constexpr int kNounClassNone = 3;
inline constexpr int kNounClassHardDisk = 4;
inline constexpr int kNounClassFolder = 5;
inline constexpr int kNounClassDrive = 6;
inline constexpr int kNounClassVolume = 7;

// The descriptor of an event type: -N gives N, the letters "a".."z" their
// capitals (65..90), every other type itself. *menuFlag (may be null) is 1
// for the menus (negative types and the letters).
int GetDescriptorNumber(int eventType, int* menuFlag);

// What DescribeEventType gives apart from the legend; the header holds the
// titles only.
struct EventTypeTexts {
  std::string objectWord;
  std::string noun;
  std::string samplerName;
  std::string nounPhrase;
  SamplerType samplerType = kSamplerNone;
  int nounClass = 3;
  int listFlag = 0;
  int menuFlag = 0;
  int descriptor = 0;
  ScreenHeader header;
};

// How DescribeEventType words an event type; every switch is off by default.
struct EventTypeDescriptionOptions {
  int nounPhrase = 0;
  int join = 0;
  int samplerPrefix = 0;
  int form = 0;
  int samplerCaseMode = 0;
  int nounCaseMode = 0;
  int outputCaseMode = 0;
  int defaultLegend = 0;
};

// The texts of DescribeEventType (same switches, but for the legend's, and
// failures); the sampler name is looked up when the prefix, wantSamplerName
// or wantHeader asks for it, and the titles take the sampler prefix only
// with wantHeader.
ResultRecord DescribeEventTypeTexts(CallContext& ctx, int eventType, const EventTypeDescriptionOptions& options,
                                    int wantSamplerName, int wantHeader, EventTypeTexts& out);

} // namespace qorv
