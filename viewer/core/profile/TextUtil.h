#pragma once

#include <string>
#include <string_view>

#include "ogf/AsciiCase.h"

namespace kestrel {

// Spaces and tabs at both ends removed.
std::string_view Trim(std::string_view s);
// ASCII case-insensitive comparison (names in settings and language files are ASCII): the one
// letter-case fold of the whole program.
using ogf::EqualsNoCase;
using ogf::ToLowerAscii;

}  // namespace kestrel

namespace kestrel {

// Text for the user: the bytes as they are when they are valid UTF-8, else decoded as
// Windows-1251 (the code page of older settings and language files). Result is UTF-8.
std::string DisplayText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace kestrel
