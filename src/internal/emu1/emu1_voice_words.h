// The internal voice parameters the Emulator I translations read and set.
#pragma once

namespace qorv {

inline constexpr int kVoiceAmpAttack = 0;  // ms
inline constexpr int kVoiceAmpHold = 1;    // ms
inline constexpr int kVoiceAmpDecay = 2;   // ms
inline constexpr int kVoiceAmpSustain = 3; // thousandths of a percent
inline constexpr int kVoiceAmpRelease = 4; // ms
inline constexpr int kVoiceLfoPeriod = 15; // ms
inline constexpr int kVoiceFilterCutoff = 19;
inline constexpr int kVoiceResonance = 20;
inline constexpr int kVoiceAttenuation = 25; // dB
inline constexpr int kVoiceTuning = 26;      // cents
inline constexpr int kVoiceKeyboardSolo = 52;
inline constexpr int kVoiceLoopEnable = 55;
inline constexpr int kVoiceLeftEnable = 56;
inline constexpr int kVoiceRightEnable = 57;

// Slot words of a voicegroup.
inline constexpr int kSlotNonTranspose = 0;
inline constexpr int kSlotOriginalKey = 1;

} // namespace qorv
