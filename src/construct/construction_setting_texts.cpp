/*
 * Turns a construction setting or bank figure into the text shown for it.
 * DescribeConstructionSetting picks the case by id; plain values are formatted on the spot, while
 * the size and count figures, the keyboard layout and the times go through helpers. The figures
 * run a capacity check against the target's limits and fall back to a fixed text when it cannot be
 * made. The record is read through const references throughout.
 */
#include "construct/construction_setting_texts.h"

#include <cstdint>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_target_model.h"
#include "internal/bank_snapshot.h"
#include "internal/target_limits.h"
#include "internal/target_validation.h"
#include "platform/time.h"
#include "samplers/sp12/sp12_names.h"

namespace qorv {
namespace {

constexpr int kFigureWidth = 8; // the width of 67108864

// Cuts at the last dot, so earlier dots in the name stay. Without a dot the name is returned
// unchanged.
std::string NameWithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DescribeTime(CallContext& ctx, const plat::SystemTime& utc, const char* never) {
  // Year 1800 stands for a time that was never set, and the caller chooses the wording for it.
  if (utc.wYear == 1800) return never;
  plat::SystemTime local = utc;
  // A null time zone means the one currently active on the machine. If the conversion fails, the
  // UTC value is shown instead of a half-filled local one.
  if (!plat::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  const std::string date = Format("%s-%s-%s ", FormatZeroPaddedNumber(ctx, local.wYear, 4).c_str(),
                                  FormatZeroPaddedNumber(ctx, local.wMonth, 2).c_str(),
                                  FormatZeroPaddedNumber(ctx, local.wDay, 2).c_str());
  return Format("%s%s:%s:%s", date.c_str(), FormatZeroPaddedNumber(ctx, local.wHour, 2).c_str(),
                FormatZeroPaddedNumber(ctx, local.wMinute, 2).c_str(),
                FormatZeroPaddedNumber(ctx, local.wSecond, 2).c_str());
}

// A figure against its limit: bare without a limit, else with the
// comparison and "!" when it does not fit.
std::string DescribeFigure(std::int64_t value, std::int64_t limit, bool overflow) {
  // A limit of -1 means there is none, so neither padding nor comparison is added.
  if (limit == -1) return Format("%lld", static_cast<long long>(value));
  std::string shown = Format("%lld", static_cast<long long>(value));
  // Pads on the right so that the brackets of figures up to eight digits line up. Longer figures
  // are not cut.
  if (shown.size() < static_cast<std::size_t>(kFigureWidth)) shown.append(kFigureWidth - shown.size(), ' ');
  const char* compare = value > limit ? ">" : value < limit ? "<" : "=";
  // Value 1200 against limit 1000 ends in (>1000!), and exactly 1000 gives (=1000) without the
  // mark. The overflow flag can add the mark even when the figure itself is within its limit.
  const bool warn = overflow || value > limit;
  return Format("%s (%s%lld%s)", shown.c_str(), compare, static_cast<long long>(limit), warn ? "!" : "");
}

// One run of the capacity check for the figures: side 0 at the lowest
// allowed rate, side 1 at the family's highest. `capacity` holds what the
// check reached, and stays as given when the index cannot be built.
ResultRecord RunCapacityFigures(CallContext& ctx, const ConstructionRecord& record, int variant,
                                const SamplerTypeInfo& info, int side, SampleCapacity& capacity) {
  const SamplerType target = record.header.targetSamplerType;
  const int part0 = GetConstructionModePart(ctx, 0, record.header.settings[5]);
  const int part1 = GetConstructionModePart(ctx, 1, record.header.settings[5]);
  const int part = side == 0 ? part0 : part1;
  // Side 0 uses the rate stored in setting 1, side 1 the highest rate of the target, each together
  // with its own mode part.
  const std::int32_t rate = side == 0 ? record.header.settings[1] : info.MaxSampleRate;
  BankIndex index = NewBankIndex(ctx);
  // Either part being non-zero is enough. Both sides thus use the index or neither does, even if
  // the part for the requested side is 0.
  const bool indexed = ConstructionTargetModelOf(target).indexedBankParts && (part0 != 0 || part1 != 0);
  ResultRecord r = InitResultRecord();
  if (indexed) r = BuildBankIndex(ctx, record.bank.get(), &index);
  if (r.ok())
    r = CheckSampleCapacity(ctx, target, variant, part, rate, *record.bank, indexed ? &index : nullptr, capacity);
  // The index is created whether or not it is built, and released on the single way out, also when
  // building or checking failed.
  FreeBankIndex(ctx, &index);
  return r;
}

ResultRecord DescribeFigureLine(CallContext& ctx, const ConstructionRecord& record, int id, std::string* text) {
  *text = "Not available";
  // This and the failures below return a success with the text Not available, so one figure that
  // cannot be computed does not turn into an error for the caller.
  if (!record.bank) return InitResultRecord();
  int variant = -1;
  SamplerTypeInfo info;
  if (!GetConstructionTarget(ctx, record, nullptr, &variant, &info).ok()) return InitResultRecord();
  // The totals are taken at the highest rate, the minimum figures at the stored one.
  const int side = id == kSettingTotalSize || id == kSettingTotalCount ? 1 : 0;
  SampleCapacity capacity;
  if (!RunCapacityFigures(ctx, record, variant, info, side, capacity).ok()) return InitResultRecord();
  const int fits = capacity.fits, reason = capacity.reason;
  // Reasons 1 and 3 flag the size line and reason 2 the count line. When a bank does not fit
  // because of reason 2, the count gets the exclamation mark and the size stays unmarked unless it
  // exceeds its own limit.
  if (id == kSettingTotalSize || id == kSettingMinimumSize)
    *text = DescribeFigure(capacity.cappedMemory, info.MaxSamplePoints, fits == 0 && (reason == 1 || reason == 3));
  else
    *text = DescribeFigure(capacity.sampleCount, info.MaxSamples, fits == 0 && reason == 2);
  return InitResultRecord();
}

ResultRecord DescribeKeyboardLayout(CallContext& ctx, const ConstructionRecord& record, std::string* text) {
  const SamplerType target = record.header.targetSamplerType;
  // Only models whose keys name sounds have a layout to describe, so the others are answered
  // before any target lookup.
  if (!ConstructionTargetModelOf(target).keysNameSounds) {
    *text = "Standard";
    return InitResultRecord();
  }
  SamplerTypeInfo info;
  std::string family;
  ResultRecord r = GetConstructionTarget(ctx, record, &family, nullptr, &info);
  if (!r.ok()) return r;
  // Any non-zero value selects the MIDI map. Zero goes on to show the beginning of the fixed key
  // order.
  if (record.header.settings[10] != 0) {
    *text = Format("%s MIDI Map", family.c_str());
    return r;
  }
  std::string first, second, note1, note2;
  r = GetSp12ItemName(ctx, 2, 0, 1, &first);
  if (r.ok()) r = GetSp12ItemName(ctx, 2, 1, 1, &second);
  if (!r.ok()) return r;
  // The first two item names are paired with the two lowest keys, giving a sample of the form
  // note=name, note=name, ... in place of the full map.
  FormatNoteName(ctx, info.LowestKey, &note1);
  FormatNoteName(ctx, info.LowestKey + 1, &note2);
  const std::string head = Format("%s=%s", note1.c_str(), first.c_str());
  *text = Format("%s, %s=%s, ...", head.c_str(), note2.c_str(), second.c_str());
  return r;
}

const char* StereoHandlingText(std::int32_t value) {
  switch (value) {
  case 0: return "Always Mono";
  case 1: return "PRI & SEC Voice";
  case 2: return "Keep Stereo";
  case 3: return "PRI & SEC or Mono";
  // Catches 4 as well as any value outside the listed ones, so an unexpected setting still gets a
  // text.
  default: return "Stereo or Mono";
  }
}

} // namespace

// Plain case numbers are indexes into the header's settings array, whereas the named ids cover
// other header fields, the bank and computed figures. Errors come back only from type name, target
// and keyboard lookups.
ResultRecord DescribeConstructionSetting(CallContext& ctx, const ConstructionRecord& record, int settingId,
                                         std::string* text) {
  // Cleared first, so an id without a case, or a bank name asked for without a bank, gives an
  // empty text and a success.
  text->clear();
  const ConstructionFileHeader& h = record.header;
  const auto slot = [&](int i) { return h.settings[static_cast<std::size_t>(i)]; };
  switch (settingId) {
  case kSettingTargetType:
    return GetSamplerTypeName(ctx, h.targetSamplerType, {.wording = kLongCapitalsWording}, nullptr, text, nullptr);
  case kSettingFileName: *text = NameWithoutExtension(h.fileName); return InitResultRecord();
  case kSettingBankName:
    if (record.bank) *text = record.bank->name;
    return InitResultRecord();
  case 0:
    *text = slot(0) == -1 || slot(0) == 0 ? "Any size" : Format("%d KB", slot(0));
    return InitResultRecord();
  // Settings 1 and 7 are both rates and share the wording. The slot is read through settingId, not
  // a fixed index, and both -1 and 0 mean that no rate was chosen.
  case 1:
  case 7:
    *text = slot(settingId) == -1 || slot(settingId) == 0 ? "Original sample rate" : Format("%d Hz", slot(settingId));
    return InitResultRecord();
  // The two values belong together, so asking for either one returns the same combined text.
  case 3:
  case 4: *text = Format("Lower: %d, Upper: %d", slot(3), slot(4)); return InitResultRecord();
  case 5: *text = StereoHandlingText(slot(5)); return InitResultRecord();
  // The target decides first: when it has no key range by rate, the stored value is ignored.
  // Otherwise 0 means the minimum rate and anything else the maximum.
  case 8: {
    SamplerTypeInfo info;
    ResultRecord r = GetConstructionTarget(ctx, record, nullptr, nullptr, &info);
    if (!r.ok()) return r;
    *text = info.OriginalKeyRangeByRate == 0 ? "Not Applicable" : slot(8) == 0 ? "Min Sample Rate" : "Max Sample Rate";
    return r;
  }
  case 10: return DescribeKeyboardLayout(ctx, record, text);
  // Missing support in the target outranks the stored value. After that 0 is a plain no, -1 a no
  // that was never set, and any other value a yes.
  case 11: {
    SamplerTypeInfo info;
    ResultRecord r = GetConstructionTarget(ctx, record, nullptr, nullptr, &info);
    if (!r.ok()) return r;
    *text = info.SharedSamples == 0 ? "No (not supported)" : slot(11) == 0 ? "No" : slot(11) == -1 ? "No (not set)"
                                                                                                  : "Yes";
    return r;
  }
  case kSettingTotalSize:
  case kSettingTotalCount:
  case kSettingMinimumSize:
  case kSettingMinimumCount: return DescribeFigureLine(ctx, record, settingId, text);
  // Each of the three parts is padded to two digits, so 2, 1, 0 is shown as 02.01.00.
  case kSettingFileVersion:
    *text = Format("%s.%s.%s", FormatZeroPaddedNumber(ctx, h.writerVersion[0], 2).c_str(),
                   FormatZeroPaddedNumber(ctx, h.writerVersion[1], 2).c_str(),
                   FormatZeroPaddedNumber(ctx, h.writerVersion[2], 2).c_str());
    return InitResultRecord();
  // times[0] is the first save, times[1] the last save and times[2] the last modification. Each
  // has its own wording for a time not set yet.
  case kSettingFirstSaved: *text = DescribeTime(ctx, h.times[0], "(not saved yet)"); return InitResultRecord();
  case kSettingLastSaved: *text = DescribeTime(ctx, h.times[1], "(not saved yet)"); return InitResultRecord();
  case kSettingModified: *text = DescribeTime(ctx, h.times[2], "(not modified yet)"); return InitResultRecord();
  default: return InitResultRecord();
  }
}

} // namespace qorv
