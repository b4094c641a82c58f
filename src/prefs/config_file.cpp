/*
 * Codes the preferences, default devices and port settings to and from the fixed binary image of
 * the configuration file. One set of templates walks the layout for both directions: each call
 * names an offset and a variable, and the ImageCodec handed to it decides whether the variable is
 * stored or loaded. The layout is five blocks, one added by each file version, and CodeFields runs
 * those the version has. Values not passed in live in the shared preference tables, so decoding
 * changes the running preferences at once. Fields an older version lacks keep the values they had.
 */
#include "prefs/config_file.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include <span>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

// One field of a packed byte: the value at bits low .. low + width - 1,
// stored with a bias.
struct Bits {
  // Points at the preference itself, so reading a packed byte writes straight through it.
  int* value;
  int low;
  int width;
  // Added when storing and subtracted when reading. A bias of 1 lets -1 be stored as 0, so a field
  // of width 2 then holds -1 to 2.
  int bias;
};

// Reads (kBuild false) or writes the fields of an image. Both directions go
// through the same description of the layout, so that what is written reads
// back; the bounded reader and writer keep every field inside the image. The
// direction is part of the type: the layout is walked field by field, and a
// test of the direction at every field cost as much as the field.
template <bool kBuild> class ImageCodec {
public:
  using Image = std::conditional_t<kBuild, std::span<std::uint8_t>, std::span<const std::uint8_t>>;
  explicit ImageCodec(Image image) : reader_(image) {
    // Only a building codec gets a writer over the image; for reading, the image is const and
    // `writer_` stays default-constructed.
    if constexpr (kBuild) writer_ = ByteWriter(image);
  }

  static constexpr bool building() { return kBuild; }
  bool overrun() const { return writer_.overrun() || reader_.overrun(); }

  std::uint8_t Get(std::size_t offset) { return reader_.GetU8(offset); }
  void Put(std::size_t offset, std::uint32_t value) { writer_.PutU8(offset, value); }

  // A one-byte field: (value + bias) modulo 256.
  template <class T> void Byte(std::size_t offset, T& value, int bias = 0) {
    // With bias 20 the value -5 is stored as 15 and read back as 15 - 20 = -5. Only values from
    // -20 to 235 survive that bias; anything outside wraps into the range.
    if constexpr (kBuild) Put(offset, static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + bias));
    else value = static_cast<T>(static_cast<int>(Get(offset)) - bias);
  }

  // A little-endian field of 2, 3 or 4 bytes: the low bits of value + bias;
  // read back as a signed 32-bit value. Taken as whole words, with one bounds
  // check each rather than one per byte (every field lies inside the image).
  template <class T> void Int(std::size_t offset, int size, T& value, std::int64_t bias) {
    if constexpr (kBuild) {
      // The sum is formed in 64 bits, so a large value plus its bias cannot overflow a signed int
      // before it is cut to 32 bits.
      const auto raw = static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + bias);
      if (size == 4) {
        writer_.PutLe32(offset, raw);
      } else {
        // Sizes 2 and 3 share the low word; a third byte carries bits 16 to 23. Any size other
        // than 4 or 3 is handled as 2.
        writer_.PutLe16(offset, raw);
        if (size == 3) Put(offset + 2, raw >> 16);
      }
    } else {
      std::uint32_t raw = 0;
      if (size == 4) {
        raw = reader_.GetLe32(offset);
      } else {
        raw = reader_.GetLe16(offset);
        if (size == 3) raw |= static_cast<std::uint32_t>(Get(offset + 2)) << 16;
      }
      // Subtracting in unsigned arithmetic lets the result wrap on purpose: a raw 0 with bias 1
      // becomes 0xFFFFFFFF, which the signed cast below turns into -1.
      const auto unbiased = static_cast<std::uint32_t>(raw - static_cast<std::uint32_t>(bias));
      value = static_cast<T>(static_cast<std::int32_t>(unbiased));
    }
  }

  // Several fields in one byte. Their number is part of the type, so that
  // the walk over them is unrolled rather than a loop per byte.
  template <std::size_t N> void Packed(std::size_t offset, const Bits (&fields)[N]) {
    if constexpr (kBuild) {
      // The fields are added, not merged with an OR, so their bit ranges must not overlap: two
      // fields on the same bits would carry into their neighbours. Bits that no field covers are
      // written as 0.
      std::uint32_t sum = 0;
      // Each field is cut to its width, so that a value too large for its
      // bits cannot change the fields beside it.
      for (const Bits& f : fields)
        sum += (static_cast<std::uint32_t>(*f.value + f.bias) & Mask(f)) << (f.low & 31);
      Put(offset, sum);
    } else {
      const std::uint8_t byte = Get(offset);
      // A field at bit 2 of width 2 with bias 1 reads the byte 0x0C as (0x0C >> 2) & 3 = 3, minus
      // 1 = 2.
      for (const Bits& f : fields) *f.value = static_cast<int>((byte >> (f.low & 31)) & Mask(f)) - f.bias;
    }
  }

  // Up to four two-bit entries of a table in one byte, each value + 1.
  template <std::size_t N> void TwoBitEntries(std::size_t offset, int* const (&values)[N]) {
    if constexpr (kBuild) {
      std::uint32_t sum = 0;
      int low = 0;
      for (int* v : values) {
        // The values 0, 1, -1, 2 become 1, 2, 0, 3 and fill the byte as 1 + 8 + 0 + 192 = 0xC9.
        // Only -1 to 2 fit; a 3 would be stored as 0 and read back as -1.
        sum += (static_cast<std::uint32_t>(*v + 1) & 3u) << low;
        low += 2;
      }
      Put(offset, sum);
    } else {
      const std::uint8_t byte = Get(offset);
      int low = 0;
      for (int* v : values) {
        *v = static_cast<int>((byte >> low) & 3u) - 1;
        low += 2;
      }
    }
  }

  // A 261-byte folder field: the text, a NUL, then 0xFF. A field without a
  // NUL reads as its first 260 characters.
  void Folder(std::size_t offset, std::string& text) {
    constexpr std::size_t kField = 261;
    if constexpr (kBuild) {
      // One byte is held back for the NUL, so a longer path is cut to 260 characters.
      const std::size_t n = std::min(text.size(), kField - 1);
      writer_.Fill(offset, kField, 0xFF);
      // Comes after the fill, which would otherwise wipe the text. The length n + 1 is one more
      // than the text, so the zero padding supplies exactly the NUL: a path of 3 characters leaves
      // 257 bytes of 0xFF.
      PutPadded(offset, n + 1, std::string_view(text).substr(0, n));
    } else {
      GetUpToNul(offset, kField, text);
      if (text.size() > kField - 1) text.resize(kField - 1);
    }
  }

  // A NUL-padded name field of a fixed length; read back up to its first NUL.
  void Name(std::size_t offset, std::size_t length, std::string& text) {
    // A text that fills the whole field has no NUL after it and still reads back complete; a
    // longer one is cut to `length`.
    if constexpr (kBuild) PutPadded(offset, length, text);
    else GetUpToNul(offset, length, text);
  }

  // A 20-character name with every byte stored plus 1 (a NUL as 1).
  void ShiftedName(std::size_t offset, std::string& text) {
    constexpr std::size_t kField = 20;
    if constexpr (kBuild) {
      for (std::size_t i = 0; i < kField; ++i) {
        const auto c = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0};
        // 'A' (0x41) is stored as 0x42. The character 0xFF wraps to 0, and the subtraction on
        // reading brings it back.
        Put(offset + i, static_cast<std::uint8_t>(c + 1));
      }
    } else {
      text.clear();
      for (std::size_t i = 0; i < kField; ++i) {
        const auto c = static_cast<std::uint8_t>(Get(offset + i) - 1);
        // The end of the name is a stored 1, not a stored 0; a name of 20 characters has no end
        // mark and stops with the loop.
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
      }
    }
  }

  // A 32-byte table stored in reverse order with every bit inverted.
  void ReversedInverted(std::size_t offset, std::array<std::uint8_t, 32>& table) {
    // Position j of the image pairs with entry 31 - j in both directions: an entry 31 of 0x0F is
    // stored first, as 0xF0.
    for (std::size_t j = 0; j < 32; ++j) {
      if constexpr (kBuild) Put(offset + j, static_cast<std::uint8_t>(~table[31 - j]));
      else table[31 - j] = static_cast<std::uint8_t>(~Get(offset + j));
    }
  }

