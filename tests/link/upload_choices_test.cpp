/*
 * Drives the menus shown before a WAV upload with scripted keys, and checks both the text on the
 * screen and the values handed back. A menu is typically run twice: first with too few keys, so
 * that the helper can return the screen on which the input ran out, then with the keys that answer
 * it. The screens open below the fixture's list_ and share depth_ with it, so everything above the
 * list has to be popped before the next call. Status results start at -1, which shows up a result
 * that was not written.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "link/upload_choices.h"

#include <gtest/gtest.h>

#include "link/upload_settings.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The key has two voices with 100000 points each and the sampler has 2000000 points free, so
// neither voices nor memory limit a choice until a test lowers them.
class UploadChoicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    list_ = PushEventObject(ctx_, nullptr, &depth_, 160);
    (void)InitSamplerKeyRecord(ctx_, key_, 39);
    key_.voices[0].voiceNumber = 1;
    key_.voices[1].voiceNumber = 2;
    key_.samples[0].sampleLength = 100000;
    key_.samples[1].sampleLength = 100000;
    status_.samplerType = kSamplerEmaxII;
    status_.freeSampleMemory = 2000000;
  }
  void TearDown() override {
    PopEventObject(ctx_, list_, &depth_);
    plat::testing::ThrowOnExit(false);
  }
  // Fills a record without writing a file. dataEnd is the offset of the last data byte, not of the
  // one after it: 1000 mono frames give 44 + 2000 - 1 = 2043.
  static WavFileRecord Wav(int rate, std::uint32_t frames, int channels = 1) {
    WavFileRecord w;
    w.name = "drum.wav";
    w.channels = channels;
    w.bitsPerSample = 16;
    w.sampleRate = rate;
    w.dataStart = 44;
    w.dataEnd = 44 + frames * 2 * static_cast<std::uint32_t>(channels) - 1;
    return w;
  }
  // The screen when the keys ran out.
  template <typename F> std::string ScreenWhenKeysEnd(F run) {
    try {
      run();
    } catch (const plat::testing::ScriptExhausted& e) {
      // The exception skipped the code that would have closed the open screens, so they still hang
      // below list_. They are popped from the deepest up, with depth_ passed along, so that a test
      // can call the next menu on the same list.
      while (list_->child != nullptr) {
        EventObject* top = list_;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx_, top, &depth_);
      }
      return e.screen();
    }
    ADD_FAILURE() << "no key was read";
    return {};
  }
  CallContext ctx_{.services = &ProgramServices()};
  int depth_ = 0;
  plat::testing::VirtualConsole console_;
  plat::testing::ScriptedKeys keys_;
  EventObject* list_ = nullptr;
  SamplerKeyRecord key_;
  SamplerStatus status_;
};

TEST_F(UploadChoicesTest, AMonoFileOffersTwoVoicesAndAStereoFileThreeWithStereoPreselected) {
  struct Case {
    int stereo;
    int voice;
    bool stereoLine;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 2, true}}) {
    int voice = -1, choice = -1, status = -1;
    const std::string screen = ScreenWhenKeysEnd([&] {
      ChooseDestinationVoice(ctx_, list_, &depth_, "drum.wav", kSamplerEmaxI, c.stereo, key_, &voice, &choice, &status);
    });
    EXPECT_NE(screen.find("Send WAV as MONO to SEC Voice on key C3"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("as STEREO") != std::string::npos, c.stereoLine) << screen;
    keys_.Type("\r");
    ChooseDestinationVoice(ctx_, list_, &depth_, "drum.wav", kSamplerEmaxI, c.stereo, key_, &voice, &choice, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(voice, c.voice);
    EXPECT_EQ(choice, c.voice + 1);
  }
}

TEST_F(UploadChoicesTest, AnEmulatorIIKeyWithOnlyASecondaryVoiceTakesItAndReplacesWithoutAScreen) {
  // 255 marks a voice that is not there. The menu leaves its line out and numbers the rest from 1,
  // although the file is stereo.
  key_.voices[0].voiceNumber = 255;
  int voice = -1, choice = -1, status = -1;
  const std::string screen = ScreenWhenKeysEnd(
      [&] { ChooseDestinationVoice(ctx_, list_, &depth_, "drum.wav", kSamplerEmulatorII, 1, key_, &voice, &choice,
                                   &status); });
  EXPECT_NE(screen.find("1. Send WAV as MONO to SEC Voice"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("PRI Voice"), std::string::npos) << screen;
  keys_.Type("\r");
  ChooseDestinationVoice(ctx_, list_, &depth_, "drum.wav", kSamplerEmulatorII, 1, key_, &voice, &choice, &status);
  EXPECT_EQ(voice, 1);
  int mode = -1;
  // No key is typed for this call: had it opened a menu, the empty script would throw and fail the
  // test. Status 2 reports a mode decided without asking.
  ChooseReceiveMode(ctx_, list_, &depth_, "drum.wav", {kSamplerEmulatorII, 0, voice}, key_, &mode, &choice, &status);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(status, 2);
  // A key without voices cannot take a sample at all.
  key_.voices[1].voiceNumber = 255;
  keys_.Type(" ");
  ChooseDestinationVoice(ctx_, list_, &depth_, "drum.wav", kSamplerEmulatorII, 1, key_, &voice, &choice, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list_->child, nullptr);
}

TEST_F(UploadChoicesTest, OverMidiANewSampleIsAddedWithoutAScreen) {
  int mode = -1, choice = -1, status = -1;
  ChooseReceiveMode(ctx_, list_, &depth_, "drum.wav", {kSamplerEmaxI, 1, 0}, key_, &mode, &choice, &status);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(status, 2);
}

TEST_F(UploadChoicesTest, TheClosestLadderRateIsPreselected) {
  struct Case {
    int wavRate;
    int expected;
  };
  // 16000 Hz is 375 Hz away from 15625. 48000 and 8000 Hz lie outside the offered rates, so the
  // nearest end is taken, 44100 and 10000.
  for (const Case c : {Case{48000, 44100}, Case{16000, 15625}, Case{8000, 10000}}) {
    UploadRateChoice answer{.rate = 0, .choice = -1, .status = -1, .limitedMemory = -1};
    const WavFileRecord wav = Wav(c.wavRate, 1000);
    const std::string screen = ScreenWhenKeysEnd([&] {
      ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, 0}, wav, key_, status_, answer);
    });
    EXPECT_NE(screen.find(std::to_string(c.expected) + " Hz (closest to WAV's " + std::to_string(c.wavRate) + " Hz)"),
              std::string::npos)
        << screen;
    keys_.Type("\r");
    ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, 0}, wav, key_, status_, answer);
    EXPECT_EQ(answer.rate, c.expected);
    EXPECT_EQ(answer.status, 1);
  }
}

TEST_F(UploadChoicesTest, TheMemoryThatCountsFollowsTheReceiveMode) {
  // 80000 frames at 44100 Hz; 50000 points free; the primary sample holds 100000.
  status_.freeSampleMemory = 50000;
  const WavFileRecord wav = Wav(44100, 80000);
  struct Case {
    int mode;
    int rate;
    bool marked;
  };
  // Mode 0 adds a sample and has just the 50000 free points: 80000 frames do not fit at 44100 Hz,
  // but at 22050 Hz they shrink to 40000. Mode 1 replaces within the 100000 points of the old
  // sample, and mode 2 may resize it, so that its points count as well. In both, 80000 frames fit
  // and no line is marked.
  for (const Case c : {Case{0, 22050, true}, Case{2, 44100, false}, Case{1, 44100, false}}) {
    UploadRateChoice answer{.rate = 0, .choice = -1, .status = -1, .limitedMemory = -1};
    const std::string screen = ScreenWhenKeysEnd([&] {
      ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, c.mode}, wav, key_, status_, answer);
    });
    EXPECT_EQ(screen.find("Not") != std::string::npos, c.marked) << c.mode << screen;
    keys_.Type("\r");
    ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, c.mode}, wav, key_, status_, answer);
    EXPECT_EQ(answer.rate, c.rate) << c.mode;
  }
  // A marked rate warns and shows the menu again.
  UploadRateChoice answer{.rate = 0, .choice = -1, .status = -1, .limitedMemory = -1};
  keys_.Type("9\r");
  const std::string screen = ScreenWhenKeysEnd([&] {
    ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, 0}, wav, key_, status_, answer);
  });
  EXPECT_NE(screen.find("The selected sample rate is too high. If 44100 Hz is used"), std::string::npos) << screen;
}

TEST_F(UploadChoicesTest, NothingFitsWarnsAndGivesNoRate) {
  status_.freeSampleMemory = 10;
  UploadRateChoice answer{.rate = 0, .choice = -1, .status = -1, .limitedMemory = -1};
  // One key answers the warning; no menu follows it, or the script would run out.
  keys_.Type(" ");
  ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxII, 0, 0}, Wav(44100, 80000), key_, status_, answer);
  EXPECT_EQ(answer.rate, -1);
  EXPECT_EQ(answer.status, 2);
}

TEST_F(UploadChoicesTest, The39063LineOfAnEmaxIOnlyInCompatibilityModeOneAndAfterTheQuestion) {
  status_.samplerType = kSamplerEmaxI;
  const WavFileRecord wav = Wav(39063, 1000);
  UploadRateChoice answer{.rate = 0, .choice = -1, .status = -1, .limitedMemory = -1};
  ctx_.compressedMode = 2;
  std::string screen = ScreenWhenKeysEnd([&] {
    ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxI, 0, 0}, wav, key_, status_, answer);
  });
  // The leading ". " matches a numbered menu line. The rate alone would also be found where the
  // screen names the WAV file's own 39063 Hz.
  EXPECT_EQ(screen.find(". 39063 Hz"), std::string::npos) << screen;
  ctx_.compressedMode = 1;
  keys_.Type("\r");
  screen = ScreenWhenKeysEnd([&] {
    ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxI, 0, 0}, wav, key_, status_, answer);
  });
  EXPECT_NE(screen.find("result in wrong pitch on"), std::string::npos) << screen;
  // Enter takes the preselected 39063 Hz line and y accepts the pitch question that follows it.
  keys_.Type("\ry");
  ChooseDestinationSampleRate(ctx_, list_, &depth_, {kSamplerEmaxI, 0, 0}, wav, key_, status_, answer);
  EXPECT_EQ(answer.rate, 39063);
}

// The settings walk.
TEST_F(UploadChoicesTest, NoReviewShowsNothingAndAnEmaxWithoutLoopsNeedsNoScreen) {
  FlowOutcome status = FlowOutcomeOf(-1);
  // With the review off, even settings that would need screens are passed over, and the call
  // returns the list it was given.
  Prefs().ReviewCopyConversion = 0;
  EXPECT_EQ(AskWavUploadSettings(ctx_, list_, &depth_, kSamplerSp12, 1, 1, 1, &status), list_);
  EXPECT_EQ(status, FlowOutcome::Done);
  Prefs().ReviewCopyConversion = 1;
  EXPECT_EQ(AskWavUploadSettings(ctx_, list_, &depth_, kSamplerEmaxI, 0, 0, 0, &status), list_);
  EXPECT_EQ(status, FlowOutcome::Done);
}

TEST_F(UploadChoicesTest, EscOnTheFirstScreenShownGoesBack) {
  FlowOutcome status = FlowOutcomeOf(-1);
  keys_.Type("\x1b");
  AskWavUploadSettings(ctx_, list_, &depth_, kSamplerEmaxI, 1, 0, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(list_->child, nullptr);
}

TEST_F(UploadChoicesTest, AnSp12WithoutLoopsShowsTheModelAndTheTuningScreens) {
  FlowOutcome status = FlowOutcomeOf(-1);
  const std::string first = ScreenWhenKeysEnd([&] { AskWavUploadSettings(ctx_, list_, &depth_, kSamplerSp12, 0, 0, 0,
                                                                         &status); });
  EXPECT_NE(first.find("SP-12"), std::string::npos) << first;
  // The walk starts from its beginning in every call, so one Enter more leads one screen further:
  // none ends on the first, one on the second, two finish.
  keys_.Type("\r");
  const std::string second = ScreenWhenKeysEnd([&] { AskWavUploadSettings(ctx_, list_, &depth_, kSamplerSp12, 0, 0, 0,
                                                                          &status); });
  EXPECT_NE(second, first);
  keys_.Type("\r\r");
  AskWavUploadSettings(ctx_, list_, &depth_, kSamplerSp12, 0, 0, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
}

} // namespace
} // namespace qorv
