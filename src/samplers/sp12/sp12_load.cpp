/*
 * Turns an SP-12 sound or sequence image into a bank record, with sizes, counts and a status
 * worked out from the head. LoadSp12Image gets the head from memory or from a file, decodes the
 * items, then has FillSp12BankRecord compute the record from head and items together.
 * ReadSp12FileItems takes the short way and fills the record from the head alone. Two outcomes
 * stay apart: the reason number says that the file or image could not be taken at all, while the
 * bank's status reports contradictions inside the image and travels with the bank.
 */
#include "samplers/sp12/sp12_load.h"

#include <algorithm>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sequences.h"
#include "samplers/sp12/sp12_sounds.h"

namespace qorv {
namespace {

// Rounds the quotient up and gives 0 for a zero or negative amount: 513 in units of 512 is (513 +
// 511) / 512 = 2.
std::int32_t CeilDiv(std::int32_t a, std::int32_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// Reason 5, a wrong marker, blocks the size and sample checks, because the word counts are then
// not read. Reasons 4 and 10 are set only while no other reason stands, so the status names the
// earlier finding.
void FillSounds(CallContext& ctx, ByteReader& in, const std::vector<BankSample>* samples,
                const std::vector<BankVoice>* voices, const std::vector<BankPreset>* presets, std::int32_t nameLength,
                BankRecord& b, int& reason) {
  ImageKind(b) = 0;
  bool missing = false;
  if (in.GetU8(0) != kSp12SoundMarker) {
    reason = 5;
  } else {
    // The six words are stored from the highest offset down: entry 0 comes from bytes 139 and 140,
    // entry 5 from bytes 129 and 130.
    for (int j = 0; j < 6; ++j) AddressTable3(b)[static_cast<std::size_t>(j)] = in.GetLe16(139 - 2 * static_cast<std::size_t>(j));
    const std::int32_t w0 = AddressTable3(b)[0], w1 = AddressTable3(b)[1];
    // The two word counts are rounded up separately, 768 bytes for each 512 words begun. Counts of
    // 600 and 300 give 768 * (2 + 1) = 2304, although 900 words in one piece would need only 1536.
    b.memorySize = 768 * (CeilDiv(w0, 512) + CeilDiv(w1, 512));
    TotalWords(b) = w0 + w1;
  }
  SoundsWithSample(b) = -1;
  RamSoundCount(b) = 0;
  if (voices != nullptr) {
    std::vector<std::string> names, categories;
    int with = 0, ram = 0;
    for (const BankVoice& v : *voices) {
      // A default name goes in as an empty text, which costs the section just its length byte, so
      // the list keeps one entry per voice.
      names.push_back(v.params[kSp12SlotUserNamed] == 1 ? v.name : std::string());
      categories.push_back(v.category);
      const int number = v.params[kSp12SlotSampleNumber];
      if (number < 0) continue;
      ++with;
      const BankSample* s = samples != nullptr ? FindSampleByNumber(*samples, number) : nullptr;
      if (s == nullptr)
        missing = true;
      else if (s->romFlag == 0)
        ++ram;
    }
    SoundsWithSample(b) = with;
    // One sound that points at a sample not in the list makes the RAM count unreliable, so it
    // becomes 0 and the status can turn to 10.
    RamSoundCount(b) = missing ? 0 : ram;
    if (nameLength == -1) {
      std::vector<std::uint8_t> section;
      (void)BuildSp12NameSection(ctx, 1, names, &categories, &section); // never fails
      nameLength = static_cast<std::int32_t>(section.size());
    }
  }
  // The length is still -1 here when the caller gave neither a length nor voices; the file size
  // then keeps its initial value.
  if (nameLength >= 0 && reason != 5) FileSize(b) = b.memorySize + 1536 + nameLength;
  RamSampleCount(b) = RomSampleCount(b) = b.codedSampleCount = -1;
  if (samples != nullptr && reason != 5) {
    int rom = 0, ram = 0, coded = 0, invalid = 0;
    std::int32_t sum = 0;
    for (const BankSample& s : *samples) {
      if (s.romFlag == 1) {
        ++rom;
        continue;
      }
      ++ram;
      if (s.status > 2) ++coded;
      if (IsUsableSample(s))
        sum += s.end;
      else
        ++invalid;
    }
    RomSampleCount(b) = rom;
    RamSampleCount(b) = ram;
    b.codedSampleCount = coded;
    // With every RAM sample usable, their ends must add up to exactly the words in use. Once one
    // is unusable its share is unknown, so only a sum that is too large counts: for 1000 words,
    // 900 passes and 1100 gives reason 3.
    if (invalid == 0 && sum != TotalWords(b))
      reason = 2;
    else if (sum > TotalWords(b))
      reason = 3;
  }
  DecayAmount(b) = presets != nullptr && !presets->empty() ? presets->front().params[kSp12SlotPresetDecay] : -1;
  const int selected = in.GetU8(141);
  if (selected < 32)
    SelectedSound(b) = selected;
  else if (reason == 0)
    reason = 4;
  if (missing && reason == 0) reason = 10;
}

// Segment data is counted upwards from 0x7194 to the end address e, song data from s + 1 up to
// 0xFFFF. In the image both areas follow each other from offset 663, so the table addresses are
// rebased to image offsets once the lowest segment and the segment length are known.
void FillSequences(CallContext& ctx, ByteReader& in, int skipSongs, const std::vector<BankVoice>* voices,
                   const std::vector<BankPreset>* presets, std::int32_t nameLength, BankRecord& b, int& reason) {
  ImageKind(b) = 1;
  if (in.GetU8(0) != kSp12SequenceMarker) {
    reason = 5;
    return;
  }
  MixCount(b) = kSp12MixCount;
  const std::int32_t e = in.GetLe16(3);
  const std::int32_t x = e - 0x7194;
  const std::int32_t s = in.GetLe16(5);
  const std::int32_t y = 0xFFFF - s;
  int segments = 0, songs = 0;
  std::int32_t segLow = 0, segHigh = 0, songLow = 0, songHigh = 0;
  for (int i = 0; i < 100; ++i) {
    // An address below 0x100 marks an undefined segment, kept as -1 so that the rebasing further
    // down passes over it.
    const std::int32_t v = in.GetLe16(7 + 2 * static_cast<std::size_t>(i));
    AddressTable3(b)[static_cast<std::size_t>(i)] = v < 0x100 ? -1 : v;
    if (v < 0x100) continue;
    segLow = segments == 0 ? v : std::min(segLow, v);
    segHigh = segments == 0 ? v : std::max(segHigh, v);
    ++segments;
  }
  if (skipSongs != 1)
    for (int i = 0; i < 100; ++i) {
      const std::int32_t v = in.GetLe16(207 + 2 * static_cast<std::size_t>(i));
      // Song data begins above s, so an address at or below it cannot belong to a song.
      const bool empty = v == 0 || v <= s;
      AddressTable2(b)[static_cast<std::size_t>(i)] = empty ? -1 : v;
      if (empty) continue;
      songLow = songs == 0 ? v : std::min(songLow, v);
      songHigh = songs == 0 ? v : std::max(songHigh, v);
      ++songs;
    }
  if (voices != nullptr || presets != nullptr) {
    // Songs take entries 0 to 99 and segments 100 to 199, the order of the name section; segment 7
    // goes to entry 107.
    std::vector<std::string> names(200);
    if (presets != nullptr)
      for (const BankPreset& p : *presets)
        if (p.number >= 0 && p.number < 100 && p.params[kSp12SlotUserNamed] == 1)
          names[static_cast<std::size_t>(p.number)] = p.name;
    if (voices != nullptr)
      for (const BankVoice& v : *voices)
        if (v.params[kSp12SlotKind] == kSp12KindSegment && v.number >= 0 && v.number < 100 &&
            v.params[kSp12SlotUserNamed] == 1)
          names[static_cast<std::size_t>(100 + v.number)] = v.name;
    if (nameLength == -1) {
      std::vector<std::uint8_t> section;
      (void)BuildSp12NameSection(ctx, 2, names, nullptr, &section); // never fails
      nameLength = static_cast<std::int32_t>(section.size());
    }
  }
  const std::int32_t names = std::max(nameLength, 0);
  SequenceDataLength(b) = x + y;
  b.memorySize = 256 * CeilDiv(663 + x + y, 256);
  FileSize(b) = b.memorySize + 512 + names;
  DefinedSegmentCount(b) = segments;
  DefinedSongCount(b) = skipSongs == 1 ? -1 : songs;
  std::int32_t segLength = 0, songLength = skipSongs == 1 ? y : 0;
  if (segments > 0) {
    for (int i = 0; i < 100; ++i) {
      std::int32_t& v = AddressTable3(b)[static_cast<std::size_t>(i)];
      // The lowest segment lands on offset 663. With a lowest address of 0x7194, a segment at
      // 0x7200 becomes 0x6C + 663 = 771.
      if (v != -1) v = v - segLow + 663;
    }
    // A segment that starts at or behind the end of the segment data has no bytes of its own; the
    // segment length then stays 0.
    if (segHigh >= e) {
      reason = 6;
    } else {
      segLength = e - segLow;
      // Entry 100 closes the table with the first offset behind the segments.
      AddressTable3(b)[100] = 663 + segLength;
    }
  }
  if (songs > 0 && skipSongs != 1) {
    for (int i = 0; i < 100; ++i) {
      std::int32_t& v = AddressTable2(b)[static_cast<std::size_t>(i)];
      // Address s + 1 lands right behind the segments. With s 0xFF00 and 200 segment bytes, a song
      // at 0xFF10 becomes 16 - 1 + 663 + 200 = 878. This needs the final segment length, so
      // segments are rebased first.
      if (v != -1) v = v - s - 1 + 663 + segLength;
    }
    songLength = songHigh - s;
    // For songs entry 100 is the offset just below their area, not the one behind it as for
    // segments.
    AddressTable2(b)[100] = 663 + segLength - 1;
  }
  (void)songLow;
  SequenceDataLength(b) = segLength + songLength;
  // The larger of x and the segment length is taken because the lowest segment may start below
  // 0x7194. The total is rounded up to whole 256-byte blocks: 1663 bytes give 7 blocks, 1792
  // bytes.
  b.memorySize = 256 * CeilDiv(663 + std::max(x, segLength) + y, 256);
  FileSize(b) = b.memorySize + 512 + names;
  // An item whose span lies outside the image was not decoded.
  bool outside = false;
  if (voices != nullptr)
    for (const BankVoice& v : *voices)
      if (v.params[kSp12SlotKind] == kSp12KindSegment && v.status == kSp12SegmentOutside) outside = true;
  if (presets != nullptr)
    for (const BankPreset& p : *presets)
      if (p.status == kSp12SongOutside) outside = true;
  if (outside && reason == 0) reason = kSp12StatusItemOutside;
}

std::string LabelOr(CallContext& ctx, ImageType imageType) { return Sp12FileLabel(ctx, imageType); }

} // namespace

// The result is clean even when the head fails its checks, so callers must look at the status of
// the record. The record is built locally and handed over complete.
ResultRecord FillSp12BankRecord(CallContext& ctx, ImageType imageType, int skipSongs, const LocationRecord* location,
                                std::span<const std::uint8_t> head, const std::vector<BankSample>* samples,
                                const std::vector<BankVoice>* voices, const std::vector<BankPreset>* presets,
                                std::int32_t nameLength, BankRecord* out) {
  BankRecord b;
  InitBankRecord(ctx, &b);
  b.locations.clear();
  AddressTable2(b).fill(-1);
  const bool sequences = imageType == kImageTypeSp12Sequences;
  // Entries that the sequence part leaves unset must read as undefined, above all when it returns
  // early on a wrong marker.
  if (sequences) AddressTable3(b).fill(-1);
  b.samplerCode = static_cast<std::int8_t>(kSamplerCodeSp12);
  b.diskNumber = 0;
  b.name.clear();
  b.presetName.clear();
  if (location != nullptr) {
    b.locations.push_back(*location);
    FileNameRecord parts;
    BuildFileNameRecord(ctx, *location, &parts);
    b.name = FitTextToWidth(ctx, parts.baseName, 16, 0, 0);
    b.presetName = b.name;
    b.diskNumber = 99;
  }
  ByteReader in(head);
  int reason = 0;
  if (sequences)
    FillSequences(ctx, in, skipSongs, voices, presets, nameLength, b, reason);
  else
    FillSounds(ctx, in, samples, voices, presets, nameLength, b, reason);
  b.status = reason == 0 ? kStatusValid : reason;
  if (out != nullptr) *out = std::move(b);
  return InitResultRecord();
}

ResultRecord LoadSp12Image(CallContext& ctx, int withNames, int fromMemory, ImageType imageType,
                           const LocationRecord* location, std::span<const std::uint8_t> image,
                           std::span<const std::uint8_t> names, BankRecord* out, int report, std::int32_t* reason) {
  const Sp12FileKind kind = Sp12KindOfImageType(imageType);
  // A sequence image is taken up to its largest size, since its items lie behind the fixed head.
  // The fixed head is the least an image in memory must have; bytes beyond headSize are cut off.
  const std::size_t headSize = kind == kSp12SoundKind ? kSp12SoundHead : kSp12SequenceImageMax;
  const std::size_t fixedHead = kind == kSp12SoundKind ? kSp12SoundHead : kSp12SequenceHead;
  std::vector<std::uint8_t> head, nameBytes;
  Sp12FileSizes sizes;
  std::int32_t why = 0;
  ResultRecord r = InitResultRecord();
  if (fromMemory == 1) {
    if (image.size() < fixedHead) {
      why = 2;
    } else {
      head.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), headSize)));
      if (withNames == 1) nameBytes.assign(names.begin(), names.end());
    }
  } else if (location == nullptr) {
    why = 1;
  } else {
    r = ReadSp12FileSections(ctx, kind, kind == kSp12SequenceKind ? 1 : 0, 0, *location, &head,
                             withNames == 1 ? &nameBytes : nullptr, nullptr, &sizes, &why);
    if (!r.ok()) return r;
  }
  if (withNames != 1) nameBytes.clear();
  BankRecord bank;
  std::vector<BankSample> samples;
  std::vector<BankVoice> voices;
  std::vector<BankPreset> presets;
  if (why == 0) {
    if (kind == kSp12SoundKind) {
      Sp12DecodedSounds decoded;
      r = DecodeSp12Sounds(ctx, head, nameBytes, decoded);
      if (!r.ok()) return r;
      voices = std::move(decoded.sounds);
      samples = std::move(decoded.samples);
      BankPreset preset;
      r = BuildSp12Preset(ctx, head, voices, &preset);
      if (!r.ok()) return r;
      presets.push_back(std::move(preset));
      r = FillSp12BankRecord(ctx, imageType, 0, location, head, &samples, &voices, &presets, -1, &bank);
    } else {
      // Sequences need two passes: the first record supplies the rebased address tables that the
      // decoder works from, the second adds what only the decoded items can tell, the name length
      // and items outside the image. An invalid first record skips the decoding.
      BankRecord first;
      r = FillSp12BankRecord(ctx, imageType, 0, location, head, nullptr, nullptr, nullptr, -1, &first);
      if (!r.ok()) return r;
      int songs = 0, segments = 0;
      if (first.status == kStatusValid) {
        r = ReadSp12Sequences(ctx, head, nameBytes, first, &presets, &voices, &songs, &segments);
        if (!r.ok()) return r;
      }
      r = FillSp12BankRecord(ctx, imageType, 0, location, head, nullptr, &voices, &presets, -1, &bank);
    }
    if (!r.ok()) return r;
    if (fromMemory != 1) {
      BankRecord check = bank;
      // Without names the bank's file size rests on default names, which says nothing about the
      // section really in the file. The check therefore uses a second record made with the length
      // found there.
      if (withNames != 1) {
        r = FillSp12BankRecord(ctx, imageType, 0, location, head, nullptr, nullptr, nullptr, sizes.nameLength,
                               &check);
        if (!r.ok()) return r;
      }
      why = CheckSp12FileSizes(ctx, kind, check, sizes.dataLengthByHeader, sizes.nameLength, sizes.fileSize);
    }
  }
  if (reason != nullptr) *reason = why;
  if (why != 0) {
    if (report == 1) {
      std::string noun, name;
      Sp12LocationTexts(ctx, location, &noun, &name);
      SetResult(r, 1770, 'E',
                Format("%s %s is an invalid %s. Reasoncode is %d.", noun.c_str(), name.c_str(),
                       LabelOr(ctx, imageType).c_str(), why));
    }
    return r;
  }
  // The lists move in only now, because the record was filled from them by pointer and assigned as
  // a whole.
  bank.samples = std::move(samples);
  bank.presets = std::move(presets);
  bank.voices = std::move(voices);
  // The page rule means nothing for an image whose own checks failed.
  if (bank.status == kStatusValid) {
    r = MarkSp12SysexAddresses(ctx, kind, &bank);
    if (!r.ok()) return r;
  }
  if (out != nullptr) *out = std::move(bank);
  return r;
}

