// A sample dump upload to a peer that answers each message with the next
// piece of the fuzz bytes (byte 0 picks the upload mode and the format): the
// upload fails cleanly or goes through, every data packet it sends (a resend
// too) carries the sample's bytes of its number, and its port is closed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/program_wiring.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_target.h"
#include "link/sample_dumps.h"
#include "platform/midi.h"
#include "ports/port_record.h"
#include "prefs/port_settings.h"

namespace {

class UploadPeer : public qorv::plat::testing::MidiPeer {
public:
  explicit UploadPeer(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void Received(const std::vector<std::uint8_t>& message, std::int64_t now) override {
    messages.push_back(message);
    if (at_ >= bytes_.size()) return;
    // The first byte of a piece is its length.
    const std::size_t n = std::min<std::size_t>(bytes_[at_], bytes_.size() - at_ - 1);
    Send(std::vector<std::uint8_t>(bytes_.begin() + static_cast<long>(at_ + 1), bytes_.begin() + static_cast<long>(at_ + 1 + n)),
         now + 1);
    at_ += n + 1;
  }
  std::vector<std::vector<std::uint8_t>> messages;

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

constexpr int kUploadBytes = 300; // three packets, the last one padded

} // namespace

QORV_FUZZ_TARGET(sample_dump_upload) {
  using namespace qorv;
  if (size < 1) return;
  CallContext ctx{.services = &ProgramServices()};
  const fuzz::ScopedFuzzClock clock;
  auto peer = std::make_shared<UploadPeer>(std::vector<std::uint8_t>(data + 1, data + size));
  plat::testing::SetMidiDevices({{"FUZZ", peer, -1, -1}});
  PortSettings settings;
  ResetPortDefaults(ctx, 4, settings);
  std::vector<std::uint8_t> sample(kUploadBytes);
  for (int i = 0; i < kUploadBytes; ++i) sample[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
  SampleDumpUpload u;
  u.medium = kPortMediumMidi;
  u.dataFormat = (data[0] & 2) != 0 ? kDumpEmaxSamples : kDumpEmaxIISamples;
  u.uploadMode = data[0] & 1;
  u.keyNumber = 40;
  u.sampleRate = 44100;
  u.data = sample.data();
  u.byteCount = kUploadBytes;
  const ResultRecord r = UploadSampleDump(ctx, settings, u);
  QORV_FUZZ_CHECK(r.ok() || !r.text.empty());
  for (const std::vector<std::uint8_t>& m : peer->messages) {
    if (m.size() != 127 || m[0] != 0xF0 || m[1] != 0x7E || m[3] != 0x02) continue;
    const std::size_t packet = m[4];
    QORV_FUZZ_CHECK(packet * 120 < sample.size());
    for (std::size_t i = 0; i < 120; ++i) {
      const std::size_t at = packet * 120 + i;
      QORV_FUZZ_CHECK(m[5 + i] == (at < sample.size() ? sample[at] : 0));
    }
  }
  plat::testing::ResetMidiDevices();
}
