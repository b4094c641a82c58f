#include "app/sp12/sp12_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kSp12Screens[] = {
    {.type = kScreenSp12SamplerMenu, .handler = HandleSp12SamplerMenu},
    {.type = kScreenSp12SoundBankFileOverview, .handler = HandleSp12SoundFileList},
    {.type = kScreenSp12SoundBankFileMenu, .handler = HandleSp12SoundFileMenu},
    {.type = kScreenSp12SequenceFileOverview, .handler = HandleSp12SequenceFileList},
    {.type = kScreenSp12SequenceFileMenu, .handler = HandleSp12SequenceFileMenu},
    {.type = kScreenSp12SoundBankFileWithItemsMenu, .handler = HandleSp12SoundFileMenu},
    {.type = kScreenSp12SequenceFileWithItemsMenu, .handler = HandleSp12SequenceFileMenu},
    {.type = kScreenSp12SoundBankFileDetailsMenu, .handler = HandleSp12SoundFileDetailsMenu},
    {.type = kScreenSp12SoundOverview, .handler = HandleSp12SoundList},
    {.type = kScreenSp12SoundMenu, .handler = HandleSp12SoundMenu},
    {.type = kScreenSp12SoundForUploadOverview, .handler = HandleSp12SendList},
    {.type = kScreenSp12SongOverview, .handler = HandleSp12SongList},
    {.type = kScreenSp12SongMenu, .handler = HandleSp12SongMenu},
    {.type = kScreenSp12SegmentOverview, .handler = HandleSp12SegmentList},
    {.type = kScreenSp12SegmentMenu, .handler = HandleSp12SegmentMenu},
    {.type = kScreenSp12SegmentForUploadOverview, .handler = HandleSp12SendList},
    {.type = kScreenSp12MixOverview, .handler = HandleSp12MixList},
    {.type = kScreenSp12MixMenu, .handler = HandleSp12MixMenu},
    {.type = kScreenSp12RamSoundOverview, .handler = HandleSp12SoundList},
    {.type = kScreenSp12RamSoundMenu, .handler = HandleSp12SoundMenu},
    {.type = kScreenSp12DefinedSegmentOverview, .handler = HandleSp12SegmentList},
    {.type = kScreenSp12DefinedSegmentMenu, .handler = HandleSp12SegmentMenu},
    {.type = kScreenSp12DefinedSongOverview, .handler = HandleSp12SongList},
    {.type = kScreenSp12DefinedSongMenu, .handler = HandleSp12SongMenu},
    {.type = kScreenSp12SampleOverview, .handler = HandleSp12SampleList},
    {.type = kScreenSp12SampleMenu, .handler = HandleSp12SampleMenu},
    {.type = kScreenSp12RamSampleOverview, .handler = HandleSp12SampleList},
    {.type = kScreenSp12RamSampleMenu, .handler = HandleSp12SampleMenu},
};

} // namespace

std::span<const ScreenRecord> Sp12ScreenRecords() { return kSp12Screens; }

} // namespace qorv
