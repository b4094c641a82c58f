/*
 * Carries out the waveOut calls on two kinds of device: a "null" one whose playback is reckoned
 * from the monotonic clock, and an ALSA one fed through wave_alsa. An open adds a device to the
 * shared state and a record to the captures; writes queue the caller's own headers, and pumping
 * moves the sound on, copies heard bytes to the capture and marks headers done. No thread is
 * started here, so progress is made only when a call or the feed hook pumps. A header and its data
 * must therefore stay valid until WHDR_DONE is set.
 */
#include "platform/wave_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/wave_alsa.h"
#include "platform/testing/faults.h"
#include "platform/testing/wave_capture.h"
#include "platform/time.h"

namespace qorv::plat {

namespace {

constexpr MMRESULT kWaveNotSupported = 8;

// What a [wave] entry says about its device.
struct WaveDeviceInfo {
  // Points into the configuration's own list, so it is good only while that list stands unchanged.
  const PortMapping* mapping = nullptr;
  std::string name;
  bool isNull = false;
  bool missing = false;
  std::vector<DWORD> rates; // empty: any rate the layer plays
  WORD channels = 2;
  int volumeKind = 2; // 0 none, 1 one volume, 2 left and right
  std::string wavPath;
};

const PortMapping* FindWaveMapping(unsigned device, bool input) {
  for (const PortMapping& m : GetConfiguration().waveDevices)
    if (m.input == input && m.number == static_cast<int>(device)) return &m;
  return nullptr;
}

// False means only that no entry has this number and direction. An option written without a value
// counts as absent, except missing, which needs none.
bool DescribeWaveDevice(unsigned device, bool input, WaveDeviceInfo& info) {
  info.mapping = FindWaveMapping(device, input);
  if (info.mapping == nullptr) return false;
  const PortMapping& m = *info.mapping;
  info.isNull = m.device == "null";
  info.name = info.isNull ? "Null wave device" : m.device;
  if (const ConfigOption* o = m.FindOption("name"); o != nullptr && o->hasValue) info.name = o->value;
  info.missing = m.FindOption("missing") != nullptr;
  if (const ConfigOption* o = m.FindOption("rates"); o != nullptr && o->hasValue) {
    // For "22050/44100" the parts are cut at 0 to 5 and 6 to 11; then i becomes 12, past the size
    // of 11, and the loop ends. Empty parts are skipped, so an empty value leaves the list empty
    // and restricts nothing.
    std::size_t i = 0;
    while (i <= o->value.size()) {
      std::size_t j = o->value.find('/', i);
      if (j == std::string::npos) j = o->value.size();
      const std::string part = o->value.substr(i, j - i);
      if (!part.empty()) info.rates.push_back(static_cast<DWORD>(std::strtoul(part.c_str(), nullptr, 10)));
      i = j + 1;
    }
  }
  if (const ConfigOption* o = m.FindOption("channels"); o != nullptr && o->hasValue) {
    const long c = std::strtol(o->value.c_str(), nullptr, 10);
    // Text without a number reads as 0 and becomes 1 channel; 32 becomes 16.
    info.channels = static_cast<WORD>(std::clamp(c, 1L, 16L));
  }
  if (const ConfigOption* o = m.FindOption("volume"); o != nullptr && o->hasValue) {
    if (o->value == "none") info.volumeKind = 0;
    else if (o->value == "one") info.volumeKind = 1;
    else info.volumeKind = 2;
  }
  if (const ConfigOption* o = m.FindOption("wav"); o != nullptr && o->hasValue) info.wavPath = o->value;
  return true;
}

// Both tests must pass: a rate listed in rates= is still refused when it lies outside the layer's
// limits.
bool RateAllowed(const WaveDeviceInfo& info, DWORD rate) {
  if (rate < kWaveMinRate || rate > kWaveMaxRate) return false;
  return info.rates.empty() || std::find(info.rates.begin(), info.rates.end(), rate) != info.rates.end();
}

// nAvgBytesPerSec is not compared with the other fields, which is why the code that divides by it
// first raises it to at least 1.
MMRESULT CheckWaveFormat(const WaveDeviceInfo& info, const WAVEFORMATEX* format) {
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16) return WAVERR_BADFORMAT;
  if (format->nChannels < 1 || format->nChannels > info.channels) return WAVERR_BADFORMAT;
  if (!RateAllowed(info, format->nSamplesPerSec)) return WAVERR_BADFORMAT;
  if (format->nBlockAlign != format->nChannels * 2) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

std::int64_t NowTicks() { return Clock().MonotonicTicks(); }
// A tick is 100 nanoseconds, so 10000 of them make a millisecond.
std::int64_t TicksToMs(std::int64_t ticks) { return ticks / 10000; }

struct QueuedWaveBlock {
  // Owned by the caller; the queue keeps the pointer and reads the data again at every pump.
  WAVEHDR* header = nullptr;
  std::size_t captured = 0;   // index in the open's captured blocks
  std::int64_t startPlay = -1; // play-clock ticks, -1 not begun
  std::int64_t endPlay = -1;
  std::int64_t endFrame = 0;   // ALSA: frames queued up to this block's end
};

// A null pcm marks a simulated device, which runs on playClock, lastTicks and lastEndPlay. An ALSA
// device runs on queuedFrames and sentFrames instead.
struct OpenWaveOut {
  unsigned device = 0;
  WaveDeviceInfo info;
  WAVEFORMATEX format;
  // An index, not a pointer, because the list of captures may move its elements when another open
  // is added.
  std::size_t capture = 0;
  std::deque<QueuedWaveBlock> queue;
  std::int64_t playClock = 0; // ticks of play, standing while paused or stalled
  std::int64_t lastTicks = 0;
  std::int64_t lastEndPlay = 0;
  bool paused = false;
  // The low word is the left gain and the high word the right, 0xFFFF being full.
  DWORD volume = 0xFFFFFFFFu;
  int serial = 0;
  // ALSA devices: the PCM and how far the queue has been handed to it.
  alsa::AlsaPcm* pcm = nullptr;
  std::int64_t queuedFrames = 0;
  // Never more than queuedFrames; the difference is what ALSA has yet to accept. Both count from
  // the open or the last reset.
  std::int64_t sentFrames = 0;
  std::vector<std::uint8_t> scaled;
};

struct WaveOutState {
  // Map elements stay where they are when others come and go, so a pointer from FindWaveOut holds
  // until its own handle is closed.
  std::map<HWAVEOUT, OpenWaveOut> open;
  // Handles count up and are not given out again after a close, so an old one is simply not found.
  HWAVEOUT nextHandle = 0x5A00;
  std::map<std::string, int> serials; // per wav= path
  bool stalled = false;
};

WaveOutState& WaveState() {
  static WaveOutState state;
  return state;
}

// At 176400 bytes per second, 88200 bytes last 5000000 ticks, half a second. The product is made
// in 64 bits before the division, which keeps the fraction.
std::int64_t BlockTicks(const OpenWaveOut& dev, DWORD bytes) {
  const std::int64_t perSecond = std::max<DWORD>(dev.format.nAvgBytesPerSec, 1);
  return static_cast<std::int64_t>(bytes) * 10000000LL / perSecond;
}

void AppendWaveLog(const OpenWaveOut& dev, const std::string& line) {
  if (dev.info.wavPath.empty()) return;
  std::ofstream log(dev.info.wavPath + ".log", std::ios::app);
  log << line << "\n";
}

// Turns a point on the play clock into clock time by its distance from the present. With the play
// clock at 8000000 ticks, a block that ended at 5000000 ended 300 ms before now; a point still
// ahead gives a future time.
std::int64_t PlayToMs(const OpenWaveOut& dev, std::int64_t nowTicks, std::int64_t play) {
  return TicksToMs(nowTicks - (dev.playClock - play));
}

std::int64_t FrameBytes(const OpenWaveOut& dev) { return std::max<WORD>(dev.format.nBlockAlign, 1); }

// The frames from `sent` on, with the volume applied as a gain.
const std::uint8_t* ScaledFrames(OpenWaveOut& dev, const QueuedWaveBlock& block, std::int64_t blockStart,
                                 std::int64_t count) {
  const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(block.header->lpData) +
                             (dev.sentFrames - blockStart) * FrameBytes(dev);
  // At full volume the caller's bytes go out as they are, without a copy.
  if (dev.volume == 0xFFFFFFFFu) return data;
  const std::int64_t bytes = count * FrameBytes(dev);
  dev.scaled.assign(data, data + bytes);
  const std::int32_t gains[2] = {static_cast<std::int32_t>(dev.volume & 0xFFFFu),
                                 static_cast<std::int32_t>(dev.volume >> 16)};
  for (std::int64_t i = 0; i + 1 < bytes; i += 2) {
    // Samples of a frame alternate between the left and right gain, and mono takes the left. This
    // relies on the data starting at a whole frame, which holds because sentFrames counts frames.
    const int channel = dev.format.nChannels >= 2 ? static_cast<int>((i / 2) % dev.format.nChannels) % 2 : 0;
    const auto v = static_cast<std::int16_t>(dev.scaled[i] | (dev.scaled[i + 1] << 8));
    // Even -32768 times 65535 still fits in 32 bits. A sample of 10000 at gain 32768 comes out as
    // 5000.
    const std::int32_t g = v * gains[channel] / 65535;
    dev.scaled[i] = static_cast<std::uint8_t>(g & 0xFF);
    dev.scaled[i + 1] = static_cast<std::uint8_t>((g >> 8) & 0xFF);
  }
  return dev.scaled.data();
}

// WHDR_PREPARED is left set, so the caller can write the same header again without preparing it
// anew.
void MarkWaveBlockDone(WAVEHDR* header) { header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE; }

// Works in two steps: hand over as many frames as ALSA takes, then retire the blocks whose last
// frame has been heard. A pause stops only the first step.
void PumpAlsa(OpenWaveOut& dev, std::int64_t now) {
  testing::CapturedWaveOpen& cap = testing::MutableWaveCaptures()[dev.capture];
  if (!dev.paused) {
    for (QueuedWaveBlock& b : dev.queue) {
      const std::int64_t blockStart = b.endFrame - b.header->dwBufferLength / FrameBytes(dev);
      // A block sent in full stays queued until it has been heard, so later pumps step over it
      // here.
      if (dev.sentFrames >= b.endFrame) continue;
      if (cap.blocks[b.captured].startMs < 0) cap.blocks[b.captured].startMs = TicksToMs(now);
      const std::int64_t count = b.endFrame - dev.sentFrames;
      const std::int64_t n = alsa::WriteAlsaFrames(dev.pcm, ScaledFrames(dev, b, blockStart, count), count);
      // Full or failed, the loop must stop: going on to the next block would put its sound ahead
      // of this one's. The next pump tries again from the same frame.
      if (n <= 0) break;
      dev.sentFrames += n;
      if (dev.sentFrames < b.endFrame) break;
    }
    // Everything queued has been handed over, and it may be less than the start threshold, so ALSA
    // might wait for more that never comes.
    if (dev.sentFrames == dev.queuedFrames && !dev.queue.empty()) alsa::StartAlsaPcm(dev.pcm);
  }
  const std::int64_t played = alsa::PlayedAlsaFrames(dev.pcm);
  while (!dev.queue.empty() && dev.queue.front().endFrame <= played && dev.queue.front().endFrame <= dev.sentFrames) {
    QueuedWaveBlock& front = dev.queue.front();
    const char* data = front.header->lpData;
    // Copied before the header is marked done, since the caller may reuse the buffer after that.
    // These are the bytes as written, without the volume.
    cap.heard.insert(cap.heard.end(), data, data + front.header->dwBufferLength);
    cap.blocks[front.captured].endMs = TicksToMs(now);
    MarkWaveBlockDone(front.header);
    dev.queue.pop_front();
  }
}

void PumpOne(OpenWaveOut& dev, std::int64_t now) {
  if (dev.pcm != nullptr) {
    PumpAlsa(dev, now);
    return;
  }
  WaveOutState& st = WaveState();
  if (!dev.paused && !st.stalled) dev.playClock += now - dev.lastTicks;
  // Moved on even while paused or stalled, so that the time standing still is not counted as play
  // later.
  dev.lastTicks = now;
  testing::CapturedWaveOpen& cap = testing::MutableWaveCaptures()[dev.capture];
  while (!dev.queue.empty()) {
    QueuedWaveBlock& front = dev.queue.front();
    if (front.startPlay < 0) {
      // A block begins where the one before it ended, not at the time of this pump. Two 100 ms
      // blocks written together and first pumped after 250 ms both finish here, with ends at 100
      // and 200 ms.
      front.startPlay = std::max(front.startPlay, dev.lastEndPlay);
      front.endPlay = front.startPlay + BlockTicks(dev, front.header->dwBufferLength);
      cap.blocks[front.captured].startMs = PlayToMs(dev, now, front.startPlay);
    }
    if (dev.playClock < front.endPlay) break;
    const char* data = front.header->lpData;
    cap.heard.insert(cap.heard.end(), data, data + front.header->dwBufferLength);
    cap.blocks[front.captured].endMs = PlayToMs(dev, now, front.endPlay);
    front.header->dwFlags = (front.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    dev.lastEndPlay = front.endPlay;
    dev.queue.pop_front();
  }
}

OpenWaveOut* FindWaveOut(HWAVEOUT handle) {
  auto it = WaveState().open.find(handle);
  return it == WaveState().open.end() ? nullptr : &it->second;
}

// The heard part of the block playing now; the rest of the queue is dropped.
void CutWaveQueue(OpenWaveOut& dev, std::int64_t now) {
  // Retires the blocks already heard to their end, so that only the front one can be partly played
  // below.
  PumpOne(dev, now);
  testing::CapturedWaveOpen& cap = testing::MutableWaveCaptures()[dev.capture];
  if (dev.pcm != nullptr) {
    if (!dev.queue.empty()) {
      QueuedWaveBlock& front = dev.queue.front();
      const std::int64_t frames = front.header->dwBufferLength / FrameBytes(dev);
      // The block's first frame is endFrame - frames. For 1000 frames ending at 3000 with 2400
      // played, 400 were heard; the clamp covers a block not yet reached.
      const std::int64_t heard = std::clamp<std::int64_t>(alsa::PlayedAlsaFrames(dev.pcm) - (front.endFrame - frames),
                                                          0, frames);
      cap.heard.insert(cap.heard.end(), front.header->lpData, front.header->lpData + heard * FrameBytes(dev));
    }
    alsa::DropAlsaPcm(dev.pcm);
    // DropAlsaPcm restarts its own count at zero. Without the same here, new blocks would wait for
    // a position that counts the dropped frames.
    dev.queuedFrames = dev.sentFrames = 0;
  } else if (!dev.queue.empty()) {
    QueuedWaveBlock& front = dev.queue.front();
    if (front.startPlay >= 0 && dev.playClock > front.startPlay) {
      const std::int64_t played = dev.playClock - front.startPlay;
      std::int64_t bytes = played * std::max<DWORD>(dev.format.nAvgBytesPerSec, 1) / 10000000LL;
      const std::int64_t align = std::max<WORD>(dev.format.nBlockAlign, 1);
      // Cut down to whole frames: 12345 ticks at 176400 bytes per second make 217 bytes, of which
      // 216 are kept with 4-byte frames.
      bytes = std::min<std::int64_t>(bytes - bytes % align, front.header->dwBufferLength);
      cap.heard.insert(cap.heard.end(), front.header->lpData, front.header->lpData + bytes);
    }
  }
  // Dropped blocks are marked done as well, otherwise waveOutUnprepareHeader would go on answering
  // WAVERR_STILLPLAYING.
  for (QueuedWaveBlock& b : dev.queue) b.header->dwFlags = (b.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  dev.queue.clear();
  dev.lastEndPlay = dev.playClock;
}

// The highest number of the captures of a wav= path already in its folder
// (`<path>_NNN.wav`), so that a new session writes over none of them.
int HighestCaptureNumber(const std::string& wavPath) {
  namespace fs = std::filesystem;
  const fs::path base(wavPath);
  const std::string stem = base.filename().string() + "_";
  std::error_code ec;
  const fs::path folder = base.has_parent_path() ? base.parent_path() : fs::path(".");
  int highest = 0;
  // The error_code forms do not throw on a missing or unreadable folder; the loop just ends, and
  // with nothing found the result is 0.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // With the stem "beep_", "beep_007.wav" passes and yields 7, while "beep_.wav" is exactly nine
    // characters and is passed over for having no digits.
    if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".wav") != 0) continue;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
    // Nine digits always fit an int, so stoi cannot overflow.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stoi(digits));
  }
  return highest;
}

// What an open heard, as the next numbered file of its wav= path. An open
// that heard nothing (one made only to set the volume) leaves no file, so
// the numbers count the plays.
void WriteHeardWav(OpenWaveOut& dev) {
  if (dev.info.wavPath.empty()) return;
  const testing::CapturedWaveOpen& cap = testing::MutableWaveCaptures()[dev.capture];
  if (cap.heard.empty()) return;
  auto [serial, first] = WaveState().serials.try_emplace(dev.info.wavPath, 0);
  // The folder is searched only for the first file of a path; after that the number is kept in
  // memory.
  if (first) serial->second = HighestCaptureNumber(dev.info.wavPath);
  dev.serial = ++serial->second;
  char suffix[24]; // room for any serial, not only three digits
  std::snprintf(suffix, sizeof suffix, "_%03d.wav", dev.serial);
  std::ofstream out(dev.info.wavPath + suffix, std::ios::binary | std::ios::trunc);
  // Written byte by byte, lowest first, as WAV needs whatever the host's byte order.
  auto put32 = [&](std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto put16 = [&](std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  const std::uint32_t size = static_cast<std::uint32_t>(cap.heard.size());
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's head make 36.
  put32(36 + size);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(WAVE_FORMAT_PCM);
  put16(dev.format.nChannels);
  put32(dev.format.nSamplesPerSec);
  put32(dev.format.nAvgBytesPerSec);
  put16(dev.format.nBlockAlign);
  put16(dev.format.wBitsPerSample);
  out.write("data", 4);
  put32(size);
  out.write(reinterpret_cast<const char*>(cap.heard.data()), static_cast<std::streamsize>(size));
}

std::string AlsaPcmName(const WaveDeviceInfo& info) { return info.mapping->device.substr(5); } // after "alsa:"

} // namespace

// Entries marked missing are counted too, though asking for their caps or opening them gives
// MMSYSERR_NODRIVER.
unsigned waveOutGetNumDevs() {
  unsigned n = 0;
  for (const PortMapping& m : GetConfiguration().waveDevices)
    if (!m.input) ++n;
  return n;
}

unsigned waveInGetNumDevs() {
  unsigned n = 0;
  for (const PortMapping& m : GetConfiguration().waveDevices)
    if (m.input) ++n;
  return n;
}

MMRESULT waveOutGetDevCapsA(unsigned device, WAVEOUTCAPSA* caps, unsigned) {
  if (caps == nullptr) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::GetDevCaps); e != 0) return e;
  WaveDeviceInfo info;
  if (!DescribeWaveDevice(device, false, info)) return MMSYSERR_BADDEVICEID;
  if (info.missing) return MMSYSERR_NODRIVER;
  *caps = WAVEOUTCAPSA{};
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", info.name.c_str());
  caps->wChannels = info.channels;
  if (!info.isNull) {
    WORD channels = 0;
    // The probe opens the PCM for a moment, so this call fails when the PCM cannot be opened just
    // now.
    const MMRESULT e = alsa::ProbeAlsaCaps(AlsaPcmName(info), caps->dwFormats, channels);
    if (e != MMSYSERR_NOERROR) return e;
    caps->wChannels = std::min(channels, info.channels);
    // Each rate's pair is 0x4 for mono and 0x8 for stereo, so 0xC00 becomes 0x400.
    if (caps->wChannels < 2) caps->dwFormats &= 0x55555555u; // mono flags only
  }
  static const DWORD kRates[] = {11025, 22050, 44100, 48000, 96000};
  for (int i = 0; i < 5 && info.isNull; ++i) {
    if (!RateAllowed(info, kRates[i])) continue;
    const DWORD mono = 0x4u << (4 * i);
    caps->dwFormats |= mono;
    if (info.channels >= 2) caps->dwFormats |= mono << 1;
  }
  if (info.volumeKind >= 1) caps->dwSupport |= WAVECAPS_VOLUME;
  if (info.volumeKind >= 2) caps->dwSupport |= WAVECAPS_LRVOLUME;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInGetDevCapsA(unsigned device, WAVEINCAPSA* caps, unsigned) {
  if (caps == nullptr) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::GetDevCaps); e != 0) return e;
  WaveDeviceInfo info;
  if (!DescribeWaveDevice(device, true, info)) return MMSYSERR_BADDEVICEID;
  if (info.missing) return MMSYSERR_NODRIVER;
  *caps = WAVEINCAPSA{};
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", info.name.c_str());
  caps->wChannels = info.channels;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* handle, unsigned device, const WAVEFORMATEX* format, std::uintptr_t callback,
                     std::uintptr_t, DWORD flags) {
  // Callbacks are not offered; a caller learns that a block has ended from the flags in its
  // header.
  if (callback != 0) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Open); e != 0) return e;
  WaveDeviceInfo info;
  if (!DescribeWaveDevice(device, false, info)) return MMSYSERR_BADDEVICEID;
  if (info.missing) return MMSYSERR_NODRIVER;
  if (format != nullptr && (format->nSamplesPerSec < kWaveMinRate || format->nSamplesPerSec > kWaveMaxRate))
    return WAVERR_BADFORMAT;
  if (const MMRESULT e = CheckWaveFormat(info, format); e != 0) return e;
  const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
  if (!query && handle == nullptr) return MMSYSERR_INVALPARAM;
  alsa::AlsaPcm* pcm = nullptr;
  if (!info.isNull) {
    // Opened before anything is recorded, so a failure leaves no handle and no capture behind.
    // CheckWaveFormat has already turned away a null format.
    if (const MMRESULT e = alsa::OpenAlsaPcm(AlsaPcmName(info), *format, query, &pcm); e != 0) return e;
  }
  if (query) return MMSYSERR_NOERROR;
  WaveOutState& st = WaveState();
  OpenWaveOut dev;
  dev.device = device;
  dev.info = info;
  dev.format = *format;
  dev.pcm = pcm;
  dev.lastTicks = NowTicks();
  testing::CapturedWaveOpen cap;
  cap.device = device;
  cap.format = *format;
  cap.openMs = TicksToMs(dev.lastTicks);
  testing::MutableWaveCaptures().push_back(cap);
  dev.capture = testing::MutableWaveCaptures().size() - 1;
  // One hook serves every open device, as waveOutPump goes through them all.
  SetWaveFeedHook(&waveOutPump);
  const HWAVEOUT h = st.nextHandle++;
  AppendWaveLog(dev, std::to_string(cap.openMs) + " open rate=" + std::to_string(format->nSamplesPerSec) +
                         " channels=" + std::to_string(format->nChannels));
  st.open.emplace(h, std::move(dev));
  *handle = h;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, unsigned) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::PrepareHeader); e != 0) return e;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, unsigned) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::UnprepareHeader); e != 0) return e;
  // Without this, a block that ended since the last pump would still be reported as playing.
  PumpOne(*dev, NowTicks());
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, unsigned) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Write); e != 0) return e;
  const std::int64_t now = NowTicks();
  // Brings the play clock up to the present before the block is queued; otherwise an idle device
  // would start it in the past.
  PumpOne(*dev, now);
  // Clears the mark left from an earlier play, so that a reused header does not look finished at
  // once.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  testing::CapturedWaveOpen& cap = testing::MutableWaveCaptures()[dev->capture];
  testing::CapturedWaveBlock block;
  block.bytes = header->dwBufferLength;
  block.writtenMs = TicksToMs(now);
  cap.blocks.push_back(block);
  QueuedWaveBlock q;
  q.header = header;
  q.captured = cap.blocks.size() - 1;
  // An idle device starts the block now; else it follows the previous one.
  if (dev->queue.empty()) dev->lastEndPlay = std::max(dev->lastEndPlay, dev->playClock);
  // Only whole frames count: 4098 bytes of 4-byte frames are 1024 frames.
  dev->queuedFrames += header->dwBufferLength / FrameBytes(*dev);
  q.endFrame = dev->queuedFrames;
  dev->queue.push_back(q);
  // The second pump starts the new block right away, which sets its start time and gives ALSA its
  // first frames.
  PumpOne(*dev, now);
  const testing::CapturedWaveBlock& b = cap.blocks[q.captured];
  std::int64_t plannedEnd = b.endMs;
  // A simulated block that has begun has a known end, so the log gets it in advance. One still
  // waiting behind another has not begun, and an ALSA block's end is not foreseen.
  if (dev->pcm == nullptr && plannedEnd < 0)
    for (const QueuedWaveBlock& queued : dev->queue)
      if (queued.captured == q.captured && queued.startPlay >= 0) plannedEnd = PlayToMs(*dev, now, queued.endPlay);
  AppendWaveLog(*dev, std::to_string(b.writtenMs) + " write slot=" + std::to_string(q.captured) +
                          " bytes=" + std::to_string(b.bytes) + " start=" + std::to_string(b.startMs) +
                          " end=" + std::to_string(plannedEnd));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT handle) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Pause); e != 0) return e;
  const std::int64_t now = NowTicks();
  // Counts the play up to this moment while the device is not yet marked paused.
  PumpOne(*dev, now);
  dev->paused = true;
  if (dev->pcm != nullptr) alsa::PauseAlsaPcm(dev->pcm, true);
  testing::MutableWaveCaptures()[dev->capture].pauseMs.push_back(TicksToMs(now));
  AppendWaveLog(*dev, std::to_string(TicksToMs(now)) + " pause");
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Restart); e != 0) return e;
  const std::int64_t now = NowTicks();
  // This pump must come before the flag is cleared: it moves lastTicks past the pause. After a
  // pause of 3 seconds, the other order would count those 3 seconds as played.
  PumpOne(*dev, now);
  dev->paused = false;
  if (dev->pcm != nullptr) alsa::PauseAlsaPcm(dev->pcm, false);
  // Feeds ALSA at once instead of waiting for the next pump.
  PumpOne(*dev, now);
  testing::MutableWaveCaptures()[dev->capture].restartMs.push_back(TicksToMs(now));
  AppendWaveLog(*dev, std::to_string(TicksToMs(now)) + " restart");
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Reset); e != 0) return e;
  const std::int64_t now = NowTicks();
  CutWaveQueue(*dev, now);
  // A reset ends a pause as well, so blocks written next play without waveOutRestart.
  dev->paused = false;
  testing::MutableWaveCaptures()[dev->capture].resetMs.push_back(TicksToMs(now));
  AppendWaveLog(*dev, std::to_string(TicksToMs(now)) + " reset");
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::Close); e != 0) return e;
  const std::int64_t now = NowTicks();
  PumpOne(*dev, now);
  // The handle stays open in this case; the caller waits for the queue to empty or calls
  // waveOutReset first.
  if (!dev->queue.empty()) return WAVERR_STILLPLAYING;
  testing::MutableWaveCaptures()[dev->capture].closeMs = TicksToMs(now);
  AppendWaveLog(*dev, std::to_string(TicksToMs(now)) + " close");
  // Has to come before the erase, which destroys the device record that dev points to.
  WriteHeardWav(*dev);
  alsa::CloseAlsaPcm(dev->pcm);
  WaveState().open.erase(handle);
  return MMSYSERR_NOERROR;
}

