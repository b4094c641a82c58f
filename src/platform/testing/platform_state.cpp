#include "platform/testing/platform_state.h"

#include "platform/base.h"
#include "platform/comm.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/device_setup.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/midi.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/raw_device.h"
#include "platform/terminal.h"
#include "platform/testing/faults.h"
#include "platform/time.h"
#include "platform/wave_out.h"
#include "platform/volumes.h"

namespace qorv::plat::testing {

void ResetPlatformState(ListingQueue listingQueue) {
  RestoreStartFolder();
  ForgetFolderListings(listingQueue);
  ResetConfiguration();
  ResetFiles();
  ResetComPorts();
  ResetMidiDevices();
  ResetFaults();
  ClosePendingFileJournal();
  ResetRawDevices();
  ResetDeviceSetup();
  ResetVolumes();
  ResetClipboard();
  FailClipboardOpen(false);
  ResetModuleExports();
  ResetWaveDevices();
  SetDisplayChangeHook(nullptr);
  ForgetUnreadKeyByte();
  // The terminal's keyboard would reach the next case: jobs poll the
  // keyboard, and one at the end of its input ends the process. The keyboard
  // and console a case installs are its objects', which remove themselves.
  StopTerminalConsole();
  SetDefaultKeySource(nullptr);
  SetBaseConsoleDevice(nullptr);
  NoteInterruptSignal(0);
  DrainInterruptWake();
  SetInputDeliveryHook(nullptr);
  SetWaveFeedHook(nullptr);
  // Tests never reach a sound card: the one output device is a null device.
  Configuration cfg = GetConfiguration();
  PortMapping out;
  out.key = "OUT0";
  out.number = 0;
  out.device = "null";
  cfg.waveDevices = {out};
  SetConfiguration(cfg);
}

} // namespace qorv::plat::testing
