/*
 * Builds the names and key texts that the editing dialogues share, and decides whether a pass over
 * several marked parameters goes on after an escape. The target's name, model variant and limits
 * are derived from the record's type and memory size setting, and the record is only read. The
 * escape decision puts its own prompt on the event stack and takes it off before returning, so the
 * caller's screen is current again.
 */
#include "construct/construction_dialogs.h"

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_target_model.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/prompts.h"
#include "settings/preferences.h"

namespace qorv {

// A null out skips its lookup, and a failure of the first lookup skips the second, so the first
// failure is the one returned.
ResultRecord GetConstructionTypeNames(CallContext& ctx, std::string* constructionName, std::string* wavName) {
  ResultRecord r = InitResultRecord();
  if (constructionName != nullptr)
    r = GetSamplerTypeName(ctx, kSamplerConstruction,
                           {.wording = kLongCapitalsWording},
                           nullptr, constructionName, nullptr);
  if (r.ok() && wavName != nullptr)
    r = GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, wavName, nullptr);
  return r;
}

ResultRecord GetConstructionTarget(CallContext& ctx, const ConstructionRecord& record, std::string* name,
                                   int* variant, SamplerTypeInfo* info) {
  // The name lookup also finds the model variant from the memory size in settings[0]. The limits
  // are looked up with that variant, so this step must come first even when only info is wanted.
  int found = -1;
  std::string text;
  ResultRecord r = GetSamplerTypeName(ctx, record.header.targetSamplerType,
                                      {.value = record.header.settings[0], .valueIsMemory = kValueIsMemory,
                                       .wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation}},
                                      &found, &text, nullptr);
  if (!r.ok()) return r;
  if (name != nullptr) *name = text;
  if (variant != nullptr) *variant = found;
  if (info != nullptr) r = GetSamplerTypeInfo(ctx, record.header.targetSamplerType, found, info);
  return r;
}

std::string FormatPresetTag(CallContext& ctx, std::int32_t number, std::int32_t maxPresets, int minimumDigits) {
  int digits = 1;
  // With maxPresets 1000 the highest number is 999, which passes the loop as 999 and 99 and gives
  // 3 digits; 100 gives 2. The 64-bit value keeps the subtraction from overflowing.
  for (std::int64_t top = static_cast<std::int64_t>(maxPresets) - 1; top >= 10; top /= 10) ++digits;
  if (digits < minimumDigits) digits = minimumDigits;
  return "P" + FormatZeroPaddedNumber(ctx, number, digits);
}

int DecideEscapedParameter(CallContext& ctx, EventObject* current, int* depth, int processed, int marked) {
  switch (Prefs().EscapeWithPendingRequests) {
  case 2: return 1;
  case 1: break;
  default: return 0;
  }
  EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 1;
  if (processed == marked) {
    SetScreenLine(*question, n++, "Do you want QORV to ignore the changes that you have applied so far ?");
  } else if (processed == 1) {
    SetScreenLine(*question, n++,
                  Format("Do you want to stop changing the remaining selected parameters (%d to go) ?",
                         marked - processed));
  } else {
    SetScreenLine(*question, n++, "Do you want QORV to ignore the changes that you have applied so far");
    SetScreenLine(*question, n++,
                  Format("and stop changing the remaining selected parameters (still %d to go) ?",
                         marked - processed));
  }
  SetScreenLine(*question, n++, "Press [Y]es to cancel or any other key to continue.");
  ConfirmYesNo(ctx, question);
  // The key is read before the pop, because the question object is given up there.
  const int goOn = question->key == 'D' ? 0 : 1;
  PopEventObject(ctx, question, depth);
  return goOn;
}

std::string FormatConstructionKey(CallContext& ctx, const ConstructionRecord& record, int key, int withSound,
                                  int soundMode) {
  std::string note;
  FormatNoteName(ctx, key, &note);
  if (withSound != 1 || !ConstructionTargetModelOf(record.header.targetSamplerType).keysNameSounds) return note;
  std::string sound;
  GetSp12KeySoundName(ctx, key, record.header.settings[10], soundMode, &sound, 0);
  return note + Format(" (%s)", sound.c_str());
}

} // namespace qorv