private:
  // Places and widths lie within a byte; cut to five bits they need no check
  // of the shift at every field.
  static std::uint32_t Mask(const Bits& f) { return (1u << (f.width & 31)) - 1u; }

  // The text fields are most of the image's bytes: they are copied whole,
  // not byte by byte, and read into the string's own buffer.
  void PutPadded(std::size_t offset, std::size_t length, std::string_view text) {
    const std::span<std::uint8_t> field = writer_.Sub(offset, length);
    const std::size_t n = std::min(field.size(), text.size());
    // An empty text or field may carry a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (n > 0) std::memcpy(field.data(), text.data(), n);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), std::uint8_t{0});
  }

  void GetUpToNul(std::size_t offset, std::size_t length, std::string& text) {
    const std::span<const std::uint8_t> field = reader_.Sub(offset, length);
    // Keeps memchr away from an empty field and makes sure that no earlier text stays in the
    // string.
    if (field.empty()) {
      text.clear();
      return;
    }
    const auto* bytes = reinterpret_cast<const char*>(field.data());
    const void* nul = std::memchr(bytes, 0, field.size());
    const std::size_t n =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : field.size();
    // Copies the characters, so the preference does not depend on the image after decoding.
    text.assign(bytes, n);
  }

  ByteWriter writer_;
  ByteReader reader_;
};

// The default bias of 1 suits preferences that can be -1. Fields that start at 0 pass a bias of 0
// explicitly and gain the top value: two bits then hold 0 to 3.
Bits B(int& value, int low, int width, int bias = 1) { return Bits{&value, low, width, bias}; }

// The biases of the stored port settings, worked out once: every build and
// parse codes all thirty records.
using PortBiasTable = std::array<std::array<std::int32_t, kPortSettingCount>, kPortTableSize>;
const PortBiasTable& PortBiases() {
  static const PortBiasTable biases = [] {
    PortBiasTable table{};
    for (int e = 0; e < kPortTableSize; ++e)
      for (int s = 0; s < kPortSettingCount; ++s) table[At(e)][At(s)] = GetPortRecordBias(e, s);
    return table;
  }();
  return biases;
}

// The byte a drive slot holds: the upper-case drive letter of the device
// path, 0xFF when the path names no drive.
std::uint8_t DriveSlotByte(const DeviceRecord& device) {
  // A letter of 0 means that the path names no drive.
  const char letter = plat::RawDriveLetter(device.path);
  return letter != 0 ? static_cast<std::uint8_t>(letter) : 0xFF;
}

// Five bytes of eleven name display fields, no bias.
template <class Codec>
void CodeNameDisplay(Codec& c, std::size_t offset, NameDisplaySettings& d) {
  c.Byte(offset, d.MaxSize);
  c.Byte(offset + 1, d.LeadPercent);
  // Without a bias a negative value would not come back: -1 in a two-bit field reads as 3. The
  // placeholder character has four bits, so only 0 to 15 can be kept there.
  c.Packed(offset + 2, {B(d.PlaceholderLength, 0, 4, 0), B(d.PlaceholderCharacter, 4, 4, 0)});
  c.Packed(offset + 3, {B(d.PlaceholderAtEnd, 0, 2, 0), B(d.Alignment, 2, 2, 0), B(d.CaseSensitive, 4, 2, 0),
                        B(d.UpperCase, 6, 2, 0)});
  c.Packed(offset + 4, {B(d.IgnoreExtension, 0, 2, 0), B(d.ShowExtension, 2, 2, 0), B(d.UniqueNames, 4, 2, 0)});
}

// The four partition types of one image type, two bits each.
template <class Codec>
void CodeByPartitionType(Codec& c, std::size_t offset, std::array<std::int32_t, kPartitionTableSize>& row) {
  c.TwoBitEntries(offset, {&row[0], &row[1], &row[2], &row[3]});
}

// A naming table by position 0..30, two bits per position, four to a byte.
template <class Codec>
void CodeNamingBits(Codec& c, std::size_t offset, NamingTable& table) {
  // The 31 positions take eight bytes, the last holding positions 28 to 30 with its top two bits
  // 0. The group size is part of the type of TwoBitEntries, so groups of four and of three need
  // separate calls. A table size that left one or two positions over would pass null pointers to
  // the second call.
  for (int first = 0; first < kNamingTableSize; first += 4) {
    std::array<int*, 4> group{};
    int n = 0;
    for (int j = first; j < first + 4 && j < kNamingTableSize; ++j) group[At(n++)] = &table[At(j)];
    const std::size_t byte = offset + At(first / 4);
    if (n == 4) c.TwoBitEntries(byte, {group[0], group[1], group[2], group[3]});
    else c.TwoBitEntries(byte, {group[0], group[1], group[2]});
  }
}

