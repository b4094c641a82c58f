// Recording doubles for the operations the screen flows call: each call is
// written to a log as its name and its arguments, and the current screen is
// returned unchanged.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "base/service_registry.h"
#include "browse/drive_check_calls.h"
#include "browse/flow_calls.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"

namespace qorv::flowrec {

// The static local gives the whole program one log, whichever source file calls this. Handing it
// out by reference lets Record append and lets a test read or clear it.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// The port table that port arguments are numbered against.
inline PortSettings*& Ports() {
  // Null until RecordFlowCalls stores the table it was given; Arg for a port subtracts this
  // pointer, so it has to be set before a port is logged.
  static PortSettings* ports = nullptr;
  return ports;
}

// What the recording ChooseSp12FileMenu answers, and the status the
// recording UploadSp12Files leaves.
inline int& ChosenSp12Menu() {
  // The answer is held here because the recording functions capture nothing. RecordFlowCalls
  // clears the log but not this value, so an answer set by one test stays for the next one in the
  // same process.
  static int menu = -246;
  return menu;
}
inline int& Sp12UploadOutcome() {
  static int outcome = 0;
  return outcome;
}

// The status the recording DispatchDetailsKey leaves.
inline FlowOutcome& DispatchStatus() {
  // Read when the recorded call runs, not when the table is installed, so a test can change it
  // after RecordFlowCalls or between two keys.
  static FlowOutcome status = FlowOutcome::Done;
  return status;
}

// What the recording Akai catalogue build answers, and what the recording
// deletion reports.
inline ResultRecord& AkaiCatalogueResult() {
  // The recording BuildAkaiItemList returns a copy of this record, so a caller that changes its
  // result leaves the prepared answer as it was.
  static ResultRecord r;
  return r;
}
// Written through the caller's count pointer by DeleteSelectedAkaiFiles; it does not show up in
// the log line.
inline int& AkaiErased() {
  static int n = 0;
  return n;
}
inline FlowOutcome& AkaiEraseStatus() {
  static FlowOutcome st = FlowOutcome::Done;
  return st;
}

// Each overload puts one space before its value, so a line reads as the name and then its fields,
// as in "FindAkaiFiles 2" for kind 2.
inline std::string Arg(int v) { return " " + std::to_string(v); }
// Null gets a word of its own, since building a std::string from a null pointer is undefined. An
// empty text still adds its space, which leaves two spaces in a row before a following field.
inline std::string Arg(const char* v) { return v == nullptr ? std::string(" null") : " " + std::string(v); }
// Writes the character itself, not its code: key 'B' gives " B", and key 0 puts a zero byte into
// the line.
inline std::string Arg(char v) { return std::string(" ") + v; }
// The port's position comes from pointer subtraction, so the pointer must lie in the table given
// to RecordFlowCalls: the address of ports[3] is written as " port3".
inline std::string Arg(PortSettings* p) {
  return p == nullptr ? std::string(" null") : " port" + std::to_string(static_cast<int>(p - Ports()));
}
// Records just whether a location was given, so expected lines need not know its contents.
inline std::string Arg(const LocationRecord* l) { return l == nullptr ? " null" : " location"; }
// The lines the recording calls below write for the calls whose arguments
// name types, with the other arguments as the flows usually pass them.
inline std::string BankOverviewLine(SamplerType samplerType) {
  // The fixed tail follows the field order of the recording function: showNow 0, driveFlag 0,
  // title "-", driveText "-", listKind -1. A field added or moved there must be changed here too.
  return "RunBankOverviewScreen" + Arg(samplerType) + " 0 0 - - -1";
}
// After the type come reserved, now and wait as 0, the title "-", and 0 for a null result pointer.
inline std::string OsOverviewLine(ImageType imageType) { return "RunOsOverviewScreen" + Arg(imageType) + " 0 0 0 - 0"; }
// The tail stands for no target location, targetConfirmed 0, progressOn 1 and completion 1;
// density and refresh are the two values that callers vary.
inline std::string FormatOrCreateLine(ImageType imageType, int highDensity = 0, int refresh = 1) {
  return "RunFormatOrCreate" + Arg(imageType) + Arg(highDensity) + Arg(refresh) + " null 0 1 1";
}
inline std::string CopyProcessLine(ImageType imageType) { return "RunCopyProcess" + Arg(imageType); }
inline std::string OsCopyFlowLine(ImageType imageType, int mode) { return "RunOsCopyFlow" + Arg(imageType) + Arg(mode); }
// The port is written twice, as the operation gets both a pointer and an index: port 3 starts the
// line with "port3 3". This expects the two to name the same entry.
inline std::string WavToKeyLine(int port, SamplerType samplerType, int medium) {
  return "UploadWavToSamplerKey port" + std::to_string(port) + Arg(port) + Arg(samplerType) + Arg(medium);
}
inline std::string UnloadBankLine(int port, ImageType imageType, int medium) {
  return "UnloadBankToFile port" + std::to_string(port) + Arg(port) + Arg(imageType) + Arg(medium);
}
inline std::string CopyAkaiFilesLine(ImageType imageType) { return "CopySelectedAkaiFiles" + Arg(imageType); }

// The fold appends the arguments from left to right, each through the Arg overload for its type.
// Those overloads must be declared above this template, because lookup at the point of use would
// not find a later one for a built-in type. The line enters the log only when complete.
template <class... A> EventObject* Record(EventObject* current, const char* name, A... args) {
  std::string line = name;
  ((line += Arg(args)), ...);
  Log().push_back(line);
  return current;
}

// The services that a context handed the recording table carries: the
// ones it carried before, with the table in place of the flows.
inline ServiceRegistry& Services() {
  // Static, so the pointer UseFlowCalls stores in a context stays valid after that function
  // returns. There is one registry for all contexts: handing a table to a second context replaces
  // the services seen through the first.
  static ServiceRegistry services;
  return services;
}
// Hands `ctx` the table `f` in place of the flows it had.
inline void UseFlowCalls(CallContext& ctx, const FlowCalls& f) {
  // A context that already points here skips the copy and keeps its services; one without services
  // starts from an empty registry. The context's former registry is copied, not altered.
  if (ctx.services != &Services()) Services() = ctx.services != nullptr ? *ctx.services : ServiceRegistry{};
  // Has to follow the copy above, which would otherwise overwrite the table just put in.
  Services().Put(f);
  ctx.services = &Services();
}

// Every operation of the flows that `ctx` reaches records its call.
inline void RecordFlowCalls(CallContext& ctx, PortSettings* ports) {
  // Set before any recorded call can run, since port arguments are logged as offsets from this
  // pointer.
  Ports() = ports;
  Log().clear();
  // Starts from the table the context has now, so an operation not assigned below keeps its
  // present function.
  FlowCalls f = Flows(ctx);
  // The order of arguments to Record is the order in the log line that tests compare. Parameters
  // left unnamed, here and below, are neither logged nor written, so the caller's status keeps the
  // value it had before the call.
  f.RunBankOverviewScreen = [](CallContext&, EventObject* c, int*, const BankOverviewScreenRequest& q, FlowOutcome*, int*) {
    return Record(c, "RunBankOverviewScreen", q.samplerType, q.showNow, q.driveFlag, q.title, q.driveText,
                  q.listKind);
  };
  f.RealignDriveScreenLocation = [](CallContext&, EventObject* c, int*, int type, int*, FlowOutcome*) {
    return Record(c, "RealignDriveScreenLocation", type);
  };
  // Of the progress part only the level is logged; a test cannot see its other fields in the line.
  f.ShowDiskDetails = [](CallContext&, EventObject* c, int*, const ProgressPart& progress, int kind, FlowOutcome*) {
    return Record(c, "ShowDiskDetails", progress.progressLevel, kind);
  };
  f.ShowBankDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowBankDetails"); };
  f.ShowPresetDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowPresetDetails"); };
  f.ShowVoiceDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowVoiceDetails"); };
  f.ShowKeyAreaDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowKeyAreaDetails"); };
  f.ShowSampleDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowSampleDetails"); };
  f.RunFileDetailsScreen = [](CallContext&, EventObject* c, int*, char key, const char* title, int now, int wait,
                              FlowOutcome*) { return Record(c, "RunFileDetailsScreen", key, title, now, wait); };
  f.DispatchFileDetailsKey = [](CallContext&, EventObject* c, int*, char key, int now, int wait, FlowOutcome*) {
    return Record(c, "DispatchFileDetailsKey", key, now, wait);
  };
  f.ShowBankItemList = [](CallContext&, EventObject* c, int*, char letter, FlowOutcome*) {
    return Record(c, "ShowBankItemList", letter);
  };
  f.ShowBankObjectList = [](CallContext&, EventObject* c, int*, char letter, const char* title, int now, FlowOutcome*) {
    return Record(c, "ShowBankObjectList", letter, title, now);
  };
  f.ShowEiiiPresetDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowEiiiPresetDetails");
  };
  f.ShowEiiiKeyAreaDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowEiiiKeyAreaDetails");
  };
  f.ShowEiiiVoiceDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowEiiiVoiceDetails"); };
  f.ShowEiiiSampleDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowEiiiSampleDetails");
  };
  // The result pointer is logged as 1 or 0 for given or null, since its address would differ
  // between runs. The record behind it is not filled.
  f.RunOsOverviewScreen = [](CallContext&, EventObject* c, int*, ImageType type, int reserved, int now, int wait,
                             const char* title, ResultRecord* result, FlowOutcome*) {
    return Record(c, "RunOsOverviewScreen", type, reserved, now, wait, title, result == nullptr ? 0 : 1);
  };
  // The status may be null here and is then skipped. A caller that loops on it gets the prepared
  // status on each key until a test changes DispatchStatus.
  f.DispatchDetailsKey = [](CallContext&, EventObject* c, int*, char key, int autoSelect, ResultRecord*, FlowOutcome* st) {
    if (st != nullptr) *st = DispatchStatus();
    return Record(c, "DispatchDetailsKey", key, autoSelect);
  };
  f.ShowEmuIBankDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowEmuIBankDetails"); };
  f.ShowEmuISoundDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowEmuISoundDetails"); };
  f.ShowEmuIKeyAreaDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowEmuIKeyAreaDetails");
  };
  f.ShowEmuISampleDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowEmuISampleDetails");
  };
  f.ShowEmuIOsDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowEmuIOsDetails"); };
  f.ChangeExpectedBootRom = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ChangeExpectedBootRom");
  };
  f.ShowSf2ObjectList = [](CallContext&, EventObject* c, int*, char key, const char* title, int run, FlowOutcome*) {
    return Record(c, "ShowSf2ObjectList", key, title, run);
  };
  f.ShowSf2BankDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowSf2BankDetails"); };
  f.ShowSf2PresetDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowSf2PresetDetails"); };
  f.ShowSf2SampleDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowSf2SampleDetails"); };
  f.ShowSf2InstrumentDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowSf2InstrumentDetails");
  };
  f.ShowSf2ZoneDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowSf2ZoneDetails"); };
  // The mode is logged as its number, so expected lines depend on the order or values of the
  // enumeration.
  f.StartCopyConvert = [](CallContext&, EventObject* c, int*, BankActionMode mode, PortSettings* port, FlowOutcome*) {
    return Record(c, "StartCopyConvert", static_cast<int>(mode), port);
  };
  f.ConvertSelectedFiles = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ConvertSelectedFiles"); };
  f.PlaySelectedItems = [](CallContext&, EventObject* c, int*, PortSettings* port, FlowOutcome*) {
    return Record(c, "PlaySelectedItems", port);
  };
  // Both the port pointer and the separate index are logged, which lets a test notice when they
  // disagree, as in "port2 0".
  f.UploadItemsToSampler = [](CallContext&, EventObject* c, int*, const ItemsUploadRequest& q, FlowOutcome*) {
    return Record(c, "UploadItemsToSampler", q.port, q.portIndex, q.individualItems, q.medium, q.wavUpload,
                  q.deleteSource, q.selectPort, q.previousItem, q.currentItem);
  };
  f.UploadWavToSamplerKey = [](CallContext&, EventObject* c, int*, PortSettings* port, int index, SamplerType family,
                               int link, FlowOutcome*) {
    return Record(c, "UploadWavToSamplerKey", port, index, family, link);
  };
  // Logs whether the caller asked for the count, but leaves the count itself untouched.
  f.RunBankRemovalFlow = [](CallContext&, EventObject* c, int*, int* removed, FlowOutcome*) {
    return Record(c, "RunBankRemovalFlow", removed == nullptr ? 0 : 1);
  };
  f.ChangeBankNamesInImages = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ChangeBankNamesInImages");
  };
  f.RunOsCopyFlow = [](CallContext&, EventObject* c, int*, ImageType target, int mode, FlowOutcome*) {
    return Record(c, "RunOsCopyFlow", target, mode);
  };
  f.RunCopyProcess = [](CallContext&, EventObject* c, int*, ImageType target, FlowOutcome*) {
    return Record(c, "RunCopyProcess", target);
  };
  f.RunOsCopyProcess = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "RunOsCopyProcess"); };
  f.RunDiskBackupRestore = [](CallContext&, EventObject* c, int*, int kind, FlowOutcome*) {
    return Record(c, "RunDiskBackupRestore", kind);
  };
  f.RunFormatOrCreate = [](CallContext&, EventObject* c, int*, const FormatOrCreateRequest& q, FlowOutcome*) {
    return Record(c, "RunFormatOrCreate", q.imageType, q.highDensity, q.refresh, q.target, q.targetConfirmed,
                  q.progress.progressOn, q.completion);
  };
  f.CreateBankOverviewReport = [](CallContext&, EventObject* c, int*, int form, FlowOutcome*) {
    return Record(c, "CreateBankOverviewReport", form);
  };
  f.ShowOsDetails = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "ShowOsDetails"); };
  f.AssignSelectionToConfiguration = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "AssignSelectionToConfiguration");
  };
  // This operation returns a result record and not a screen, so the screen that Record hands back
  // is dropped.
  f.BuildAkaiItemList = [](CallContext&, EventObject* c, int*) {
    Record(c, "BuildAkaiItemList");
    return AkaiCatalogueResult();
  };
  f.FindAkaiFiles = [](CallContext&, EventObject* c, int*, int kind, FlowOutcome*) { return Record(c, "FindAkaiFiles", kind); };
  f.ShowAkaiDiskInformation = [](CallContext&, EventObject* c, int*, FlowOutcome*) {
    return Record(c, "ShowAkaiDiskInformation");
  };
  f.CopySelectedAkaiFiles = [](CallContext&, EventObject* c, int*, ImageType target) {
    return Record(c, "CopySelectedAkaiFiles", target);
  };
  // Both pointers are written without a null check, so callers must supply them. With AkaiErased
  // at 3 the caller sees three removed files.
  f.DeleteSelectedAkaiFiles = [](CallContext&, EventObject* c, int*, int* removed, FlowOutcome* st) {
    *removed = AkaiErased();
    *st = AkaiEraseStatus();
    return Record(c, "DeleteSelectedAkaiFiles");
  };
  f.ChooseSp12FileMenu = [](CallContext&, EventObject* c, int*, int* menu) {
    *menu = ChosenSp12Menu();
    return Record(c, "ChooseSp12FileMenu");
  };
  f.RenameSp12Items = [](CallContext&, EventObject* c, int*, FlowOutcome*) { return Record(c, "RenameSp12Items"); };
  // The failure value goes straight to the caller's variable, which must exist; port, ask and midi
  // are what the line shows.
  f.UploadSp12Files = [](CallContext&, EventObject* c, int*, PortSettings* port, int ask, int midi, int* failed) {
    *failed = Sp12UploadOutcome();
    return Record(c, "UploadSp12Files", port, ask, midi);
  };
  f.UnloadBankToFile = [](CallContext&, EventObject* c, int*, PortSettings* port, int index, ImageType type, int medium) {
    return Record(c, "UnloadBankToFile", port, index, type, medium);
  };
  // Sets Done itself, unlike the other Show operations here, so the caller's earlier status does
  // not survive the call.
  f.ShowSamplerKeyDetails = [](CallContext&, EventObject* c, int*, FlowOutcome* status) {
    *status = FlowOutcome::Done;
    return Record(c, "ShowSamplerKeyDetails");
  };
  f.UnloadKeySamplesToWav = [](CallContext&, EventObject* c, int*, const KeyUnloadRequest& q, FlowOutcome* status) {
    *status = FlowOutcome::Done;
    return Record(c, "UnloadKeySamplesToWav", q.port, q.overviewState, q.samplerType, q.medium, q.unloadMode,
                  q.askSettings);
  };
  f.PlaySamplerKey = [](CallContext&, EventObject* c, int*, PortSettings* port, SamplerType type, int medium) {
    return Record(c, "PlaySamplerKey", port, type, medium);
  };
  // Comes last, when the entries above are in place; from here on the context reaches the
  // recording table.
  UseFlowCalls(ctx, f);
}

// The log joined by "; ".
inline std::string Calls() {
  std::string all;
  // The separator goes in front of a line once there is text before it, so two calls give
  // "ShowBankDetails; ShowOsDetails" and an empty log gives an empty string.
  for (const std::string& line : Log()) all += (all.empty() ? "" : "; ") + line;
  return all;
}

} // namespace qorv::flowrec
