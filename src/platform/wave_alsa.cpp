/*
 * Plays 16-bit little-endian sound through ALSA PCMs opened non-blocking, so a caller has to come
 * back with the frames a full buffer refused. An opened PCM keeps a count of the frames ALSA has
 * taken since the open or the last drop, and the played position is worked out from that count.
 * Messages from ALSA and failed opens go into one list shared by the whole process. Probes and
 * query-only opens close their PCM before returning; a full open leaves one that the caller must
 * hand to CloseAlsaPcm.
 */
#include "platform/wave_alsa.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace qorv::plat::alsa {

namespace {

std::vector<std::string>& MessageList() {
  static std::vector<std::string> messages;
  return messages;
}

void NoteAlsaText(const std::string& text) {
  std::vector<std::string>& m = MessageList();
  if (m.size() >= 50) m.erase(m.begin());
  m.push_back(text);
}

// ALSA prints to stderr by default, which lands over the screen.
void RouteAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char body[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(body, sizeof body, fmt, args);
  va_end(args);
  char text[768];
  std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) %s%s%s", file != nullptr ? file : "", line,
                function != nullptr ? function : "", body, err != 0 ? ": " : "", err != 0 ? snd_strerror(err) : "");
  NoteAlsaText(text);
}

// The handler is global to the ALSA library and has to be in place before the first snd_pcm_open
// can print, so OpenPcmQuietly calls this ahead of each open.
void RouteAlsaMessagesOnce() {
  static const bool routed = [] {
    snd_lib_error_set_handler(&RouteAlsaMessage);
    return true;
  }();
  (void)routed; // the handler is installed once per process
}

int OpenPcmQuietly(snd_pcm_t** pcm, const std::string& name) {
  RouteAlsaMessagesOnce();
  const int e = snd_pcm_open(pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (e < 0) NoteAlsaText("Cannot open PCM " + name + ": " + snd_strerror(e));
  return e;
}

} // namespace

struct AlsaPcm {
  snd_pcm_t* pcm = nullptr;
  unsigned channels = 0;
  // Counted in frames, not bytes, and only those ALSA accepted.
  std::int64_t written = 0;
  bool canPause = false;
  bool hwPaused = false;
};

MMRESULT ProbeAlsaCaps(const std::string& pcmName, DWORD& formats, WORD& channels) {
  formats = 0;
  channels = 0;
  snd_pcm_t* pcm = nullptr;
  if (OpenPcmQuietly(&pcm, pcmName) < 0) return MMSYSERR_NODRIVER;
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  MMRESULT result = MMSYSERR_NOERROR;
  if (snd_pcm_hw_params_any(pcm, hw) < 0 || snd_pcm_hw_params_test_format(pcm, hw, SND_PCM_FORMAT_S16_LE) < 0) {
    result = WAVERR_BADFORMAT;
  } else {
    const bool mono = snd_pcm_hw_params_test_channels(pcm, hw, 1) == 0;
    const bool stereo = snd_pcm_hw_params_test_channels(pcm, hw, 2) == 0;
    channels = stereo ? 2 : (mono ? 1 : 0);
    static const unsigned kRates[] = {11025, 22050, 44100, 48000, 96000};
    for (int i = 0; i < 5; ++i) {
      if (snd_pcm_hw_params_test_rate(pcm, hw, kRates[i], 0) != 0) continue;
      // Each rate owns four bits, with 16-bit mono at the third and stereo at the fourth. For
      // 44100, i is 2, which gives 0x400 for mono and 0x800 for stereo.
      const DWORD flag = 0x4u << (4 * i);
      if (mono) formats |= flag;
      if (stereo) formats |= flag << 1;
    }
  }
  snd_pcm_close(pcm);
  return result;
}

