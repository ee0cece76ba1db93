/*
 * Converts settings values between their text form in the profile file and int, bool, float and
 * colour values. Each parser trims spaces and tabs and gives nullopt for text that does not
 * convert in full; the bool and colour parsers build on ParseProfileInteger. Colours go through
 * kColorNames both ways: parsing tries every name (any case) before a number, and formatting takes
 * the first name holding the value. Float text uses a separator passed in, which
 * SystemDecimalSeparator can supply from the C locale.
 */
#include "viewer/core/profile/ProfileValues.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

#include "viewer/core/profile/TextUtil.h"

namespace kestrel {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t value;
};

// Adds the index to 0xFF000000: System(15) is 0xFF00000F, the value stored for clBtnFace.
constexpr std::uint32_t System(std::uint32_t index) {
    return 0xFF000000u + index;
}

// Table order matters: a value is written under the first name that has it.
constexpr std::array<NamedColor, 52> kColorNames{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", System(10)},
    {"clActiveCaption", System(2)},
    {"clAppWorkSpace", System(12)},
    {"clBackground", System(1)},
    {"clBtnFace", System(15)},
    {"clBtnHighlight", System(20)},
    {"clBtnShadow", System(16)},
    {"clBtnText", System(18)},
    {"clCaptionText", System(9)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", System(27)},
    {"clGradientInactiveCaption", System(28)},
    {"clGrayText", System(17)},
    {"clHighlight", System(13)},
    {"clHighlightText", System(14)},
    {"clHotLight", System(26)},
    {"clInactiveBorder", System(11)},
    {"clInactiveCaption", System(3)},
    {"clInactiveCaptionText", System(19)},
    {"clInfoBk", System(24)},
    {"clInfoText", System(23)},
    {"clMenu", System(4)},
    {"clMenuBar", System(30)},
    {"clMenuHighlight", System(29)},
    {"clMenuText", System(7)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", System(0)},
    {"cl3DDkShadow", System(21)},
    {"cl3DLight", System(22)},
    {"clWindow", System(5)},
    {"clWindowFrame", System(6)},
    {"clWindowText", System(8)},
}};

// True only for a non-empty run of decimal digits, or of hex digits in either case when hex is
// set; signs and prefixes must be stripped first.
bool IsDigits(std::string_view s, bool hex) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool dec = c >= '0' && c <= '9';
        const bool hx = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!dec && !(hex && hx)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
    std::string_view t = Trim(text);
    bool negative = false;
    // The sign comes before any hex prefix, so "-$10" is accepted and "$-10" is not.
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    bool hex = false;
    if (!t.empty() && t.front() == '$') {
        hex = true;
        t.remove_prefix(1);
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        hex = true;
        t.remove_prefix(2);
    }
    if (!IsDigits(t, hex)) return std::nullopt;

    if (hex) {
        while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
        if (t.size() > 8) return std::nullopt;
        std::uint32_t bits = 0;
        // Cannot fail here: the text is one to eight hex digits, which always fit 32 bits, so the
        // result is not checked.
        std::from_chars(t.data(), t.data() + t.size(), bits, 16);
        // Negation wraps modulo 2^32 before the signed cast: "-$10" gives 0xFFFFFFF0, read as -16.
        const std::uint32_t result = negative ? 0u - bits : bits;
        return static_cast<std::int32_t>(result);
    }
    std::int64_t magnitude = 0;
    // Parsed into 64 bits so values just outside the 32-bit range can be seen and refused; more
    // digits than 64 bits hold make from_chars report an error.
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude, 10);
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string FormatProfileInteger(std::int32_t value) {
    return std::to_string(value);
}

std::optional<bool> ParseProfileBool(std::string_view text) {
    auto v = ParseProfileInteger(text);
    if (!v) return std::nullopt;
    return *v != 0;
}

std::string FormatProfileBool(bool value) {
    return value ? "1" : "0";
}

std::optional<float> ParseProfileFloat(std::string_view text, char decimalSeparator) {
    std::string_view t = Trim(text);
    // Digits, one separator, an optional exponent: the plain decimal forms a user can type.
    std::string normal;
    bool digits = false, separator = false, exponent = false, expDigits = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // A sign may stand first or right after the exponent letter, so "1e-3" passes and "--1"
        // does not.
        const bool atStart = i == 0 || (exponent && (t[i - 1] == 'e' || t[i - 1] == 'E'));
        if (c >= '0' && c <= '9') {
            (exponent ? expDigits : digits) = true;
            normal += c;
        } else if ((c == '+' || c == '-') && atStart) {
            // A plus sign is dropped because from_chars does not accept one.
            if (c == '-') normal += c;
        } else if (c == decimalSeparator && !separator && !exponent) {
            separator = true;
            normal += '.';
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            normal += 'e';
        } else {
            return std::nullopt;
        }
    }
    // Text with no mantissa digit, or an exponent letter without digits such as "1e", is refused.
    if (!digits || (exponent && !expDigits)) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec != std::errc() || ptr != normal.data() + normal.size()) return std::nullopt;
    // Values beyond the float range, such as "1e50", are refused instead of becoming infinity.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::string FormatProfileFloat(float value, char decimalSeparator) {
    char buffer[64];
    // Fifteen significant digits of the widened double: 0.2f gives "0.200000002980232", while 4.0f
    // gives "4" because general format drops trailing zeros.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::general, 15);
    // On a conversion error the result is an empty string.
    std::string out(buffer, ec == std::errc() ? ptr : buffer);
    for (char& c : out) {
        if (c == '.') c = decimalSeparator;
    }
    return out;
}

std::optional<std::uint32_t> ParseProfileColor(std::string_view text) {
    std::string_view t = Trim(text);
    // Names are tried before numbers; text that matches no name falls through to
    // ParseProfileInteger.
    for (const NamedColor& c : kColorNames) {
        if (EqualsNoCase(c.name, t)) return c.value;
    }
    auto v = ParseProfileInteger(t);
    if (!v) return std::nullopt;
    // A negative integer wraps, so "-1" becomes 0xFFFFFFFF.
    return static_cast<std::uint32_t>(*v);
}

std::string FormatProfileColor(std::uint32_t value) {
    for (const NamedColor& c : kColorNames) {
        if (c.value == value) return std::string(c.name);
    }
    char buffer[16];
    // A "$" and eight upper-case hex digits, a form ParseProfileInteger reads back: 0x00646464
    // gives "$00646464".
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(value));
    return buffer;
}

char SystemDecimalSeparator() {
    // Only the first character of the locale's decimal point is used; a missing or empty one falls
    // back to '.'.
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') {
        return '.';
    }
    return conv->decimal_point[0];
}

}  // namespace kestrel
