#pragma once

// Letter case of ASCII names (file names, extensions, settings keys), folded the same way
// everywhere: only 'A' to 'Z' change, so a name's other bytes (UTF-8 or a code page) stay as they
// are whatever the locale.

#include <algorithm>
#include <string>
#include <string_view>

namespace ogf {

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `s` with its ASCII capitals made small.
inline std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), FoldAscii);
    return out;
}

// Whether `a` and `b` are the same but for the letter case of ASCII letters.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

}  // namespace ogf
