#include "app/program_wiring.h"

#include <algorithm>
#include <iterator>

#include "app/akai/akai_family.h"
#include "app/emax/emax_family.h"
#include "app/emu1/emu1_family.h"
#include "app/emu2/emu2_family.h"
#include "app/emu3/emu3_family.h"
#include "app/sf2/sf2_family.h"
#include "app/sp12/sp12_family.h"
#include "app/live_sampler_entries.h"
#include "app/medium_copy_wiring.h"
#include "app/preference_calls.h"
#include "audio/extract/play_selected.h"
#include "audio/extract/sample_play_entry.h"
#include "audio/player/device_caps.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "browse/disk_details.h"
#include "browse/drive_check_calls.h"
#include "browse/drive_selection.h"
#include "browse/flow_calls.h"
#include "browse/os_copy_flow.h"
#include "browse/os_copy_screens.h"
#include "browse/partition_profile_entry.h"
#include "browse/play_entry.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/sampler_type_traits.h"
#include "diskmgmt/bank_name_change.h"
#include "diskmgmt/copy_process.h"
#include "diskmgmt/disk_backup.h"
#include "diskmgmt/format_or_create.h"
#include "diskmgmt/format_run.h"
#include "diskmgmt/os_copy_process.h"
#include "diskmgmt/partition_profile_screens.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/construction_file_services.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/os_services.h"
#include "internal/construction_file.h"
#include "internal/wav_family.h"
#include "link/key_details_screen.h"
#include "link/key_unload_flow.h"
#include "link/sp12/sp12_item_upload.h"
#include "link/sp12/sp12_link_calls.h"
#include "link/wav_key_upload.h"
#include "os/os_copy.h"
#include "os/os_scan.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "process/akai/akai_file_copy.h"
#include "process/akai/akai_file_delete.h"
#include "process/copy_convert_entry.h"
#include "process/copy_dispatch.h"
#include "process/flow_executor.h"
#include "process/generate_convert.h"
#include "process/generation_run.h"
#include "process/item_loop.h"
#include "process/target_conversion.h"
#include "records/sampler_family.h"
#include "reports/bank_overview_report.h"
#include "samplers/akai/akai_writing.h"
#include "samplers/emu2/emu2_bank_rules.h"

