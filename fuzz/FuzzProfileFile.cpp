// The profile-file reader over any text, as the viewer uses it for config.cfg and for language
// files: every setting read with either decimal separator, language keys looked up, one key
// written and read back, and the file's text read again. Besides the sanitizers, the target
// holds the reader to its promises: a value read is at most 2,047 characters, spin edit values
// stay in their ranges, and a written key reads back as written, also after a save and reload.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/settings/SettingsFile.h"

namespace {

// A few keys of each kind of language-file section.
constexpr std::string_view kLanguageKeys[][2] = {
    {"info", "author"},         {"info", "lang"},       {"MainForm", "File1"},
    {"MainForm", "N19"},        {"mainform", "bdown"},  {"fOptions", "Caption"},
    {"fTexView", "SaveDialog"}, {"fModelInf", "Gbtex"}, {"fReplTex", "apply"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kestrel::ProfileFile file = kestrel::ProfileFile::FromText(text);

    for (char separator : {'.', ','}) {
        kestrel::TViewerSettings settings;
        kestrel::TControlSettings controls;
        kestrel::ReadSettings(file, separator, settings, controls);
        FUZZ_CHECK(controls.FOV_Value >= 1 && controls.FOV_Value <= 178);
        FUZZ_CHECK(controls.cam_inert >= 1 && controls.cam_inert <= 70);
        FUZZ_CHECK(settings.textures.size() <= kestrel::ProfileFile::kMaxValueLength);
    }
    for (const auto& [section, key] : kLanguageKeys) {
        const std::optional<std::string> value = file.Read(section, key);
        FUZZ_CHECK(!value || value->size() <= kestrel::ProfileFile::kMaxValueLength);
    }

    // A key written reads back as written, in memory and after the text is read again.
    file.WriteString("settings", "lng_file", "English.lng");
    FUZZ_CHECK(file.Read("Settings", "LNG_FILE") == "English.lng");
    const kestrel::ProfileFile reloaded = kestrel::ProfileFile::FromText(file.Text());
    FUZZ_CHECK(reloaded.Read("settings", "lng_file") == "English.lng");
    return 0;
}
