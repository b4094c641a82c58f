/*
 * Wraps the operations reached through Flows(app.ctx) so that a key handler or menu line needs
 * little more than the application state. A typical wrapper hands over the current screen, the
 * address of app.depth and app.outcome, then stores the returned screen in app.current. The two
 * push functions instead fill an ObjectLists from the current screen and call PushEventObject
 * themselves. Because app.current is replaced, anything taken from the old screen has to be used
 * before or during the call, not after it.
 */
#include "app/flow_actions.h"

#include "browse/bank_overview_screen.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/screen_context.h"

namespace qorv::flow {

// The lists argument is a bit mask, and a list whose bit is clear stays default-constructed in the
// pushed menu. For example, kLocations | kDevice is 1 + 8 = 9, which copies the locations and the
// device record and nothing else.
void PushWithLists(ApplicationState& app, int type, unsigned lists) {
  const ObjectLists& own = app.current->source;
  ObjectLists copy;
  if ((lists & kLocations) != 0) copy.locations = own.locations;
  if ((lists & kBanks) != 0) copy.banks = own.banks;
  if ((lists & kBank) != 0) copy.bank = own.bank;
  // The device record and the context set go through copy functions that take app.ctx; the other
  // lists are plain assignments.
  if ((lists & kDevice) != 0) copy.device = CopyDeviceRecord(app.ctx, own.device);
  if ((lists & kWavs) != 0) copy.wavRecords = own.wavRecords;
  if ((lists & kOsList) != 0) copy.osList = own.osList;
  if ((lists & kContexts) != 0) copy.contexts = CopyScreenContextSet(app.ctx, own.contexts);
  // An empty buffer is treated like one that was not asked for: both reach the push as a null
  // pointer.
  const bool buffer = (lists & kBuffer) != 0 && !app.current->buffer.empty();
  // The buffer is not part of the copy; its address inside the present screen is passed, and
  // app.current changes only once the push has returned.
  app.current = PushEventObject(app.ctx, app.current, &app.depth, type, &copy, nullptr,
                                buffer ? &app.current->buffer : nullptr);
}

void PushWithFirstSelectedLocation(ApplicationState& app, int type, int code) {
  const LocationRecord* location = FindFirstSelectedLocation(*app.current);
  // Without a location no menu is pushed, so this function leaves app.current and app.depth as
  // they were before the result is shown.
  if (location == nullptr) {
    app.ShowResult(MakeResult(
        code, 'F', "Inconsistency error. No location found for the selected line. QORV can not continue."));
    return;
  }
  ObjectLists lists;
  // The location is copied by value into a new list of one, so further selected lines do not reach
  // the menu.
  lists.locations.Set(LocationList{*location});
  lists.device = CopyDeviceRecord(app.ctx, app.current->source.device);
  app.current = PushEventObject(app.ctx, app.current, &app.depth, type, &lists);
}

void BankAction(ApplicationState& app, BankActionMode mode) {
  // Port entry 6 is fixed here, as it is in PlayWavFiles, while Upload and SendWav take the entry
  // from their caller.
  app.current = Flows(app.ctx).StartCopyConvert(app.ctx, app.current, &app.depth, mode,
                                                &app.ports[6], &app.outcome);
}

void BankOverview(ApplicationState& app, SamplerType samplerType) {
  app.current = Flows(app.ctx).RunBankOverviewScreen(app.ctx, app.current, &app.depth, {.samplerType = samplerType},
                                                     &app.outcome, nullptr);
}

void OsOverview(ApplicationState& app) {
  app.current =
      Flows(app.ctx).RunOsOverviewScreen(app.ctx, app.current, &app.depth, kImageTypeNone, 0, 0, 0, "-", nullptr, &app.outcome);
}

void DiskDetails(ApplicationState& app) {
  app.current = Flows(app.ctx).ShowDiskDetails(app.ctx, app.current, &app.depth, {}, 0, &app.outcome);
}

void BankDetails(ApplicationState& app) {
  app.current = Flows(app.ctx).ShowBankDetails(app.ctx, app.current, &app.depth, &app.outcome);
}

void FormatDisk(ApplicationState& app, ImageType imageType) {
  // CreateBlankImage calls the same operation with the same options except refresh, which is set
  // only here. That field is the whole difference between the two requests, so keep it when
  // changing either one.
  app.current = Flows(app.ctx).RunFormatOrCreate(
      app.ctx, app.current, &app.depth,
      {.imageType = imageType, .refresh = 1, .progress = {.progressOn = 1}, .completion = 1}, &app.outcome);
}

void CreateBlankImage(ApplicationState& app, ImageType imageType) {
  app.current = Flows(app.ctx).RunFormatOrCreate(
      app.ctx, app.current, &app.depth, {.imageType = imageType, .progress = {.progressOn = 1}, .completion = 1},
      &app.outcome);
}

void DiskCopy(ApplicationState& app, ImageType targetImageType) {
  app.current = Flows(app.ctx).RunCopyProcess(app.ctx, app.current, &app.depth, targetImageType, &app.outcome);
}

void OsUpdate(ApplicationState& app) {
  app.current = Flows(app.ctx).RunOsCopyProcess(app.ctx, app.current, &app.depth, &app.outcome);
}

void BackupRestore(ApplicationState& app, BackupTarget target) {
  // The enumerator's number is what the operation receives, 0 for kImageFile and 1 for kDisk, so
  // renumbering BackupTarget would change the request.
  app.current =
      Flows(app.ctx).RunDiskBackupRestore(app.ctx, app.current, &app.depth, static_cast<int>(target), &app.outcome);
}

void AlignDriveLocation(ApplicationState& app, int eventType) {
  app.current =
      Flows(app.ctx).RealignDriveScreenLocation(app.ctx, app.current, &app.depth, eventType, nullptr, &app.outcome);
}

void FileDetailsKey(ApplicationState& app, char letter) {
  app.current = Flows(app.ctx).DispatchFileDetailsKey(app.ctx, app.current, &app.depth, letter, 0, 0, &app.outcome);
}

void ItemList(ApplicationState& app, char kind) {
  app.current = Flows(app.ctx).RunFileDetailsScreen(app.ctx, app.current, &app.depth, kind, "-", 0, 0, &app.outcome);
}

void Upload(ApplicationState& app, int port) {
  // The entry is passed both as an address and as an index, and the two must name the same
  // element. The port argument is used directly as a subscript, so it has to be a valid index of
  // app.ports.
  app.current = Flows(app.ctx).UploadItemsToSampler(app.ctx, app.current, &app.depth,
                                                    {.port = &app.ports[port], .portIndex = port, .selectPort = 1},
                                                    &app.outcome);
}

void SendWav(ApplicationState& app, int port, SamplerType samplerType, int link) {
  app.current = Flows(app.ctx).UploadWavToSamplerKey(app.ctx, app.current, &app.depth, &app.ports[port], port,
                                                     samplerType, link, &app.outcome);
}

void PlayWavFiles(ApplicationState& app) {
  app.current = Flows(app.ctx).PlaySelectedItems(app.ctx, app.current, &app.depth, &app.ports[6], &app.outcome);
}

void ConvertWavFiles(ApplicationState& app) {
  app.current = Flows(app.ctx).ConvertSelectedFiles(app.ctx, app.current, &app.depth, &app.outcome);
}

void EraseSelected(ApplicationState& app) {
  int removed = 0; // not looked at
  app.current = Flows(app.ctx).RunBankRemovalFlow(app.ctx, app.current, &app.depth, &removed, &app.outcome);
}

void EraseOnHardDisk(ApplicationState& app) {
  // Only a result of exactly 1 leads to the erase; any other value drops the key and removes
  // nothing.
  if (IsBankScreenContext(app.ctx, app.current) == 1) EraseSelected(app);
  else app.ClearKey();
}

void RenameBanks(ApplicationState& app) {
  app.current = Flows(app.ctx).ChangeBankNamesInImages(app.ctx, app.current, &app.depth, &app.outcome);
}

void OsCopy(ApplicationState& app, ImageType targetImageType, OsCopyMode mode) {
  // The mode travels as its number, so kNewBootableImage arrives as 1; OsCopyTo passes kCopy, 0,
  // unless told otherwise.
  app.current = Flows(app.ctx).RunOsCopyFlow(app.ctx, app.current, &app.depth, targetImageType,
                                             static_cast<int>(mode), &app.outcome);
}

void BankItemList(ApplicationState& app, char letter) {
  app.current = Flows(app.ctx).ShowBankItemList(app.ctx, app.current, &app.depth, letter, &app.outcome);
}

void ReportMenu(ApplicationState& app) { app.PushScreen(kScreenBankPresetReportMenu); }

void OsDetails(ApplicationState& app) {
  app.current = Flows(app.ctx).ShowOsDetails(app.ctx, app.current, &app.depth, &app.outcome);
}

void AssignToConfiguration(ApplicationState& app) {
  app.current = Flows(app.ctx).AssignSelectionToConfiguration(app.ctx, app.current, &app.depth, &app.outcome);
}

void ItemDetails(ApplicationState& app, char kind) {
  const FlowCalls& f = Flows(app.ctx);
  // The four pages share one signature, which lets the choice be made first and the call be
  // written once. Any letter other than 'P', 'K' or 'V' ends at the sample page: 'S' gets there by
  // failing the three tests, not by a test of its own.
  auto* page = kind == 'P' ? f.ShowPresetDetails
               : kind == 'K' ? f.ShowKeyAreaDetails
               : kind == 'V' ? f.ShowVoiceDetails
                             : f.ShowSampleDetails;
  app.current = page(app.ctx, app.current, &app.depth, &app.outcome);
}

void BankReport(ApplicationState& app, int form) {
  app.current = Flows(app.ctx).CreateBankOverviewReport(app.ctx, app.current, &app.depth, form, &app.outcome);
}

} // namespace qorv::flow
