/*
 * Points four entries of the flow table at the live-sampler functions, so that a flow reaches the
 * link through a pointer set here.
 */
#include "app/live_sampler_entries.h"

#include "browse/flow_calls.h"
#include "link/bank_unload.h"
#include "link/items_upload.h"
#include "link/key_play.h"
#include "link/wav_key_upload.h"

namespace qorv {

void InstallLiveSamplerEntries(FlowCalls& flows) {
  flows.PlaySamplerKey = &PlaySamplerKey;
  flows.UploadItemsToSampler = &UploadItemsToSampler;
  flows.UploadWavToSamplerKey = &UploadWavToSamplerKey;
  flows.UnloadBankToFile = &UnloadBankToFile;
}

} // namespace qorv
