// Must compile without a warning: named codes with the arguments their texts
// want, and a text without arguments used as it is.
#include "base/format.h"
#include "base/result_record.h"

namespace qorv {

ResultRecord RightArgument(int number) {
  ResultRecord r = MakeResult(kSelectedItemMissing);
  SetResult(r, kSelectedItemMissing);
  if (number > 0) SetResult(r, kSp12FitSampleInvalid, Format(kSp12FitSampleInvalidText, number));
  return r;
}

} // namespace qorv
