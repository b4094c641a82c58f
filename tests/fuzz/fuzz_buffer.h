// A byte buffer a fuzz body keeps for the process instead of making one for
// every input: a fresh buffer of an image's size is new memory to the
// sanitizer every time (zeroed, faulted in, quarantined when freed), which
// cost more than the reads of it. The room past the bytes is poisoned, so
// that a read past their end is still found as it would be in a buffer of
// their size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sanitizer/asan_interface.h>
#include <string_view>
#include <vector>

namespace qorv::fuzz {

class KeptBytes {
public:
  KeptBytes() = default;
  KeptBytes(const KeptBytes&) = delete;
  KeptBytes& operator=(const KeptBytes&) = delete;

  // The bytes to change: the poison is lifted until Seal().
  std::vector<std::uint8_t>& Open() {
    ASAN_UNPOISON_MEMORY_REGION(bytes_.data(), bytes_.capacity());
    return bytes_;
  }
  // Poisons the room past the bytes again; returns them.
  std::vector<std::uint8_t>& Seal() {
    ASAN_POISON_MEMORY_REGION(bytes_.data() + bytes_.size(), bytes_.capacity() - bytes_.size());
    return bytes_;
  }
  std::vector<std::uint8_t>& Assign(const std::uint8_t* first, const std::uint8_t* last) {
    Open().assign(first, last);
    return Seal();
  }
  std::vector<std::uint8_t>& Assign(std::size_t count, std::uint8_t value) {
    Open().assign(count, value);
    return Seal();
  }
  std::vector<std::uint8_t>& Resize(std::size_t count, std::uint8_t value) {
    Open().resize(count, value);
    return Seal();
  }

private:
  std::vector<std::uint8_t> bytes_;
};

// Bytes as the text a test drive writes, without a copy of them.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline std::string_view AsText(const std::vector<std::uint8_t>& bytes) { return AsText(bytes.data(), bytes.size()); }

} // namespace qorv::fuzz