ResultRecord ReadSp12FileItems(CallContext& ctx, const LocationRecord& location, int report, BankRecord* out,
                               std::int32_t* reason) {
  const Sp12FileKind kind = Sp12KindOfImageType(location.imageType);
  std::vector<std::uint8_t> head;
  Sp12FileSizes sizes;
  std::int32_t why = 0;
  ResultRecord r = ReadSp12FileSections(ctx, kind, 0, 0, location, &head, nullptr, nullptr, &sizes, &why);
  if (!r.ok()) return r;
  if (why == 0) {
    BankRecord bank;
    r = FillSp12BankRecord(ctx, location.imageType, 0, &location, head, nullptr, nullptr, nullptr, sizes.nameLength,
                           &bank);
    if (!r.ok()) return r;
    why = CheckSp12FileSizes(ctx, kind, bank, sizes.dataLengthByHeader, sizes.nameLength, sizes.fileSize);
    // The record is handed out before the reason is looked at, so a failed size check still leaves
    // the caller a bank, unlike in LoadSp12Image.
    if (out != nullptr) *out = std::move(bank);
  }
  if (reason != nullptr) *reason = why;
  if (why != 0 && report == 1) {
    std::string label;
    r = GetImageTypeLabel(ctx, location.imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation,
                          kWithFamily, kFirstFamilyVariant, label);
    if (!r.ok()) return r;
    std::string noun, name;
    Sp12LocationTexts(ctx, &location, &noun, &name);
    SetResult(r, 1819, 'E',
              Format("%s %s %s is invalid. Reasoncode is %d.", label.c_str(), noun.c_str(), name.c_str(), why));
  }
  return r;
}

} // namespace qorv
