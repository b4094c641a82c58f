#include "app/config_saving.h"

#include <vector>

#include "base/format.h"
#include "prefs/config_file.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

void ShowOnOwnScreen(CallContext& ctx, const ResultRecord& r) {
  int depth = 0;
  ShowResultScreen(ctx, r, nullptr, 0, &depth);
}

// The file has room for seven partitions of a profile; a larger one (which
// the profile editor refuses to keep) is named once per save.
void WarnAboutProfilesNotKept(CallContext& ctx) {
  for (const PartitionProfile& profile : PrefTables().PartitionProfiles) {
    ResultRecord r = CheckPartitionProfileStorable(ctx, profile);
    if (r.ok()) continue;
    r.severity = 'W';
    ShowOnOwnScreen(ctx, r);
    return;
  }
}

// The question when another copy has written the file; true for yes.
bool AskAboutOtherInstance(CallContext& ctx, int atExit) {
  int depth = 0;
  TemporaryScreen q(ctx, &depth);
  SetScreenLine(*q, 1, "W A R N I N G");
  SetScreenLine(*q, 2, "QORV detected that another instance of QORV is (or has been) running");
  SetScreenLine(*q, 3, "which has been launched from the same QORV folder.");
  SetScreenLine(*q, 4, Format("This QORV instance changed the same configuration file (%s)", kConfigFileName));
  SetScreenLine(*q, 5, "as the one used by the current instance of QORV, which results in conflicts.");
  SetScreenLine(*q, 6, " ");
  if (atExit == 1) {
    SetScreenLine(*q, 7, "Press [Y]es to leave QORV without saving its configuration data.");
    SetScreenLine(*q, 8, "Press any other to leave QORV and save its configuration data, but only");
    SetScreenLine(*q, 9, "after you have verified that all other QORV instances have been closed.");
  } else {
    SetScreenLine(*q, 7, "Press [Y]es to immediately close and exit the current QORV instance.");
    SetScreenLine(*q, 8, "Press any other key if you want to continue with the current QORV instance");
    SetScreenLine(*q, 9, "and if you can confirm that any other QORV instance has been closed.");
  }
  ConfirmYesNo(ctx, q.get());
  return q->key == 'D';
}

} // namespace

ResultRecord CheckOtherInstance(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                                DefaultDeviceTable& devices, PortSettingsTable& ports, int* saved,
                                int* continueRun) {
  if (saved != nullptr) *saved = 0;
  if (continueRun != nullptr) *continueRun = 1;
  ConfigFileState& state = ConfigFileStatus();

  std::vector<std::uint8_t> own(kConfigImageSize, 0xFF);
  int changed = 0;
  if (ResultRecord r = BuildConfigImage(ctx, kImageProbe, devices, ports, own.data(), &changed); !r.ok())
    return r;
  // The file found invalid at start-up is kept until a setting changes: the
  // preferences as they stand after this check count as saved.
  const bool hold = state.startupFileInvalid && !state.imageTaken;
  state.startupFileInvalid = false;
  if (hold) changed = 0;

  if (turn % 30 != 0 && changed == 0 && atExit != 1) return InitResultRecord();

  int conflict = 0;
  const ResultRecord read = ReadConfigFile(ctx, compatibilityMode, kImageProbe, devices, ports, &conflict);
  if (read.code == InvalidFileNotice().code && !state.invalidFileTold) {
    state.invalidFileTold = true;
    ShowOnOwnScreen(ctx, read);
  }
  if (!read.ok() || conflict != 1) {
    ResultRecord r = ParseConfigImage(ctx, compatibilityMode, kImageProbe, 5, devices, ports, own.data(), nullptr);
    // Taken after the parse: reading drops the port numbers of MIDI and
    // audio entries, which would count as a change.
    // Building an image in memory fails only for a bad mode, which this is not.
    if (hold) (void)BuildConfigImage(ctx, kImageProbe, devices, ports, state.image.data(), nullptr);
    return r;
  }

  if (AskAboutOtherInstance(ctx, atExit)) {
    if (continueRun != nullptr) *continueRun = 0;
    return InitResultRecord();
  }
  ResultRecord r = ParseConfigImage(ctx, compatibilityMode, kImageProbe, 5, devices, ports, own.data(), nullptr);
  if (!r.ok()) return r;
  r = WriteConfigFile(ctx, 1, devices, ports);
  if (r.ok() && saved != nullptr) *saved = 1;
  return r;
}

void KeepConfigFileSaved(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                         DefaultDeviceTable& devices, PortSettingsTable& ports, int* continueRun) {
  int saved = 0;
  int goOn = 1;
  const ResultRecord check =
      CheckOtherInstance(ctx, compatibilityMode, atExit, turn, devices, ports, &saved, &goOn);
  if (!check.ok()) {
    saved = 0;
    goOn = 1;
  }
  if (continueRun != nullptr) *continueRun = goOn;
  if (goOn == 0) return;
  int wrote = 0;
  ResultRecord failure = InitResultRecord();
  if (saved == 0) failure = WriteConfigFileIfNeeded(ctx, 0, devices, ports, &wrote);
  // A check fails only when writing over another copy's file failed; that
  // counts unless the write that followed has saved the preferences after all.
  if (failure.ok() && !check.ok() && wrote == 0) failure = check;
  ConfigFileState& state = ConfigFileStatus();
  if (failure.ok()) {
    state.failedImage.clear();
    if (wrote == 1) WarnAboutProfilesNotKept(ctx);
    return;
  }
  // At exit there is no later turn to try again: the user learns that the
  // changes are lost, however often the failure was shown before.
  if (atExit == 1) {
    ShowOnOwnScreen(ctx, MakeResult(failure.code, 'E',
                                    Format("The preferences could not be saved: the changes made to them are lost "
                                           "when QORV ends. %s",
                                           failure.text.c_str())));
    return;
  }
  // Shown once for each image that could not be written; tried again on
  // the next turns.
  std::vector<std::uint8_t> now(kConfigImageSize, 0xFF);
  (void)BuildConfigImage(ctx, kImageProbe, devices, ports, now.data(), nullptr); // as above
  if (state.failedImage == now) return;
  state.failedImage = now;
  ShowOnOwnScreen(ctx, failure);
}

} // namespace qorv