namespace qorv {

namespace {

// The sampler types whose banks a family serves (the Mirage is a name only).
constexpr SamplerType kFamilySamplerTypes[] = {kSamplerWav,       kSamplerEmaxI,       kSamplerEmaxII,
                                               kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
                                               kSamplerSoundFont,  kSamplerEmulatorI,   kSamplerAkai,
                                               kSamplerSp12,       kSamplerEsi};

// The sampler families, each with its operations.
std::vector<SamplerFamily> MakeSamplerFamilies() {
  return {EmaxFamily(), EmulatorIFamily(), EmulatorIIFamily(), EmulatorIIIFamily(),
          Sp12Family(), AkaiFamily(), SoundFontFamily(), WavFamily()};
}

// The flow table: the browse layer's own operations and the processes,
// reports and link screens above it.
FlowCalls MakeFlowCalls() {
  FlowCalls f = RealFlowCalls();
  f.StartCopyConvert = &StartCopyConvert;
  f.CreateBankOverviewReport = &CreateBankOverviewReport;
  f.CopySelectedAkaiFiles = &CopySelectedAkaiFiles;
  f.DeleteSelectedAkaiFiles = &DeleteSelectedAkaiFiles;
  f.UploadSp12Files = &UploadSp12Files;
  f.ConvertSelectedFiles = &ConvertSelectedFiles;
  f.ChangeBankNamesInImages = &ChangeBankNamesInImages;
  f.RunDiskBackupRestore = &RunDiskBackupRestore;
  f.RunCopyProcess = &RunCopyProcess;
  f.RunOsCopyProcess = &RunOsCopyProcess;
  f.RunFormatOrCreate = &RunFormatOrCreate;
  f.PlaySelectedItems = &PlaySelectedItems;
  f.PrepareSamplePlay = &PrepareSamplePlay;
  f.AssignSelectionToConfiguration = &AssignSelectionToConfiguration;
  f.ShowSamplerKeyDetails = &ShowSamplerKeyDetails;
  f.UnloadKeySamplesToWav = &UnloadKeySamplesToWav;
  InstallLiveSamplerEntries(f);
  return f;
}

ServiceRegistry MakeProgramServices() {
  ServiceRegistry services;
  // The port checks reach the audio player's device test.
  // The file checks reach the construction files above them.
  services.Put(ConstructionFileServices{.readDetails = &ConstructionDetailsService});
  // The operating-system copy shows the screens of the browse layer.
  services.Put(MakeOsCopyScreenCalls());
  // A target drive's Details key shows the disk details above the selection.
  services.Put(TargetDriveDetailsService{.show = &ShowDiskDetails});
  // The overview and the drive selection open the disk management's profile list.
  services.Put(PartitionProfileListService{.show = &ShowPartitionProfileList});
  // The operating-system copy asks the Emulator II configuration screen.
  services.Put(PhysicalConfigChoiceService{.choose = &ChoosePhysicalConfiguration});
  // The screen flows reach the processes, reports and link screens above them.
  services.Put(MakeFlowCalls());
  // The overview plays the selected files with the audio folder's player.
  services.Put(PlaySelectedItemsService{.play = &PlaySelectedItems});
  // The overviews' drive check, which tests replace with recording doubles.
  services.Put(RealDriveCheckCalls());
  // The copy and convert entry's screens and run, which tests replace with doubles.
  services.Put(CopyConvertEntryCalls{});
  // The item loop's executor of an item's flow, which tests replace with doubles.
  services.Put(ItemFlowExecutor{});
  // The flow executor's sub-steps of an image, which tests replace with doubles.
  services.Put(FlowSubSteps{});
  // The copy functions' bank copy and conversion, which tests replace with doubles.
  services.Put(CopyDispatchCalls{});
  // The generation of a conversion step, which tests replace with doubles.
  services.Put(GenerateConvertCalls{});
  // The target conversion's three phases, which tests replace with doubles.
  services.Put(TargetConversionCalls{});
  // The medium copies reach the copy-and-convert engine beside them.
  services.Put(RealMediumCopyServices());
  // The format steps' services, which tests replace with doubles.
  services.Put(RealFormatCalls());
  // The preference menus' screens, which tests replace with recording doubles.
  services.Put(RealPreferenceCalls());
  // The SP-12 pass of the WAV upload, which tests replace with doubles.
  services.Put(Sp12WavUploadCalls{});
  // The SP-12 dialogues' link, which a harness replaces with a drum machine.
  services.Put(RealSp12LinkCalls());
  // The file systems reach the operating systems above them.
  services.Put(MakeOsServices());
  // The file systems reach the Akai's volume readers above them.
  services.Put(MakeAkaiVolumeServices());
  // The file systems reach the Emulator II's bank code above them.
  services.Put(MakeEiiBankServices());
  // The sampler families, which the code serving any family asks.
  services.Put(SamplerFamilyTable{MakeSamplerFamilies()});
  return services;
}

} // namespace

const ServiceRegistry& ProgramServices() {
  static const ServiceRegistry services = MakeProgramServices();
  return services;
}

void WireProgramServices() {
  // Every service goes down in the contexts: the registry is built here, once,
  // before the first context asks it.
  static_cast<void>(ProgramServices());
}

std::vector<std::string> ListUnwiredServices() { return ListUnwiredServices(ProgramServices()); }

std::vector<std::string> ListUnwiredServices(const ServiceRegistry& services) {
  std::vector<std::string> missing;
  const auto need = [&missing](bool wired, const std::string& name) {
    if (!wired) missing.emplace_back(name);
  };
  const auto* eii = services.Find<EiiBankServices>();
  need(eii != nullptr && eii->checkFastLoad && eii->buildNullPresetImage && eii->checkCurrentPreset &&
           eii->emptyBankMode && eii->detectEmptyBank,
       "Emulator II bank services");
  const auto* akai = services.Find<AkaiVolumeServices>();
  need(akai != nullptr && akai->readIndexMap && akai->readIndex && akai->readClusters && akai->validateImage &&
           akai->computeLayout && akai->initVolume,
       "Akai volume services");
  const auto* os = services.Find<OsServices>();
  need(os != nullptr && os->checkOsAreaBanks && os->writeOsData && os->measureOsData && os->getOsDataSize &&
           os->removeOsData && os->makeOsFileEntry && os->readOsListDetails && os->readImageOsInfo,
       "operating-system services");
  const auto* construction = services.Find<ConstructionFileServices>();
  need(construction != nullptr && construction->readDetails != nullptr, "construction file details");
  const auto* screens = services.Find<OsCopyScreenCalls>();
  need(screens != nullptr && screens->clearKey && screens->beginProgress && screens->showCompletion &&
           screens->showResult && screens->listMediumOs,
       "operating-system copy screens");
  const auto* driveDetails = services.Find<TargetDriveDetailsService>();
  need(driveDetails != nullptr && driveDetails->show != nullptr, "drive details");
  const auto* profiles = services.Find<PartitionProfileListService>();
  need(profiles != nullptr && profiles->show != nullptr, "partition profile list");
  const auto* configChoice = services.Find<PhysicalConfigChoiceService>();
  need(configChoice != nullptr && configChoice->choose != nullptr, "physical configuration choice");
  const auto* f = services.Find<FlowCalls>();
  need(f != nullptr && f->StartCopyConvert && f->ConvertSelectedFiles && f->PlaySelectedItems &&
           f->PrepareSamplePlay && f->UploadItemsToSampler && f->UploadWavToSamplerKey &&
           f->ChangeBankNamesInImages && f->RunCopyProcess && f->RunOsCopyProcess && f->RunDiskBackupRestore &&
           f->RunFormatOrCreate && f->CreateBankOverviewReport && f->AssignSelectionToConfiguration &&
           f->CopySelectedAkaiFiles && f->DeleteSelectedAkaiFiles && f->UploadSp12Files && f->UnloadBankToFile &&
           f->ShowSamplerKeyDetails && f->UnloadKeySamplesToWav && f->PlaySamplerKey,
       "flow entries");
  const auto* play = services.Find<PlaySelectedItemsService>();
  need(play != nullptr && play->play != nullptr, "selected items play");
  const auto* mediumCopy = services.Find<MediumCopyServices>();
  need(mediumCopy != nullptr && mediumCopy->SelectTargetLocation && mediumCopy->GetCommonSelectionImageType &&
           mediumCopy->SelectTargetOs,
       "medium copy services");
  // The families are found as a context handed these services finds them.
  CallContext ctx;
  ctx.services = &services;
  for (const SamplerFamily& family : GetSamplerFamilies(ctx))
    need(family.name != nullptr && !family.samplerTypes.empty() && family.validateLimits != nullptr &&
             family.checkKeyArea != nullptr && family.limitOriginalKey != nullptr && family.tuningRange != nullptr &&
             family.evaluateSample != nullptr,
         Format("%s family", family.name != nullptr ? family.name : "a"));
  // Every sampler type with banks of its own has its family; the Emax's
  // reader hands the Emulator II's banks in its record to their family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) { return FamilyOf(ctx, type) != nullptr; }),
       "sampler families");
  // Every family but the Akai's sizes its samples in its memory; the SP-12
  // counts its memories, and the three whose translations leave out a sample
  // too large measure it.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     const bool leavesOut =
                         type == kSamplerEmulatorI || type == kSamplerEmulatorII || type == kSamplerSp12;
                     return type == kSamplerAkai ||
                            (family != nullptr && family->sampleMemorySize != nullptr &&
                             (type != kSamplerSp12 || family->countSampleMemories != nullptr) &&
                             (!leavesOut || family->oversizeSampleSize != nullptr));
                   }),
       "sample memory sizes");
  // The key-area rules fit the Emulator I's layouts by its own fit.
  const SamplerFamily* emulatorIFit = FamilyOf(ctx, kSamplerEmulatorI);
  need(emulatorIFit != nullptr && emulatorIFit->fitLayoutArea != nullptr, "Emulator I key-area fit");
  // Every type that a conversion reads banks of translates them through its family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record == SourceBankRecord::kNone ||
                            (family != nullptr && family->translateToInternal != nullptr);
                   }),
       "translations into the internal bank");
  // Every type whose banks come in a bank record or an Emulator III bank reads their headers itself.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SourceBankRecord record = ConversionSourceTraitsOf(type).record;
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return (record != SourceBankRecord::kBankRecord && record != SourceBankRecord::kEiiiBank) ||
                            (family != nullptr && family->readBankHeader != nullptr);
                   }),
       "bank header readers");
  // Every type that a conversion reads banks of loads their files through its family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record == SourceBankRecord::kNone ||
                            (family != nullptr && family->loadBankFile != nullptr);
                   }),
       "bank file readers");
  // Every type that a conversion makes banks of has its family's phases.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return !GetSamplerTypeTraits(type).makesTargetBanks ||
                            (family != nullptr && family->translateToTarget != nullptr &&
                             family->writeTargetBanks != nullptr && family->reportTargetTranslation != nullptr);
                   }),
       "conversions into the target families");
  // Every family but the WAV files' collects the samples of its items (a
  // type without its family is named above).
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return type == kSamplerWav || family == nullptr || family->collectItemSamples != nullptr;
                   }),
       "item sample collectors");
  // Every family but the WAV files' writes the samples of its items as WAV files.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return type == kSamplerWav || family == nullptr || family->writeSampleAsWav != nullptr;
                   }),
       "item sample writers");
  // Every type whose banks come in a bank record reads the record itself.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record != SourceBankRecord::kBankRecord ||
                            family == nullptr || family->readBankRecord != nullptr;
                   }),
       "bank record readers");
  const SamplerFamily* emulatorII = FamilyOf(ctx, kSamplerEmulatorII);
  need(emulatorII != nullptr && emulatorII->readBankParameters != nullptr, "Emulator II bank parameters");
  // The Emulator I and II read their operating systems themselves.
  const SamplerFamily* emulatorI = FamilyOf(ctx, kSamplerEmulatorI);
  need(emulatorI != nullptr && emulatorI->readOs != nullptr && emulatorII != nullptr && emulatorII->readOs != nullptr,
       "operating-system readers");
  return missing;
}

} // namespace qorv
