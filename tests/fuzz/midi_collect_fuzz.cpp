// The joining of MIDI IN buffers: byte 0 the buffer count, 1 the data flag
// and count mode, 2..4 the sizes, then per buffer its queue number, flags,
// length and bytes. Whatever came, the counts stay within the receive buffer
// and a failure leaves it zeroed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "ports/midi_port.h"

QORV_FUZZ_TARGET(midi_collect) {
  using namespace qorv;
  if (size < 5) return;
  CallContext ctx;
  PortRecord record;
  const int count = 1 + data[0] % 6;
  const int bufferSize = 16;
  record.midiInBufferSize = bufferSize;
  record.midiInBufferCount = count;
  record.midiInHeaders.assign(static_cast<std::size_t>(count), plat::MIDIHDR{});
  record.midiInData.assign(static_cast<std::size_t>(count), std::vector<char>(bufferSize, 0));
  record.midiInQueue.assign(static_cast<std::size_t>(count), -1);
  std::size_t at = 5;
  for (int i = 0; i < count; ++i) {
    plat::MIDIHDR& h = record.midiInHeaders[static_cast<std::size_t>(i)];
    h.lpData = record.midiInData[static_cast<std::size_t>(i)].data();
    h.dwBufferLength = bufferSize;
    if (at + 3 > size) break;
    record.midiInQueue[static_cast<std::size_t>(i)] = static_cast<int>(data[at] % 8) - 1;
    h.dwFlags = data[at + 1] & 5;
    h.dwBytesRecorded = std::min<std::uint32_t>(data[at + 2] % 17, bufferSize);
    at += 3;
    for (std::uint32_t k = 0; k < h.dwBytesRecorded && at < size; ++k) h.lpData[k] = static_cast<char>(data[at++]);
  }
  MidiCollectRequest q;
  q.dataFlag = data[1] & 1;
  q.countMode = (data[1] >> 1) % 3;
  q.mainSize = data[2] % 64;
  q.secondSize = data[3] % 64;
  q.totalSize = q.mainSize + q.secondSize + data[4] % 4 - 1;
  const std::uint8_t prefix[2] = {0xF0, 0x18};
  q.prefixLength = (data[1] >> 3) & 1 ? 2 : 0;
  q.firstPrefix = prefix;
  std::vector<std::uint8_t> receive(static_cast<std::size_t>(std::max(q.totalSize, 1)), 0xAA);
  int main = -1, second = -1;
  const ResultRecord r = CollectMidiInData(ctx, 1, record, q, &main, &second, receive.data());
  QORV_FUZZ_CHECK(r.code == 0 || r.code == 1095 || r.code == 1756 || r.code == 1757);
  if (r.code == 0) {
    QORV_FUZZ_CHECK(main >= 0 && second >= 0 && main + second <= q.totalSize);
  } else if (r.code != 1095) {
    QORV_FUZZ_CHECK(main == 0 && second == 0);
    QORV_FUZZ_CHECK(std::all_of(receive.begin(), receive.end(), [](std::uint8_t b) { return b == 0; }));
  }
}