MMRESULT OpenAlsaPcm(const std::string& pcmName, const WAVEFORMATEX& format, bool queryOnly, AlsaPcm** out) {
  snd_pcm_t* pcm = nullptr;
  if (OpenPcmQuietly(&pcm, pcmName) < 0) return MMSYSERR_NODRIVER;
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned rate = format.nSamplesPerSec;
  bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
            snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
            snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE) >= 0 &&
            snd_pcm_hw_params_set_channels(pcm, hw, format.nChannels) >= 0 &&
            snd_pcm_hw_params_set_rate(pcm, hw, rate, 0) >= 0;
  if (!ok || queryOnly) {
    snd_pcm_close(pcm);
    return ok ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
  }
  unsigned bufferUs = 500000;
  unsigned periodUs = 50000;
  int dir = 0;
  (void)snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferUs, &dir); // near is enough
  dir = 0;
  (void)snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodUs, &dir);
  const bool canPause = snd_pcm_hw_params_can_pause(hw) == 1;
  if (snd_pcm_hw_params(pcm, hw) < 0) {
    snd_pcm_close(pcm);
    return WAVERR_BADFORMAT;
  }
  snd_pcm_uframes_t period = 0;
  dir = 0;
  snd_pcm_hw_params_get_period_size(hw, &period, &dir);
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  // Playback starts by itself once one period is queued. A shorter sound stays silent until
  // StartAlsaPcm is called.
  if (snd_pcm_sw_params_current(pcm, sw) >= 0) {
    (void)snd_pcm_sw_params_set_start_threshold(pcm, sw, period > 0 ? period : 1); // best effort
    (void)snd_pcm_sw_params(pcm, sw);
  }
  AlsaPcm* p = new AlsaPcm;
  p->pcm = pcm;
  p->channels = format.nChannels;
  p->canPause = canPause;
  *out = p;
  return MMSYSERR_NOERROR;
}

void CloseAlsaPcm(AlsaPcm* pcm) {
  if (pcm == nullptr) return;
  snd_pcm_drop(pcm->pcm);
  snd_pcm_close(pcm->pcm);
  delete pcm;
}

std::int64_t WriteAlsaFrames(AlsaPcm* pcm, const std::uint8_t* frames, std::int64_t count) {
  if (count <= 0) return 0;
  snd_pcm_sframes_t n = snd_pcm_writei(pcm->pcm, frames, static_cast<snd_pcm_uframes_t>(count));
  // A full buffer is no error. It is sorted out before the recovery below, which would hand
  // -EAGAIN back as a failure.
  if (n == -EAGAIN) return 0;
  if (n < 0) {
    // An underrun between feeds: ready the PCM and try once more.
    if (snd_pcm_recover(pcm->pcm, static_cast<int>(n), 1) < 0) return -1;
    n = snd_pcm_writei(pcm->pcm, frames, static_cast<snd_pcm_uframes_t>(count));
    if (n == -EAGAIN) return 0;
    if (n < 0) return -1;
  }
  pcm->written += n;
  return n;
}

// With 4800 frames written and a delay of 1200, 3600 have been heard. A delay as large as the
// count gives 0, so the position is never negative.
std::int64_t PlayedAlsaFrames(AlsaPcm* pcm) {
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm->pcm, &delay) < 0 || delay < 0) return pcm->written; // ran dry: all heard
  return delay >= pcm->written ? 0 : pcm->written - delay;
}

void StartAlsaPcm(AlsaPcm* pcm) {
  if (snd_pcm_state(pcm->pcm) == SND_PCM_STATE_PREPARED) (void)snd_pcm_start(pcm->pcm); // may not start: retried
}

void PauseAlsaPcm(AlsaPcm* pcm, bool pause) {
  if (pause == pcm->hwPaused) return;
  if (!pause || (pcm->canPause && snd_pcm_state(pcm->pcm) == SND_PCM_STATE_RUNNING)) {
    // The flag follows the hardware, not the request: when the pause is refused it stays as it
    // was, and a later resume returns early.
    if (snd_pcm_pause(pcm->pcm, pause ? 1 : 0) == 0) pcm->hwPaused = pause;
  }
}

void DropAlsaPcm(AlsaPcm* pcm) {
  snd_pcm_drop(pcm->pcm);
  // A dropped PCM takes no frames until it is prepared again. The count restarts at zero with it,
  // so callers must restart their own frame counts too.
  snd_pcm_prepare(pcm->pcm);
  pcm->hwPaused = false;
  pcm->written = 0;
}

const std::vector<std::string>& AlsaMessages() { return MessageList(); }
void ClearAlsaMessages() { MessageList().clear(); }

} // namespace qorv::plat::alsa
