#include "app/sp12/sp12_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kSp12Screens[] = {
    {.type = kScreenSp12SamplerMenu, .handler = HandleSp12SamplerMenu, .checkKeys = {"34"}},
    {.type = kScreenSp12SoundBankFileOverview, .handler = HandleSp12SoundFileList, .checkKeys = {"YWVBC"}},
    {.type = kScreenSp12SoundBankFileMenu, .handler = HandleSp12SoundFileMenu, .checkKeys = {"12345"}},
    {.type = kScreenSp12SequenceFileOverview, .handler = HandleSp12SequenceFileList, .checkKeys = {"B"}},
    {.type = kScreenSp12SequenceFileMenu, .handler = HandleSp12SequenceFileMenu, .checkKeys = {"1"}},
    {.type = kScreenSp12SoundBankFileWithItemsOverview, .checkKeys = {"YWVBC"}},
    {.type = kScreenSp12SoundBankFileWithItemsMenu, .handler = HandleSp12SoundFileMenu, .checkKeys = {"12345"}},
    {.type = kScreenSp12SequenceFileWithItemsOverview, .checkKeys = {"B"}},
    {.type = kScreenSp12SequenceFileWithItemsMenu, .handler = HandleSp12SequenceFileMenu, .checkKeys = {"1"}},
    {.type = kScreenSp12SoundBankFileDetailsMenu, .handler = HandleSp12SoundFileDetailsMenu},
    {.type = kScreenSp12SoundOverview, .handler = HandleSp12SoundList, .checkKeys = {"WV"}},
    {.type = kScreenSp12SoundMenu, .handler = HandleSp12SoundMenu, .checkKeys = {"12"}},
    {.type = kScreenSp12SoundForUploadOverview, .handler = HandleSp12SendList, .checkKeys = {"DY"}},
    {.type = kScreenSp12SongOverview, .handler = HandleSp12SongList, .checkKeys = {"B"}},
    {.type = kScreenSp12SongMenu, .handler = HandleSp12SongMenu, .checkKeys = {"1"}},
    {.type = kScreenSp12SegmentOverview, .handler = HandleSp12SegmentList, .checkKeys = {"YW"}},
    {.type = kScreenSp12SegmentMenu, .handler = HandleSp12SegmentMenu, .checkKeys = {"12"}},
    {.type = kScreenSp12SegmentForUploadOverview, .handler = HandleSp12SendList, .checkKeys = {"DY"}},
    {.type = kScreenSp12MixOverview, .handler = HandleSp12MixList},
    {.type = kScreenSp12MixMenu, .handler = HandleSp12MixMenu},
    {.type = kScreenSp12RamSoundOverview, .handler = HandleSp12SoundList, .checkKeys = {"WV"}},
    {.type = kScreenSp12RamSoundMenu, .handler = HandleSp12SoundMenu, .checkKeys = {"12"}},
    {.type = kScreenSp12DefinedSegmentOverview, .handler = HandleSp12SegmentList, .checkKeys = {"YW"}},
    {.type = kScreenSp12DefinedSegmentMenu, .handler = HandleSp12SegmentMenu, .checkKeys = {"12"}},
    {.type = kScreenSp12DefinedSongOverview, .handler = HandleSp12SongList, .checkKeys = {"B"}},
    {.type = kScreenSp12DefinedSongMenu, .handler = HandleSp12SongMenu, .checkKeys = {"1"}},
    {.type = kScreenSp12SampleOverview, .handler = HandleSp12SampleList, .checkKeys = {"YW"}},
    {.type = kScreenSp12SampleMenu, .handler = HandleSp12SampleMenu, .checkKeys = {"12"}},
    {.type = kScreenSp12RamSampleOverview, .handler = HandleSp12SampleList, .checkKeys = {"YW"}},
    {.type = kScreenSp12RamSampleMenu, .handler = HandleSp12SampleMenu, .checkKeys = {"12"}},
};

} // namespace

std::span<const ScreenRecord> Sp12ScreenRecords() { return kSp12Screens; }

} // namespace qorv
