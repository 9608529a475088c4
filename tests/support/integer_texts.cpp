/*
 * Holds one shared table of texts, each paired with the 32-bit integer it must read as, or nullopt
 * where it must be refused. The table is built once, on the first call, by C++'s thread-safe
 * static initialization, and returned by reference. Accepted texts may have leading blanks, one
 * sign, a hex prefix of $, x, X, 0x or 0X, and any number of leading zeros. Hex values wrap into
 * the signed range, so $FFFFFFFF reads as -1.
 */
#include "support/integer_texts.h"

namespace spectrum::testing_support {

const std::vector<IntegerText>& integerTexts() {
  // Decimal text must fit the signed range: 2147483647 and -2147483648 read, but 2147483648 does
  // not. Only leading spaces are allowed. A tab, a trailing blank or carriage return, a second
  // sign, a sign after the hex prefix, an exponent, a non-ASCII digit and a bare sign or prefix
  // are all refused.
  static const std::vector<IntegerText> texts = {
      // Read
      {"Plain", "48000", 48000},
      {"LeadingBlank", " 44100", 44100},
      {"LeadingBlanks", "   44100", 44100},
      {"Plus", "+44100", 44100},
      {"LeadingBlankAndPlus", " +44100", 44100},
      {"DollarHex", "$AC44", 44100},
      {"DollarHexLowerCase", "$ac44", 44100},
      {"LetterXHex", "xAC44", 44100},
      {"CapitalXHex", "XAC44", 44100},
      {"ZeroXHex", "0xAC44", 44100},
      {"ZeroCapitalXHex", "0XAC44", 44100},
      {"Negative", "-8000", -8000},
      {"Zero", "0", 0},
      {"MinusZero", "-0", 0},
      {"LeadingZeros", "007", 7},
      {"Largest", "2147483647", 2147483647},
      {"MinusDecimal2Pow31", "-2147483648", -2147483647 - 1},
      {"HexLargest", "0x7FFFFFFF", 2147483647},
      {"HexAllOnes", "$FFFFFFFF", -1},
      {"Hex2Pow31IsNegative", "$80000000", -2147483647 - 1},
      {"MinusHexOne", "-$1", -1},
      {"MinusHex2Pow31", "-$80000000", -2147483647 - 1},
      {"ZerosBeforeTwoDigits", "00000000000000000000012", 12},
      {"LongRunOfZeros", std::string(60, '0') + "1", 1},
      {"ZerosBeforeARate", std::string(39, '0') + "48000", 48000},
      {"HexLeadingZeros", "$00000000FFFFFFFF", -1},
      // Refused
      {"Empty", "", std::nullopt},
      {"BlankAlone", " ", std::nullopt},
      {"TrailingBlank", "44100 ", std::nullopt},
      {"InnerBlank", "44 100", std::nullopt},
      {"BlankAfterSign", "- 8000", std::nullopt},
      {"LeadingTab", "\t1", std::nullopt},
      {"TrailingCarriageReturn", "48000\r", std::nullopt},
      {"Decimal2Pow31", "2147483648", std::nullopt},
      {"BelowSmallest", "-2147483649", std::nullopt},
      {"TwentySixNines", std::string(26, '9'), std::nullopt},
      {"LongDigitString", std::string(40, '9'), std::nullopt},
      {"HexOverflow", "$100000000", std::nullopt},
      {"MinusAlone", "-", std::nullopt},
      {"PlusAlone", "+", std::nullopt},
      {"DollarAlone", "$", std::nullopt},
      {"HexPrefixAlone", "0x", std::nullopt},
      {"LetterXAlone", "x", std::nullopt},
      {"TwoMinuses", "--8000", std::nullopt},
      {"TwoMinusesBeforeOne", "--1", std::nullopt},
      {"TwoSigns", "+-8000", std::nullopt},
      {"PlusMinusBeforeOne", "+-1", std::nullopt},
      {"MinusPlusBeforeOne", "-+1", std::nullopt},
      {"SignAfterDollar", "$-1", std::nullopt},
      {"TwoHexPrefixes", "0x$1", std::nullopt},
      {"TwoDollars", "$$1", std::nullopt},
      {"Exponent", "1e3", std::nullopt},
      {"TrailingLetter", "12a", std::nullopt},
      {"ArabicIndicDigit", "٣", std::nullopt},
  };
  return texts;
}

}  // namespace spectrum::testing_support
