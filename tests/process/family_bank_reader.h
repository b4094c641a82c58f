// A bank of one family read from its file by QORV's own reader of the
// family, as a conversion takes it: the tests that convert to every family
// read each target back through here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv::testing {

struct FamilyBank {
  SamplerType family = kSamplerEmaxI;
  LocationRecord location;
  BankRecord bank;
  EiiiBank eiii;
  Sf2Bank sf2;
  ResultRecord result;
};

// Reads the file at `l.location` as a bank of `l.family`; the Emulator II's
// parameters are decoded from `bytes`, the file's own. The outcome is
// `l.result`.
inline void ReadFamilyBank(CallContext& ctx, std::span<const std::uint8_t> bytes, FamilyBank& l) {
  ResultRecord& r = l.result;
  l.eiii = NewEiiiBank(ctx);
  switch (l.family.value()) {
  case 0:
  case 1: {
    BankHeader header;
    r = ValidateBankHeader(ctx, 0, l.location, &header, 0, {}, 0, nullptr);
    if (r.ok()) r = ValidateBankParameters(ctx, l.location, header, &l.bank, 0, {});
    break;
  }
  case 2: {
    InitBankRecord(ctx, &l.bank);
    r = CheckEiiBank(ctx, l.location, 0, 2, 0, {}, &l.bank, nullptr, nullptr);
    if (r.ok()) {
      const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(0, l.bank.sampleParameterAddress)));
      r = ReadEiiBankParameters(ctx, bytes.first(n), l.bank, &l.bank);
    }
    break;
  }
  case 3:
  case 4:
  case 10: {
    BankHeader header;
    EiiiBankLayout layout;
    r = ReadEiiiBankHeader(ctx, l.location, &header, &layout);
    if (r.ok()) r = LoadEiiiBank(ctx, l.location, header, &l.eiii, layout, nullptr);
    break;
  }
  case 5: {
    Sf2InfoHeader header;
    r = LoadSf2File(ctx, l.location, header);
    if (r.ok()) r = ParseSf2Pdta(ctx, header, l.sf2);
    break;
  }
  case 6:
    l.bank = NewBankRecord(ctx);
    r = ParseEmuIImage(ctx, l.location, 0, {}, &l.bank);
    break;
  case 9: {
    std::int32_t reason = 0;
    r = LoadSp12Image(ctx, 1, 0, l.location.imageType, &l.location, {}, {}, &l.bank, 1, &reason);
    break;
  }
  default: r = MakeResult(1, 'E', "no reader");
  }
}

// The presets a bank read holds: the Emulator I's sounds, the SP-12's RAM
// sounds (the ROM's and the empty slots are the machine's).
inline int FamilyBankPresets(const FamilyBank& l) {
  switch (l.family.value()) {
  case 3:
  case 4:
  case 10: return static_cast<int>(l.eiii.presets.size());
  case 5: return static_cast<int>(l.sf2.presets.size());
  case 9:
    return static_cast<int>(std::count_if(l.bank.voices.begin(), l.bank.voices.end(), [](const BankVoice& v) {
      return v.params[kSp12SlotSampleNumber] >= 0 && v.sample.romFlag == 0;
    }));
  default: return static_cast<int>(l.bank.presets.size());
  }
}

} // namespace qorv::testing