template <class Codec>
void CodePartitionProfile(Codec& c, std::size_t offset, PartitionProfile& profile) {
  c.Byte(offset, profile.id, 1);
  c.Byte(offset + 1, profile.validMarker, 1);
  c.Byte(offset + 2, profile.partitionType, 1);
  c.Byte(offset + 3, profile.entryCount, 1);
  c.Packed(offset + 4, {B(profile.requiredEnabled, 0, 2), B(profile.minPhysicalSize, 2, 2),
                        B(profile.maxLogicalSize, 4, 2)});
  // Not kept in the file.
  if (!c.building()) profile.freeId = 0;
  c.Name(offset + 5, kProfileNameMax, profile.name);
  // Partitions 8 to 10 have no room: they keep their values when read.
  for (int k = 0; k < kStoredProfileEntries; ++k) {
    PartitionEntry& e = profile.entries[At(k)];
    // An entry takes 41 bytes: five single bytes, three four-byte numbers and three eight-byte
    // values. The third entry (k = 2) thus starts at offset + 107, and seven entries end exactly
    // at the profile's 312 bytes.
    const std::size_t at = offset + 25 + 41 * At(k);
    c.Byte(at, e.number, 1);
    c.Byte(at + 1, e.validMarker, 1);
    c.Byte(at + 2, e.enabled, 1);
    c.Byte(at + 3, e.scsiId, 1);
    c.Byte(at + 4, e.autoStart, 1);
    c.Int(at + 5, 4, e.sectorSize, 1);
    c.Int(at + 9, 4, e.sectorCount, 0);
    c.Int(at + 13, 4, e.startSector, 0);
    std::size_t word = at + 17;
    for (std::uint64_t* wide : {&e.startAddress, &e.sizeBytes, &e.endAddress}) {
      // Int handles at most 32 bits, so each wide value goes through two halves, the low one
      // first: 0x180000000 is stored as 0x80000000 and then 1.
      std::uint32_t low = static_cast<std::uint32_t>(*wide);
      std::uint32_t high = static_cast<std::uint32_t>(*wide >> 32);
      c.Int(word, 4, low, 0);
      c.Int(word + 4, 4, high, 0);
      // When reading, the halves now hold the stored words and must be put back together; when
      // building, the source is left untouched.
      if (!c.building()) *wide = static_cast<std::uint64_t>(high) << 32 | low;
      word += 8;
    }
  }
}

// The 42-byte physical format record; inside a configuration its last byte
// also holds the configuration's additional-cylinder flag.
template <class Codec>
void CodePhysicalFormat(Codec& c, std::size_t offset, PhysicalFormat& f, int* additionalCylinder) {
  c.ShiftedName(offset, f.name);
  // Six bits with bias 1 keep track counts up to 62, and the two-byte cylinder field below keeps
  // values up to 65534.
  c.Packed(offset + 20, {B(f.enabled, 0, 2), B(f.tracks, 2, 6)});
  c.Int(offset + 21, 2, f.cylinders, 1);
  std::size_t at = offset + 23;
  // The order of this list is the file layout: six values of three bytes each lead from offset +
  // 23 to offset + 41. Reordering it would swap values in existing files.
  for (std::int32_t* v : {&f.sectors, &f.sectorSize, &f.rawTrackSize, &f.rawTrackHeaderSize, &f.rawSectorSize,
                          &f.interleave}) {
    c.Int(at, 3, *v, 1);
    at += 3;
  }
  // Alone, the record gives `type` four bits (-1 to 14). Within a configuration the upper two
  // belong to the additional-cylinder flag, so `type` can only be -1 to 2 there.
  if (additionalCylinder == nullptr)
    c.Packed(offset + 41, {B(f.identifier, 0, 4), B(f.type, 4, 4)});
  else
    c.Packed(offset + 41, {B(f.identifier, 0, 4), B(f.type, 4, 2), B(*additionalCylinder, 6, 2)});
}

template <class Codec>
void CodePhysicalConfiguration(Codec& c, std::size_t offset, PhysicalConfiguration& cfg) {
  c.ShiftedName(offset, cfg.name);
  c.Packed(offset + 20, {B(cfg.identifier, 0, 4), B(cfg.type, 4, 4)});
  c.Packed(offset + 21, {B(cfg.enabled, 0, 2), B(cfg.formatSource, 2, 2), B(cfg.formatNumber, 4, 4)});
  c.ReversedInverted(offset + 22, cfg.configTable);
  CodePhysicalFormat(c, offset + 54, cfg.format, &cfg.additionalCylinder);
  c.Byte(offset + 96, cfg.errorCount, 1);
  // The offsets fit exactly 126 slots: 97 + 5 * 126 = 727, where the reserved field follows, and
  // 729 + 4 * 126 = 1233, the size of one configuration. Another slot count would need a new
  // layout.
  for (int n = 0; n < kErrorLogSlots; ++n) {
    ErrorLogEntry& e = cfg.errorLog[At(n)];
    const std::size_t at = offset + 97 + 5 * At(n);
    // Cylinder + 1 takes ten bits: the top two share the first byte.
    int cylinder = e[1] + 1;
    // Cylinder 300 becomes 301 = 0x12D, split into high 1 and low 0x2D. With two bits for the high
    // part, 1022 is the largest cylinder that survives.
    int cylinderHigh = cylinder >> 8;
    int cylinderLow = cylinder & 0xFF;
    c.Packed(at, {B(e[0], 0, 2), B(e[2], 2, 4), B(cylinderHigh, 6, 2, 0)});
    c.Byte(at + 1, cylinderLow);
    // Both parts must have been read by now: (1 << 8 | 0x2D) - 1 gives 300 again, and two zero
    // parts give -1.
    if (!c.building()) e[1] = (cylinderHigh << 8 | cylinderLow) - 1;
    c.Int(at + 2, 3, e[3], 1);
  }
  c.Packed(offset + 727, {B(cfg.reserved, 0, 2)});
  c.Byte(offset + 728, cfg.errorSectorCount, 1);
  for (int n = 0; n < kErrorLogSlots; ++n) c.Int(offset + 729 + 4 * At(n), 4, cfg.errorSectors[At(n)], 1);
}

