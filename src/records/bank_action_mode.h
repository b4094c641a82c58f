// What a bank action does with the selected items: the menus pass it and the
// copy and convert entry takes it as its mode.
#pragma once

namespace qorv {

enum class BankActionMode { kCopy = 0, kConvert = 1, kSamplesToWav = 2, kPlay = 3 };

} // namespace qorv
