// What the Emulator II menus' lines share with the flows of its screens: the
// ports of its two RS422 peers, the lists an image menu hands on, and
// receiving banks and samples from the sampler.
#pragma once

#include "app/app_state.h"
#include "app/flow_actions.h"

namespace qorv::emu2flow {

// Port entries of the two RS422 peers of these screens.
inline constexpr int kEiiUploadPort = 1;
inline constexpr int kDpxUploadPort = 7;

// The copies the image menus hand the menus they push.
inline constexpr unsigned kImageMenuLists = flow::kLocations | flow::kBanks | flow::kBank | flow::kBuffer;

// Options 7 and 8 of the sampler menu, which reach the sampler over RS422.
void ReceiveBanks(ApplicationState& app);
void ReceiveSamples(ApplicationState& app);

} // namespace qorv::emu2flow
