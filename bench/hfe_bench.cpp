// Timings of the HFE image codec on an Emax floppy's worth of data.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench.h"
#include "base/call_context.h"
#include "media/hfe_cells.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_memory.h"

namespace {

using qorv::bench::BenchCase;
using qorv::bench::Pattern;
using qorv::bench::Touch;

// What the cases work on, made once.
struct Inputs {
  // One context serves the reference encode, the state and every timed call.
  qorv::CallContext ctx;
  std::vector<std::uint8_t> emax = Pattern(819200, 7, 512); // an Emax floppy's data
  std::vector<std::uint8_t> emaxImage;                      // its HFE image file
  // Made once in AddHfeCases and shared by the two codec cases, so making the state is not part of
  // their time.
  std::unique_ptr<qorv::HfeImageState> emaxState;
  std::vector<std::uint8_t> image;
  // Output of both decode cases. It gets its full size before any case runs, because the track
  // case passes its size and bare pointer as the room to write into.
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> tracks;
};

void AddHfeCases(std::vector<BenchCase>& cases) {
  // Static, so that it outlives this call: the lambdas capture nothing and use it when the cases
  // run later.
  static Inputs in;
  in.data.resize(in.emax.size());
  // This one encode gives both the input of the decode cases and the answer the encode cases are
  // compared with. It has to come before the sizing of tracks, which depends on the image's
  // length.
  if (!qorv::EncodeHfeImageBytes(in.ctx, qorv::kImageTypeEmaxIHxcImage, -1, in.emax, &in.emaxImage).ok()) std::abort();
  in.emaxState = qorv::NewHfeImageState(in.ctx, 1, qorv::kImageTypeEmaxIHxcImage, -1, -1);
  // Room for the image without its first 1024 bytes, since the track codec is given no header
  // area.
  in.tracks.resize(in.emaxImage.size() - 1024);

  constexpr std::uint32_t kHeaderArea = 1024;
  const std::size_t emax = in.emax.size();
  cases.push_back({"hfe46 encode image (medium, memory)", emax,
                   [] {
                     const qorv::ResultRecord r = qorv::EncodeHfeImageBytes(in.ctx, qorv::kImageTypeEmaxIHxcImage, -1, in.emax, &in.image);
                     if (!r.ok()) std::abort();
                   },
                   [] { return in.image == in.emaxImage; }, ""});
  cases.push_back({"hfe46 decode image (medium, memory)", emax,
                   [] {
                     const qorv::ResultRecord r = qorv::DecodeHfeImageBytes(in.ctx, qorv::kImageTypeEmaxIHxcImage, in.emaxImage, &in.data);
                     if (!r.ok()) std::abort();
                   },
                   [] { return in.data == in.emax; }, ""});
  cases.push_back({"hfe46 encode 80 tracks (codec)", emax,
                   [] {
                     std::uint32_t written = 0, consumed = 0;
                     std::int32_t reason = 0;
                     const qorv::ResultRecord r = qorv::EncodeHfeTrackRange(
                         in.ctx, in.emaxState.get(), in.emax.data(), static_cast<std::uint32_t>(in.emax.size()), 0,
                         in.tracks.data(), static_cast<std::uint32_t>(in.tracks.size()), &written, &consumed, &reason);
                     // Success alone is not enough: the one call must have taken all 819200 bytes,
                     // which is 10240 for each of 80 tracks.
                     if (!r.ok() || consumed != in.emax.size()) std::abort();
                     Touch(in.tracks.data());
                   },
                   [] {
                     // Skips the image's first 1024 bytes, so tracks[0] is held against
                     // emaxImage[1024], and so on to the end of both.
                     return std::equal(in.tracks.begin(), in.tracks.end(), in.emaxImage.begin() + kHeaderArea);
                   }, ""});
  cases.push_back({"hfe46 decode 80 tracks (codec)", emax,
                   [] {
                     std::uint32_t copied = 0;
                     std::int32_t reason = 0;
                     const qorv::ResultRecord r = qorv::DecodeHfeTrack(
                         in.ctx, in.emaxState.get(), in.emaxImage.data() + kHeaderArea,
                         static_cast<std::uint32_t>(in.emaxImage.size() - kHeaderArea), 0, 0,
                         static_cast<std::uint32_t>(in.data.size()), in.data.data(), &copied, &reason);
                     // A decode that stops early would leave bytes of an earlier run in data, so
                     // the count must match too.
                     if (!r.ok() || copied != in.data.size()) std::abort();
                     Touch(in.data.data());
                   },
                   [] { return in.data == in.emax; }, ""});
}


const qorv::bench::Registrar kHfe(AddHfeCases);

} // namespace
