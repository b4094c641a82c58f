/*
 * Packs a head, a tail and a number into one fixed-size text and later takes one of them out again
 * for a given target. The writer lays the parts out with their lengths in the closing characters,
 * and the reader trusts those lengths only after checking their ranges and the digits. Whether the
 * number is shown is decided from the two sampler types and a naming rule before the text is
 * parsed. Whatever fails on that way ends in one fallback, the whole text as head with -1
 * returned.
 */
#include "internal/numbered_names.h"

#include <algorithm>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/naming_prefs.h"

namespace qorv {

namespace {

// The three parts of a record, or false when the text is no record.
struct NumberedParts {
  std::string head, number, tail;
};

bool SplitNumberedName(const std::string& record, NumberedParts* parts) {
  if (record.size() != kNumberedNameSize) return false;
  const int tail = static_cast<unsigned char>(record[kNumberedNameEnd]) - kNumberedNameLengthBias;
  const int number = static_cast<unsigned char>(record[kNumberedNameEnd + 1]) - kNumberedNameLengthBias;
  const int head = static_cast<unsigned char>(record[kNumberedNameEnd + 2]) - kNumberedNameLengthBias;
  const int end = static_cast<int>(kNumberedNameEnd);
  // Checked before any cutting: with the three lengths in range and their sum within the 257
  // characters, no start below becomes negative and head and tail cannot overlap.
  if (tail < 0 || number < 1 || head < 0 || head > kNumberedNamePartWidth || tail > kNumberedNamePartWidth ||
      head + tail + number > end)
    return false;
  const std::string digits = record.substr(static_cast<std::size_t>(end - number), static_cast<std::size_t>(number));
  // The caller hands these digits to std::stoi, which throws on text that does not start with a
  // number.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  parts->head = record.substr(0, static_cast<std::size_t>(head));
  parts->number = digits;
  parts->tail = record.substr(static_cast<std::size_t>(end - number - tail), static_cast<std::size_t>(tail));
  return true;
}

// Zero and negative values count as one digit; 127 goes 127, 12, 1 and gives 3.
int CountDigits(std::int32_t value) {
  int digits = 1;
  for (std::int32_t v = value; v >= 10; v /= 10) ++digits;
  return digits;
}

} // namespace

void MakeNumberedNameRecord(CallContext& ctx, std::int32_t number, const std::string* tail,
                            const std::string* headName, std::string* out) {
  if (headName == nullptr || out == nullptr) return;
  if (number < 0 || tail == nullptr) {
    *out = *headName;
    return;
  }
  const std::string head = FitTextToWidth(ctx, *headName, kNumberedNamePartWidth, 0, 0);
  const std::string tailText = FitTextToWidth(ctx, *tail, kNumberedNamePartWidth, 0, 0);
  const std::string digits = Format("%02d", number);
  std::string record(kNumberedNameSize, ' ');
  record.replace(0, head.size(), head);
  // Filled from the right: number 5 becomes "05" at indexes 255 and 256, and a tail "Pad" then
  // takes 252 to 254.
  const std::size_t numberStart = kNumberedNameEnd - digits.size();
  record.replace(numberStart, digits.size(), digits);
  record.replace(numberStart - tailText.size(), tailText.size(), tailText);
  // That tail of 3 is stored as character code 33, the two digits as 32.
  record[kNumberedNameEnd] = static_cast<char>(tailText.size() + kNumberedNameLengthBias);
  record[kNumberedNameEnd + 1] = static_cast<char>(digits.size() + kNumberedNameLengthBias);
  record[kNumberedNameEnd + 2] = static_cast<char>(head.size() + kNumberedNameLengthBias);
  *out = record;
}

std::int32_t MakeNumberedTargetName(CallContext& ctx, int part, SamplerType numberingSamplerType, SamplerType targetSamplerType,
                                    const std::string* record, std::string* out) {
  if (record == nullptr) return -1;
  if (numberingSamplerType == kSamplerWav && part != 0) return -1;
  const bool inRange = (numberingSamplerType == kSamplerWav || IsSamplerFamilyId(numberingSamplerType)) &&
                       IsSamplerFamilyId(targetSamplerType);

  int width = 3;
  int nameLength = kNumberedNamePartWidth;
  bool numbered = inRange;
  if (numbered && numberingSamplerType != kSamplerWav) {
    SamplerTypeInfo numbering;
    // Presets counted from 1 to 100 need three digits, from 0 to 99 only two.
    if (GetSamplerTypeInfo(ctx, numberingSamplerType, -1, &numbering).ok())
      width = CountDigits(std::max(numbering.FirstPresetNumber + numbering.MaxPresets - 1, 0));
    else
      numbered = false;
  }
  // Tests inRange, not numbered: the fallback needs the target's name length even when the
  // numbering type's lookup failed.
  if (inRange) {
    SamplerTypeInfo target;
    if (GetSamplerTypeInfo(ctx, targetSamplerType, -1, &target).ok()) {
      if (target.BankNameLength > 0) nameLength = target.BankNameLength;
      // Only a target that holds one preset per bank shows the preset's number.
      if (target.MaxPresets != 1) numbered = false;
    } else {
      numbered = false;
    }
  }
  if (numbered && AccessNamingRuleFlagB(ctx, 2, 1, numberingSamplerType, 0, nullptr) != 0) numbered = false;

  NumberedParts parts;
  std::int32_t number = -1;
  if (numbered && SplitNumberedName(*record, &parts)) {
    number = std::stoi(parts.number);
    // The width pads but never cuts: "05" becomes "005" at width 3 and "5" at width 1, while 1234
    // keeps its four digits.
    parts.number = Format("%0*d", width, number);
  } else {
    parts = NumberedParts{FitTextToWidth(ctx, *record, nameLength, 0, 0), "", ""};
  }
  // A part other than 0 to 2 gives an empty text; without an out text the number is still
  // returned.
  if (out != nullptr) *out = part == 0 ? parts.head : part == 1 ? parts.number : part == 2 ? parts.tail : "";
  return number;
}

} // namespace qorv
