// The Emulator III family services that the WAV writer of its samples and
// the process engine's source check call;
// each answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/eiii_records.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The settings of an Emulator III family sample written to a WAV file.
ResultRecord TranslateEiiiSampleToInternal(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                           std::int32_t number, const std::string& wavPath, SampleInfo* info);

// Reads and checks the header of a bank file into the header and the layout.
ResultRecord ReadEiiiBankHeader(CallContext& ctx, LocationRecord location, BankRecord* header,
                                EiiiBankLayout* layout);
// Loads the bank of the header and layout into the bank.
ResultRecord LoadEiiiBank(CallContext& ctx, LocationRecord location, BankRecord header, EiiiBankLayout* layout,
                          EiiiBank* bank, int reserved1, int reserved2);

} // namespace qorv
