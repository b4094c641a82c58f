#include "screen/item_selection.h"

#include <algorithm>

#include "screen/descriptor_table.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

// The nouns a message can name, and the length of each and of the whole.
constexpr std::size_t kMaxNouns = 20;
constexpr std::size_t kNounMax = 40;
constexpr std::size_t kNounTextMax = 799;

struct Reporter {
  CallContext& ctx;
  EventObject* screen;
  int showFlag;
  int* outStatus;
  ResultRecord* outResult;

  void Report(const ResultRecord& r) const {
    if (outStatus != nullptr) *outStatus = 2;
    if (outResult != nullptr) *outResult = r;
    if (showFlag == 1) {
      int depth = 0;
      ShowResultScreen(ctx, r, screen, 0, &depth);
    }
  }
  // Mode 1 fatal, any other but 0 an error; the fatal text ends in the
  // program's closing words.
  void Report(int mode, int code, const std::string& message) const {
    if (mode == kReportNone) return;
    if (mode == kReportFatal)
      Report(MakeResult(code, 'F', message + " QORV can not continue."));
    else
      Report(MakeResult(code, 'E', message));
  }
};

ResultRecord BuildNounText(CallContext& ctx, std::span<const std::int32_t> wantedTypes, const char* noun,
                           SamplerType samplerType, std::string& text) {
  if (noun != nullptr) {
    text = noun;
    if (samplerType != kSamplerNone) {
      std::string name;
      ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                          {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                                          nullptr, &name, nullptr);
      if (!r.ok()) return r;
      text = name + " " + text;
    }
    text = text.substr(0, kNounTextMax);
    return InitResultRecord();
  }
  std::vector<std::string> nouns;
  for (const std::int32_t type : wantedTypes) {
    EventTypeTexts texts;
    const EventTypeDescriptionOptions options{.nounPhrase = 1,
                                              .join = 1,
                                              .samplerPrefix = samplerType != kSamplerNone ? 1 : 0,
                                              .form = 1,
                                              .samplerCaseMode = 1,
                                              .nounCaseMode = 2};
    ResultRecord r = DescribeEventTypeTexts(ctx, type, options, 0, 0, texts);
    if (!r.ok()) return r;
    std::string phrase = texts.nounPhrase;
    phrase = phrase.substr(0, kNounMax);
    if (nouns.size() < kMaxNouns && std::find(nouns.begin(), nouns.end(), phrase) == nouns.end())
      nouns.push_back(phrase);
  }
  text = JoinSelectionNouns(nouns).substr(0, kNounTextMax);
  return InitResultRecord();
}

} // namespace

std::string JoinSelectionNouns(const std::vector<std::string>& nouns) {
  std::string text;
  for (std::size_t i = 0; i < nouns.size(); ++i) {
    text += nouns[i];
    if (i + 2 < nouns.size())
      text += ", ";
    else if (i + 2 == nouns.size())
      text += " or ";
  }
  return text;
}

EventObject* CheckItemSelection(CallContext& ctx, EventObject* screen, const ItemSelectionCheck& check, int* outCount,
                                int* outStatus, ResultRecord* outResult) {
  (void)check.reserved;
  if (outStatus != nullptr) *outStatus = 1;
  if (outCount != nullptr) *outCount = 0;
  // A noun of many types carries no sampler name.
  const SamplerType samplerType = check.wantedTypes.size() > kMaxNouns ? kSamplerNone : check.samplerType;
  const Reporter reporter{ctx, screen, check.showFlag, outStatus, outResult};

  std::string nounText;
  if (ResultRecord r = BuildNounText(ctx, check.wantedTypes, check.noun, samplerType, nounText); !r.ok()) {
    reporter.Report(r);
    return nullptr;
  }

  EventObject* found = screen;
  while (found != nullptr &&
         std::find(check.wantedTypes.begin(), check.wantedTypes.end(), found->type) == check.wantedTypes.end())
    found = found->parent;
  if (found == nullptr) {
    reporter.Report(check.noListMode, kNoListFound,
                    Format("No list of %s objects found. Subcode %d.", nounText.c_str(), check.subcode));
    return nullptr;
  }

  const int count = static_cast<int>(
      std::count_if(found->lines.begin(), found->lines.end(), [](const ScreenLine& l) { return l.selected == 1; }));
  if (outCount != nullptr) *outCount = count;
  if (count == 0) {
    reporter.Report(check.noneSelectedMode, kNothingSelected,
                    Format("No selected %s item found. Subcode %d.", nounText.c_str(), check.subcode));
  } else if (check.maxSelected != -1 && count > check.maxSelected) {
    reporter.Report(check.tooManyMode, kTooManySelected,
                    Format("More than %d %s item%s have been selected. Subcode %d.", check.maxSelected,
                           nounText.c_str(), check.maxSelected == 1 ? "" : "s", check.subcode));
  }
  return found;
}

int IsBankScreenContext(CallContext& ctx, EventObject* screen) {
  static constexpr std::int32_t kBankScreens[] = {90, 73, 217, 219, 17, 27, 330, 331};
  int count = 0;
  int status = 0;
  const EventObject* found = CheckItemSelection(ctx, screen,
                                                {.subcode = 2331,
                                                 .wantedTypes = kBankScreens,
                                                 .samplerType = kSamplerEmaxII, .noListMode = kReportFatal,
                                                 .noneSelectedMode = kReportFatal,
                                                 .tooManyMode = kReportFatal,
                                                 .maxSelected = 1},
                                                &count, &status, nullptr);
  return found != nullptr && status == 1 && count == 1 ? 1 : 0;
}

} // namespace qorv
