// The terminal's bytes as the key decoder meets them: any byte values, with
// pauses between them and polls in between reads.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/keyboard.h"

namespace {

using qorv::plat::ByteSource;

// Byte 0 holds the options; in paused mode the rest are pairs of a pause
// (in milliseconds) before the byte and the byte itself.
class FuzzedBytes : public ByteSource {
public:
  FuzzedBytes(const std::uint8_t* data, std::size_t size, bool paused, bool idle) : idle_(idle) {
    for (std::size_t i = 0; i < size; i += paused ? 2 : 1) {
      if (paused && i + 1 >= size) break;
      queue_.push_back({paused ? data[i + 1] : data[i], paused ? data[i] : 0});
    }
  }
  int Next(int timeoutMs) override {
    if (queue_.empty()) return idle_ && timeoutMs >= 0 ? kNoByte : kEndOfInput;
    Item& front = queue_.front();
    if (timeoutMs >= 0 && front.pauseMs > timeoutMs) {
      front.pauseMs -= timeoutMs;
      return kNoByte;
    }
    const int b = front.byte;
    queue_.pop_front();
    return b;
  }
  std::size_t count() const { return queue_.size(); }

private:
  struct Item {
    int byte;
    int pauseMs;
  };
  std::deque<Item> queue_;
  bool idle_;
};

} // namespace

QORV_FUZZ_TARGET(key_stream) {
  if (size == 0) return;
  const std::uint8_t options = data[0];
  const bool paused = (options & 4) != 0;
  FuzzedBytes in(data + 1, size - 1, paused, (options & 8) != 0);
  const std::size_t inputs = in.count();
  qorv::plat::KeyDecoder decoder(in, (options & 1) != 0 ? 0x7F : 0x08, (options & 2) != 0);
  const unsigned polls = options >> 4; // which reads are preceded by a poll
  std::vector<int> keys;
  for (unsigned n = 0;; ++n) {
    if ((polls >> (n % 4) & 1) != 0) decoder.IsKeyWaiting();
    const int b = decoder.ReadKeyByte();
    if (b == ByteSource::kEndOfInput) break;
    QORV_FUZZ_CHECK(b >= 0 && b <= 255);
    keys.push_back(b);
    // No input byte yields more than one key of two bytes.
    QORV_FUZZ_CHECK(keys.size() <= 2 * inputs);
  }
  // The end stays the end.
  QORV_FUZZ_CHECK(decoder.ReadKeyByte() == ByteSource::kEndOfInput);
  // A prefix byte is always followed by the code of its key.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == qorv::plat::kKeyPrefixFunction || keys[i] == qorv::plat::kKeyPrefixExtended) {
      QORV_FUZZ_CHECK(i + 1 < keys.size());
      ++i;
    }
}