template <class Codec>
void CodeBlock1(Codec& c, int& compatibilityMode, int version, DefaultDeviceTable& devices,
                PortSettingsTable& ports) {
  Preferences& p = Prefs();
  // A version 1 file is always read as mode 2, whatever its first byte holds.
  if (c.building()) c.Put(0, static_cast<std::uint32_t>(compatibilityMode));
  else compatibilityMode = version == 1 ? 2 : c.Get(0);

  for (int slot = 0; slot < 30; ++slot) {
    const std::size_t offset = 1 + static_cast<std::size_t>(slot);
    const int type = GetDriveSlotImageType(slot);
    // `devices` is indexed by image type, so slots without one are skipped; when building, their
    // image bytes keep what the caller put there.
    if (type < 0) continue;
    DeviceRecord& device = devices[static_cast<std::size_t>(type)];
    if (c.building()) {
      // A device without a drive letter is written as 0xFF, which lies outside 'A' to 'Z', so
      // reading it back leaves the default device alone.
      c.Put(offset, DriveSlotByte(device));
    } else if (const std::uint8_t slot = c.Get(offset); slot >= 'A' && slot <= 'Z') {
      // Any other byte names no drive: the default device stays.
      device.path = Format("\\\\.\\%c:", static_cast<char>(slot));
    }
  }
  if (c.building()) {
    // Byte 9 is where drive slot 8 would lie. GetDriveSlotImageType gives that slot no image type,
    // so the loop above does not touch it; assigning one would make both use the same byte.
    c.Put(9, static_cast<std::uint8_t>(p.CsvDelimiter));
  } else {
    p.CsvDelimiter = ',';
    // 0xFF stands for no stored delimiter and leaves the comma set above.
    if (c.Get(9) != 0xFF) p.CsvDelimiter = static_cast<char>(c.Get(9));
  }

  const PortBiasTable& bias = PortBiases();
  for (int e = 0; e < kPortTableSize; ++e) {
    // Only entries 0 and 1 are taken from a version 1 file; the later ones keep their present
    // settings.
    if (!c.building() && version == 1 && e > 1) break;
    PortSettings& entry = ports[static_cast<std::size_t>(e)];
    // A record is 40 bytes: the port number and settings 0 to 8, four bytes each. Thirty of them
    // fill bytes 31 to 1230, and the remaining settings of each entry are in CodeBlock2.
    const std::size_t record = 31 + 40 * static_cast<std::size_t>(e);
    // Goes through a local, because the stored number is dropped on reading for entries that are
    // not COM ports.
    std::int32_t number = entry.portNumber;
    c.Int(record, 4, number, 0);
    // Only COM entries keep a port number; MIDI and audio devices are
    // settings 10 and 11 of their entry.
    if (!c.building()) entry.portNumber = (e == 0 || e == 1 || e == 3 || e == 7) ? number : 0;
    for (int s = 0; s <= 8; ++s)
      c.Int(record + 4 + 4 * static_cast<std::size_t>(s), 4,
            entry.settings[static_cast<std::size_t>(s)], bias[At(e)][At(s)]);
  }
  // Has to follow the loop, which has just loaded this setting from the file.
  if (!c.building() && version == 1) ports[0].settings[7] = 1;
}

template <class Codec>
void CodeBlock2(Codec& c, PortSettingsTable& ports) {
  const PortBiasTable& bias = PortBiases();
  for (int e = 0; e < kPortTableSize; ++e) {
    PortSettings& entry = ports[static_cast<std::size_t>(e)];
    // Thirty settings of four bytes make 120 bytes per entry: setting 18 of entry 2 lies 240 + 36
    // bytes into the block.
    const std::size_t record = kConfigBlock2 + 120 * static_cast<std::size_t>(e);
    for (int s = 9; s <= 38; ++s)
      c.Int(record + 4 * static_cast<std::size_t>(s - 9), 4,
            entry.settings[static_cast<std::size_t>(s)], bias[At(e)][At(s)]);
  }
}

template <class Codec>
void CodeBlock3(Codec& c) {
  Preferences& p = Prefs();
  PreferenceTables& t = PrefTables();
  for (int s = 0; s < kSamplerTableSize; ++s) {
    const std::size_t at = 4831 + 6 * At(s);
    // The ESI record keeps all six values, the Emax II record its rates, + 20.
    const int bias = s == 10 ? 20 : 0;
    const int rateBias = s == 10 || s == 1 ? 20 : 0;
    // Where the bias is 0 the byte holds 0 to 255; with 20 it holds -20 to 235. The same bias has
    // to serve both directions, so changing it would shift the values of files already written.
    c.Byte(at, t.AttenuationLevel[At(s)], bias);
    c.Byte(at + 1, t.AmplificationLevel[At(s)], bias);
    c.Byte(at + 2, t.AmplificationScope[At(s)], bias);
    c.Byte(at + 3, t.SamplerMemoryOption[At(s)], bias);
    c.Byte(at + 4, t.MinSampleRateIndex[At(s)], rateBias);
    c.Byte(at + 5, t.MaxSampleRateIndex[At(s)], rateBias);
  }
  c.Byte(5011, p.UndoBufferSize, 1);
  // Bit 3 belongs to no field: it is written as 0 and ignored on reading.
  c.Packed(5012, {B(p.VoiceSelectionPrimary, 0, 1, 0), B(p.SampleReplication, 1, 1, 0),
                  B(p.NaturalReleaseConversion, 2, 1, 0), B(p.VoiceSelectionSecondary, 4, 4, 0)});
  c.Packed(5013, {B(p.EscapeWithPendingRequests, 0, 3), B(p.ResetUnavailableFolders, 3, 2)});
  CodeNameDisplay(c, 5014, t.FileNameDisplay);
  c.Packed(5019, {B(p.AutomaticProcessingFlags, 0, 4, 0), B(p.OsOnTargetFiles, 4, 4)});
  c.Packed(5020, {B(p.ConversionMethod, 0, 2, 0), B(p.StereoVoiceHandling, 2, 2),
                  B(p.FullCopyReport, 4, 2), B(p.PerConversionReport, 6, 2)});
  for (int s = 0; s < kSamplerTableSize; ++s)
    c.Packed(5021 + At(s), {B(t.SiblingCopyOption[At(s)], 0, 2), B(t.SiblingCopyMode[At(s)], 2, 2, 0),
                            B(t.ChorusToDetunedVoices[At(s)], 4, 2), B(t.StereoSampleHandling[At(s)], 6, 1, 0)});
  c.Packed(5051, {B(p.LayerSelectionB, 0, 2, 0), B(p.EmuIHalfGenerationMode, 2, 2, 0),
                  B(p.StereoLayerToMonoB, 4, 4)});
  c.Packed(5052, {B(p.ReviewCopyConversion, 0, 2), B(p.ReviewAutomation, 2, 2),
                  B(p.ReviewOs, 4, 2), B(p.ShowUsePreferencesScreen, 6, 2)});
  c.Packed(5053, {B(p.KeyboardHalfChoice, 0, 4), B(p.KeyboardHalfChoiceFiles, 4, 4)});
  c.Packed(5054, {B(p.OsReuseSource, 0, 2), B(p.OsFromFolder, 2, 2), B(p.OsOnTargetDisks, 4, 4)});
}

