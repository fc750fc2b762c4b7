#include "compare/BarCodesUnit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace parivox {
namespace {

TEST(CalcEANCheckDigit, WeightsThreeAndOneFromTheRight)
{
    struct Case {
        std::string Digits;
        char Expected;
    };
    const Case cases[] = {
        {"200123456789", '3'},
        {"2012345", '1'},
        {"290000000001", '8'},
        {"200000000006", '0'}, // sum a multiple of 10
        {"", '0'},
        {"7", '9'}, // 7*3 = 21
        {"12345678901234567890123456789", '5'},
        {"20012345678A", '\0'},
        {" 200123456789", '\0'},
        {std::string("2001\0"
                     "2345678",
                     12),
         '\0'},
        {"\xff", '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Digits);
        EXPECT_EQ(c.Expected, CalcEANCheckDigit(c.Digits));
    }
}

TEST(IsEANBarCode, LengthEightOrThirteenWithTheRightCheckDigit)
{
    struct Case {
        std::string Code;
        bool Valid;
    };
    const Case cases[] = {
        {"2001234567893", true},
        {"2001234567890", false},
        {"20123451", true},
        {"20123452", false},
        {"2900000000018", true},
        {"2000000000060", true},
        {"200123456789", false},   // 12 digits, UPC-A length
        {"02001234567893", false}, // 14 digits
        {"0", false},
        {"", false},
        {"200A234567893", false},
        {" 2012345", false},       // 8 characters, leading blank
        {"2012345 ", false},       // trailing blank
        {"2001234567893 ", false}, // 14 characters
        {"200123456789X", false},
        {std::string("2012345\0", 8), false}, // a NUL last never equals a computed digit
        {std::string("201\0"
                     "3451",
                     8),
         false},
        {std::string("A234567\0", 8), false}, // NUL check character against a NUL at the end
        {std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0", 13), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Valid, IsEANBarCode(c.Code));
    }
}

// The check asked of every barcode of a run gives what the check digit's own rule gives, for
// codes of digits and of the characters beside them.
TEST(IsEANBarCode, AgreesWithTheCheckDigitsRule)
{
    std::mt19937 random(20101203);
    const std::string alphabet = "0123456789/:A \xB0";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), digit(0, 9);
    for (int i = 0; i < 200000; ++i) {
        std::string code(i % 2 == 0 ? 8 : 13, '0');
        for (char& c : code)
            c = i % 8 == 0 ? alphabet[pick(random)] : static_cast<char>('0' + digit(random));
        if (i % 3 == 0) // a third with its own check digit, so that both answers occur
            code.back() = CalcEANCheckDigit(code.substr(0, code.size() - 1));
        const char check = CalcEANCheckDigit(code.substr(0, code.size() - 1));
        ASSERT_EQ(check != '\0' && check == code.back(), IsEANBarCode(code)) << code;
    }
}

TEST(IsRestrictedBarCode, ThirteenDigitsFromTwoOrEightDigitsFromZeroOrTwo)
{
    struct Case {
        std::string Code;
        bool Restricted;
    };
    const Case cases[] = {
        {"2001234567893", true},  // prefix 20
        {"2900000000018", true},  // prefix 29
        {"2001234567890", true},  // the check digit is not this check's business
        {"4601234567893", false}, // a maker's code
        {"1901234567893", false},
        {"3001234567893", false},
        {"20123451", true},
        {"01234565", true},
        {"46012348", false},
        {"10123451", false},
        {"200123456789", false},   // 12 digits
        {"20012345678933", false}, // 14 digits
        {"2O01234567893", false},  // a letter O
        {"2001234 67893", false},
        {"2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Restricted, IsRestrictedBarCode(c.Code));
    }
}

} // namespace
} // namespace parivox
