#include "compare/BarCodesUnit.h"

#include <cstddef>

namespace parivox {

char CalcEANCheckDigit(std::string_view digits) noexcept
{
    int sum = 0;
    bool odd = true; // position 1 is the last character
    for (std::size_t i = digits.size(); i-- > 0;) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return '\0';
        const int value = c - '0';
        sum = (sum + (odd ? value * 3 : value)) % 10; // kept small for texts of any length
        odd = !odd;
    }
    const int rest = sum % 10;
    return static_cast<char>('0' + (rest == 0 ? 0 : 10 - rest));
}

bool IsEANBarCode(std::string_view code) noexcept
{
    const std::size_t size = code.size();
    if (size != 8 && size != 13)
        return false;
    // CalcEANCheckDigit's sum without its division per digit: asked of every barcode of a run,
    // and 12 digits weigh at most 12 * 27.
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const unsigned digit = static_cast<unsigned char>(code[i]) - unsigned{'0'};
        if (digit > 9)
            return false;
        sum += (size - i) % 2 == 0 ? 3 * digit : digit; // the body's last digit weighs 3
    }
    return static_cast<unsigned char>(code.back()) == '0' + (10 - sum % 10) % 10;
}

bool IsRestrictedBarCode(std::string_view code) noexcept
{
    if (code.size() != 8 && code.size() != 13)
        return false;
    for (const char c : code)
        if (c < '0' || c > '9')
            return false;
    return code[0] == '2' || (code.size() == 8 && code[0] == '0');
}

} // namespace parivox