template <class Codec>
void CodeTypeFolders(Codec& c, std::size_t offset, int first, int last) {
  // `offset` is the place of folder `first`, not of folder 0, and `last` is included.
  FolderPreferenceState& folders = FolderPrefs();
  for (int i = first; i <= last; ++i)
    c.Folder(offset + 261 * static_cast<std::size_t>(i - first), folders.typeFolders[static_cast<std::size_t>(i)]);
}

template <class Codec>
void CodeBlock4(Codec& c) {
  Preferences& p = Prefs();
  PreferenceTables& t = PrefTables();
  FolderPreferenceState& folders = FolderPrefs();
  // Folders 0 to 49 take 50 * 261 bytes and end right before the extra folders at 18105. Folders
  // 50 to 69 are stored further on, at 24170, which is why the table is coded in two calls.
  CodeTypeFolders(c, 5055, 0, 49);
  for (int j = 0; j < kExtraFolderCount; ++j)
    c.Folder(18105 + 261 * static_cast<std::size_t>(j), folders.extraFolders[static_cast<std::size_t>(j)]);
  for (int i = 0; i < kTargetTableSize; ++i) c.Byte(20715 + At(i), t.TargetFileType[At(i)], 1);
  for (int s = 0; s < kSamplerTableSize; ++s)
    c.Packed(20747 + At(s), {B(t.AmplificationEnabled[At(s)], 0, 2), B(t.AttenuationEnabled[At(s)], 2, 2),
                             B(t.ExtractLinkedAsStereo[At(s)], 4, 2, 0)});
  c.Packed(20777, {B(p.ExtractNameRuleNumbered, 0, 4), B(p.ExtractNameRuleNamed, 4, 4)});
  c.Packed(20778, {B(p.ExtractNameOption, 0, 6), B(p.UnloadReport, 6, 2)});
  for (int s = 0; s < kSamplerTableSize; ++s) c.Packed(20779 + At(s), {B(t.UnloadTruncatedSamples[At(s)], 0, 2)});
  c.Packed(20809, {B(p.InvalidFileWarnings, 0, 3), B(p.AutomationDefined, 3, 2),
                   B(p.AutomationLevel, 5, 2, 0)});
  CodeNameDisplay(c, 20810, t.FolderNameDisplay);
  c.Packed(20815, {B(p.UpdateLocationPrefs, 0, 2), B(p.WarnUnavailableFolders, 2, 2),
                   B(p.ShowExistingFilesOverview, 4, 2), B(p.FolderInTitleBar, 6, 2)});
  c.Packed(20816, {B(p.AllowUsbFloppyDrives, 0, 2), B(p.AskAutomationLevel, 2, 2),
                   B(p.InconsistentSizeWarnings, 4, 4)});
  for (int i = 0; i < kTargetTableSize; ++i) c.Byte(20817 + At(i), t.TargetTypeAffiliated[At(i)], 1);
  for (int i = 0; i < 50; ++i) c.Byte(20849 + At(i), t.DefaultExtensionIndex[At(i)], 1);
  c.Byte(20899, p.ScreenLineCount, 1);
  c.Packed(20900, {B(p.TargetTypeChoiceA, 0, 2), B(p.TargetTypeChoiceB, 2, 2), B(p.TargetTypeChoiceC, 4, 2)});
  c.Packed(20901, {B(p.CopiedNameFormatB, 0, 3), B(p.PrefillResponse, 3, 2), B(p.NoteOctaveConvention, 5, 3)});
  c.Packed(20902, {B(p.ConvertLoopsFrom, 0, 2), B(p.ConvertLoopsTo, 2, 2), B(p.LoopTypePriority, 4, 4)});
  for (int d = 0; d < kLoopDirections; ++d) c.Byte(20903 + At(d), t.LoopSelection[At(d)]);
  c.Packed(20906, {B(p.LoopTypeTarget, 0, 4), B(p.SampleSettingsSource, 4, 4)});
  c.Packed(20907, {B(p.DelayTimerResolution, 0, 4), B(p.TimeoutTimerResolution, 4, 4)});
  c.Byte(20908, p.KeyAssignmentStart, 1);
  c.Packed(20909, {B(p.KeyAssignmentMode, 0, 4), B(p.EmulateOutputFilters, 4, 2), B(p.VelocityToVolume, 6, 2)});
  c.Byte(20910, p.KeyAssignmentFirstKey, 1);
  c.Packed(20911, {B(p.SoundAssignmentB, 0, 6), B(p.OutputChannelAssignment, 6, 2)});
  c.Packed(20912, {B(p.KeyAreaAssignment, 0, 4), B(p.SoundAssignmentMode, 4, 4)});
  c.Packed(20913, {B(p.ConversionPriority, 0, 4)});
  c.Packed(20914, {B(p.LayerSelectionA, 0, 4), B(p.StereoLayerToMonoA, 4, 2)});
  c.Packed(20915, {B(p.DecaySource, 0, 3), B(p.SoundTuneOrDecay, 3, 3)});
  c.Packed(20916, {B(p.WavTuneOrDecay, 0, 3), B(p.DecayFromWav, 3, 2), B(p.SoundAssignmentStart, 5, 3)});
  c.Packed(20917, {B(p.DefaultDecay, 0, 6)});
  c.Byte(20918, p.SoundRangeLowKey, 1);
  c.Byte(20919, p.SoundRangeHighKey, 1);
  for (int i = 0; i < kAlwaysAskPortSize; ++i) c.Byte(20920 + At(i), t.AlwaysAskPort[At(i)], 1);
  c.Packed(20930, {B(p.ReviewPlayConversion, 0, 2), B(p.ReviewPlayAutomation, 2, 2),
                   B(p.ShowUsePreferencesOnPlay, 4, 2), B(p.LegendKeyMode, 6, 2)});
  c.Int(20931, 4, p.AudioCacheSize, 16384);
  // The file keeps one value for both: the second copy of OsFromFolder.
  if (c.building()) p.OsOnTargetFilesAuto = p.OsFromFolder;
  // When building, the assignment above has changed the shared preference itself, not a copy, so
  // writing a configuration also brings OsOnTargetFilesAuto into line with OsFromFolder.
  c.Packed(20935, {B(p.AutoStartPlayer, 0, 2), B(p.PlayNextBank, 2, 2), B(p.PlayNextSample, 4, 2),
                   B(p.OsOnTargetFilesAuto, 6, 2)});
  // CodeBlock3 has already read OsFromFolder from byte 5054. Where the two copies differ, the one
  // read here wins.
  if (!c.building() && p.OsOnTargetFilesAuto != p.OsFromFolder) p.OsFromFolder = p.OsOnTargetFilesAuto;
  c.Packed(20936, {B(p.SequentialPlayDisable, 0, 4), B(p.ConsoleSizingMode, 4, 2),
                   B(p.PositionalScreenUpdate, 6, 2)});
  for (int i = 0; i < 50; ++i) c.Byte(20937 + At(i), t.GenericExtensionExcluded[At(i)], 1);
  for (int i = 0; i < 50; ++i) c.Byte(20987 + At(i), t.GenericExtensionReportInvalid[At(i)], 1);
  c.Packed(21037, {B(p.OsOnTargetFilesManual, 0, 4), B(p.CopiedNameFormat, 4, 2), B(p.ConfirmDelete, 6, 2)});
  c.Packed(21038, {B(p.FileNameAssignmentD, 0, 2), B(p.FileNameAssignmentC, 2, 2),
                   B(p.FileNameAssignmentB, 4, 2), B(p.FileNameAssignment, 6, 2)});
  c.Int(21039, 4, p.AudioVolumeLeft, 1);
  c.Int(21043, 4, p.AudioVolumeRight, 1);
  c.Packed(21047, {B(p.PosixBaudRates, 0, 2), B(p.CursorStyleInitialised, 2, 2), B(p.CursorStyle, 4, 4)});
  c.Packed(21048, {B(p.ConsoleResizeRetry, 0, 2), B(p.ConsoleResizeAttempts, 2, 6)});
  c.Packed(21049, {B(p.ConfirmOverwrite, 0, 2), B(p.AkaiNameLength, 2, 2)});
  for (int n = 0; n < kPartitionProfileSlots; ++n) CodePartitionProfile(c, 21050 + 312 * At(n), t.PartitionProfiles[At(n)]);
  CodeTypeFolders(c, 24170, 50, 69);
  for (int i = 50; i < kImageTableSize; ++i) {
    c.Byte(29390 + At(i - 50), t.DefaultExtensionIndex[At(i)], 1);
    c.Byte(29410 + At(i - 50), t.GenericExtensionExcluded[At(i)], 1);
    c.Byte(29430 + At(i - 50), t.GenericExtensionReportInvalid[At(i)], 1);
  }
  for (int i = 0; i < kImageTableSize; ++i) {
    CodeByPartitionType(c, 29450 + At(i), t.PartitionScanFlagC[At(i)]);
    CodeByPartitionType(c, 29520 + At(i), t.PartitionScanFlagB[At(i)]);
    // The bias of 2 leaves room for -2 as well as -1; the largest number that can be kept is 253.
    for (int k = 0; k < kPartitionTableSize; ++k)
      c.Byte(29590 + 4 * At(i) + At(k), t.DefaultPartitionProfile[At(i)][At(k)], 2);
  }
  CodeByPartitionType(c, 29870, t.PartitionRoomCheck);
  CodeByPartitionType(c, 29871, t.PartitionIdKind);
  for (int i = 0; i < kImageTableSize; ++i) CodeByPartitionType(c, 29872 + At(i), t.PartitionScanEnabled[At(i)]);
  CodeByPartitionType(c, 29942, t.PartitionSizeCheckA);
  for (int s = 0; s < kSamplerTableSize; ++s) c.Byte(29943 + At(s), t.BankOverviewMode[At(s)], 1);
  CodeByPartitionType(c, 29973, t.PartitionSizeCheckB);
  c.Packed(29974, {B(p.ShortcutsAcrossScreens, 0, 2), B(p.SelectAcrossScreens, 2, 2),
                   B(p.ExplicitModulatorConversion, 4, 4)});

  ScreenPreferenceTables& screens = ScreenPrefs();
  // Four runs of one byte per screen, 500 bytes apart, so one screen's state is spread over the
  // runs and the table size cannot grow without running into the next one.
  for (std::size_t e = 0; e < static_cast<std::size_t>(kScreenTableSize); ++e) {
    c.Packed(29975 + e, {B(screens.ScreenListOptions[e][0], 0, 3), B(screens.ScreenListOptions[e][1], 3, 3),
                         B(screens.ScreenSortState[e].flag, 6, 2)});
    c.Packed(30475 + e, {B(screens.ScreenViewState[e], 0, 6)});
    c.Byte(30975 + e, screens.ScreenSortState[e].value, 2);
    c.Packed(31475 + e, {B(screens.ScreenModeState[e], 0, 3)});
  }
  c.Packed(31975, {B(p.DateFormat, 0, 3), B(p.DefaultModulatorConversion, 3, 2), B(p.XSuffixNamingRule, 5, 3)});
  // Explicit 2 was only ever stored while the two modulator preferences had
  // each other's ranges: such a file's pair is reset to the defaults.
  if (!c.building() && p.ExplicitModulatorConversion == 2) {
    // Checked only here because the pair is stored apart, at bytes 29974 and 31975, and both must
    // be loaded before they are reset.
    p.DefaultModulatorConversion = 2;
    p.ExplicitModulatorConversion = 0;
  }
}

