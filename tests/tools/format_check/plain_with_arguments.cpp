// Must not compile: a text that takes arguments can not stand as the message.
#include "base/result_record.h"

namespace qorv {

ResultRecord PlainWithArguments() { return MakeResult(kSp12FitSampleInvalid); }

} // namespace qorv
