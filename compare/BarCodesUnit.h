#pragma once
// EAN (GS1) barcodes: the modulo-10 check digit and the check of a whole code.

#include <string_view>

namespace parivox {

// Check digit of a text of data digits (a barcode without its check digit), weights 3 and 1
// counted from the right end; '0'..'9', or '\0' when the text holds a non-digit.
// Any length works, an empty text gives '0'.
char CalcEANCheckDigit(std::string_view digits) noexcept;

// True when `code` is 8 or 13 characters long and its last character is the EAN check
// digit of the characters before it. Any bytes are accepted.
bool IsEANBarCode(std::string_view code) noexcept;

// True for a code of the GS1 ranges for restricted circulation, which a company or a shop
// assigns itself (weighed goods, its own articles): 13 digits beginning with 2 (prefixes 20 to
// 29), or 8 digits beginning with 0 or 2. Its meaning is set by whoever printed it, not by a
// maker. The check digit is the EAN check's business, not this one's.
bool IsRestrictedBarCode(std::string_view code) noexcept;

} // namespace parivox