// The volume belongs to the handle, not the device, and each open starts at full.
MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (volume == nullptr) return MMSYSERR_INVALPARAM;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::GetVolume); e != 0) return e;
  if (dev->info.volumeKind == 0) return kWaveNotSupported;
  *volume = dev->volume;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume) {
  OpenWaveOut* dev = FindWaveOut(handle);
  if (dev == nullptr) return MMSYSERR_INVALHANDLE;
  if (const DWORD e = testing::CheckWaveCall(testing::WaveCall::SetVolume); e != 0) return e;
  if (dev->info.volumeKind == 0) return kWaveNotSupported;
  // One volume control: the device keeps the left value for both channels.
  if (dev->info.volumeKind == 1) volume = (volume & 0xFFFFu) | (volume << 16);
  // On ALSA the new gain reaches only frames sent from now on; what is already buffered plays at
  // the old one. A simulated device just records the value.
  dev->volume = volume;
  testing::MutableWaveCaptures()[dev->capture].volumes.push_back(volume);
  return MMSYSERR_NOERROR;
}

void waveOutPump() {
  WaveOutState& st = WaveState();
  if (st.open.empty()) return;
  const std::int64_t now = NowTicks();
  for (auto& [handle, dev] : st.open) PumpOne(dev, now);
}

namespace testing {

void StallWaveOut(bool stalled) {
  // Pumped before the flag changes, so that time up to now is counted under the old state, whether
  // the stall begins or ends.
  waveOutPump();
  WaveState().stalled = stalled;
}

// Open devices are dropped without marking their headers done or writing a WAV file. Handle
// numbers carry on from where they were, and clearing the serials makes the next capture search
// its folder again.
void ResetWaveDevices() {
  for (auto& [handle, dev] : WaveState().open) alsa::CloseAlsaPcm(dev.pcm);
  WaveState().open.clear();
  WaveState().serials.clear();
  WaveState().stalled = false;
  ResetWaveCapture();
}

} // namespace testing

} // namespace qorv::plat
