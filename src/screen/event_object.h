// One screen of the system (an "event object") and the screen stack built of
// them. A screen owns its lines, deep copies of the object lists it works on,
// an optional 32 KB buffer and a small view state; popping it frees all of it.
// The stack owns every screen from its push to its pop; callers hold plain
// pointers that stay valid until then.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "records/record_slot.h"
#include "screen/event_types.h"
#include "screen/screen_lines.h"

namespace qorv {

// Records of other subsystems that a screen may carry. Each is completed by
// its owner; the stack copies and frees them through RecordSlot.
struct LocationRecord;   // a disk, drive, partition, image or file
struct BankListNode;     // one bank of a disk or image, with its locations
struct BankRecord;       // one loaded bank with presets, voices, samples
struct DeviceRecord;     // one raw device
struct WavFileRecord;    // one WAV file
struct OsInfo;           // one sampler operating system
struct ScreenContextSet; // the per-family working contexts of a screen

// The seven kinds of object list a screen works on. An empty slot is "no
// list"; a copy of the whole set is a deep copy.
struct ObjectLists {
  RecordSlot<std::vector<LocationRecord>> locations;
  RecordSlot<std::vector<BankListNode>> banks;
  RecordSlot<BankRecord> bank;
  RecordSlot<DeviceRecord> device;
  RecordSlot<std::vector<WavFileRecord>> wavRecords;
  RecordSlot<std::vector<OsInfo>> osList;
  RecordSlot<ScreenContextSet> contexts;
};

inline constexpr std::size_t kScreenBufferSize = 32768;
inline constexpr std::size_t kViewStateSize = 20;

// The optional data buffer: empty for none, else kScreenBufferSize bytes.
using ScreenBuffer = std::vector<std::uint8_t>;
// Small per-screen view settings, each byte stored as value + 1 (0 = not set).
using ViewState = std::array<std::uint8_t, kViewStateSize>;

// Screen states.
inline constexpr char kScreenCovered = 0;
inline constexpr char kScreenActive = 2;

struct EventObject {
  std::int32_t type = 0;          // event type (-354..345; menus negative and 'a'..'z')
  std::int32_t selectedCount = 0; // lines whose selected flag is set
  std::int32_t lineCount = 0;     // equals lines.size(); SetScreenLine keeps both
  std::int32_t columnCount = 0;   // column texts shown right of each line (0..4)
  char key = 0;                   // the key chosen on this screen, 0 none
  std::int32_t item = 0;          // item number or legend row of the key
  char savedKey = 0;              // key that last led to a screen above
  std::int32_t savedItem = 0;     // its item
  char state = kScreenActive;     // kScreenActive or kScreenCovered
  std::vector<ScreenLine> lines;  // the screen's lines, line 1 first
  EventObject* parent = nullptr;  // the screen below; null at a stack's bottom (not owned)
  EventObject* child = nullptr;   // the screen above, or null (not owned)
  ObjectLists source;             // the lists the screen lists or reads from
  ObjectLists target;             // the lists of the other side of an operation
  ScreenBuffer buffer;            // empty, or kScreenBufferSize bytes
  ViewState viewState{};          // all 0 when not set
};

// Creates a screen on `parent` (or a stand-alone one) and returns it. The
// lists and the buffer are deep-copied; the caller keeps what it passed.
// A parent with a key remembers it as savedKey/savedItem and keeps it until
// the new screen is popped. Adds 1 to *depth.
EventObject* PushEventObject(CallContext& ctx, EventObject* parent, int* depth, std::int32_t type,
                             const ObjectLists* source = nullptr, const ObjectLists* target = nullptr,
                             const ScreenBuffer* buffer = nullptr, const ViewState* viewState = nullptr);

// Frees the screen with everything it owns and returns its parent (null for a
// stand-alone screen), whose key and item are cleared and which is active
// again. Subtracts 1 from *depth. A null object changes nothing.
EventObject* PopEventObject(CallContext& ctx, EventObject* object, int* depth);

// A detached deep copy (no parent, no child); null for null.
EventObject* CopyEventObject(CallContext& ctx, const EventObject* object);

// Frees the screen and every screen above it. Neither the link of the screen
// below nor any depth counter is changed.
void FreeEventObjectChain(CallContext& ctx, EventObject* object);

// The screens alive now: pushed or copied and not yet popped or freed.
std::size_t CountEventObjects();

// Makes line n (1-based) of the object hold the text, as its last line: lines
// after n - 1 are dropped. Lines 1..n-1 must exist; n < 1 does nothing.
void SetScreenLine(EventObject& object, int n, const std::string& text);

// Line n composed of six fixed-width columns (each cut or padded with blanks
// to its width; width 0 contributes nothing); a given column-0 text goes into
// the line's first column text.
void SetScreenLineColumns(EventObject& object, int n, const std::array<ColumnField, 6>& fields,
                          const std::string* column0);

// The same without a column-0 text.
void SetScreenLineFields(EventObject& object, int n, const std::array<ColumnField, 6>& fields);

// Line n of the object (1-based), or nullptr.
ScreenLine* GetScreenLine(EventObject& object, int n);
const ScreenLine* GetScreenLine(const EventObject& object, int n);

} // namespace qorv
