// Emulator II bank files on the computer: their overview list and its menu.
// The sample, preset, key-area and voice lists of their banks share the Emax
// item handlers.
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace {
// Port entries of the two RS422 peers that take Emulator II bank files.
constexpr int kEmulatorIIPort = 1;
constexpr int kDpxPort = 7;
} // namespace

void HandleEiiBankFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmulatorIIBankFileMenu, flow::kLocations | flow::kBanks);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::FileDetailsKey(app, 'V'); return;
  case Slot('W', 1): flow::Upload(app, kEmulatorIIPort); return;
  case Slot('V', 1): flow::Upload(app, kDpxPort); return;
  case Slot('B', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

} // namespace qorv
