// An Emax-I floppy image holding one bank of two presets, as the sampler
// lays it out: the bank's parameter block, then its sample words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "bank/bank_fixtures.h"
#include "base/call_context.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv::apptest {

// The bank's bytes (an Emax-I bank, or one of the family `code`): 28672 of parameters and 4000 words per sample (or `words`); the last
// sample is looped.
inline std::vector<std::uint8_t> TwoPresetEmaxIBank(int samples = 1, std::int8_t code = kSamplerCodeEmaxI,
                                                    int words = 4000) {
  CallContext ctx{.services = &ProgramServices()};
  BankRecord bank;
  EXPECT_TRUE(ResetToEmptyBank(ctx, code, &bank).ok());
  bank.name = "PIANO BANK";
  const BankPreset blank = bank.presets.front();
  bank.presets.clear();
  const char* names[] = {"GRAND", "BRIGHT"};
  for (int i = 0; i < 2; ++i) {
    BankPreset p = blank;
    p.number = i;
    p.name = names[i];
    p.params[41] = 1;
    p.voiceGroups = {testing::MakeGroup(0, 0, 0, 87, 0, 255, 0)};
    p.voices = {testing::MakeVoice(0, 1, "VOICE ")};
    bank.presets.push_back(p);
  }
  bank.presetCount = 2;
  bank.presetAddress.fill(-1);
  bank.presetAddress[0] = 428, bank.presetAddress[1] = 429, bank.presetAddress[100] = 430;
  bank.samples.clear();
  for (int n = 1; n <= samples; ++n) {
    BankSample sample;
    sample.number = n, sample.start = (n - 1) * words, sample.end = n * words - 1, sample.rate = 27778;
    if (n == samples) sample.sustainLoop = 1, sample.loopStart = 1000, sample.loopLength = 2000;
    bank.samples.push_back(sample);
  }
  if (samples > 1) bank.presets[1].voices = {testing::MakeVoice(0, 2, "VOICE ")};
  bank.sampleCount = samples;
  bank.sampleParameterAddress = 28672 - 32 * samples;
  // An Emax II sample point takes two bytes.
  const int width = code == kSamplerCodeEmaxII ? 2 : 1;
  bank.totalSampleBytes = words * samples * width;
  bank.sampleDataEnd = 28672 + bank.totalSampleBytes;
  std::vector<std::uint8_t> bytes(28672, 0);
  const ResultRecord r = EncodeBankParameters(ctx, bank, bytes);
  EXPECT_TRUE(r.ok()) << r.text;
  for (int i = 0; i < bank.totalSampleBytes; ++i)
    bytes.push_back(static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1)));
  return bytes;
}

// A whole floppy image of 819200 bytes holding the bank.
inline std::vector<std::uint8_t> EmaxIFloppyWithBank(int samples = 1, std::int8_t code = kSamplerCodeEmaxI) {
  const std::vector<std::uint8_t> bank = TwoPresetEmaxIBank(samples, code);
  std::vector<std::uint8_t> disk(819200, 0);
  const auto& layout = kEmaxFloppyLayout;
  std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
  std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
  return disk;
}

// An Emax II bank too large for one floppy, on a set of disks as the sampler
// writes it: disk k holds the parameters marked as its part and the k-th
// 512 KB of the sample data.
inline std::vector<std::vector<std::uint8_t>> EmaxIIFloppySet(int words = 264000) {
  const std::vector<std::uint8_t> bank = TwoPresetEmaxIBank(1, kSamplerCodeEmaxII, words);
  const auto& layout = kEmaxFloppyLayout;
  constexpr std::size_t kPart = 524288;
  std::vector<std::vector<std::uint8_t>> disks;
  for (std::size_t from = 28672; from < bank.size(); from += kPart) {
    std::vector<std::uint8_t> disk(819200, 0);
    std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
    disk[layout.bankParameters.first] = static_cast<std::uint8_t>(0xAC + disks.size() + 1);
    disk[layout.bankParameters.first + 1] = 0x81;
    const std::size_t length = std::min(kPart, bank.size() - from);
    std::copy(bank.begin() + static_cast<long>(from), bank.begin() + static_cast<long>(from + length),
              disk.begin() + layout.bankSamples.first);
    disks.push_back(disk);
  }
  return disks;
}

} // namespace qorv::apptest
