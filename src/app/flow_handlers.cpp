#include "app/flow_handlers.h"

#include "screen/event_types.h"

namespace qorv {

FlowHandler FindFlowHandler(int eventType) {
  switch (eventType) {
  case kScreenSp12SamplerMenu: return HandleSp12SamplerMenu;
  case kScreenEmulatorIISamplerMenu: return HandleEmulatorIISamplerMenu;
  case kScreenAkaiFloppyDiskImageFileOverview: case kScreenAkaiHxcFloppyImageFileOverview: return HandleAkaiImageList;
  case kScreenAkaiFloppyDiskImageFileMenu: case kScreenAkaiHxcFloppyImageFileMenu: return HandleAkaiImageMenu;
  case kScreenAkaiFloppyDiskImageCopyMenu: case kScreenAkaiHxcFloppyImageCopyMenu: return HandleAkaiImageCopyMenu;
  case kScreenAkaiFloppyDiskOverview: return HandleAkaiFloppyDriveList;
  case kScreenAkaiFloppyDiskMenu: return HandleAkaiFloppyMenu;
  case kScreenAkaiDiskVolumeOverview: return HandleAkaiVolume;
  case kScreenAkaiDiskVolumeMenu: return HandleAkaiVolumeMenu;
  case kScreenAkaiVolumeFileOverview: case kScreenAkaiVolumeProgramFileOverview:
  case kScreenAkaiVolumeSampleFileOverview: case kScreenAkaiVolumeOperatingSystemFileOverview:
  case kScreenAkaiVolumeDrumsFileOverview:
    return HandleAkaiVolumeFileList;
  case kScreenAkaiVolumeFileMenu: case kScreenAkaiVolumeProgramFileMenu: case kScreenAkaiVolumeSampleFileMenu:
  case kScreenAkaiVolumeOperatingSystemFileMenu: case kScreenAkaiVolumeDrumsFileMenu:
    return HandleAkaiVolumeFileMenu;
  case kScreenAkaiComputerProgramFileOverview: case kScreenAkaiComputerSampleFileOverview:
  case kScreenAkaiComputerOperatingSystemFileOverview: case kScreenAkaiComputerDrumsFileOverview:
  case kScreenAkaiComputerFileOverview:
    return HandleAkaiComputerFileList;
  case kScreenAkaiComputerProgramFileMenu: case kScreenAkaiComputerSampleFileMenu:
  case kScreenAkaiComputerOperatingSystemFileMenu: case kScreenAkaiComputerDrumsFileMenu:
  case kScreenAkaiComputerFileMenu:
    return HandleAkaiComputerFileMenu;
  case kScreenAkaiFloppyDiskImageMenu: case kScreenAkaiHxcFloppyImageMenu: return HandleAkaiImageEntryMenu;
  case kScreenEmulatorIFloppyImageDetailsMenu: case kScreenEmulatorIHxcFloppyImageDetailsMenu:
    return HandleEmuIImageDetailsMenu;
  case kScreenEmaxIRs422OrMidiDownloadMenu: return HandleEmaxIDownloadMenu;
  case kScreenEmaxIIRs422OrMidiSampleDownloadMenu: return HandleEmaxIIDownloadMenu;
  case kScreenEmaxIRs422OrMidiSampleUploadMenu: return HandleWavUploadMenu;
  case kScreenEmaxIRs422BankFileUploadMenu: case kScreenEmaxIRs422SounddesignerForEmaxFileUploadMenu:
  case kScreenEmaxIRs422EmxFileUploadMenu: case kScreenEmaxIRs422HardDiskBankUploadMenu:
  case kScreenEmaxIRs422HardDiskImageBankUploadMenu: case kScreenEmaxIRs422FloppyImageFileUploadMenu:
  case kScreenEmaxIRs422HxcFloppyImageFileUploadMenu:
    return HandleRs422UploadMenu;
  case kScreenUnloadSampleKeyMapOverview: return HandleUnloadKeyMap;
  case kScreenUnloadSampleKeyMapMenu: return HandleUnloadKeyMapMenu;
  case kScreenUploadSampleKeyMapOverview: return HandleUploadKeyMap;
  case kScreenSp12SoundBankFileOverview: return HandleSp12SoundFileList;
  case kScreenSp12SequenceFileOverview: return HandleSp12SequenceFileList;
  case kScreenSp12SoundBankFileMenu: case kScreenSp12SoundBankFileWithItemsMenu: return HandleSp12SoundFileMenu;
  case kScreenSp12SequenceFileMenu: case kScreenSp12SequenceFileWithItemsMenu: return HandleSp12SequenceFileMenu;
  case kScreenSp12SoundBankFileDetailsMenu: return HandleSp12SoundFileDetailsMenu;
  case kScreenSp12SoundOverview: case kScreenSp12RamSoundOverview: return HandleSp12SoundList;
  case kScreenSp12SoundMenu: case kScreenSp12RamSoundMenu: return HandleSp12SoundMenu;
  case kScreenSp12SoundForUploadOverview: case kScreenSp12SegmentForUploadOverview: return HandleSp12SendList;
  case kScreenSp12SongOverview: case kScreenSp12DefinedSongOverview: return HandleSp12SongList;
  case kScreenSp12SongMenu: case kScreenSp12DefinedSongMenu: return HandleSp12SongMenu;
  case kScreenSp12SegmentOverview: case kScreenSp12DefinedSegmentOverview: return HandleSp12SegmentList;
  case kScreenSp12SegmentMenu: case kScreenSp12DefinedSegmentMenu: return HandleSp12SegmentMenu;
  case kScreenSp12MixOverview: return HandleSp12MixList;
  case kScreenSp12MixMenu: return HandleSp12MixMenu;
  case kScreenSp12SampleOverview: case kScreenSp12RamSampleOverview: return HandleSp12SampleList;
  case kScreenSp12SampleMenu: case kScreenSp12RamSampleMenu: return HandleSp12SampleMenu;
  case kScreenEmaxIBankFileOverview: case kScreenEmaxIEmxFileOverview:
  case kScreenEmaxISounddesignerForEmaxFileOverview:
    return HandleEmaxIFileList;
  case kScreenEmaxIIBankFileOverview: case kScreenEmaxIIEmxFileOverview: return HandleEmaxIIFileList;
  case kScreenEmaxIBankFileMenu: case kScreenEmaxIEmxFileMenu: case kScreenEmaxISounddesignerForEmaxFileMenu:
    return HandleEmaxIFileMenu;
  case kScreenEmaxIIBankFileMenu: case kScreenEmaxIIEmxFileMenu: return HandleBankActionMenu;
  case kScreenEmaxIFloppyDiskImageFileOverview: case kScreenEmaxIHxcFloppyImageFileOverview:
    return HandleEmaxIImageList;
  case kScreenEmaxIIFloppyDiskImageFileOverview: case kScreenEmaxIIHxcFloppyImageFileOverview:
    return HandleEmaxIIImageList;
  case kScreenEmaxIFloppyDiskImageFileMenu: case kScreenEmaxIHxcFloppyImageFileMenu: return HandleEmaxIImageMenu;
  case kScreenEmaxIIFloppyDiskImageFileMenu: case kScreenEmaxIIHxcFloppyImageFileMenu: return HandleEmaxIIImageMenu;
  case kScreenEmaxIFloppyDiskImageCopyMenu: case kScreenEmaxIHxcFloppyImageCopyMenu:
  case kScreenEmaxIIFloppyDiskImageCopyMenu: case kScreenEmaxIIHxcFloppyImageCopyMenu:
    return HandleImageCopyMenu;
  case kScreenEmaxIFloppyImageDetailsMenu: case kScreenEmaxIIFloppyImageDetailsMenu:
  case kScreenEmaxIHxcFloppyImageDetailsMenu: case kScreenEmaxIIHxcFloppyImageDetailsMenu:
    return HandleImageDetailsMenu;
  case kScreenEmaxIFloppyDiskOverview: return HandleFloppyDriveList;
  case kScreenEmaxIFloppyDiskMenu: return HandleFloppyDriveMenu;
  case kScreenEmaxIFloppyDiskCopyMenu: return HandleFloppyCopyMenu;
  case kScreenEmaxIHardDiskOverview: case kScreenEmaxIIHardDiskOverview: return HandleHardDiskList;
  case kScreenEmaxIHardDiskMenu: case kScreenEmaxIIHardDiskMenu: return HandleHardDiskMenu;
  case kScreenAkaiHardDisk: return HandleAkaiHardDiskList;
  case kScreenAkaiHardDiskMenu: return HandleAkaiHardDiskMenu;
  case kScreenEmaxIHardDiskImageFileOverview: case kScreenEmaxIIHardDiskImageFileOverview:
    return HandleHardDiskImageList;
  case kScreenEmaxIHardDiskImageFileMenu: case kScreenEmaxIIHardDiskImageFileMenu: return HandleHardDiskImageMenu;
  case kScreenEmulatorIIIHardDiskOverview: return HandleEiiiHardDiskList;
  case kScreenEmulatorIIIHardDiskMenu: return HandleEiiiHardDiskMenu;
  case kScreenEmulatorIIIHardDiskImageFileOverview: return HandleEiiiImageList;
  case kScreenEmulatorIIIHardDiskImageFileMenu: return HandleEiiiImageMenu;
  case kScreenEmulatorIIIHardDiskBankOverview: case kScreenEmulatorIIIHardDiskImageBankOverview:
    return HandleEiiiBankList;
  case kScreenEmulatorIIIHardDiskBankMenu: case kScreenEmulatorIIIHardDiskImageBankMenu: return HandleEiiiBankMenu;
  case kScreenEmulatorIIIHardDiskBankDetailsMenu: case kScreenEmulatorIIIHardDiskImageBankDetailsMenu:
    return HandleEiiiBankDetailsMenu;
  case kScreenEmulatorIIIPresetOverview: case kScreenEmulatorIIIXPresetOverview: case kScreenEsiPresetOverview:
    return HandleEiiiPresetList;
  case kScreenEmulatorIIIPresetMenu: case kScreenEmulatorIIIXPresetMenu: case kScreenEsiPresetMenu:
    return HandleEiiiPresetMenu;
  case kScreenEmulatorIIIKeyAreaOverview: case kScreenEmulatorIIIXKeyAreaOverview: case kScreenEsiKeyAreaOverview:
    return HandleEiiiKeyAreaList;
  case kScreenEmulatorIIIKeyAreaMenu: case kScreenEmulatorIIIXKeyAreaMenu: case kScreenEsiKeyAreaMenu:
    return HandleEiiiKeyAreaMenu;
  case kScreenEmulatorIIIVoiceOverview: case kScreenEmulatorIIIXVoiceOverview: case kScreenEsiVoiceOverview:
    return HandleEiiiVoiceList;
  case kScreenEmulatorIIIVoiceMenu: case kScreenEmulatorIIIXVoiceMenu: case kScreenEsiVoiceMenu:
    return HandleEiiiVoiceMenu;
  case kScreenEmulatorIIISampleOverview: case kScreenEmulatorIIIXSampleOverview: case kScreenEsiSampleOverview:
    return HandleEiiiSampleList;
  case kScreenEmulatorIIISampleMenu: case kScreenEmulatorIIIXSampleMenu: case kScreenEsiSampleMenu:
    return HandleEiiiSampleMenu;
  case kScreenEmaxIFloppyDiskBankOverview: case kScreenEmaxIIFloppyDiskBankOverview: return HandleFloppyBankList;
  case kScreenEmaxIFloppyDiskBankMenu: case kScreenEmaxIIFloppyDiskBankMenu: return HandleBankActionMenu;
  case kScreenEmaxIHardDiskBankOverview: case kScreenEmaxIIHardDiskBankOverview:
  case kScreenEmaxIHardDiskImageBankOverview: case kScreenEmaxIIHardDiskImageBankOverview:
    return HandleHardDiskBankList;
  case kScreenEmaxIHardDiskBankMenu: case kScreenEmaxIHardDiskImageBankMenu: return HandleEmaxIHardDiskBankMenu;
  case kScreenEmaxIIHardDiskBankMenu: case kScreenEmaxIIHardDiskImageBankMenu: return HandleEmaxIIHardDiskBankMenu;
  case kScreenEmaxIHardDiskBankDetailsMenu: case kScreenEmaxIHardDiskImageBankDetailsMenu:
  case kScreenEmaxIIHardDiskBankDetailsMenu: case kScreenEmaxIIHardDiskImageBankDetailsMenu:
    return HandleBankDetailsMenu;
  case kScreenEmaxIPresetOverview: case kScreenEmaxIIPresetOverview: case kScreenEmulatorIIPresetOverview:
    return HandlePresetList;
  case kScreenEmaxIPresetMenu: case kScreenEmaxIIPresetMenu: case kScreenEmulatorIIPresetMenu: return HandlePresetMenu;
  case kScreenEmaxIKeyAreaOverview: case kScreenEmaxIIKeyAreaOverview: case kScreenEmulatorIIKeyAreaOverview:
    return HandleKeyAreaList;
  case kScreenEmaxIKeyAreaMenu: case kScreenEmaxIIKeyAreaMenu: case kScreenEmulatorIIKeyAreaMenu:
    return HandleKeyAreaMenu;
  case kScreenEmaxIVoiceOverview: case kScreenEmaxIIVoiceOverview: case kScreenEmulatorIIVoiceOverview:
    return HandleVoiceList;
  case kScreenEmaxIVoiceMenu: case kScreenEmaxIIVoiceMenu: case kScreenEmulatorIIVoiceMenu: return HandleVoiceMenu;
  case kScreenEmaxISampleOverview: case kScreenEmaxIISampleOverview: case kScreenEmulatorIISampleOverview:
    return HandleSampleList;
  case kScreenEmaxISampleMenu: case kScreenEmaxIUnstoredSampleMenu: case kScreenEmaxIISampleMenu:
  case kScreenEmaxIIUnstoredSampleMenu: case kScreenEmulatorIISampleMenu:
    return HandleSampleMenu;
  case kScreenEmulatorIIBankFileOverview: return HandleEiiBankFileList;
  case kScreenEmulatorIIBankFileMenu: return HandleEiiBankFileMenu;
  case kScreenEmulatorIIFloppyDiskImageFileOverview: case kScreenEmulatorIIHxcFloppyImageFileOverview:
    return HandleEiiFloppyImageList;
  case kScreenEmulatorIIFloppyDiskImageFileMenu: case kScreenEmulatorIIHxcFloppyImageFileMenu:
    return HandleEiiFloppyImageMenu;
  case kScreenEmulatorIIFloppyDiskImageCopyMenu: case kScreenEmulatorIIHxcFloppyImageCopyMenu:
    return HandleEiiImageCopyMenu;
  case kScreenEmulatorIIFloppyImageAdditionalOptionsMenu: case kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu:
    return HandleEiiImageOptionsMenu;
  case kScreenEmulatorIIRs422FloppyImageFileUploadMenu: case kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu:
  case kScreenEmulatorIIRs422HardDiskBankUploadMenu: case kScreenEmulatorIIRs422HardDiskImageBankUploadMenu:
    return HandleEiiUploadMenu;
  case kScreenEmulatorIIFloppyImageDetailsMenu: case kScreenEmulatorIIHxcFloppyImageDetailsMenu:
  case kScreenEmulatorIIBankImageDetailsMenu: case kScreenEmulatorIIHardDiskBankDetailsMenu:
  case kScreenEmulatorIIHardDiskImageBankDetailsMenu:
    return HandleEiiDetailsMenu;
  case kScreenEmulatorIIOperatingSystemFileOverview: case kScreenEmulatorIIOperatingSystemOverview:
    return HandleEiiOsList;
  case kScreenEmulatorIIOperatingSystemFileMenu: case kScreenEmulatorIIOperatingSystemMenu: return HandleEiiOsMenu;
  case kScreenEmulatorIIHardDiskOverview: return HandleEiiHardDiskList;
  case kScreenEmulatorIIHardDiskMenu: return HandleEiiHardDiskMenu;
  case kScreenEmulatorIIHardDiskImageFileOverview: return HandleEiiHardDiskImageList;
  case kScreenEmulatorIIHardDiskImageFileMenu: return HandleEiiHardDiskImageMenu;
  case kScreenEmulatorIIHardDiskBankOverview: case kScreenEmulatorIIHardDiskImageBankOverview:
    return HandleEiiHardDiskBankList;
  case kScreenEmulatorIIHardDiskBankMenu: case kScreenEmulatorIIHardDiskImageBankMenu: return HandleEiiHardDiskBankMenu;
  case kScreenEmulatorIIHardDiskImageMenu: return HandleEiiHardDiskImagesMenu;
  case kScreenEmulatorIIIOperatingSystemMenu: case kScreenEmulatorIIIXOperatingSystemMenu: return HandleEiiiOsMenu;
  case kScreenEmulatorIIIOperatingSystemFileOverview: case kScreenEmulatorIIIXOperatingSystemFileOverview:
  case kScreenEmulatorIIIOperatingSystemItemOverview: case kScreenEmulatorIIIXOperatingSystemItemOverview:
    return HandleEiiiOsList;
  case kScreenEmulatorIIIOperatingSystemFileMenu: case kScreenEmulatorIIIXOperatingSystemFileMenu:
  case kScreenEmulatorIIIOperatingSystemItemMenu: case kScreenEmulatorIIIXOperatingSystemItemMenu:
    return HandleEiiiOsListMenu;
  case kScreenEmulatorIIIFloppyDiskOverview: return HandleEiiiOsFloppyDriveList;
  case kScreenEmulatorIIIFloppyDiskMenu: return HandleEiiiOsFloppyDriveMenu;
  case kScreenEmulatorIIIOsFloppyImageFileOverview: case kScreenEmulatorIIIXOsFloppyImageFileOverview:
  case kScreenEmulatorIIIOsHxcFloppyImageFileOverview: case kScreenEmulatorIIIXOsHxcFloppyImageFileOverview:
    return HandleEiiiOsImageList;
  case kScreenEmulatorIIIOsFloppyImageFileMenu: case kScreenEmulatorIIIXOsFloppyImageFileMenu:
  case kScreenEmulatorIIIOsHxcFloppyImageFileMenu: case kScreenEmulatorIIIXOsHxcFloppyImageFileMenu:
    return HandleEiiiOsImageMenu;
  case kScreenEmulatorIIIBankFileOverview: case kScreenEmulatorIIIXBankFileOverview: case kScreenEsiBankFileOverview:
    return HandleEiiiBankFileList;
  case kScreenEmulatorIIIBankFileMenu: case kScreenEmulatorIIIXBankFileMenu: case kScreenEsiBankFileMenu:
    return HandleEiiiBankFileMenu;
  case kScreenEmaxIOperatingSystemFileOverview: case kScreenEmaxIIOperatingSystemFileOverview: return HandleOsFileList;
  case kScreenEmaxIOperatingSystemFileMenu: return HandleOsFileMenu;
  case kScreenEmaxIIOperatingSystemFileMenu: return HandleEmaxIIOsFileMenu;
  case kScreenEmaxIIOsFileToFloppyImageMenu: case kScreenEmaxIIOperatingSystemToFloppyImageMenu:
    return HandleOsFloppyImageMenu;
  case kScreenEmaxIIBootableFloppyImageGenerationMenu: return HandleBootableImageMenu;
  case kScreenEmaxIOperatingSystemOverview: return HandleEmaxIOsScreen;
  case kScreenEmaxIIOperatingSystemOverview: return HandleEmaxIIOsScreen;
  case kScreenEmaxIOperatingSystemMenu: return HandleEmaxIOsMenu;
  case kScreenEmaxIIOperatingSystemMenu: return HandleEmaxIIOsMenu;
  case kScreenWavFileOverview: return HandleWavFileList;
  case kScreenWavConversionFileOverview: return HandleWavConversionList;
  case kScreenWavFileMenu: return HandleWavFileMenu;
  case kScreenBankPresetReportMenu: case kScreenBankSoundReportMenu: case kScreenBankSequenceReportMenu:
    return HandleReportMenu;
  case kScreenEmulatorISamplerMenu: return HandleEmuIMenu;
  case kScreenEmulatorIBankFileOverview: case kScreenEmulatorILowerUpperSoundFileOverview:
  case kScreenEmulatorIFloppyDiskImageFileOverview: case kScreenEmulatorIHxcFloppyImageFileOverview:
    return HandleEmuIFileList;
  case kScreenEmulatorIBankFileMenu: case kScreenEmulatorILowerUpperSoundFileMenu:
  case kScreenEmulatorIFloppyDiskImageFileMenu: case kScreenEmulatorIHxcFloppyImageFileMenu:
    return HandleEmuIFileMenu;
  case kScreenEmulatorIFloppyDiskImageCopyMenu: case kScreenEmulatorIHxcFloppyImageCopyMenu:
    return HandleEmuIImageCopyMenu;
  case kScreenEmulatorIOperatingSystemFileOverview: case kScreenEmulatorIOperatingSystemOverview:
    return HandleEmuIOsList;
  case kScreenEmulatorIOperatingSystemFileMenu: case kScreenEmulatorIOperatingSystemMenu: return HandleEmuIOsMenu;
  case kScreenEmulatorILowerUpperSoundOverview: case kScreenEmulatorISingleLowerUpperSoundOverview:
  case kScreenEmulatorIKeyAreaOverview: case kScreenEmulatorISampleOverview:
    return HandleEmuIItemList;
  case kScreenEmulatorILowerUpperSoundMenu: case kScreenEmulatorIKeyAreaMenu: case kScreenEmulatorISampleMenu:
    return HandleEmuIItemMenu;
  case kScreenSoundFontFileOverview: return HandleSf2FileList;
  case kScreenSoundFontFileMenu: return HandleSf2FileMenu;
  case kScreenSoundFontBankDetailsMenu: return HandleSf2BankDetailsMenu;
  case kScreenSoundFontPresetOverview: case kScreenSoundFontSampleOverview: case kScreenSoundFontInstrumentOverview:
  case kScreenSoundFontPresetZoneOverview: case kScreenSoundFontInstrumentZoneOverview:
    return HandleSf2ItemList;
  case kScreenSoundFontPresetMenu: case kScreenSoundFontSampleMenu: case kScreenSoundFontInstrumentMenu:
  case kScreenSoundFontPresetZoneMenu: case kScreenSoundFontInstrumentZoneMenu:
    return HandleSf2ItemMenu;
  default: return nullptr;
  }
}

} // namespace qorv
