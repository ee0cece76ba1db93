/*
 * Maps the viewer's settings and control state to keys of the settings file and back. ForEachKey
 * lists every key once with its section, field and default. ReadSettings, WriteSettings, the
 * default builders and ReadLanguageFile all walk that one list, and Decode and Encode pick the
 * text encoding from the field's type. The folder commands instead write a single key to the
 * config file straight away through ProfileStringWriter.
 */
#include "viewer/core/settings/SettingsFile.h"

#include <algorithm>
#include <type_traits>

#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace {

constexpr const char* kSettings = "settings";
constexpr const char* kEffects = "effects";
constexpr const char* kColors = "Colors";
constexpr const char* kDebug = "debug";

// The key table in the order shutdown writes it. f(section, key, field, default) for each key;
// the field's type selects the encoding (std::uint32_t is a colour).
template <class Settings, class Controls, class F>
void ForEachKey(Settings& s, Controls& c, F&& f) {
    // Templated on both structs, so the same list serves reading into non-const fields and writing
    // from const ones; a key added here is read, defaulted and written with no other change.
    f(kSettings, "blend.Checked", c.blend_Checked, false);
    f(kSettings, "notequal.Checked", c.notequal_Checked, false);
    f(kSettings, "Reset_Camera.Checked", c.Reset_Camera_Checked, true);
    f(kSettings, "Show_AXES", s.Show_AXES, true);
    f(kSettings, "FOV_Value.Value", c.FOV_Value, std::int32_t{85});
    f(kSettings, "cam_inert.Value", c.cam_inert, std::int32_t{20});
    f(kSettings, "top", c.top, std::int32_t{200});
    f(kSettings, "left", c.left, std::int32_t{300});
    f(kSettings, "width", c.width, std::int32_t{800});
    f(kSettings, "height", c.height, std::int32_t{600});
    f(kSettings, "textures", s.textures, std::string());
    f(kSettings, "lng_file", s.lng_file, std::string("Russian.lng"));
    f(kSettings, "ident_format_screen", s.ident_format_screen, std::string("jpeg"));
    f(kSettings, "jpeg_quality", s.jpeg_quality, std::int32_t{100});
    f(kSettings, "show_place", s.show_place, true);
    f(kSettings, "show_ToolBar", c.show_ToolBar, true);
    f(kSettings, "show_StatusBar", c.show_StatusBar, true);
    f(kSettings, "Smoothing", c.Smoothing, true);
    f(kEffects, "light_count", s.light_count, std::int32_t{1});
    f(kEffects, "fog_type", s.fog_type, std::int32_t{3});
    f(kEffects, "fog_start", s.fog_start, 4.0f);
    f(kEffects, "fog_end", s.fog_end, 4.5f);
    f(kEffects, "fog_density", s.fog_density, 0.2f);
    f(kColors, "bk_color", s.bk_color, std::uint32_t{0x00C0C0C0});        // clSilver
    f(kColors, "plane_color", s.plane_color, std::uint32_t{0x00FFFFFF});  // clWhite
    f(kColors, "axes_color", s.axes_color, std::uint32_t{0x00000000});    // clBlack
    f(kDebug, "get_debug_info", s.get_debug_info, false);
    f(kSettings, "meshes", s.meshes, std::string());
    f(kSettings, "open_framed", s.open_framed, true);
}

template <class T>
T Decode(const std::optional<std::string>& text, char separator, const T& fallback) {
    // An absent key gives the default, and so does text that does not parse; a string key that is
    // present is taken as it is, even when empty.
    if (!text) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return ParseProfileBool(*text).value_or(fallback);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return ParseProfileInteger(*text).value_or(fallback);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseProfileFloat(*text, separator).value_or(fallback);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return ParseProfileColor(*text).value_or(fallback);
    } else {
        return *text;
    }
}

