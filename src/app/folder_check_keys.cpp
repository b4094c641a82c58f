#include "app/folder_check_keys.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

// One group of keys per legend row of a list screen; a menu uses group 0 for
// its option digits.
using KeyGroups = std::array<std::string_view, 5>;

// The key groups of each object type that has them, in place of a switch;
// a group left null stays as it is.
struct KeyGroupEntry {
  std::initializer_list<int> objectTypes;
  const char* groups[3] = {};
};

const KeyGroupEntry kKeyGroupEntries[] = {
    {{kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu, kScreenEmulatorIIFloppyImageAdditionalOptionsMenu,
      kScreenSp12DefinedSongMenu, kScreenSp12SongMenu, kScreenSp12SequenceFileWithItemsMenu,
      kScreenSp12SequenceFileMenu, kScreenConstructionFileMenu},
     {"1"}},
    {{kScreenEmulatorIIHardDiskImageMenu, kScreenAkaiHxcFloppyImageMenu, kScreenAkaiFloppyDiskImageMenu,
      kScreenEmaxIIHardDiskImageMenu, kScreenEmaxIHardDiskImageMenu, kScreenEmulatorIIIHardDiskImageMenu},
     {"2"}},
    {{kScreenEmulatorIISamplerMenu}, {"4"}},
    {{kScreenEmulatorIIRs422HardDiskImageBankUploadMenu,
      kScreenEmulatorIIRs422HardDiskBankUploadMenu,
      kScreenEsiSampleMenu,
      kScreenEmulatorIIHxcFloppyImageCopyMenu,
      kScreenEmulatorIIFloppyDiskImageCopyMenu,
      kScreenEmulatorIHxcFloppyImageCopyMenu,
      kScreenEmulatorIFloppyDiskImageCopyMenu,
      kScreenEmaxIIBootableFloppyImageGenerationMenu,
      kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu,
      kScreenEmulatorIIRs422FloppyImageFileUploadMenu,
      kScreenEmaxIRs422HxcFloppyImageFileUploadMenu,
      kScreenEmaxIRs422FloppyImageFileUploadMenu,
      kScreenEmaxIRs422HardDiskImageBankUploadMenu,
      kScreenEmaxIRs422HardDiskBankUploadMenu,
      kScreenEmaxIRs422EmxFileUploadMenu,
      kScreenAkaiHxcFloppyImageCopyMenu,
      kScreenAkaiFloppyDiskImageCopyMenu,
      kScreenBankSequenceReportMenu,
      kScreenBankSoundReportMenu,
      kScreenSp12RamSampleMenu,
      kScreenSp12SampleMenu,
      kScreenSp12DefinedSegmentMenu,
      kScreenSp12RamSoundMenu,
      kScreenSp12SegmentMenu,
      kScreenSp12SoundMenu,
      kScreenEmulatorIIIXSampleMenu,
      kScreenEmaxIIUnstoredSampleMenu,
      kScreenEmaxIISampleMenu,
      kScreenEmulatorISampleMenu,
      kScreenEmulatorILowerUpperSoundMenu,
      kScreenBankPresetReportMenu,
      kScreenEmaxIRs422SounddesignerForEmaxFileUploadMenu,
      kScreenEmaxIRs422BankFileUploadMenu,
      kScreenSoundFontSampleMenu,
      kScreenEmulatorIISampleMenu,
      kScreenEmulatorIIISampleMenu,
      kScreenAkaiVolumeDrumsFileMenu,
      kScreenAkaiVolumeOperatingSystemFileMenu,
      kScreenAkaiVolumeProgramFileMenu,
      kScreenAkaiVolumeFileMenu,
      kScreenHtmlReportMenu,
      kScreenEmaxIUnstoredSampleMenu,
      kScreenEmaxISampleMenu},
     {"12"}},
    {{kScreenAkaiHxcFloppyImageFileMenu, kScreenAkaiFloppyDiskImageFileMenu}, {"23"}},
    {{kScreenEmulatorIIHardDiskImageFileMenu, kScreenSp12SamplerMenu, kScreenEmaxIIHardDiskImageFileMenu,
      kScreenEmaxIHardDiskImageFileMenu},
     {"34"}},
    {{kScreenEmulatorIIIHardDiskImageFileMenu}, {"67"}},
    {{kScreenAkaiDiskVolumeMenu}, {"78"}},
    {{kScreenEmaxIIHxcFloppyImageCopyMenu, kScreenEmaxIIFloppyDiskImageCopyMenu, kScreenEmaxIHxcFloppyImageCopyMenu,
      kScreenEmaxIFloppyDiskImageCopyMenu, kScreenEmaxIFloppyDiskCopyMenu, kScreenEmaxIRs422OrMidiDownloadMenu,
      kScreenAkaiComputerDrumsFileMenu, kScreenAkaiComputerOperatingSystemFileMenu, kScreenAkaiComputerProgramFileMenu},
     {"123"}},
    {{kScreenEmulatorIIHardDiskMenu, kScreenEmaxIIHardDiskMenu, kScreenEmaxIHardDiskMenu}, {"245"}},
    {{kScreenEmulatorIIIHardDiskMenu}, {"456"}},
    {{kScreenKeySelectionForKeyAreaConstructionMenu, kScreenPresetSelectionForBankConstructionMenu}, {"789"}},
    {{kScreenEmaxIIOperatingSystemToFloppyImageMenu, kScreenEmaxIIOsFileToFloppyImageMenu,
      kScreenEmaxIIFloppyDiskBankMenu, kScreenEmaxIIEmxFileMenu, kScreenEmaxIIBankFileMenu,
      kScreenEmulatorILowerUpperSoundFileMenu, kScreenEmulatorIBankFileMenu, kScreenEmaxIRs422OrMidiSampleUploadMenu,
      kScreenUnloadSampleKeyMapMenu, kScreenEmaxISounddesignerForEmaxFileMenu, kScreenAkaiVolumeSampleFileMenu,
      kScreenEmaxIBankFileMenu, kScreenEmaxIEmxFileMenu, kScreenEmaxIFloppyDiskBankMenu},
     {"1234"}},
    {{kScreenWavFileMenu}, {"1345"}},
    {{kScreenEmulatorIIIFloppyDiskMenu}, {"2345"}},
    {{kScreenSp12SoundBankFileWithItemsMenu, kScreenSp12SoundBankFileMenu, kScreenEmulatorIOperatingSystemMenu,
      kScreenEmulatorIOperatingSystemFileMenu, kScreenAkaiComputerFileMenu, kScreenAkaiComputerSampleFileMenu},
     {"12345"}},
    {{kScreenEsiBankFileMenu, kScreenEmulatorIIIXBankFileMenu, kScreenSoundFontFileMenu,
      kScreenEmulatorIIIBankFileMenu},
     {"12346"}},
    {{kScreenEmaxIIHxcFloppyImageFileMenu, kScreenEmaxIIFloppyDiskImageFileMenu}, {"12347"}},
    {{kScreenEmaxIHxcFloppyImageFileMenu, kScreenEmaxIFloppyDiskImageFileMenu}, {"12348"}},
    {{kScreenEmulatorIIIXOsHxcFloppyImageFileMenu, kScreenEmulatorIIIXOsFloppyImageFileMenu,
      kScreenEmulatorIIIOsHxcFloppyImageFileMenu, kScreenEmulatorIIIOsFloppyImageFileMenu,
      kScreenEmulatorIIIXOperatingSystemFileMenu, kScreenEmulatorIIIOperatingSystemFileMenu,
      kScreenEmulatorIIBankFileMenu},
     {"123456"}},
    {{kScreenEmulatorIHxcFloppyImageFileMenu, kScreenEmaxIIHardDiskImageBankMenu, kScreenEmaxIIHardDiskBankMenu,
      kScreenEmulatorIFloppyDiskImageFileMenu, kScreenEmulatorIIIHardDiskImageBankMenu,
      kScreenEmulatorIIIHardDiskBankMenu},
     {"123467"}},
    {{kScreenEmaxIHardDiskBankMenu, kScreenEmaxIHardDiskImageBankMenu}, {"123478"}},
    {{kScreenEmaxIFloppyDiskMenu}, {"246789"}},
    {{kScreenEmulatorIIIXOperatingSystemItemMenu, kScreenEmulatorIIIOperatingSystemItemMenu,
      kScreenEmulatorIIOperatingSystemFileMenu},
     {"1234567"}},
    {{kScreenEmulatorIIHardDiskImageBankMenu, kScreenEmulatorIIHardDiskBankMenu,
      kScreenEmulatorIIHxcFloppyImageFileMenu, kScreenEmulatorIIFloppyDiskImageFileMenu},
     {"1234578"}},
    {{kScreenAkaiFloppyDiskMenu}, {"2345678"}},
    {{kScreenEmaxIIOperatingSystemFileMenu, kScreenEmaxIOperatingSystemFileMenu}, {"12345678"}},
    {{kScreenEmulatorIIOperatingSystemMenu}, {"12345679"}},
    {{kScreenEmaxIIOperatingSystemMenu, kScreenEmaxIOperatingSystemMenu}, {"123456789"}},
    {{kScreenAkaiFloppyDiskImageFileOverview, kScreenAkaiHxcFloppyImageFileOverview}, {"VBC", "VB"}},
    {{kScreenAkaiVolumeFileOverview, kScreenAkaiVolumeProgramFileOverview, kScreenAkaiVolumeOperatingSystemFileOverview,
      kScreenAkaiVolumeDrumsFileOverview},
     {"XY"}},
    {{kScreenAkaiFloppyDiskOverview}, {"VBC", "XYWV"}},
    {{kScreenAkaiVolumeSampleFileOverview}, {"XYWV"}},
    {{kScreenAkaiDiskVolumeOverview}, {"BC"}},
    {{kScreenAkaiComputerProgramFileOverview, kScreenAkaiComputerOperatingSystemFileOverview,
      kScreenAkaiComputerDrumsFileOverview},
     {"XYW"}},
    {{kScreenAkaiComputerSampleFileOverview, kScreenAkaiComputerFileOverview}, {"XYWVB"}},
    {{kScreenEmulatorIIIHardDiskOverview, kScreenEmaxIHardDiskOverview, kScreenEmaxIIHardDiskOverview,
      kScreenEmulatorIIHardDiskOverview},
     {nullptr, "YWV"}},
    {{kScreenEmulatorIIIHardDiskBankOverview, kScreenEmulatorIIIHardDiskImageBankOverview,
      kScreenEmaxIIHardDiskBankOverview, kScreenEmaxIIHardDiskImageBankOverview},
     {"WVBC", "YV"}},
    {{kScreenEmulatorIIISampleOverview, kScreenEmulatorIISampleOverview, kScreenEmaxIUnstoredSample,
      kScreenEmaxISampleOverview, kScreenSoundFontSampleOverview, kScreenEmulatorISampleOverview,
      kScreenEmaxIISampleOverview, kScreenEmaxIIUnstoredSample, kScreenEmulatorIIIXSampleOverview,
      kScreenSp12SegmentOverview, kScreenSp12DefinedSegmentOverview, kScreenSp12SampleOverview,
      kScreenSp12RamSampleOverview, kScreenEsiSampleOverview},
     {"YW"}},
    {{kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIXBankFileOverview, kScreenEsiBankFileOverview},
     {"WVBC", "Y"}},
    {{kScreenEmulatorIIIHardDiskImageFileOverview, kScreenEmaxIHardDiskImageFileOverview,
      kScreenEmaxIIHardDiskImageFileOverview},
     {"C", "X"}},
    {{kScreenEmulatorIIBankFileOverview, kScreenEmaxISounddesignerForEmaxFileOverview}, {"WVBC", "WV"}},
    {{kScreenEmaxIHardDiskBankOverview, kScreenEmaxIHardDiskImageBankOverview}, {"WVBC", "YWVC"}},
    {{kScreenEmaxIBankFileOverview, kScreenEmaxIEmxFileOverview}, {"WVBC", "YW"}},
    {{kScreenEmaxIOperatingSystemOverview}, {"XYWVBC", "XYW"}},
    {{kScreenEmaxIFloppyDiskOverview}, {"BC", "XYWVBC", "X"}},
    {{kScreenEmaxIFloppyDiskBankOverview, kScreenUnloadSampleKeyMapOverview, kScreenEmulatorIBankFileOverview,
      kScreenEmulatorILowerUpperSoundFileOverview, kScreenEmaxIIBankFileOverview, kScreenEmaxIIEmxFileOverview,
      kScreenEmaxIIFloppyDiskBankOverview},
     {"WVBC"}},
    {{kScreenEmaxIOperatingSystemFileOverview, kScreenWavFileOverview}, {"XYWVBC", "XY"}},
    {{kScreenSoundFontFileOverview}, {"WVBC", "W"}},
    {{kScreenEmulatorIFloppyDiskImageFileOverview, kScreenEmaxIIFloppyDiskImageFileOverview,
      kScreenEmulatorIHxcFloppyImageFileOverview, kScreenEmaxIIHxcFloppyImageFileOverview},
     {"WVBC", "WVBC"}},
    {{kScreenEmulatorIOperatingSystemFileOverview, kScreenEmulatorIOperatingSystemOverview,
      kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileWithItemsOverview},
     {"YWVBC"}},
    {{kScreenEmulatorILowerUpperSoundOverview, kScreenEmulatorISingleLowerUpperSoundOverview,
      kScreenEmulatorIIHardDiskImageFileOverview},
     {"VB"}},
    {{kScreenPresetSelectionForBankConstructionOverview}, {"ZBC", "Y"}},
    {{kScreenWavConversionFileOverview}, {"DX"}},
    {{kScreenConstructionFileOverview}, {"Y"}},
    {{kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileOverview},
     {"YWVBC", "VBC", "W"}},
    {{kScreenEmulatorIIOperatingSystemFileOverview}, {"YWVBC", "XY"}},
    {{kScreenEmulatorIIOperatingSystemOverview}, {"YWVBC", "XYW"}},
    {{kScreenEmaxIIOperatingSystemFileOverview}, {"XYWVBC", "XYWVBC"}},
    {{kScreenEmaxIIOperatingSystemOverview}, {"XYWVBC", "XYWVBC", "X"}},
    {{kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileWithItemsOverview, kScreenSp12SongOverview,
      kScreenSp12DefinedSongOverview},
     {"B"}},
    {{kScreenSp12SoundOverview, kScreenSp12RamSoundOverview}, {"WV"}},
    {{kScreenSp12SoundForUploadOverview, kScreenSp12SegmentForUploadOverview}, {"DY"}},
    {{kScreenEmaxIFloppyDiskImageFileOverview, kScreenEmaxIHxcFloppyImageFileOverview}, {"WVBC", "WVBC", "X"}},
    {{kScreenEmulatorIIIOperatingSystemFileOverview, kScreenEmulatorIIIXOperatingSystemFileOverview,
      kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileOverview,
      kScreenEmulatorIIIXOsFloppyImageFileOverview, kScreenEmulatorIIIXOsHxcFloppyImageFileOverview},
     {"XYWVBC"}},
    {{kScreenEmulatorIIIOperatingSystemItemOverview, kScreenEmulatorIIIXOperatingSystemItemOverview}, {"XYWVBC", "X"}},
    {{kScreenEmulatorIIIFloppyDiskOverview}, {"VBC", "X"}},
    {{kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskImageBankOverview}, {"WVBC", "WVB", "X"}},
};

