// Loaded Emax banks built in tests: a floppy image holding the sample data,
// and presets, voices and samples with the fields the translations read.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {

class EmaxBankTest : public WavTest {
protected:
  static constexpr std::uint32_t kSampleArea = 225280; // of an Emax floppy image
  static constexpr std::size_t kFloppy = 819200;

  // A bank of the sampler code on a floppy image whose sample memory holds
  // a ramp of `words` words.
  BankRecord Bank(std::int8_t samplerCode, std::size_t words = 20000) {
    const std::size_t bytes = words * (samplerCode == kSamplerCodeEmaxI ? 1 : 2);
    Bytes image(kFloppy, 0);
    for (std::size_t i = 0; i < bytes; ++i) image[kSampleArea + i] = static_cast<std::uint8_t>(1 + i % 200);
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/F.IMG", std::string(image.begin(), image.end())));
    BankRecord bank = NewBankRecord(ctx);
    bank.name = "PIANO BANK  ";
    bank.samplerCode = samplerCode;
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmaxIFloppyImage;
    l.name = "F.IMG";
    l.fullPath = Win("Images\\F.IMG");
    l.status = 1;
    bank.locations = {l};
    return bank;
  }
  BankSample& AddSample(BankRecord& bank, std::int32_t number, std::int32_t start, std::int32_t end,
                        std::int32_t rate = 27778) {
    BankSample s;
    EXPECT_TRUE(InitSampleRecord(ctx, number, &s).ok());
    s.start = start;
    s.end = end;
    s.rate = rate;
    bank.samples.push_back(s);
    bank.sampleCount = static_cast<std::int32_t>(bank.samples.size());
    return bank.samples.back();
  }
  // A preset whose keys lo..hi of each area play voice `voice` (PRI).
  BankPreset& AddPreset(BankRecord& bank, std::int32_t number, const std::string& name) {
    BankPreset p = NewPresetRecord(ctx);
    ResetPresetRecord(ctx, number, &p);
    p.name = name;
    p.params[34] = 87; // the arpeggiator's upper and lower key
    p.params[35] = 0;
    p.params[8] = 1;
    p.params[23] = 12000; // within the reader's ranges
    p.params[27] = 1;
    p.params[31] = 1;
    p.keyMap.fill(kNoKeyArea);
    bank.presets.push_back(p);
    bank.presetCount = static_cast<std::int32_t>(bank.presets.size());
    return bank.presets.back();
  }
  BankVoice& AddVoice(BankPreset& preset, std::int32_t number, std::int32_t sample) {
    BankVoice v;
    EXPECT_TRUE(InitVoiceRecord(ctx, number, &v).ok());
    v.params[45] = sample;
    preset.voices.push_back(v);
    preset.params[42] = static_cast<std::int32_t>(preset.voices.size());
    return preset.voices.back();
  }
  BankVoiceGroup& AddGroup(BankPreset& preset, std::int32_t keyArea, int low, int high, std::int32_t pri,
                           std::int32_t sec = kNoKeyArea) {
    BankVoiceGroup g;
    EXPECT_TRUE(InitVoiceGroup(ctx, static_cast<int>(preset.voiceGroups.size()), keyArea, &g).ok());
    g.values[0] = low;
    g.values[1] = high;
    g.values[2] = g.values[3] = g.values[4] = 0;
    g.values[5] = pri;
    g.values[6] = sec;
    for (int k = low; k <= high; ++k) preset.keyMap[static_cast<std::size_t>(k)] = keyArea;
    preset.voiceGroups.push_back(g);
    preset.params[43] = static_cast<std::int32_t>(preset.voiceGroups.size());
    preset.params[41] = std::max<std::int32_t>(preset.params[41], keyArea + 1);
    return preset.voiceGroups.back();
  }
};

} // namespace qorv::testing
