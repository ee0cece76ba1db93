#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// Spaces and tabs at both ends removed.
std::string_view Trim(std::string_view s);
// ASCII case-insensitive comparison (names in settings and language files are ASCII).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);

}  // namespace kestrel

namespace kestrel {

// Text for the user: the bytes as they are when they are valid UTF-8, else decoded as
// Windows-1251 (the code page of older settings and language files). Result is UTF-8.
std::string DisplayText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace kestrel
