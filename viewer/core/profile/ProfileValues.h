#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The value encodings of the settings file. Parsers give nullopt for a value that does not
// convert; the caller then takes the key's default.

// Decimal with an optional sign, or hexadecimal after "$" or "0x"/"0X"; hexadecimal values of up
// to eight digits wrap into the signed range ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);
std::string FormatProfileInteger(std::int32_t value);

// Any non-zero integer is true.
std::optional<bool> ParseProfileBool(std::string_view text);
std::string FormatProfileBool(bool value);

// Floats use the given decimal separator; the value is widened to double and written with at
// most 15 significant digits, so 0.2f is written "0.200000002980232".
std::optional<float> ParseProfileFloat(std::string_view text, char decimalSeparator);
std::string FormatProfileFloat(float value, char decimalSeparator);

// Colours (0x00BBGGRR for plain colours): a name of the colour table (any case) or an integer.
// Written as the first name of the table with that value, else "$" and eight upper-case hex digits.
std::optional<std::uint32_t> ParseProfileColor(std::string_view text);
std::string FormatProfileColor(std::uint32_t value);

// The decimal separator of the C library's current numeric locale (the user's regional setting
// once the application has adopted the environment's locale).
char SystemDecimalSeparator();

}  // namespace kestrel
