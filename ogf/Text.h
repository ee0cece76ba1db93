#pragma once

// Names and texts inside model and motion files are bytes: UTF-8 in newer files, Windows-1251 in
// the older ones. Whatever shows them or writes them into a text format takes them through here.

#include <string>
#include <string_view>

namespace ogf {

bool IsValidUtf8(std::string_view bytes);

// The bytes as they are when they are valid UTF-8, else decoded as Windows-1251. Result is UTF-8.
std::string Utf8Text(std::string_view bytes);

}  // namespace ogf
