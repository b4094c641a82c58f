/*
 * Constant tables that describe the SP-12 menus and screens. Each menu is an array of lines
 * holding a key, a text, the names for the text's %s places and an action. kSp12Screens ties those
 * arrays, or a list handler, to a screen type, and Sp12ScreenRecords hands the whole table out. An
 * action gets nothing but the ApplicationState. It passes a letter, a flag or an image type on to
 * the SP-12 flows, or goes to a shared flow handler, so what the user selected has to be in that
 * state already.
 */
#include "app/sp12/sp12_screen_records.h"

#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "app/flow_actions.h"
#include "app/sp12/sp12_flows.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kSp12SamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Sound Bank Files",
     .names = {&MenuNames::sp12},
     .action = flow::Files<kImageTypeSp12SoundBank>},
    {.key = '2',
     .text = "Manage %s Sequence Files",
     .names = {&MenuNames::sp12},
     .action = flow::Files<kImageTypeSp12Sequences>},
    {.key = '3',
     .text = "Receive Sound Banks from %s via MIDI",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::Unload(app, kImageTypeSp12SoundBank); }},
    {.key = '4',
     .text = "Receive Sequences from %s via MIDI",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::Unload(app, kImageTypeSp12Sequences); }},
};

// OnKey puts a line shared with other menus under a key of this menu; on key 9 it also replaces
// the action. SendFiles gets 0 here, so whole files are sent. On key 7 askMidiPort is set after
// Items has run, so it is 1 when the action ends, whatever Items did with it. Keys 7 and 8 are
// tied to a single selected file, because they open or describe one file's contents.
constexpr MenuLine kSp12SoundBankFileMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Sound Bank File(s) to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendFiles(app, 0); }},
    {.key = '6', .text = "Create Bank/Sound Overview Report", .action = flow::Open<kScreenBankSoundReportMenu>},
    {.key = '7',
     .text = "Send Individual Sounds from %s Sound Bank File to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'R'); app.askMidiPort = 1; }},
    {.key = '8', .text = "Show Sound File Details", .shown = MenuLineShown::kOneSelected, .action = flow::BankDetails},
    OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenSp12SoundBankFileDetailsMenu>),
};

// The letter given to Items picks the list: 'Q' all segments, 'H' defined segments, 'P' all songs,
// 'N' defined songs, 'M' mixes, and 'G' the segments offered for sending. Two actions that differ
// in their letter alone compile equally well when swapped, so compare letter and text when
// editing. Keys 3 to 9 need exactly one selected file, whereas sending and the report also accept
// several.
constexpr MenuLine kSp12SequenceFileMenuLines[] = {
    {.key = '1',
     .text = "Send %s Sequence File(s) to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendFiles(app, 0); }},
    {.key = '2', .text = "Create Bank/Sequence Overview Report", .action = flow::Open<kScreenBankSequenceReportMenu>},
    {.key = '3',
     .text = "Send Individual Segments from %s Sequence File to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'G'); app.askMidiPort = 1; }},
    {.key = '4',
     .text = "Show All Segments",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'Q'); }},
    {.key = '5',
     .text = "Show Defined Segments only",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'H'); }},
    {.key = '6',
     .text = "Show All Songs",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'P'); }},
    {.key = '7',
     .text = "Show Defined Songs only",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'N'); }},
    {.key = '8',
     .text = "Show Mixes",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'M'); }},
    {.key = '9',
     .text = "Show Sequence File Details",
     .shown = MenuLineShown::kOneSelected,
     .action = flow::BankDetails},
};

// Has the same keys as kSp12SoundBankFileMenuLines, but its own lines carry no kOneSelected
// condition. Key 5 passes 1 to SendFiles, which lets the drum machine take a single sound instead
// of the whole file. A change to a line that both menus have must be made in both arrays, except
// for the shared lines on keys 2 to 4.
constexpr MenuLine kSp12SoundBankFileWithItemsMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Sound Bank File (or any of its Sounds) to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendFiles(app, 1); }},
    {.key = '6', .text = "Create Bank/Sound Overview Report", .action = flow::Open<kScreenBankSoundReportMenu>},
    {.key = '7',
     .text = "Send Individual Sounds from %s Sound Bank File to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'R'); app.askMidiPort = 1; }},
    {.key = '8', .text = "Show Sound File Details", .action = flow::BankDetails},
    {.key = '9', .text = "Show More Details", .action = flow::Open<kScreenSp12SoundBankFileDetailsMenu>},
};

