// A host file's bytes read whole, for fixtures a test copies (the General
// MIDI banks among them): read in one piece at the file's size, as the
// test program's unoptimised code would take seconds over a bank of a
// hundred megabytes a character at a time.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qorv {

// The bytes of the host file at `path`; empty when it cannot be read.
inline std::string ReadHostFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
  return bytes;
}

// The same as byte values, read straight into them (not through a text
// and a copy of it: two fresh copies of an image for every read).
inline std::vector<std::uint8_t> ReadHostFileByteValues(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
  return bytes;
}

} // namespace qorv