template <class Codec>
void CodeBlock5(Codec& c, int* storedVersion) {
  Preferences& p = Prefs();
  PreferenceTables& t = PrefTables();
  c.Packed(31976, {B(p.EmptyBankDetectionMode, 0, 3), B(p.EmptyBankDetectionB, 3, 2), B(p.EiiGeometrySource, 5, 3)});
  c.Packed(31977, {B(p.EiiGeometryMethod, 0, 2), B(p.DefaultPhysicalFormatC, 2, 4), B(p.EiiGeometryFallback, 6, 2)});
  // The built-in formats 4 and 5 and configurations 0 and 1 are not kept.
  for (int n = 0; n < 4; ++n) CodePhysicalFormat(c, 31978 + 42 * At(n), t.PhysicalFormats[At(n)], nullptr);
  // Slot 2 is the first one stored, hence n - 2: slots 2 to 5 take 4 * 1233 bytes and end right
  // before byte 37078.
  for (int n = 2; n < kPhysicalSlotCount; ++n)
    CodePhysicalConfiguration(c, 32146 + 1233 * At(n - 2), t.PhysicalConfigurations[At(n)]);
  c.Packed(37078, {B(p.WarnUnavailableDrives, 0, 2), B(p.PhysicalConfigOption5, 2, 2),
                   B(p.DefaultPhysicalConfig, 4, 4)});
  c.Packed(37079, {B(p.PhysicalConfigCount, 0, 4), B(p.AskPhysicalConfig, 4, 2), B(p.UseSourceOsConfig, 6, 2)});
  c.Packed(37080, {B(p.PhysicalConfigOption4, 0, 2), B(p.AddExtraCylinder, 2, 2), B(p.PhysicalConfigOption3, 4, 2)});
  c.Packed(37081, {B(p.PhysicalConfigSlotB, 0, 4), B(p.PhysicalConfigSlotA, 4, 4)});
  c.Packed(37082, {B(p.DefaultPhysicalFormatA, 0, 4), B(p.DefaultPhysicalFormatB, 4, 4)});
  // Both values of the first row come first, then those of the second, in bits 0 to 7.
  c.TwoBitEntries(37083, {&t.BadSectorDataIncluded[0][0], &t.BadSectorDataIncluded[0][1],
                          &t.BadSectorDataIncluded[1][0], &t.BadSectorDataIncluded[1][1]});
  // The second copy of PhysicalConfigOption5 wins when both are read.
  c.Packed(37084, {B(p.PhysicalConfigOption5, 0, 2), B(p.PhysicalConfigOption2, 2, 2),
                   B(p.BadSectorLocationMode, 4, 2)});
  c.Packed(37085, {B(t.BadSectorNumbering[0], 0, 2), B(t.BadSectorNumbering[1], 2, 2),
                   B(t.BadSectorNumbering[2], 4, 2), B(p.FastLoadMode, 6, 2)});
  c.Packed(37086, {B(p.FastLoadCopyRule, 0, 2), B(p.GenerateDremFile, 2, 2), B(p.ReservedFlagC, 4, 2),
                   B(p.ExtractNameRuleAll, 6, 2)});
  c.Packed(37087, {B(p.SampleNameRule, 0, 4), B(p.SampleNameRuleScope, 4, 2)});
  for (int s = 0; s < kSamplerTableSize; ++s) c.Byte(37088 + At(s), t.SiblingCopyTarget[At(s)], 1);
  c.Packed(37118, {B(p.FormattedDisksShared, 0, 2), B(p.GeneratedDisksShared, 2, 2),
                   B(p.NonLowpassCutoffMode, 4, 4)});
  c.Packed(37119, {B(p.VoiceChannelRangeMode, 0, 3), B(p.ReservedFlagB, 3, 2), B(p.SubmixChannelMode, 5, 3)});
  for (int i = 0; i < kImageTableSize; ++i) c.Byte(37120 + At(i), t.FormatSamplerChoice[At(i)], 1);
  c.Packed(37190, {B(p.AssumedSourceVoices, 0, 2), B(p.AssumedTargetVoices, 2, 2), B(p.ReservedFlagA, 4, 2),
                   B(p.FxToVoiceConversion, 6, 2)});
  c.Packed(37191, {B(p.ChorusFxConversion, 0, 2), B(p.VoiceToFxConversion, 2, 2),
                   B(p.ExclusiveClassToTarget, 4, 4)});
  c.Packed(37192, {B(p.ExclusiveClassFromSource, 0, 4), B(p.MonoChannelExpansion, 4, 2),
                   B(p.AssumeTurboOption, 6, 2)});
  // Naming rules by position j (sampler type j - 1; position 0 the common entry).
  auto& o = t.NamingRuleOption;
  // Three bytes per position hold the tables that belong together by position; the options 4, 5, 6
  // and 8 did not fit here and are coded in the next loop.
  for (int j = 0; j < kNamingTableSize; ++j) {
    const std::size_t at = 37193 + 3 * At(j);
    c.Packed(at, {B(t.NamingRuleSource[At(j)], 0, 2), B(t.NamingRuleFlagC[At(j)], 2, 2),
                  B(t.NamingRuleFlagB[At(j)], 4, 2), B(o[0][At(j)], 6, 2)});
    c.Packed(at + 1, {B(o[1][At(j)], 0, 3), B(o[2][At(j)], 3, 3), B(o[7][At(j)], 6, 2)});
    c.Packed(at + 2, {B(o[3][At(j)], 0, 4), B(t.NamingRuleUnits[At(j)], 4, 4)});
  }
  CodeNamingBits(c, 37286, t.NamingRuleFlagA);
  for (int j = 0; j < kNamingTableSize; ++j) {
    // From here on the bytes of one position are no longer adjacent: this run, the length limits
    // and the run at 37418 each cover all positions.
    c.Packed(37294 + At(j), {B(t.NamingRuleTens[At(j)], 0, 3), B(t.UseCommonNamingRules[At(j)], 3, 2),
                             B(o[8][At(j)], 5, 2)});
    // The tables are indexed by n first, but the file keeps the three limits of one position side
    // by side: limit 1 of position 2 is byte 37325 + 6 + 1 = 37332.
    for (int n = 0; n < kNameLengthTables; ++n) c.Byte(37325 + 3 * At(j) + At(n), t.NameLengthLimit[At(n)][At(j)], 1);
    c.Packed(37418 + At(j), {B(o[4][At(j)], 0, 3), B(o[5][At(j)], 3, 3), B(o[6][At(j)], 6, 2)});
  }
  for (int j = 0; j < kNamingTableSize; ++j) {
    // Patterns take 40 bytes and replacements 12, cut without notice if longer. Each of the four
    // runs covers all 31 positions before the next begins.
    c.Name(37449 + 40 * At(j), 40, t.LeadingNamePattern[At(j)]);
    c.Name(38689 + 40 * At(j), 40, t.TrailingNamePattern[At(j)]);
    c.Name(39929 + 12 * At(j), 12, t.LeadingNameReplacement[At(j)]);
    c.Name(40301 + 12 * At(j), 12, t.TrailingNameReplacement[At(j)]);
  }
  // The program's own version is written; a stored one is only reported.
  std::int32_t version = p.ProgramVersion;
  // Works on a local copy, so that reading an older file cannot overwrite the program's own
  // version.
  c.Int(40673, 3, version, 1);
  // Reached only for version 5 images; for the earlier versions the caller keeps the -1 that
  // DecodeConfigFields set.
  if (!c.building() && storedVersion != nullptr) *storedVersion = version;
  CodeNamingBits(c, 40676, t.PatternTestNameSet);
  for (int j = 0; j < kNamingTableSize; ++j) c.Name(40684 + 260 * At(j), 260, t.PatternTestName[At(j)]);
  c.Packed(48744, {B(p.NameCharset, 0, 2), B(p.EditOverwriteMode, 2, 2)});
}

