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
    if (code.size() != 8 && code.size() != 13)
        return false;
    // A non-digit makes the check character NUL; it must not then match a NUL at the end.
    const char check = CalcEANCheckDigit(code.substr(0, code.size() - 1));
    return check != '\0' && check == code.back();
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