// Mirrors kSp12SequenceFileMenuLines key by key and letter by letter, without the kOneSelected
// conditions. Key 1 passes 1 to SendFiles where the other menu passes 0, so single segments can be
// taken. Keep the letters of both arrays the same, or one text would open different lists from the
// two menus.
constexpr MenuLine kSp12SequenceFileWithItemsMenuLines[] = {
    {.key = '1',
     .text = "Send %s Sequence File (or any of its Segments) to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendFiles(app, 1); }},
    {.key = '2', .text = "Create Bank/Sequence Overview Report", .action = flow::Open<kScreenBankSequenceReportMenu>},
    {.key = '3',
     .text = "Send Individual Segments from %s Sequence File to %s via MIDI",
     .names = {&MenuNames::sp12, &MenuNames::sp12},
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'G'); app.askMidiPort = 1; }},
    {.key = '4', .text = "Show All Segments", .action = [](ApplicationState& app) { sp12flow::Items(app, 'Q'); }},
    {.key = '5',
     .text = "Show Defined Segments only",
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'H'); }},
    {.key = '6', .text = "Show All Songs", .action = [](ApplicationState& app) { sp12flow::Items(app, 'P'); }},
    {.key = '7', .text = "Show Defined Songs only", .action = [](ApplicationState& app) { sp12flow::Items(app, 'N'); }},
    {.key = '8', .text = "Show Mixes", .action = [](ApplicationState& app) { sp12flow::Items(app, 'M'); }},
    {.key = '9', .text = "Show Sequence File Details", .action = flow::BankDetails},
};

// Opened by key 9 of both sound bank file menus. 'V' and 'T' list all sounds or those in RAM, 'S'
// and 'A' do the same for samples. These letters belong to Items; flow::ItemDetails takes letters
// too, but a 'V' there is a separate argument of another function.
constexpr MenuLine kSp12SoundBankFileDetailsMenuLines[] = {
    {.key = '1', .text = "Show All Sounds", .action = [](ApplicationState& app) { sp12flow::Items(app, 'V'); }},
    {.key = '2', .text = "Show RAM Sounds only", .action = [](ApplicationState& app) { sp12flow::Items(app, 'T'); }},
    {.key = '3', .text = "Show All Samples", .action = [](ApplicationState& app) { sp12flow::Items(app, 'S'); }},
    {.key = '4', .text = "Show RAM Samples only", .action = [](ApplicationState& app) { sp12flow::Items(app, 'A'); }},
    {.key = '5', .text = "Show Sound File Details", .action = flow::BankDetails},
};

// ItemDetails gets 'V' for mixes, sounds and segments alike, 'P' for songs and 'S' for samples.
// The letter therefore does not tell the kind of item, and must not be derived from the one that
// Items used to open the list.
constexpr MenuLine kSp12MixMenuLines[] = {
    {.key = '1', .text = "Show Mix Details", .action = [](ApplicationState& app) { flow::ItemDetails(app, 'V'); }},
};

// Serves the menu of all sounds and that of the RAM sounds. SendItems is told to ask for the MIDI
// port first; the lambda drops its result, so a cancelled port selection simply ends the action.
// Key 3 passes the same 'S' as "Show All Samples" in the details menu, so any difference in what
// is listed has to come from the state in app.
constexpr MenuLine kSp12SoundMenuLines[] = {
    {.key = '1',
     .text = "Send Sound(s) to %s via MIDI",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendItems(app, 1); }},
    {.key = '2',
     .text = "Assign User-Defined Name to Sound(s)",
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::Rename(app); }},
    {.key = '3',
     .text = "Show Sample",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'S'); }},
    {.key = '4',
     .text = "Show Sound Details",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { flow::ItemDetails(app, 'V'); }},
};

// Serves the menus of all segments and of the defined ones. Sending and renaming accept several
// segments, while the details are limited to one.
constexpr MenuLine kSp12SegmentMenuLines[] = {
    {.key = '1',
     .text = "Send Segment(s) to %s via MIDI",
     .names = {&MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::SendItems(app, 1); }},
    {.key = '2',
     .text = "Assign User-Defined Name to Segment(s)",
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::Rename(app); }},
    {.key = '3',
     .text = "Show Segment Details",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { flow::ItemDetails(app, 'V'); }},
};

// Serves the menus of all songs and of the defined ones. Keys 2 to 4 call Items with the letters
// that the sequence file menus use for segments and mixes, so the call itself does not say that a
// song is the starting point.
constexpr MenuLine kSp12SongMenuLines[] = {
    {.key = '1',
     .text = "Assign User-Defined Name to Song(s)",
     .folderCheck = true,
     .action = [](ApplicationState& app) { sp12flow::Rename(app); }},
    {.key = '2',
     .text = "Show All Segments",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'Q'); }},
    {.key = '3',
     .text = "Show Defined Segments only",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'H'); }},
    {.key = '4',
     .text = "Show Mixes",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { sp12flow::Items(app, 'M'); }},
    {.key = '5',
     .text = "Show Song Details",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { flow::ItemDetails(app, 'P'); }},
};

constexpr MenuLine kSp12SequenceFileDetailsMenuLines[] = {
    {.key = '1', .text = "Show All Segments"},
    {.key = '2', .text = "Show Defined Segments only"},
    {.key = '3', .text = "Show All Songs"},
    {.key = '4', .text = "Show Defined Songs only"},
    {.key = '5', .text = "Show Mixes"},
    {.key = '6', .text = "Show Sequence File Details"},
};

