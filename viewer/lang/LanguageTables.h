#pragma once

#include <span>
#include <string_view>

namespace kestrel {

// What a language key replaces.
enum class TextProperty {
    WindowCaption,  // the window's own caption (key "Caption")
    Caption,        // the component's caption (for a dialog holder: its title)
    Hint,           // the component's hint (tool tip)
};

struct LanguageKey {
    std::string_view key;        // as written in the language file (matched without case)
    std::string_view component;  // objectName of the component; empty for the window itself
    TextProperty property;
};

// The keys of each window's section, in the order in which they are applied.
std::span<const LanguageKey> MainFormKeys();
std::span<const LanguageKey> OptionsKeys();
std::span<const LanguageKey> TexViewKeys();
std::span<const LanguageKey> ModelInfKeys();
std::span<const LanguageKey> ReplTexKeys();

}  // namespace kestrel
