// Timings of the sample codecs on a second of sound and of reading an Emax
// parameter block; the delta encoders try all 256 codes for every sample.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "bench/bench.h"

namespace {

using qorv::bench::BenchCase;

// The case lambdas capture nothing and run after AddBankCases has returned, so the inputs they
// share must live in static storage.
struct BankInputs {
  qorv::CallContext ctx;
  std::vector<std::uint8_t> sound; // 44100 16-bit samples of a tone
  std::vector<std::uint8_t> codes;
  std::vector<std::uint8_t> decoded;
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(28672, 0);
  qorv::BankRecord bank;
};

void AddBankCases(std::vector<BenchCase>& cases) {
  static BankInputs in;
  // Built outside the lambdas, so no timed run includes this work.
  qorv::BuildDeltaTables();
  qorv::BuildDeltaTable51();
  qorv::BuildMuLawTable();
  in.sound.resize(2 * 44100);
  qorv::ByteWriter w(in.sound);
  // A step of 0.0627 radians gives a period of about 100 samples, near 440 Hz at 44100 samples a
  // second. The cast keeps negative values as two's complement: -20000 is stored as 45536.
  for (std::size_t i = 0; i < 44100; ++i)
    w.PutLe16(2 * i, static_cast<std::uint16_t>(std::lround(20000 * std::sin(static_cast<double>(i) * 0.0627))));
  // One code byte stands for each 16-bit sample, so the codes take half the size of the sound.
  in.codes.resize(44100);
  in.decoded.resize(in.sound.size());
  if (!qorv::BuildEmptyBankData(in.ctx, 1, in.block).ok()) std::abort();

  cases.push_back({"delta 1/51 encode 1 s (codec)", in.sound.size(),
                   [] { (void)qorv::EncodeDelta51Samples(in.ctx, in.sound, in.codes); }, // always succeeds
                   [] { return in.codes[100] != 0; }, ""});
  cases.push_back({"delta 1/128 encode 1 s (codec)", in.sound.size(),
                   [] {
                     // As the Emax II sample writer runs it: point by point, following the decoder.
                     qorv::DeltaEncoder128 encoder;
                     qorv::ByteReader r(in.sound);
                     // The encoder carries its state from point to point, so the points must go in
                     // order; a new one in each run makes every run start alike.
                     for (std::size_t i = 0; i < in.codes.size(); ++i) in.codes[i] = encoder.Encode(r.GetLeI16(2 * i));
                   },
                   [] { return in.codes[100] != 0; }, ""});
  // The data rate counts the 88200 bytes of sound, not the 44100 codes read.
  cases.push_back({"delta 1/51 decode 1 s (codec)", in.sound.size(),
                   [] { (void)qorv::DecodeDelta51Samples(in.ctx, in.codes, in.decoded); }, // always succeeds
                   [] { return in.decoded != in.sound && in.decoded[201] != 0; }, ""});
  cases.push_back({"emax parameter block read (bank)", in.block.size(),
                   [] {
                     qorv::LocationRecord loc = qorv::NewLocation(in.ctx);
                     loc.imageType = qorv::kImageTypeEmaxIIBank;
                     qorv::BankHeader header;
                     // The header filled here is input to the parameter read below, so the order
                     // is fixed.
                     if (!qorv::ValidateBankHeader(in.ctx, 0, loc, &header, 1, in.block, 0, nullptr).ok()) std::abort();
                     if (!qorv::ValidateBankParameters(in.ctx, loc, header, &in.bank, 1, in.block).ok()) std::abort();
                   },
                   [] { return in.bank.presets.size() == 1; }, ""});
}

// Constructed before main, this stores just the function pointer; the inputs are made when main
// calls the maker.
const qorv::bench::Registrar kRegistrar(&AddBankCases);

} // namespace
