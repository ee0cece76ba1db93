/*
 * Small text helpers: trimming spaces and tabs, case folding and comparison for ASCII only, and
 * UTF-8 checking and display conversion passed on to the ogf text functions.
 */
#include "viewer/core/TextUtil.h"

#include <algorithm>

#include "ogf/Text.h"

namespace kestrel {

namespace {
char LowerAscii(char c) {
    // Only A to Z change, so bytes above 127, such as UTF-8 or Windows-1251 letters, must match
    // exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are checked first, which keeps the three-iterator std::equal within b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

}  // namespace kestrel

namespace kestrel {

std::string DisplayText(std::string_view bytes) {
    return ogf::Utf8Text(bytes);
}

bool IsValidUtf8(std::string_view bytes) {
    return ogf::IsValidUtf8(bytes);
}

}  // namespace kestrel