template <class T>
std::string Encode(const T& value, char separator) {
    if constexpr (std::is_same_v<T, bool>) {
        return FormatProfileBool(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return FormatProfileInteger(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FormatProfileFloat(value, separator);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return FormatProfileColor(value);
    } else {
        return value;
    }
}

}  // namespace

TViewerSettings DefaultViewerSettings() {
    TViewerSettings s;
    TControlSettings c;
    // Reading an empty file gives every field its default and applies ReadSettings' clamps; the
    // separator does not matter because no text is parsed.
    ReadSettings(ProfileFile(), '.', s, c);
    return s;
}

TControlSettings DefaultControlSettings() {
    TViewerSettings s;
    TControlSettings c;
    ReadSettings(ProfileFile(), '.', s, c);
    return c;
}

std::string ReadTexturesFolder(const ProfileFile& file) {
    // Reads the key directly, with the same empty default as the table.
    return file.ReadString(kSettings, "textures", "");
}

std::string ReadLanguageFile(const ProfileFile& file) {
    TViewerSettings settings;
    TControlSettings controls;
    std::string chosen;
    ForEachKey(settings, controls,
               [&](const char* section, const char* key, auto& field, const auto& fallback) {
                   // The address test picks lng_file out of the string fields; the constexpr
                   // branch keeps the test from being compiled for fields of other types. Without
                   // the key the result is "Russian.lng".
                   if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
                       if (&field == &settings.lng_file) {
                           chosen = Decode<std::string>(file.Read(section, key), '.',
                                                        std::string(fallback));
                       }
                   }
               });
    return chosen;
}

void ReadSettings(const ProfileFile& file, char decimalSeparator, TViewerSettings& settings,
                  TControlSettings& controls) {
    ForEachKey(settings, controls,
               [&](const char* section, const char* key, auto& field, const auto& fallback) {
                   using T = std::decay_t<decltype(field)>;
                   field = Decode<T>(file.Read(section, key), decimalSeparator, T(fallback));
               });
    // Clamped after decoding so out-of-range file values are pulled in: a FOV of 200 becomes 178,
    // and a cam_inert of 0 becomes 1.
    controls.FOV_Value = std::clamp(controls.FOV_Value, 1, 178);
    controls.cam_inert = std::clamp(controls.cam_inert, 1, 70);
}

void WriteSettings(ProfileFile& file, char decimalSeparator, const TViewerSettings& settings,
                   const TControlSettings& controls) {
    ForEachKey(settings, controls,
               [&](const char* section, const char* key, const auto& field, const auto&) {
                   // The debug section is never written, so its key is read but only ever set by
                   // editing the file.
                   if (std::string_view(section) == kDebug) return;
                   // Existing keys are replaced in place; missing ones are appended in table
                   // order.
                   file.WriteString(section, key, Encode(field, decimalSeparator));
               });
}

namespace {

// A folder command: asks for a folder; unless cancelled, stores it with a trailing separator in
// `field` and writes it under "settings"/`key` of config.cfg at once.
bool ChooseFolderSetting(ViewerState& state, UiPort& ui, const MessageText& title, const char* key,
                         std::string& field) {
    std::optional<std::string> folder = ui.AskFolder(LocalMessage(state, title));
    // Cancelling changes nothing and returns false.
    if (!folder) return false;
    field = WithTrailingSeparator(*folder);
    try {
        ProfileStringWriter writer;
        CreateFolderFor(state.ConfigPath());
        writer.SetFile(state.Locations().ConfigFolder, kConfigFileName);
        writer.WriteString(kSettings, key, field);
    } catch (const ProfileWriteError&) {
        // A failed write is reported but still returns true, and the field keeps the new folder in
        // memory.
        ui.ShowMessage(kErrorCaption,
                       LocalMessage(state, msg::kSettingsNotSaved, {state.ConfigPath().string()}),
                       MessageIcon::Error);
    }
    return true;
}

}  // namespace

std::string WithTrailingSeparator(std::string folder) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // A trailing '/' is accepted even where the preferred separator differs; an empty string
    // becomes a lone separator.
    if (folder.empty() || (folder.back() != separator && folder.back() != '/')) {
        folder += separator;
    }
    return folder;
}

bool ChooseTexturesFolder(ViewerState& state, UiPort& ui) {
    return ChooseFolderSetting(state, ui, msg::kTexturesFolderTitle, "textures",
                               state.ViewerSettings.textures);
}

bool ChooseMeshesFolder(ViewerState& state, UiPort& ui) {
    return ChooseFolderSetting(state, ui, msg::kMeshesFolderTitle, "meshes",
                               state.ViewerSettings.meshes);
}

void WarnIfNoTexturesFolder(const ViewerState& state, UiPort& ui) {
    // Only an empty setting warns; whether the folder exists is not checked here.
    if (!state.ViewerSettings.textures.empty()) return;
    ui.ShowMessage(kErrorCaption, LocalMessage(state, msg::kNoTexturesFolder), MessageIcon::Error);
}

}  // namespace kestrel
