#include "app/preference_calls.h"

#include "browse/drive_screen_stand_ins.h"
#include "browse/os_and_play_stand_ins.h"
#include "diskmgmt/partition_profile_stand_ins.h"
#include "link/link_stand_ins.h"
#include "prefscreens/eii_hd_screen_stand_ins.h"
#include "process/automation_level.h"
#include "process/process_stand_ins.h"

namespace qorv {

PreferenceCalls RealPreferenceCalls() {
  PreferenceCalls c;
  c.EditCommunicationSettings = EditCommunicationSettings;
  c.SelectAutomationLevel = SelectAutomationLevel;
  c.ChooseStereoLinkHandling = ChooseStereoLinkHandling;
  c.DefineWavFileNameFormat = DefineWavFileNameFormat;
  c.EditAudioCacheSize = EditAudioCacheSize;
  c.EditPlayerAutoStart = EditPlayerAutoStart;
  c.EditSequentialPlayPreferences = EditSequentialPlayPreferences;
  c.ShowPartitionProfileList = ShowPartitionProfileList;
  c.ChooseDefaultPartitionProfile = ChooseDefaultPartitionProfile;
  c.ShowPhysicalFormatList = ShowPhysicalFormatList;
  c.ShowPhysicalConfigurationList = ShowPhysicalConfigurationList;
  return c;
}

PreferenceCalls& PreferenceScreens() {
  static PreferenceCalls calls = RealPreferenceCalls();
  return calls;
}

} // namespace qorv