// Everything of the versions up to `version`, in layout order.
template <class Codec>
void CodeFields(Codec& c, int& compatibilityMode, int version, DefaultDeviceTable& devices,
                PortSettingsTable& ports, int* storedVersion) {
  CodeBlock1(c, compatibilityMode, version, devices, ports);
  if (version >= 2) CodeBlock2(c, ports);
  if (version >= 3) CodeBlock3(c);
  // Must run after CodeBlock3, because it compares its copy of OsFromFolder with the one loaded
  // there.
  if (version >= 4) CodeBlock4(c);
  if (version >= 5) CodeBlock5(c, storedVersion);
}

} // namespace

int GetConfigVersionBySize(std::uint64_t size) {
  // Only exact sizes match: a file one byte longer or shorter gives 0, and DecodeConfigFields does
  // nothing for version 0.
  switch (size) {
  case kConfigSizeV1: return 1;
  case kConfigSizeV2: return 2;
  case kConfigSizeV3: return 3;
  case kConfigSizeV4: return 4;
  case kConfigSizeV5: return 5;
  default: return 0;
  }
}

std::uint32_t GetConfigKnownLength(int version) {
  switch (version) {
  // Each length is one past the last byte that the version's blocks code: 31 + 40 * 30 = 1231,
  // then 1231 + 120 * 30 = 4831, and 48744 + 1 = 48745 for version 5. A field added at the end of
  // a block has to move these too.
  case 1: return 1231;
  case 2: return 4831;
  case 3: return 5055;
  case 4: return 31976;
  case 5: return 48745;
  default: return 0;
  }
}

