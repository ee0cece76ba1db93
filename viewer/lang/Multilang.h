#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "viewer/core/profile/ProfileFile.h"
#include "viewer/lang/LanguageTables.h"

class QWidget;

namespace kestrel {

class UiPort;

// Relabels the viewer's windows from a language file of the language folder (lng/). A language file
// is open only from OpenLanguageFile to the end of the apply that follows it; the windows keep
// their texts otherwise.
class Multilang {
  public:
    Multilang(std::filesystem::path languageFolder, UiPort& ui);

    // Opens lng/<name>. A missing file is reported to the user; there is then no open file and the
    // next apply changes nothing. Returns whether a file is open.
    bool OpenLanguageFile(std::string_view name);
    bool IsOpen() const { return file_.has_value(); }

    // The key's value in the open file, or `defaultText` when the key (or the file) is absent.
    // Values are read as UTF-8 when they are valid UTF-8, else as Windows-1251.
    QString TranslateText(std::string_view section, std::string_view key,
                          const QString& defaultText) const;

    // Each puts every key of the window's section into the window, in the order of the section's
    // table, then releases the open file.
    void ApplyMainFormLanguage(QWidget& mainForm);
    void ApplyOptionsLanguage(QWidget& options);
    void ApplyTexViewLanguage(QWidget& texView);
    void ApplyModelInfLanguage(QWidget& modelInf);
    void ApplyReplTexLanguage(QWidget& replTex);
    void Apply(LanguageWindow which, QWidget& window);

    // The "info" fields of a language file without opening it for relabelling (the options
    // window's information fields): nullopt for a missing file or key.
    struct Info {
        std::optional<QString> author;
        std::optional<QString> lang;
        std::optional<QString> locale;  // the language's code for Qt's own texts ("ru")
    };
    Info ReadInfo(std::string_view name) const;

    std::filesystem::path LanguageFilePath(std::string_view name) const;

  private:
    std::optional<ProfileFile> Load(std::string_view name) const;

    std::filesystem::path languageFolder_;
    UiPort& ui_;
    std::optional<ProfileFile> file_;
};

// The relabelling of one window: OpenLanguageFile(lng_file) followed by the window's apply.
void Relabel(Multilang& lang, std::string_view lngFile, LanguageWindow which, QWidget& window);

}  // namespace kestrel
