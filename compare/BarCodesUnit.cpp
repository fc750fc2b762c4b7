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

} // namespace parivox
