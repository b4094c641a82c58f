// Must warn: a named code's text is checked as a format like the literal it
// holds, so a string where it wants a number is reported.
#include "base/format.h"
#include "base/result_record.h"

namespace qorv {

ResultRecord WrongArgument(const char* name) {
  return MakeResult(kSp12FitSampleInvalid, Format(kSp12FitSampleInvalidText, name));
}

} // namespace qorv
