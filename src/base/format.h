// The one way QORV composes a message: printf-style, checked by the compiler.
#pragma once

#include <cstdarg>
#include <string>

namespace qorv {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace qorv
