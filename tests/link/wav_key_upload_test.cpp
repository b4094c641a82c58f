/*
 * Runs whole uploads of selected WAV files to a sampler key, from the key list to the closing
 * notice, against a simulated sampler. Typed keys lead through the screens; the tests then look at
 * the screen where the keys ended, at the samples that arrived and at the copies in Temp. For the
 * SP-12, the steps that generate and upload a file are taken from the context's services, so the
 * later tests put in doubles that record what they were asked for. Tests that need several runs
 * call TearDown and SetUp themselves, then build the overview again.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "link/wav_key_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "link_fixture.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

// Over MIDI: key 40 (line 41) on the key list, the preselected PRI voice, the
// preselected rate, then any key on the notice.
const std::string kSendToKey40 = "41\r\r\r ";
const std::string kEsc = "\x1b";

// TearDown and SetUp can be called in the middle of a test. They renew the link and the screens,
// but the drive with its files, port_ and medium_ are members that keep their state until the test
// ends.
class WavKeyUploadTest : public testing::SimLinkTest {
protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    plat::testing::ThrowOnExit(true);
    Prefs().ShowUsePreferencesScreen = 0;
    ASSERT_TRUE(drive_.MakeHostFolder("Temp"));
    SetTypeFolder(ctx_, kImageTypeTemporary, 0, drive_.Win("Temp\\").c_str());
    // A ramp in steps of 131 that wraps once: frame 229 is 14999 and frame 230 is -14870. Such a
    // pattern can be found again inside a longer sample.
    for (std::size_t i = 0; i < frames_.size(); ++i)
      frames_[i] = static_cast<std::int16_t>((static_cast<int>(i) * 131) % 30000 - 15000);
  }
  void TearDown() override {
    // A run ended by an exception leaves its screens open, so they are popped from the deepest up
    // before the overview goes. The pointer is cleared because SetUp does not set it, and a test
    // may end without building a new overview.
    while (overview_ != nullptr && overview_->child != nullptr) {
      EventObject* top = overview_;
      while (top->child != nullptr) top = top->child;
      PopEventObject(ctx_, top, &depth_);
    }
    if (overview_ != nullptr) PopEventObject(ctx_, overview_, &depth_);
    overview_ = nullptr;
    plat::testing::ThrowOnExit(false);
    SimLinkTest::TearDown();
  }
  // Writes the files and lists them on a WAV overview, all selected.
  void MakeOverview(const std::vector<std::string>& names) {
    std::vector<std::uint8_t> bytes(frames_.size() * 2);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      bytes[2 * i] = static_cast<std::uint8_t>(frames_[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<std::uint8_t>((frames_[i] >> 8) & 0xFF);
    }
    WavRecordList records;
    for (const std::string& name : names) {
      WavFileRecord wav;
      wav.name = name;
      wav.path = drive_.Win(name);
      wav.channels = 1;
      wav.bitsPerSample = 16;
      wav.sampleRate = 44100;
      ASSERT_EQ(WriteWavFile(ctx_, wav, bytes, {}, static_cast<std::uint32_t>(frames_.size())).code, 0);
      ASSERT_EQ(ReadWavFile(ctx_, 1, wav).code, 0);
      records.push_back(wav);
    }
    ObjectLists source;
    source.wavRecords.Set(records);
    overview_ = PushEventObject(ctx_, nullptr, &depth_, 87, &source);
    // SetScreenLine counts lines from 1 while the lines array starts at 0. The selected marks and
    // selectedCount have to agree.
    for (std::size_t i = 0; i < names.size(); ++i) {
      SetScreenLine(*overview_, static_cast<int>(i) + 1, names[i]);
      overview_->lines[i].selected = 1;
    }
    overview_->selectedCount = static_cast<int>(names.size());
  }
  // For runs that finish. A script with a key too many fails the Remaining check, and one with a
  // key too few throws, so the typed text also fixes the number of screens.
  FlowOutcome Run(const std::string& typed) {
    keys_.Type(typed);
    FlowOutcome outcome = FlowOutcomeOf(-1);
    EventObject* back = UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, port_, kSamplerEmaxI, medium_, &outcome);
    EXPECT_EQ(back, overview_);
    EXPECT_EQ(overview_->child, nullptr);
    EXPECT_EQ(keys_.Remaining(), 0u);
    return outcome;
  }
  // The screen when the typed keys ran out (the screens of the run are
  // popped by the tear-down).
  std::string ScreenWhenKeysEnd(const std::string& typed) {
    // The open screens stay where they are, so a test has to call TearDown, SetUp and MakeOverview
    // before its next run.
    keys_.Type(typed);
    FlowOutcome outcome = FlowOutcomeOf(-1);
    try {
      UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, port_, kSamplerEmaxI, medium_, &outcome);
    } catch (const plat::testing::ScriptExhausted& e) {
      return e.screen();
    }
    ADD_FAILURE() << "no key was read";
    return {};
  }
  std::size_t Uploads() const { return sim_->sdsFiles.size(); }

  plat::testing::VirtualConsole console_{80, 25};
  plat::testing::ScriptedKeys keys_;
  plat::testing::TempDrive drive_;
  EventObject* overview_ = nullptr;
  int depth_ = 0;
  int port_ = 4;
  int medium_ = 1;
  std::vector<std::int16_t> frames_ = std::vector<std::int16_t>(400);
};

TEST_F(WavKeyUploadTest, AFileCancelledAmongSeveralAsksGoesOnOrStopsByThePreference) {
  struct Case {
    int preference;
    std::string afterCancel; // the answer to a question, if one is asked
    std::size_t uploads;
    int outcome;
  };
  // ONE.WAV is sent and Esc leaves the key list of TWO.WAV. Preference 1 then asks, and n goes on
  // to THREE.WAV; 2 goes on without asking; 0 stops at once. That makes two, two and one uploads.
  // The question counts one file to go because the cancelled one is no longer pending.
  for (const Case& c : {Case{1, "n", 2, 1}, Case{2, "", 2, 1}, Case{0, "", 1, 0}}) {
    SCOPED_TRACE(c.preference);
    TearDown();
    SetUp();
    MakeOverview({"ONE.WAV", "TWO.WAV", "THREE.WAV"});
    Prefs().EscapeWithPendingRequests = c.preference;
    if (c.preference == 1) {
      const std::string question = ScreenWhenKeysEnd(kSendToKey40 + kEsc);
      EXPECT_NE(question.find("Do you want to cancel all remaining sample uploads (still 1 to go) ?"), std::string::npos)
          << question;
      TearDown();
      SetUp();
      MakeOverview({"ONE.WAV", "TWO.WAV", "THREE.WAV"});
      Prefs().EscapeWithPendingRequests = c.preference;
    }
    const std::string third = c.uploads == 2 ? kSendToKey40 : "";
    EXPECT_EQ(Run(kSendToKey40 + kEsc + c.afterCancel + third), FlowOutcomeOf(c.outcome));
    EXPECT_EQ(Uploads(), c.uploads);
  }
}

TEST_F(WavKeyUploadTest, TheSampleOnTheSamplerIsTheWavFilesAndTheCopyInTempGoesAfterwards) {
  MakeOverview({"drum.wav"});
  // At the closing notice the prepared copy is still there.
  const std::string notice = ScreenWhenKeysEnd("41\r\r\r");
  EXPECT_NE(notice.find("PRI sample has been uploaded to key"), std::string::npos) << notice;
  EXPECT_NE(notice.find("from WAV file"), std::string::npos) << notice;
  EXPECT_FALSE(drive_.ReadHostFile("Temp/drum_.WAV").empty());
  ASSERT_EQ(Uploads(), 1u);
  TearDown();
  SetUp();
  MakeOverview({"drum.wav"});
  EXPECT_EQ(Run(kSendToKey40), FlowOutcome::Done);
  // The interrupted run above left its copy on the drive. The finished run uses the same name, so
  // an empty read shows that the copy was deleted.
  EXPECT_TRUE(drive_.ReadHostFile("Temp/drum_.WAV").empty());
  const std::vector<std::int16_t>& got = sim_->samples[40][0];
  // The sent sample is the file's frames between the silence around them.
  const auto at = std::search(got.begin(), got.end(), frames_.begin(), frames_.end());
  EXPECT_NE(at, got.end());
}

TEST_F(WavKeyUploadTest, AFailedSendingIsShownTheCopyGoesAndTheRemainingFilesAreAskedFor) {
  MakeOverview({"drum.wav", "bass.wav"});
  Prefs().EscapeWithPendingRequests = 1;
  // Makes the simulated sampler break off the transfer, so nothing is counted as uploaded. It is
  // set again after SetUp for the second run.
  sim_->cancelPacket = 0;
  // The key, voice and rate; then any key on the result screen.
  const std::string question = ScreenWhenKeysEnd("41\r\r\r ");
  EXPECT_NE(question.find("An error occured during the upload of the current WAV file."), std::string::npos)
      << question;
  EXPECT_NE(question.find("Do you want to cancel all remaining uploads (still 1 to go) ?"), std::string::npos)
      << question;
  EXPECT_TRUE(drive_.ReadHostFile("Temp/drum_.WAV").empty());
  EXPECT_EQ(Uploads(), 0u);
  // Yes stops the run with the failure; the second file is not sent.
  TearDown();
  SetUp();
  MakeOverview({"drum.wav", "bass.wav"});
  Prefs().EscapeWithPendingRequests = 1;
  sim_->cancelPacket = 0;
  EXPECT_EQ(Run("41\r\r\r y"), FlowOutcome::Failed);
  EXPECT_EQ(Uploads(), 0u);
}

TEST_F(WavKeyUploadTest, TheCopyInTempIsNamedAfterTheFile) {
  struct Case {
    std::string name, copy;
  };
  const std::string longBase(256, 'a');
  // The last extension is replaced and an underscore is put before the new one, so "a.b.wav" keeps
  // its inner dot. The base is cut to 255 characters: 255 + 1 + 4 = 260, which is also the length
  // of the long input name.
  for (const Case& c : {Case{"drum.wav", "drum_.WAV"}, Case{"a.b.wav", "a.b_.WAV"},
                        Case{longBase + ".wav", std::string(255, 'a') + "_.WAV"}}) {
    const std::string copy = MakeUploadTemporaryName(ctx_, c.name, "WAV");
    EXPECT_EQ(copy, c.copy);
    if (c.name.size() == 260) {
      EXPECT_EQ(copy.size(), 260u);
    }
  }
}

TEST_F(WavKeyUploadTest, EscOnTheRateAfterAModeDecidedWithoutAScreenGoesBackToTheVoice) {
  MakeOverview({"drum.wav"});
  // The keys choose the key and the voice; over MIDI the receive mode needs no screen, so Esc
  // falls on the rate. Going back just one step would decide the mode again and land on the rate
  // once more.
  const std::string screen = ScreenWhenKeysEnd("41\r\r" + kEsc);
  EXPECT_NE(screen.find("SELECT DESTINATION VOICE FOR"), std::string::npos) << screen;
  EXPECT_EQ(Uploads(), 0u);
}

TEST_F(WavKeyUploadTest, ThePortIsAskedAtEveryKeyListUntilAKeyIsChosen) {
  // With "always ask" set the device list comes at every selection; Enter
  // keeps the stored device. A wrong count of lists leaves keys unread.
  struct Case {
    std::string typed;
    std::size_t uploads;
  };
  const std::string list = "\r";
  // In the first case two files are cancelled, and the device list comes before all three key
  // lists. In the second, the device list comes twice, and the third file goes straight to its key
  // list because a key was chosen for the second. In the third, the first file settles the port,
  // so Esc and the last upload follow without a device list.
  for (const Case& c : {Case{list + kEsc + list + kEsc + list + kSendToKey40, 1},
                        Case{list + kEsc + list + kSendToKey40 + kSendToKey40, 2},
                        Case{list + kSendToKey40 + kEsc + kSendToKey40, 2}}) {
    SCOPED_TRACE(c.typed);
    TearDown();
    SetUp();
    Prefs().EscapeWithPendingRequests = 2;
    PrefTables().AlwaysAskPort[1] = 1;
    MakeOverview({"ONE.WAV", "TWO.WAV", "THREE.WAV"});
    Run(c.typed);
    EXPECT_EQ(Uploads(), c.uploads);
  }
}

TEST_F(WavKeyUploadTest, RefreshAndDetailsOnTheKeyListLeadBackToIt) {
  struct Case {
    std::string typed;
    int presetReads; // and one more that checks the sampler before the sending
  };
  // Refresh fetches the preset again; Details shows the selected key and
  // returns to the list, where Enter goes on with it.
  std::vector<int> requests;
  // After Details the line is still selected, so plain Enter goes on without typing 41 again.
  for (const Case& c : {Case{"R" + kSendToKey40, 2}, Case{"41D" + kEsc + "\r\r\r ", 1}}) {
    SCOPED_TRACE(c.typed);
    TearDown();
    SetUp();
    MakeOverview({"drum.wav"});
    EXPECT_EQ(Run(c.typed), FlowOutcome::Done);
    EXPECT_EQ(Uploads(), 1u);
    // Dividing by the number of reads gives the requests per read. With n requests for one preset,
    // the refresh run makes 3n and the details run 2n, so both quotients come to n.
    requests.push_back(Requests(0x18, 0x00) / (c.presetReads + 1));
  }
  EXPECT_EQ(requests[0], requests[1]) << "the same reads, one more after a refresh";
}

TEST_F(WavKeyUploadTest, OverRs422TheModeIsAskedAndTheEmaxIIGetsTheSample) {
  UsePort(3);
  port_ = 3;
  medium_ = 0;
  MakeOverview({"drum.wav"});
  // Key list, voice, receive mode (add a new sample), rate.
  const std::string mode = ScreenWhenKeysEnd("41\r\r");
  EXPECT_NE(mode.find("HOW SHOULD"), std::string::npos) << mode;
  TearDown();
  SetUp();
  // The new link needs its port again, while port_ and medium_ still hold the values set above.
  UsePort(3);
  MakeOverview({"drum.wav"});
  const std::string notice = ScreenWhenKeysEnd("41\r\r\r\r");
  EXPECT_NE(notice.find("PRI sample has been uploaded to key"), std::string::npos) << notice;
  keys_.Clear();
  ASSERT_EQ(Uploads(), 1u);
  const std::vector<std::int16_t>& got = sim_->samples[40][0];
  EXPECT_NE(std::search(got.begin(), got.end(), frames_.begin(), frames_.end()), got.end());
}

// The SP-12 pass with a generation that writes the files it is told to and
// an upload that answers as it is told to.
struct Sp12Doubles {
  std::string folder; // Windows path with its backslash
  const plat::testing::TempDrive* drive = nullptr;
  int files = 1;
  std::vector<int> answers; // per upload; 1 done
  std::vector<std::string> previous, current;
  std::vector<int> selectPort;
  std::vector<std::string> written;
  std::vector<std::array<std::int32_t, 20>> settings; // of each construction handed to the generation
};
// One shared object, because the doubles are plain functions that cannot carry a fixture with
// them. The fixture's SetUp empties it, so a test has to set its wishes after that.
Sp12Doubles& Doubles() {
  static Sp12Doubles d;
  return d;
}

EventObject* GenerateFiles(CallContext& ctx, EventObject* current, int*, int, int, const ConstructionRecord* record,
                           const GenerationRunRequest& request, int* state) {
  if (record != nullptr) {
    // Copied, so that the test can look at the settings after the run has ended.
    std::array<std::int32_t, 20> kept{};
    std::copy_n(record->header.settings.begin(), kept.size(), kept.begin());
    Doubles().settings.push_back(kept);
  }
  sp12test::SoundImage image;
  image.Words(1000, 0).RamSound(0, 0, 1000);
  const std::vector<std::uint8_t> bytes = sp12test::File(image.bytes, sp12test::SoundNames());
  for (int i = 0; i < Doubles().files; ++i) {
    LocationRecord file = NewLocation(ctx);
    file.imageType = kImageTypeSp12SoundBank;
    file.name = Format("GEN%d.SP12", i);
    file.fullPath = Doubles().folder + file.name;
    file.status = 1;
    EXPECT_TRUE(Doubles().drive->WriteHostFile(file.name, std::string(bytes.begin(), bytes.end())));
    Doubles().written.push_back(file.name);
    // The list and its count are kept in step. State 1 is reported for any number of files, so
    // refusing two of them is left to the caller.
    request.results->push_back(file);
    ++*request.resultCount;
  }
  *state = 1;
  return current;
}

// Records the request first and then picks the answer by its position: with answers {2, 1} the
// first upload gets 2 and the second 1. Uploads beyond the list get 1.
EventObject* AnswerUpload(CallContext&, EventObject* current, int*, const ItemsUploadRequest& request,
                          FlowOutcome* outcome) {
  Sp12Doubles& d = Doubles();
  d.previous.push_back(request.previousItem);
  d.current.push_back(request.currentItem);
  d.selectPort.push_back(request.selectPort);
  *outcome = FlowOutcomeOf(d.answers.size() >= d.current.size() ? d.answers[d.current.size() - 1] : 1);
  return current;
}

class WavSp12UploadTest : public WavKeyUploadTest {
protected:
  void SetUp() override {
    WavKeyUploadTest::SetUp();
    // Without the review no settings screen appears, and preference 2 goes on after a file that
    // did not go up, so an empty script reaches the closing notice.
    Prefs().ReviewCopyConversion = 0;
    Prefs().EscapeWithPendingRequests = 2;
    Doubles() = Sp12Doubles{};
    Doubles().folder = drive_.Win("");
    Doubles().drive = &drive_;
    // The SP-12 pass reaches the doubles through the context.
    UseSp12Calls({&GenerateFiles, &AnswerUpload});
    port_ = 5;
  }
  void TearDown() override {
    // services_ belongs to this class and is destroyed before the base that holds ctx_, so the
    // pointer to it is dropped here. SetUp puts it back.
    ctx_.services = nullptr;
    WavKeyUploadTest::TearDown();
  }
  void UseSp12Calls(const Sp12WavUploadCalls& calls) {
    services_.Put(calls);
    ctx_.services = &services_;
  }
  std::string Sp12ScreenWhenKeysEnd(const std::string& typed) {
    keys_.Type(typed);
    FlowOutcome outcome = FlowOutcomeOf(-1);
    try {
      UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, 5, kSamplerSp12, 1, &outcome);
    } catch (const plat::testing::ScriptExhausted& e) {
      return e.screen();
    }
    ADD_FAILURE() << "no key was read";
    return {};
  }
  ServiceRegistry services_ = ProgramServices();
};

TEST_F(WavSp12UploadTest, TheClosingNoticeFollowsTheLastFileOnly) {
  struct Case {
    std::vector<std::string> files;
    std::vector<int> answers;
    std::string notice;
    std::vector<std::string> previous;
  };
  // The previous item is the last file that really went up. After answers {2, 1} it is still empty
  // for TWO.WAV, and the port is asked again. The wording of the notice follows the number of
  // selected files, not the number of successes.
  for (const Case& c : {Case{{"ONE.WAV"}, {1}, "The selected WAV file has been uploaded to the SP-12.", {""}},
                        Case{{"ONE.WAV", "TWO.WAV"}, {1, 1}, "The selected WAV files have been uploaded to the SP-12.",
                             {"", "ONE.WAV"}},
                        Case{{"ONE.WAV", "TWO.WAV"}, {2, 1}, "The selected WAV files have been uploaded to the SP-12.",
                             {"", ""}}}) {
    SCOPED_TRACE(c.files.size());
    TearDown();
    SetUp();
    Doubles().answers = c.answers;
    MakeOverview(c.files);
    const std::string notice = Sp12ScreenWhenKeysEnd("");
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_EQ(Doubles().current, c.files);
    EXPECT_EQ(Doubles().previous, c.previous);
    // The port is asked until a file went up.
    EXPECT_EQ(Doubles().selectPort.front(), 1);
    if (c.files.size() == 2) {
      EXPECT_EQ(Doubles().selectPort.back(), c.answers[0] == 1 ? 0 : 1);
    }
  }
}

TEST_F(WavSp12UploadTest, TheChorusChoiceGoesIntoTheConstructionsChorusSetting) {
  for (const int chorus : {0, 1}) {
    SCOPED_TRACE(chorus);
    TearDown();
    SetUp();
    PrefTables().ChorusToDetunedVoices[9] = chorus;
    MakeOverview({"ONE.WAV"});
    (void)Sp12ScreenWhenKeysEnd("");
    ASSERT_EQ(Doubles().settings.size(), 1u);
    // Entry 9 of the preference tables is the one read for the SP-12; its choice arrives in
    // setting 8 of the construction.
    EXPECT_EQ(Doubles().settings[0][8], chorus);
    EXPECT_EQ(Doubles().settings[0][2], 0) << "a setting that is not used stays 0";
  }
}

TEST_F(WavSp12UploadTest, TheMemoryOptionIsTakenAsItsMemoryVariant) {
  // Option 0 names no variant of its own: it is the largest memory, 2.
  for (const int option : {0, 1, 2}) {
    SCOPED_TRACE(option);
    TearDown();
    SetUp();
    PrefTables().SamplerMemoryOption[9] = option;
    MakeOverview({"ONE.WAV"});
    (void)Sp12ScreenWhenKeysEnd("");
    ASSERT_EQ(Doubles().settings.size(), 1u);
    // Option 1 gives variant 1, while 0 and 2 both give variant 2.
    EXPECT_EQ(Doubles().settings[0][0], GetSamplerMemorySize(ctx_, kSamplerSp12, option == 1 ? 1 : 2));
  }
}

TEST_F(WavSp12UploadTest, AGenerationOfTwoFilesIsRefusedAndLeavesNothingBehind) {
  Doubles().files = 2;
  MakeOverview({"ONE.WAV"});
  const std::string shown = Sp12ScreenWhenKeysEnd("");
  EXPECT_NE(shown.find("Errorcode 1875"), std::string::npos) << shown;
  EXPECT_NE(shown.find("preparation phase failed. Reasoncode is 2."), std::string::npos) << shown;
  TearDown();
  SetUp();
  // SetUp has emptied the doubles, so the two files are asked for again, and written lists just
  // the files of this second run.
  Doubles().files = 2;
  MakeOverview({"ONE.WAV"});
  keys_.Type(" ");
  FlowOutcome outcome = FlowOutcomeOf(-1);
  UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, 5, kSamplerSp12, 1, &outcome);
  EXPECT_EQ(outcome, FlowOutcome::Failed);
  // The refusal comes before the upload, which was not called at all.
  EXPECT_TRUE(Doubles().current.empty());
  for (const std::string& name : Doubles().written) EXPECT_TRUE(drive_.ReadHostFile(name).empty()) << name;
}


// The upload sees the file that the real generation made: a readable SP-12
// sound file in Temp.
EventObject* CheckGeneratedAndAnswer(CallContext& ctx, EventObject* current, int* depth,
                                     const ItemsUploadRequest& request, FlowOutcome* outcome) {
  // The checks run inside the upload because the file is gone once the run has moved on. The list
  // is optional, so it is tested before use.
  const LocationList* files = current != nullptr && current->source.locations ? &*current->source.locations : nullptr;
  EXPECT_TRUE(files != nullptr && files->size() == 1u);
  if (files != nullptr && !files->empty()) {
    Doubles().written.push_back(files->front().fullPath);
    BankRecord bank;
    InitBankRecord(ctx, &bank);
    std::int32_t reason = 0;
    EXPECT_EQ(ReadSp12FileItems(ctx, files->front(), 1, &bank, &reason).code, 0) << files->front().fullPath;
  }
  return AnswerUpload(ctx, current, depth, request, outcome);
}

TEST_F(WavSp12UploadTest, TheRealGenerationMakesOneSoundFileThatGoesUpAndThenAway) {
  // Replaces the doubles that SetUp put in: the generation is the real one and just the sending is
  // still imitated.
  UseSp12Calls({&GenerateFromConstructedBank, &CheckGeneratedAndAnswer});
  MakeOverview({"ONE.WAV"});
  const std::string notice = Sp12ScreenWhenKeysEnd("");
  EXPECT_NE(notice.find("The selected WAV file has been uploaded to the SP-12."), std::string::npos) << notice;
  EXPECT_EQ(Doubles().current, std::vector<std::string>{"ONE.WAV"});
  ASSERT_EQ(Doubles().written.size(), 1u);
  // The run still stands at its closing notice here, so the file was deleted before the notice
  // came up.
  EXPECT_TRUE(std::filesystem::is_empty(drive_.Host("Temp"))) << "the generated file is deleted";
}

} // namespace
} // namespace qorv