ImageType GetDriveSlotImageType(int slot) {
  // The slot numbers are positions in the file, so renumbering one would hand a saved drive letter
  // to another device. Slots 3, 8 and those from 12 up have no image type.
  switch (slot) {
  case 0: return kImageTypeEmaxFloppyDisk;
  case 1: return kImageTypeEmaxIIHardDisk;
  case 2: return kImageTypeEmaxIHardDisk;
  case 4: return kImageTypeAkaiFloppyDisk;
  case 5: return kImageTypeAkaiHardDisk;
  case 6: return kImageTypeEmuIIIHardDisk;
  case 7: return kImageTypeMirageHardDisk;
  case 9: return kImageTypePartitionedHardDisk;
  case 10: return kImageTypeEmuIIIOsFloppyDisk;
  case 11: return kImageTypeEmuIIHardDisk;
  default: return kImageTypeNotChosen;
  }
}

// Part of the file format: reading subtracts what writing added, so a changed bias would shift
// saved values. Entry 0, setting 2 has bias 6000, so -1 is stored as 5999. For settings 0 to 38
// the cases do not overlap, and a pair that matches none is stored as it is.
std::int32_t GetPortRecordBias(int entry, int setting) {
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (in(setting, 0, 38) && in(entry, 6, 7)) return 2097152;
  if (in(setting, 0, 32) && entry == 5) return 1000;
  if ((setting == 2 || setting == 6) && (entry == 0 || entry == 2 || entry == 3 || entry == 4)) return 6000;
  if (in(setting, 24, 32) && in(entry, 0, 4)) return 1000;
  if ((setting == 21 || setting == 22) && (entry == 2 || entry == 4)) return 2000;
  if (setting == 23 && (entry == 1 || entry == 2 || entry == 4)) return 2000;
  if (setting == 18 && in(entry, 0, 4)) return 130000;
  // Also covers the entries from 8 up, whose other settings have no bias.
  if ((setting == 33 || setting == 34) && !in(entry, 6, 7)) return 10000;
  if (in(setting, 35, 37) && (entry == 0 || entry == 1 || entry == 3)) return 2097152;
  if (setting == 38 && entry == 1) return 10;
  return 0;
}

void EncodeConfigFields(CallContext&, int compatibilityMode, const DefaultDeviceTable& devices,
                        const PortSettingsTable& ports, std::uint8_t* image) {
  // The codec takes its fields by reference in both directions; building
  // only reads them.
  DefaultDeviceTable deviceCopy = devices;
  PortSettingsTable portCopy = ports;
  // `image` must have room for kConfigImageSize bytes. Bytes that no field covers are not written,
  // so the caller has to give them a defined value beforehand.
  ImageCodec<true> c(std::span<std::uint8_t>(image, kConfigImageSize));
  // The current layout, version 5, is always written, whichever version was read before.
  CodeFields(c, compatibilityMode, 5, deviceCopy, portCopy, nullptr);
}

void DecodeConfigFields(CallContext&, int& compatibilityMode, int version, DefaultDeviceTable& devices,
                        PortSettingsTable& ports, const std::uint8_t* image, int* storedVersion) {
  // Set before the version check, so that the caller gets -1 for an unknown version as well.
  if (storedVersion != nullptr) *storedVersion = -1;
  // An unknown version changes no preference, device or port.
  if (version < 1 || version > 5) return;
  // The span covers the full image size for every version, so a shorter old file has to be placed
  // in a buffer of kConfigImageSize bytes first.
  ImageCodec<false> c(std::span<const std::uint8_t>(image, kConfigImageSize));
  CodeFields(c, compatibilityMode, version, devices, ports, storedVersion);
}

ResultRecord CheckPartitionProfileStorable(CallContext&, const PartitionProfile& profile) {
  // CodePartitionProfile stores the entry count as it is but only the first seven entries. A
  // profile of nine would come back claiming nine with two not taken from the file, so this check
  // belongs before saving.
  if (profile.entryCount <= kStoredProfileEntries) return InitResultRecord();
  return MakeResult(3900, 'E',
                    Format("The partition profile %s has %d partitions. QORV can only keep %d partitions "
                           "of a profile in its configuration file %s. Please reduce the number of "
                           "partitions.",
                           profile.name.c_str(), profile.entryCount, kStoredProfileEntries, kConfigFileName));
}

} // namespace qorv
