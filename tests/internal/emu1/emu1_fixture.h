// Emulator I banks written as bank files and parsed, for the translation
// tests: sounds of 1..6 areas with their samples, loops, tunings, cutoffs
// and modes, on drive P: with a Temp folder.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bank/sample_codec_tables.h"
#include "prefs/preference_tables.h"
#include "records/bank_record.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_tuning.h"
#include "samplers/emu1_image.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {

struct Emu1Area {
  int size = 0; // sample points with the 4 after the sound; 0 an empty area
  bool loop = true;
  int cents = 0;
  int cutoff = 7;
};

class Emu1TranslationTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildMuLawTable();
    Prefs() = Preferences{};
    // Levels stay as they are, so that audio can be compared point by point.
    PrefTables().AttenuationEnabled[6] = 0;
    PrefTables().AmplificationEnabled[6] = 0;
  }
  // A multi-sample sound laid out from the data area's first point.
  static Emu1Sound Sound(const std::vector<Emu1Area>& areas, int mode = 0, int release = 0, int seed = 0) {
    const int n = static_cast<int>(areas.size());
    Emu1Sound s = Emu1Sound::Multi(n, mode, release);
    CallContext c;
    int start = 0, tuning = 0;
    for (int k = 0; k < n; ++k) {
      const Emu1Area& a = areas[static_cast<std::size_t>(k)];
      if (a.size > 0) {
        const int before = a.loop ? std::max(1, a.size / 4) : a.size - 4;
        const int loop = a.loop ? a.size / 2 : 2;
        s.SetBlock(k, MakeEmu1Header(start, before, loop, a.size - before - loop),
                   static_cast<std::uint8_t>((7 - a.cutoff) * 32));
        // Codes 0 and 128 both stand for silence; the others decode one to one.
        for (int i = 0; i < a.size; ++i) {
          const int code = 1 + (i * 13 + seed + k) % 254;
          s.bytes()[static_cast<std::size_t>(256 + start + i)] = static_cast<std::uint8_t>(code >= 128 ? code + 1 : code);
        }
        start += a.size;
      }
      int written = 0;
      EXPECT_TRUE(WriteEmuIKeyTuning(c, n, k + 1, a.cents,
                                     std::span<std::uint8_t>(s.bytes()).subspan(static_cast<std::size_t>(192 + tuning)),
                                     &written)
                      .ok());
      tuning += written;
    }
    return s;
  }
  // Writes the bytes as QORV/Images/<name> and parses them.
  BankRecord Load(const std::vector<std::uint8_t>& bytes, ImageType imageType, const std::string& name = "SRC.EIB") {
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/" + name, std::string(bytes.begin(), bytes.end())));
    BankRecord bank = NewBankRecord(ctx);
    const ResultRecord r = ParseEmuIImage(ctx, Location(name, imageType), 0, {}, &bank);
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  LocationRecord Location(const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
  std::vector<std::uint8_t> File(const std::string& name) const {
    const std::string s = drive_->ReadHostFile("QORV/Images/" + name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  std::vector<std::string> TempNames() const { return Names("Temp"); }
};

} // namespace qorv::testing
