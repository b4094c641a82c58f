#include "link/wav_key_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/stand_in_answers.h"
#include "catalogue/image_types.h"
#include "link_fixture.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

// Over MIDI: key 40 (line 41) on the key list, the preselected PRI voice, the
// preselected rate, then any key on the notice.
const std::string kSendToKey40 = "41\r\r\r ";
const std::string kEsc = "\x1b";

class WavKeyUploadTest : public testing::SimLinkTest {
protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    plat::testing::ThrowOnExit(true);
    Prefs().UseOsPreferences = 0;
    ASSERT_TRUE(drive_.MakeHostFolder("Temp"));
    SetTypeFolder(ctx_, kImageTypeTemporary, 0, drive_.Win("Temp\\").c_str());
    for (std::size_t i = 0; i < frames_.size(); ++i)
      frames_[i] = static_cast<std::int16_t>((static_cast<int>(i) * 131) % 30000 - 15000);
  }
  void TearDown() override {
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
    for (std::size_t i = 0; i < names.size(); ++i) {
      SetScreenLine(*overview_, static_cast<int>(i) + 1, names[i]);
      overview_->lines[i].selected = 1;
    }
    overview_->selectedCount = static_cast<int>(names.size());
  }
  int Run(const std::string& typed) {
    keys_.Type(typed);
    int outcome = -1;
    EventObject* back = UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, port_, 0, medium_, &outcome);
    EXPECT_EQ(back, overview_);
    EXPECT_EQ(overview_->child, nullptr);
    EXPECT_EQ(keys_.Remaining(), 0u);
    return outcome;
  }
  // The screen when the typed keys ran out (the screens of the run are
  // popped by the tear-down).
  std::string ScreenWhenKeysEnd(const std::string& typed) {
    keys_.Type(typed);
    int outcome = -1;
    try {
      UploadWavToSamplerKey(ctx_, overview_, &depth_, &settings_, port_, 0, medium_, &outcome);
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
    EXPECT_EQ(Run(kSendToKey40 + kEsc + c.afterCancel + third), c.outcome);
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
  EXPECT_EQ(Run(kSendToKey40), 1);
  EXPECT_TRUE(drive_.ReadHostFile("Temp/drum_.WAV").empty());
  const std::vector<std::int16_t>& got = sim_->samples[40][0];
  // The sent sample is the file's frames between the silence around them.
  const auto at = std::search(got.begin(), got.end(), frames_.begin(), frames_.end());
  EXPECT_NE(at, got.end());
}

TEST_F(WavKeyUploadTest, TheCopyInTempIsNamedAfterTheFile) {
  struct Case {
    std::string name, copy;
  };
  const std::string longBase(256, 'a');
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
  const std::string screen = ScreenWhenKeysEnd("41\r\r" + kEsc);
  EXPECT_NE(screen.find("SELECT DESTINATION VOICE FOR"), std::string::npos) << screen;
  EXPECT_EQ(Uploads(), 0u);
}

TEST_F(WavKeyUploadTest, ThePortIsAskedAtEveryKeyListUntilAKeyIsChosen) {
  struct Case {
    std::string typed;
    std::uint64_t asked;
  };
  Prefs().EscapeWithPendingRequests = 2;
  for (const Case& c : {Case{kEsc + kEsc + kSendToKey40, 3}, Case{kEsc + kSendToKey40 + kSendToKey40, 2},
                        Case{kSendToKey40 + kEsc + kSendToKey40, 1}}) {
    TearDown();
    SetUp();
    Prefs().EscapeWithPendingRequests = 2;
    MakeOverview({"ONE.WAV", "TWO.WAV", "THREE.WAV"});
    const std::uint64_t mark = StandInMark();
    Run(c.typed);
    EXPECT_TRUE(StandInAnsweredSince(mark, "SelectDevicePort", nullptr));
    EXPECT_EQ(StandInMark() - mark, c.asked) << c.typed;
  }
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
  UsePort(3);
  MakeOverview({"drum.wav"});
  const std::string notice = ScreenWhenKeysEnd("41\r\r\r\r");
  EXPECT_NE(notice.find("PRI sample has been uploaded to key"), std::string::npos) << notice;
  keys_.Clear();
  ASSERT_EQ(Uploads(), 1u);
  const std::vector<std::int16_t>& got = sim_->samples[40][0];
  EXPECT_NE(std::search(got.begin(), got.end(), frames_.begin(), frames_.end()), got.end());
}

} // namespace
} // namespace qorv
