/*
 * Wraps the catalogue's naming calls with the fixed form and capital settings that extraction
 * messages use, so callers choose no wording themselves. The name and label calls clear the output
 * first, then return the catalogue's result.
 */
#include "audio/extract/extract_texts.h"

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"

namespace qorv {

ResultRecord GetExtractSamplerName(CallContext& ctx, SamplerType samplerType, int, int family, std::string* out) {
  // The unnamed int argument has no effect: capitals are asked for whatever it holds. A family
  // value other than 1 counts as 0.
  out->clear();
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                         .keepPunctuation = kKeepPunctuation, .familyVariant = family == 1 ? 1 : 0}},
                            nullptr, out, nullptr);
}

ResultRecord GetExtractKindLabel(CallContext& ctx, ImageType imageType, std::string* out) {
  out->clear();
  return GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily, 0,
                           *out);
}

std::string ShortenExtractFileName(CallContext& ctx, const std::string& text, int width) {
  // Callers pass the columns left on a line, which can be zero or negative; they get an empty text
  // then.
  if (width < 1) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

std::string DescribeExtractLocation(CallContext& ctx, const LocationRecord& location, int disk) {
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 0, 1, location, &text);
  return disk == 1 ? Format("in drive %s", text.name.c_str()) : text.name;
}

const char* ExtractPlural(int count) { return count == 1 ? "" : "s"; }

} // namespace qorv
