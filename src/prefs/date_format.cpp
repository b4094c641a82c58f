/*
 * Turns a system time into text by padding every field with zeros and then choosing order and
 * separators by style; the date format preference matters for style 1 alone.
 */
#include "prefs/date_format.h"

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"

namespace qorv {

int GetDateFormat(CallContext&) { return Prefs().DateFormat; }

std::string FormatSystemTime(CallContext& ctx, int style, plat::SystemTime time) {
  const std::string y = FormatZeroPaddedNumber(ctx, time.wYear, 4);
  const std::string mo = FormatZeroPaddedNumber(ctx, time.wMonth, 2);
  const std::string d = FormatZeroPaddedNumber(ctx, time.wDay, 2);
  const std::string h = FormatZeroPaddedNumber(ctx, time.wHour, 2);
  const std::string mi = FormatZeroPaddedNumber(ctx, time.wMinute, 2);
  const std::string s = FormatZeroPaddedNumber(ctx, time.wSecond, 2);
  const std::string ms = FormatZeroPaddedNumber(ctx, time.wMilliseconds, 3);
  switch (style) {
  case 1:
    switch (GetDateFormat(ctx)) {
    case 1: return Format("%s/%s/%s", mo.c_str(), d.c_str(), y.c_str());
    case 2: return Format("%s-%s-%s", y.c_str(), mo.c_str(), d.c_str());
    case 3: return Format("%s-%s-%s", y.c_str(), d.c_str(), mo.c_str());
    // Format 0 and any value outside 1 to 3 end here: day 5 of month 3 starts "05/03/", where
    // format 1 starts "03/05/".
    default: return Format("%s/%s/%s", d.c_str(), mo.c_str(), y.c_str());
    }
  case 2: return Format("%s:%s:%s", h.c_str(), mi.c_str(), s.c_str());
  case 3:
    return Format("%s-%s-%s-%s:%s:%s.%s", y.c_str(), mo.c_str(), d.c_str(), h.c_str(), mi.c_str(),
                  s.c_str(), ms.c_str());
  // Taken by every style outside 1 to 3. The fields run from year to millisecond at fixed widths,
  // 4 + 5 x 2 + 3 = 17 digits, so sorting the texts also sorts the times.
  default:
    return Format("%s%s%s%s%s%s%s", y.c_str(), mo.c_str(), d.c_str(), h.c_str(), mi.c_str(),
                  s.c_str(), ms.c_str());
  }
}

} // namespace qorv
