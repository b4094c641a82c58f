// The Emax-I bank dumps that the bank upload and unload call, until their
// engine is built. Each fails with 4991: not available yet.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/location.h"

namespace qorv {

// Source mode 0: the location is a sounddesigner file; 1: any other Emax-I
// bank location, converted first into a temporary sounddesigner file.
ResultRecord UploadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord source, int sourceMode,
                            int share, int progressOn, int level, int step);
// Target image type 24 writes the sounddesigner file itself, 1 an Emax-I bank
// file, any other an EMX file.
ResultRecord DownloadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord target,
                              int targetImageType, int share, int progressOn, int level, int step);

} // namespace qorv
