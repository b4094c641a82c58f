#include "prefscreens/emu2/emu2_detection_screens.h"

#include <cstddef>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "samplers/emu2/emu2_bank_rules.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

std::string EiiFamilyName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorII, 0, &name, &ok);
  return ok == 1 ? name : "EMULATOR-II";
}

// A failed lookup is no failure: the fixed label serves.
std::string EiiDiskLabel(CallContext& ctx, ImageType imageType, bool withFamily) {
  std::string label;
  const ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, withFamily ? kAllCapitals : kAsWritten,
                                           withFamily ? kAllCapitals : kAsWritten, kKeepPunctuation,
                                           withFamily ? kWithFamily : kWithoutFamily, kFirstFamilyVariant, label);
  if (r.ok()) return label;
  return imageType == kImageTypeEmuIIHardDisk ? "EMULATOR-II HARD DISK" : "EMULATOR-II HARD DISK IMAGE";
}

// Marks the option of `value` among options whose codes are listed in line order.
int LineOfCode(const std::vector<int>& codes, int value) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == value) return static_cast<int>(i);
  return -1;
}

} // namespace

EventObject* ChooseEiiFormatDetection(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  const std::string family = EiiFamilyName(ctx);
  const std::string disk = EiiDiskLabel(ctx, kImageTypeEmuIIHardDisk, false);
  const std::string image = EiiDiskLabel(ctx, kImageTypeEmuIIHardDiskImage, false);
  const char* f = family.c_str();
  static const std::vector<int> kOwnCodes = {1, 0};
  static const std::vector<int> kMethodCodes = {3, 1, 2, 0};
  static const std::vector<int> kFallbackCodes = {1, 0};
  QuestionList list;
  list.AddText(UpperCaseCopy(Format("FOR %s %sS...", f, disk.c_str())));
  const int own1 = list.AddQuestion({Format("Always use the physical format of the %s itself", disk.c_str()),
                                     "Use the detection method below (options 3->6)               (DEFAULT)"},
                                    LineOfCode(kOwnCodes, Prefs().EiiGeometryMethod));
  list.AddText(" ");
  const int methodHeader =
      list.AddLine(UpperCaseCopy(Format("FOR %s %sS AND %s %sS...", f, disk.c_str(), f, image.c_str())),
                   kNotSelectable, true);
  const int method = methodHeader + 1;
  const std::vector<std::string> methods = {"Always use the default selected physical configuration",
                                            "Always use the default selected physical format",
                                            "Use the most suitable physical format",
                                            "Use the most suitable physical configuration or format      (DEFAULT)"};
  const int markedMethod = LineOfCode(kMethodCodes, Prefs().EiiGeometrySource);
  for (std::size_t i = 0; i < methods.size(); ++i)
    list.AddLine(methods[i], i == 0 ? kFirstOption : i + 1 == methods.size() ? kLastOption : kFurtherOption, false,
                 static_cast<int>(i) == markedMethod);
  list.AddText(" ");
  list.AddLine("IF NO SUITABLE FORMAT CAN BE FOUND WITH THE ABOVE SELECTED METHOD...", kNotSelectable, true);
  const int fallback = list.Count() + 1;
  const int markedFallback = LineOfCode(kFallbackCodes, Prefs().EiiGeometryFallback);
  list.AddLine("Try the other detection methods as well                     (DEFAULT)", kFirstOption, false,
               markedFallback == 0);
  list.AddLine("Ignore disks and images for which no suitable format is found", kLastOption, false,
               markedFallback == 1);
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth,
      UpperCaseCopy(Format("PLEASE SPECIFY HOW QORV SHOULD DERIVE THE PHYSICAL FORMAT (GEOMETRY)\nOF %s %sS AND %s %sS", f,
                           disk.c_str(), f, image.c_str())),
      list, {.layout = 3, .numbering = 2, .selectionMode = 1}, &marked, &st);
  if (st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, own1, 2); v >= 0) Prefs().EiiGeometryMethod = kOwnCodes[v];
  if (const int v = MarkedOption(marked, method, 4); v >= 0) Prefs().EiiGeometrySource = kMethodCodes[v];
  if (const int v = MarkedOption(marked, fallback, 2); v >= 0) Prefs().EiiGeometryFallback = kFallbackCodes[v];
  return after;
}

EventObject* ChooseEiiEmptyBankDetection(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  const std::string disk = EiiDiskLabel(ctx, kImageTypeEmuIIHardDisk, true);
  const std::string image = EiiDiskLabel(ctx, kImageTypeEmuIIHardDiskImage, true);
  static const std::vector<int> kModeCodes = {3, 2, 0, 1};
  static const std::vector<int> kCaseCodes = {0, 1};
  QuestionList list;
  list.AddText("WHEN SHOULD QORV TREAT A BANK AS BEING EMPTY ?");
  const int mode = list.AddQuestion({"Never treat a bank as being empty      (fast, reliable, not flexible)",
                                     "A \"Null Preset\" bank name means an empty bank      (fast, unreliable)",
                                     "The bank should also consist of a valid empty preset (slow, reliable)",
                                     "Consider invalid \"Null Preset\" banks empty as well (slow, unreliable)"},
                                    LineOfCode(kModeCodes, GetEmptyBankDetectionMode(ctx, 0, nullptr)));
  list.AddText(" ");
  list.AddText("SHOULD THE \"NULL PRESET\" NAME VERIFICATION BE CASE SENSITIVE ?");
  const int caseLine = list.AddQuestion({"Yes, the case of the \"Null Preset\" characters matters      (reliable)",
                                         "No, ignore the case of the \"Null Preset\" characters   (less reliable)"},
                                        LineOfCode(kCaseCodes, GetNullPresetCaseMode(ctx)));
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth,
      Format("PLEASE SPECIFY HOW EMPTY BANKS SHOULD BE DETECTED ON\n%sS AND %sS", disk.c_str(), image.c_str()), list,
      {.layout = 0, .numbering = 0, .selectionMode = 1}, &marked, &st);
  if (st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, mode, 4); v >= 0) SetEmptyBankDetectionMode(ctx, kModeCodes[v]);
  if (const int v = MarkedOption(marked, caseLine, 2); v >= 0) SetNullPresetCaseMode(ctx, kCaseCodes[v]);
  return after;
}

} // namespace qorv
