// The sample collector of the item lists, declared apart from the other
// collectors (bank/sub_items.cpp defines it) so that the sample location
// code can call it without an include circle through the Emax conversions.
#pragma once

#include <vector>

#include "bank/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// The samples of the selected bank (without its ROM samples), or the one
// sample of the selected voice (*level 1). Every out may be null.
ResultRecord CollectSelectedSamples(CallContext& ctx, EventObject* screen, int waitMode, int bankScreenRequired,
                                    const BankRecord* bank, int ramOnly, std::vector<BankSample>* samples,
                                    int* copied, int* level, BankRecord* outBank, BankVoice* voiceCopy, int* count,
                                    int* samplerType);

} // namespace qorv
