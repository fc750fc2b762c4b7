#pragma once
// EAN (GS1) modulo-10 check digit.

#include <string_view>

namespace parivox {

// Check digit of a text of data digits (a barcode without its check digit), weights 3 and 1
// counted from the right end; '0'..'9', or '\0' when the text holds a non-digit.
// Any length works, an empty text gives '0'.
char CalcEANCheckDigit(std::string_view digits) noexcept;

} // namespace parivox
