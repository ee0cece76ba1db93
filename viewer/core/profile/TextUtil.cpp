/*
 * Small text helpers: Trim narrows a view without copying, and the two UTF-8 functions pass the
 * bytes on to the ogf library.
 */
#include "viewer/core/profile/TextUtil.h"

#include <algorithm>

#include "ogf/Text.h"

namespace kestrel {

std::string_view Trim(std::string_view s) {
    // Only space and tab are removed; a carriage return or other whitespace is kept.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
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
