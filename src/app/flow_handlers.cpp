#include "app/flow_handlers.h"

namespace qorv {

FlowHandler FindFlowHandler(int eventType) {
  switch (eventType) {
  case -245: return HandleSp12SamplerMenu;
  case -30: return HandleEmulatorIISamplerMenu;
  case -153: return HandleEmaxIDownloadMenu;
  case -240: return HandleEmaxIIDownloadMenu;
  case -159: return HandleWavUploadMenu;
  case -161: case -162: case -299: case -300: case -301: case -302: case -303: return HandleRs422UploadMenu;
  case 158: return HandleUnloadKeyMap;
  case -158: return HandleUnloadKeyMapMenu;
  case 160: return HandleUploadKeyMap;
  case 246: return HandleSp12SoundFileList;
  case 247: return HandleSp12SequenceFileList;
  case -246: case -248: return HandleSp12SoundFileMenu;
  case -247: case -249: return HandleSp12SequenceFileMenu;
  case -250: return HandleSp12SoundFileDetailsMenu;
  case 251: case 257: return HandleSp12SoundList;
  case -251: case -257: return HandleSp12SoundMenu;
  case 252: case 255: return HandleSp12SendList;
  case 253: case 259: return HandleSp12SongList;
  case -253: case -259: return HandleSp12SongMenu;
  case 254: case 258: return HandleSp12SegmentList;
  case -254: case -258: return HandleSp12SegmentMenu;
  case 256: return HandleSp12MixList;
  case -256: return HandleSp12MixMenu;
  case 260: case 261: return HandleSp12SampleList;
  case -260: case -261: return HandleSp12SampleMenu;
  case 66: case 69: case 137: return HandleEmaxIFileList;
  case 218: case 220: return HandleEmaxIIFileList;
  case 'b': case 'e': case -137: return HandleEmaxIFileMenu;
  case -218: case -220: return HandleBankActionMenu;
  case 273: case 282: return HandleEmaxIImageList;
  case 274: case 283: return HandleEmaxIIImageList;
  case -273: case -282: return HandleEmaxIImageMenu;
  case -274: case -283: return HandleEmaxIIImageMenu;
  case -295: case -296: case -297: case -298: return HandleImageCopyMenu;
  case -275: case -276: case -288: case -289: return HandleImageDetailsMenu;
  case 70: return HandleFloppyDriveList;
  case 'f': return HandleFloppyDriveMenu;
  case -290: return HandleFloppyCopyMenu;
  case 90: case 217: return HandleHardDiskList;
  case 'z': case -217: return HandleHardDiskMenu;
  case 5: return HandleAkaiHardDiskList;
  case -5: return HandleAkaiHardDiskMenu;
  case 73: case 219: return HandleHardDiskImageList;
  case 'i': case -219: return HandleHardDiskImageMenu;
  case 17: return HandleEiiiHardDiskList;
  case -17: return HandleEiiiHardDiskMenu;
  case 27: return HandleEiiiImageList;
  case -27: return HandleEiiiImageMenu;
  case 18: case 19: return HandleEiiiBankList;
  case -18: case -19: return HandleEiiiBankMenu;
  case -350: case -351: return HandleEiiiBankDetailsMenu;
  case 75: case 221: return HandleFloppyBankList;
  case 'k': case -221: return HandleBankActionMenu;
  case 65: case 222: case 67: case 223: return HandleHardDiskBankList;
  case 'a': case 'c': return HandleEmaxIHardDiskBankMenu;
  case -222: case -223: return HandleEmaxIIHardDiskBankMenu;
  case -304: case -305: case -348: case -349: return HandleBankDetailsMenu;
  case 80: case 224: return HandlePresetList;
  case 'p': case -224: return HandlePresetMenu;
  case 71: case 225: return HandleKeyAreaList;
  case 'g': case -225: return HandleKeyAreaMenu;
  case 86: case 226: return HandleVoiceList;
  case 'v': case -226: return HandleVoiceMenu;
  case 83: case 227: return HandleSampleList;
  case 's': case 'n': case -227: case -228: return HandleSampleMenu;
  case 79: case 236: return HandleOsFileList;
  case 'o': return HandleOsFileMenu;
  case -236: return HandleEmaxIIOsFileMenu;
  case -291: case -323: return HandleOsFloppyImageMenu;
  case -324: return HandleBootableImageMenu;
  case 68: return HandleEmaxIOsScreen;
  case 237: return HandleEmaxIIOsScreen;
  case 'd': return HandleEmaxIOsMenu;
  case -237: return HandleEmaxIIOsMenu;
  case 87: return HandleWavFileList;
  case 185: return HandleWavConversionList;
  case 'w': return HandleWavFileMenu;
  case -164: case -268: case -269: return HandleReportMenu;
  case -166: return HandleEmuIMenu;
  case 167: case 168: case 169: case 280: return HandleEmuIFileList;
  case -167: case -168: case -169: case -280: return HandleEmuIFileMenu;
  case -326: case -327: return HandleEmuIImageCopyMenu;
  case 170: case 175: return HandleEmuIOsList;
  case -170: case -175: return HandleEmuIOsMenu;
  case 171: case 172: case 173: case 174: return HandleEmuIItemList;
  case -171: case -173: case -174: return HandleEmuIItemMenu;
  case 132: return HandleSf2FileList;
  case -132: return HandleSf2FileMenu;
  case -352: return HandleSf2BankDetailsMenu;
  case 138: case 139: case 140: case 142: case 143: return HandleSf2ItemList;
  case -138: case -139: case -140: case -142: case -143: return HandleSf2ItemMenu;
  default: return nullptr;
  }
}

} // namespace qorv
