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

// The windows that language files relabel.
enum class LanguageWindow { MainForm, Options, TexView, ModelInf, ReplTex };
inline constexpr LanguageWindow kLanguageWindows[] = {
    LanguageWindow::MainForm, LanguageWindow::Options, LanguageWindow::TexView,
    LanguageWindow::ModelInf, LanguageWindow::ReplTex};

// A window's section of the language files and its keys in the order in which they are applied.
struct LanguageSection {
    std::string_view name;
    std::span<const LanguageKey> keys;
};
LanguageSection SectionOf(LanguageWindow window);

}  // namespace kestrel
