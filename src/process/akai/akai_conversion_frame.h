// The frame of the conversions into Akai S1000 files on the computer: the
// selection, a set-up the user walks forwards and backwards, the items one
// by one with the escape preference after a cancel or failure, and the
// report of every item. Each conversion brings its own AkaiConversionWork.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/file_name_screen.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/conversion_settings.h"
#include "process/process_records.h"
#include "process/process_report.h"
#include "process/target_location.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "screen/event_types.h"

namespace qorv {

// The screens and services the runs call; the real ones unless a test puts
// doubles in their place.
struct AkaiConversionCalls {
  std::function<decltype(qorv::SelectAutomationLevel)> SelectAutomationLevel = &qorv::SelectAutomationLevel;
  std::function<decltype(qorv::AskUsePreferences)> AskUsePreferences = &qorv::AskUsePreferences;
  std::function<decltype(qorv::DefineAutomationPreferences)> DefineAutomationPreferences =
      &qorv::DefineAutomationPreferences;
  std::function<decltype(qorv::AskConversionSettings)> AskConversionSettings = &qorv::AskConversionSettings;
  std::function<decltype(qorv::EditLoopConversionPreferences)> EditLoopConversionPreferences =
      &qorv::EditLoopConversionPreferences;
  std::function<decltype(qorv::ChooseLoopTypePriority)> ChooseLoopTypePriority = &qorv::ChooseLoopTypePriority;
  std::function<decltype(qorv::ChooseLoopSelection)> ChooseLoopSelection = &qorv::ChooseLoopSelection;
  std::function<decltype(qorv::ChooseLoopTypeConversion)> ChooseLoopTypeConversion = &qorv::ChooseLoopTypeConversion;
  std::function<decltype(qorv::SelectTargetLocation)> SelectTargetLocation = &qorv::SelectTargetLocation;
  std::function<decltype(qorv::RunFileNameScreen)> RunFileNameScreen = &qorv::RunFileNameScreen;
  std::function<decltype(qorv::WriteProcessReport)> WriteProcessReport = &qorv::WriteProcessReport;
};

// The screen type of the prompts asking for a name on the sampler.
inline constexpr int kAkaiRunNameScreenType = kScreenPage;

// One selected item while the frame and its conversion work on it.
struct AkaiRunItem {
  std::size_t index = 0;    // of the line, and of the item in the lists walked in step
  int lineNumber = 0;
  std::string itemText;     // "PROCESSING ITEM %d/%d"
  int state = 1;            // 1 going on, 0 cancelled, 2 failed
  int showErrors = 1;       // 1 shown here, 2 shown by the item's own screen, 0 not shown
  ResultRecord result;
  LocationList files;
  int loopWritten = 0;
  bool failedWithoutScreen = false; // ended in state 1, yet counts as failed and is only reported
};

// The run-wide state the frame owns and the conversions read.
struct AkaiRunShared {
  std::string sourceLong, sourceTag, targetLong, targetTag;
  int automaticNames = 0, partialFiles = 0, skipErrors = 0;
  std::string targetFolder;
  LocationRecord target;
};

// A file name shown on a screen, shortened in its middle as the display
// preferences say.
std::string AkaiRunFitMiddle(CallContext& ctx, const std::string& text, int width);

std::string AkaiRunUpper(std::string text);

// The long name (capitals) and the tag (capitals, no blanks or hyphens).
ResultRecord AkaiRunFamilyNames(CallContext& ctx, SamplerType samplerType, std::string* longName, std::string* tag);

int AkaiRunObjectKind(CallContext& ctx, ImageType imageType, int fallback);

// The file name's title: the heading, a new line, the source part; the item
// text in front when all fits on 79 characters; in capitals.
std::string AkaiRunTitle(CallContext& ctx, const std::string& itemText, const std::string& heading,
                         const std::string& lead, const std::string& name);

void FailAkaiRunItem(AkaiRunItem& item, ResultRecord why);

// What differs between the conversions; the frame calls it in order.
class AkaiConversionWork {
public:
  explicit AkaiConversionWork(const AkaiConversionCalls& c) : calls(c) {}
  virtual ~AkaiConversionWork() = default;
  AkaiConversionWork(const AkaiConversionWork&) = delete;
  AkaiConversionWork& operator=(const AkaiConversionWork&) = delete;

  int subcode = 0;
  std::array<std::int32_t, 2> wantedTypes{};
  int processKind = 0;
  int screenCode = 0;
  int conversionKind = 0;
  int reportCode = 0;
  ImageType targetImageType{};
  int sourceKindFallback = 0;
  int targetKindFallback = 0;
  int lastStep = 0;

  // The family names and whatever the conversion needs before its set-up.
  virtual ResultRecord Prepare(CallContext& ctx, EventObject* found, AkaiRunShared& run) = 0;
  // The conversion's own set-up steps (3 up to the one before the target).
  // *passed 1 when no screen was shown; *shownFlag -1 when the step gives
  // no shown flag, else the flag.
  virtual EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int step, int* status,
                               int* passed, int* shownFlag) = 0;
  // What the loop needs before its first item; a failure ends the run.
  virtual ResultRecord BeforeItems(CallContext&) { return InitResultRecord(); }
  virtual std::string FirstTitleLine(int selected) const = 0;
  // Whether the item list has an entry in step with line `index`.
  virtual bool HasItem(std::size_t index) const = 0;
  // The failure of a line without an item; the question then names none.
  virtual ResultRecord MissingItem(int lineNumber) = 0;
  virtual void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) = 0;
  virtual EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run,
                            AkaiRunItem& item, ProcessStep& source) = 0;
  virtual std::vector<std::string> QuestionLines(CallContext& ctx, const AkaiRunShared& run,
                                                 const AkaiRunItem& item) const = 0;
  virtual void FillTargetStep(CallContext& ctx, const AkaiRunItem& item, ProcessStep& step) const = 0;
  virtual std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const = 0;

  const AkaiConversionCalls& calls;
  EventObject* found = nullptr;
};

// The selection, the set-up, the items and the report, with `work` doing
// what is the conversion's own. *state (may be null): 1 the run went
// through, 0 the user went back out of the set-up or cancelled the remaining
// items, 2 after a failure. Returns the screen current afterwards.
EventObject* RunAkaiConversionFrame(CallContext& ctx, EventObject* current, int* depth, int* state,
                                    AkaiConversionWork& work);

} // namespace qorv