// Takes the texts from the shared sample menu and adds the actions by position: element 0 converts
// to WAV, 1 plays, 2 shows the details. Reordering kSampleMenuLines would put these actions under
// the wrong texts without a compile error.
constexpr MenuLine kSp12SampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2], [](ApplicationState& app) { flow::ItemDetails(app, 'S'); }),
};

// Overviews name a handler and legend keys as far as they have them; menus name a number and their
// lines. Paired screens share all but the type: the RAM sound menu repeats -257 and the lines of
// the sound menu, defined segments repeat -258, defined songs -259 and RAM samples -341. A change
// to one of a pair belongs in the other too. Of the menus, those that set own are the ones built
// with lines shared between samplers. Designated initialisers must stay in the order in which
// ScreenRecord declares its members.
constexpr ScreenRecord kSp12Screens[] = {
    {.type = kScreenSp12SamplerMenu, .menuNumber = -245, .lines = kSp12SamplerMenuLines},
    {.type = kScreenSp12SoundBankFileOverview, .handler = HandleSp12SoundFileList, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenSp12SoundBankFileMenu, .menuNumber = -246, .lines = kSp12SoundBankFileMenuLines, .own = &MenuNames::sp12},
    {.type = kScreenSp12SequenceFileOverview, .handler = HandleSp12SequenceFileList, .legendCheckKeys = {"B"}},
    {.type = kScreenSp12SequenceFileMenu, .menuNumber = -247, .lines = kSp12SequenceFileMenuLines},
    {.type = kScreenSp12SoundBankFileWithItemsOverview, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenSp12SoundBankFileWithItemsMenu, .menuNumber = -248, .lines = kSp12SoundBankFileWithItemsMenuLines, .own = &MenuNames::sp12},
    {.type = kScreenSp12SequenceFileWithItemsOverview, .legendCheckKeys = {"B"}},
    {.type = kScreenSp12SequenceFileWithItemsMenu, .menuNumber = -249, .lines = kSp12SequenceFileWithItemsMenuLines},
    {.type = kScreenSp12SoundBankFileDetailsMenu, .menuNumber = -250, .lines = kSp12SoundBankFileDetailsMenuLines},
    {.type = kScreenSp12SoundOverview, .handler = HandleSp12SoundList, .legendCheckKeys = {"WV"}},
    {.type = kScreenSp12SoundMenu, .menuNumber = -257, .lines = kSp12SoundMenuLines},
    {.type = kScreenSp12SoundForUploadOverview, .handler = HandleSp12SendList, .legendCheckKeys = {"DY"}},
    {.type = kScreenSp12SongOverview, .handler = HandleSp12SongList, .legendCheckKeys = {"B"}},
    {.type = kScreenSp12SongMenu, .menuNumber = -259, .lines = kSp12SongMenuLines},
    {.type = kScreenSp12SegmentOverview, .handler = HandleSp12SegmentList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSp12SegmentMenu, .menuNumber = -258, .lines = kSp12SegmentMenuLines},
    {.type = kScreenSp12SegmentForUploadOverview, .handler = HandleSp12SendList, .legendCheckKeys = {"DY"}},
    {.type = kScreenSp12MixOverview, .handler = HandleSp12MixList},
    {.type = kScreenSp12MixMenu, .menuNumber = -256, .lines = kSp12MixMenuLines},
    {.type = kScreenSp12RamSoundOverview, .handler = HandleSp12SoundList, .legendCheckKeys = {"WV"}},
    {.type = kScreenSp12RamSoundMenu, .menuNumber = -257, .lines = kSp12SoundMenuLines},
    {.type = kScreenSp12DefinedSegmentOverview, .handler = HandleSp12SegmentList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSp12DefinedSegmentMenu, .menuNumber = -258, .lines = kSp12SegmentMenuLines},
    {.type = kScreenSp12DefinedSongOverview, .handler = HandleSp12SongList, .legendCheckKeys = {"B"}},
    {.type = kScreenSp12DefinedSongMenu, .menuNumber = -259, .lines = kSp12SongMenuLines},
    {.type = kScreenSp12SampleOverview, .handler = HandleSp12SampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSp12SampleMenu, .menuNumber = -341, .lines = kSp12SampleMenuLines, .own = &MenuNames::sp12},
    {.type = kScreenSp12RamSampleOverview, .handler = HandleSp12SampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSp12RamSampleMenu, .menuNumber = -341, .lines = kSp12SampleMenuLines, .own = &MenuNames::sp12},
    {.type = kScreenSp12SequenceFileDetailsMenu, .menuNumber = -267, .lines = kSp12SequenceFileDetailsMenuLines},
};

} // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run
// and the caller owns nothing. Its length follows the array, so a new record needs no count to be
// updated.
std::span<const ScreenRecord> Sp12ScreenRecords() { return kSp12Screens; }

} // namespace qorv
