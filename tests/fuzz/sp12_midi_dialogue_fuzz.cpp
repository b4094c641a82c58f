// Arbitrary drum-machine replies to both SP-12 MIDI dialogues: a LOAD of a
// small sound bank and a SAVE into a buffer. Each reply is a length byte (0
// silence, 255 a time-out) with that many bytes, then a trailing length byte
// with its bytes. Neither dialogue may crash; every block a LOAD sends is the
// block of the data it was asked for, and a SAVE stores within its buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "link/sp12_drum_machine.h"
#include "link/sp12/sp12_midi_load.h"
#include "link/sp12/sp12_midi_save.h"

QORV_FUZZ_TARGET(sp12_midi_dialogue) {
  using namespace qorv;
  using namespace qorv::sp12sim;
  CallContext ctx;
  PortSettings settings;
  for (auto [n, v] : std::vector<std::pair<int, int>>{
           {14, 3000}, {26, 7037}, {27, 298}, {28, 8}, {29, 3}, {30, 5}, {33, 256}, {34, 250}})
    SetPortSetting(settings, n, v);
  auto script = [&](DrumMachine& m) {
    std::size_t at = 0;
    while (at < size) {
      Reply r;
      const int length = data[at++];
      if (length == 255) {
        r.timeout = true;
      } else {
        for (int i = 0; i < length && at < size; ++i) r.main.push_back(data[at++]);
        const int trailing = at < size ? data[at++] : 0;
        for (int i = 0; i < trailing && at < size; ++i) r.trailing.push_back(data[at++]);
      }
      m.replies.push_back(r);
    }
  };

  Bytes bank(1024 + 3 * 768, 0);
  bank[0] = 0x18;
  for (std::size_t i = 1; i < bank.size(); ++i) bank[i] = static_cast<std::uint8_t>(i * 11);
  {
    DrumMachine m(ctx);
    script(m);
    Sp12LoadService load;
    load.data = bank;
    Sp12LoadOutcome outcome;
    const ResultRecord r = ServeSp12MidiLoad(ctx, settings, load, &outcome);
    QORV_FUZZ_CHECK(r.ok() || outcome.bytesServed == 0);
    const std::vector<Bytes> blocks = m.Blocks();
    for (const Bytes& b : blocks) {
      bool found = false;
      for (std::size_t k = 0; k + 256 <= bank.size() && !found; k += 256)
        found = std::equal(b.begin(), b.end(), bank.begin() + static_cast<std::ptrdiff_t>(k));
      QORV_FUZZ_CHECK(found);
    }
  }
  {
    DrumMachine m(ctx);
    script(m);
    // Kept between inputs (a fresh buffer of this size is mapped anew each
    // time) and cleared for each: by memset, since a loop of byte stores is
    // instrumented byte by byte and took most of an input's time.
    static std::vector<std::uint8_t> buffer(197632, 0);
    std::memset(buffer.data(), 0, buffer.size());
    Sp12SaveOutcome outcome;
    const ResultRecord r = ReceiveSp12MidiSave(ctx, settings, buffer, 0, ProgressPart{.progressShare = 1000}, &outcome);
    QORV_FUZZ_CHECK(outcome.bytesStored >= 0 && outcome.bytesStored <= static_cast<int>(buffer.size()));
    QORV_FUZZ_CHECK(r.ok() || outcome.bytesStored == 0);
  }
}
