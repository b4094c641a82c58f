// Emax-I and Emax II bank files made in the tests, in Images, with folders
// Out and AkaiS1000 for what the Akai conversions write.
#pragma once

#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "bank/sample_codec_tables.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {

class EmaxBankFilesTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/AkaiS1000"));
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Out"));
  }
  // A bank of the sampler code with presets named as given, each playing
  // one voice of sample p (1-based, cycling) over keys 0..87, and `samples`
  // samples of 1000 words each.
  BankRecord MakeBank(std::int8_t code, const std::vector<std::string>& presets, int samples,
                      const std::string& name = "BANK1") {
    BankRecord bank;
    EXPECT_TRUE(ResetToEmptyBank(ctx, code, &bank).ok());
    bank.name = name;
    const BankPreset blank = bank.presets.front();
    bank.presets.clear();
    for (std::size_t i = 0; i < presets.size(); ++i) {
      BankPreset p = blank;
      p.number = static_cast<std::int32_t>(i);
      p.name = presets[i];
      if (!presets[i].empty()) {
        p.params[41] = 1;
        p.voiceGroups = {MakeGroup(0, 0, 0, 87, 0, 255, 0)};
        p.voices = {MakeVoice(0, static_cast<int>(i % static_cast<std::size_t>(samples)) + 1, "VOICE ")};
      }
      bank.presets.push_back(p);
    }
    bank.presetCount = static_cast<std::int32_t>(bank.presets.size());
    bank.presetAddress.fill(-1);
    for (std::size_t i = 0; i < bank.presets.size(); ++i) bank.presetAddress[i] = 428 + static_cast<int>(i);
    bank.presetAddress[100] = 428 + static_cast<int>(bank.presets.size());
    bank.samples.clear();
    for (int n = 1; n <= samples; ++n) {
      BankSample s;
      s.number = n, s.start = (n - 1) * 1000, s.end = n * 1000 - 1, s.rate = 27778;
      bank.samples.push_back(s);
    }
    bank.sampleCount = samples;
    bank.sampleParameterAddress = 28672 - 32 * samples;
    const int width = code == kSamplerCodeEmaxI ? 1 : 2;
    bank.totalSampleBytes = samples * 1000 * width;
    bank.sampleDataEnd = 28672 + bank.totalSampleBytes;
    return bank;
  }
  // The bank written as a bank file in Images; its header as a list gives it.
  BankHeader PutBank(const BankRecord& bank, const std::string& name) {
    Bytes block(28672, 0);
    const ResultRecord e = EncodeBankParameters(ctx, bank, block);
    EXPECT_TRUE(e.ok()) << e.text;
    const int width = bank.samplerCode == kSamplerCodeEmaxI ? 1 : 2;
    for (int i = 0; i < bank.sampleCount * 1000 * width; ++i) block.push_back(static_cast<std::uint8_t>(i * 7));
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/" + name, std::string(block.begin(), block.end())));
    LocationRecord file = NewLocation(ctx);
    file.imageType = bank.samplerCode == kSamplerCodeEmaxI ? kImageTypeEmaxIBank : kImageTypeEmaxIIBank;
    file.name = name;
    file.fullPath = Win("Images\\" + name);
    file.status = 1;
    BankHeader header;
    const ResultRecord r = ValidateBankHeader(ctx, 0, file, &header, 0, {}, 0, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    return header;
  }
};

} // namespace qorv::testing
