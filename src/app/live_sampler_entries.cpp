#include "app/live_sampler_entries.h"

#include "browse/flow_calls.h"
#include "browse/flow_stand_ins.h"
#include "link/bank_unload.h"
#include "link/com_port_entry.h"
#include "link/items_upload.h"
#include "link/key_play.h"
#include "prefscreens/prefscreens_stand_ins.h"

namespace qorv {

namespace {

// The port selection asks with the cancel text " " and no question on ESC.
EventObject* EnterComPortFromSelection(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                       const char* samplerName, int* outcome) {
  return EnterComPortNumber(ctx, current, depth, port, {" ", 0, samplerName != nullptr ? samplerName : ""}, outcome);
}

} // namespace

void InstallLiveSamplerEntries() {
  LiveSamplerEntries entries;
  entries.play = &PlaySamplerKey;
  entries.uploadItems = &UploadItemsToSampler;
  entries.uploadWav = &UploadWavToSamplerKey;
  entries.unloadBank = &UnloadBankToFile;
  SetLiveSamplerEntries(entries);
  SetComPortNumberEntry(&EnterComPortFromSelection);
}

} // namespace qorv