void FillKeyGroups(CallContext& ctx, const EventObject& object, KeyGroups& groups) {
  if (object.type == kScreenKeySelectionForKeyAreaConstructionOverview) {
    // Key selection for key-area construction: the groups follow its view.
    if (GetListViewMode(ctx, &object) == 0) {
      groups[1] = "XY";
      groups[2] = "X";
    } else {
      groups[1] = "XYW";
    }
    return;
  }
  for (const KeyGroupEntry& e : kKeyGroupEntries) {
    if (std::find(e.objectTypes.begin(), e.objectTypes.end(), object.type) == e.objectTypes.end()) continue;
    for (std::size_t g = 0; g < 3; ++g)
      if (e.groups[g] != nullptr) groups[g] = e.groups[g];
    return;
  }
}

} // namespace

int NeedsFolderCheck(CallContext& ctx, const EventObject& object) {
  const char key = object.key != 0 ? object.key : '*';
  const bool lowerCase = key >= 'a' && key <= 'z';
  const int group = object.item >= 0 && object.item <= 4 && static_cast<signed char>(key) >= 0 && !lowerCase
                        ? object.item
                        : 0;
  KeyGroups groups;
  FillKeyGroups(ctx, object, groups);
  return groups[static_cast<std::size_t>(group)].find(key) != std::string::npos ? 1 : 0;
}

} // namespace qorv
