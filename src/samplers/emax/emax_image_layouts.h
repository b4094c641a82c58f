// The two one-bank file layouts of an Emax bank image: the emaxutil image
// (a 39-byte identification text before the bank) and the sd4emax file (8
// bytes between parameter data and sample memory, 112 behind it). Copies with
// an sd4emax file on either side go through a temporary emaxutil image.
#pragma once

#include <cstdint>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "samplers/emax/emax_bank_copy.h"

namespace qorv {

inline constexpr std::uint32_t kEmaxutilImageBytes = 552999;
inline constexpr std::uint32_t kSd4emaxFileBytes = 553080;

// Mode 1 with a source converts that file and changes no bank; otherwise the
// source is the bank's first location, which then points at the target.
ResultRecord ConvertSd4emaxToEmaxutil(CallContext& ctx, int mode, BankHeader* bank, const LocationRecord* source,
                                      LocationRecord target);
// Mode 0 only points the bank at the target; mode 1 converts the emaxutil
// image at the bank's first location into the target; others do nothing.
ResultRecord ConvertEmaxutilToSd4emax(CallContext& ctx, BankHeader* bank, LocationRecord target, int mode);

// CopyConvertBanks with an sd4emax source or target; the given records are
// not changed.
ResultRecord CopyConvertBanksWithSd4emax(CallContext& ctx, BankRecord sourceBank, BankRecord targetBank,
                                         const BankCopyConversionRequest& req, const BankCopyConversionRun& run = {});

// The one bank of a single-bank source image into the target image.
ResultRecord CopyBankBetweenLocations(CallContext& ctx, LocationRecord source, LocationRecord target);

} // namespace qorv
