#pragma once

#include <string_view>

namespace kestrel {

class UiPort;

// The application's standard error box: failures of file input and output and of conversions,
// shown with the application's title and the error icon.
inline constexpr std::string_view kApplicationTitle = "Kestrel";
void ShowStandardError(UiPort& ui, std::string_view text);

}  // namespace kestrel
