// Operations of other subsystems that the screen flows of the Emax, WAV and
// Emulator III screens call. Each shows "<name> is not available yet." as a
// warning (4991 'W') on the result screen, answers status 2 and returns the
// screen that is current afterwards.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// Sampler link: sends the selected files, banks or images over a port.
EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                  int portIndex, int individualItems, int medium, int wavUpload, int deleteSource,
                                  int selectPort, const char* previousItem, const char* currentItem, int* outcome);
// Sends the selected WAV files to keys of the sampler's current preset.
EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   int portIndex, int samplerType, int medium, int* outcome);

// Receives the bank a connected sampler holds into a new file.
EventObject* UnloadBankToFile(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int portIndex,
                              int imageType, int medium);

// A note played on a key of a sampler's current preset.
EventObject* PlaySamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int samplerType,
                            int medium);

} // namespace qorv
