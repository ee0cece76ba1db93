/*
 * Loads a language file from the language folder into a ProfileFile, keeps it open from
 * OpenLanguageFile to the next apply, and writes its values into a window's components. Apply
 * walks the window's key table in order. For each key it reads the component's current text
 * through ComponentText and writes back the file's value, or the current text when the key is
 * absent. It then releases the file, so a later apply without a new open changes nothing. ReadInfo
 * loads a file on its own, leaving any open file in place and reporting nothing.
 */
#include "viewer/lang/Multilang.h"

#include <QWidget>
#include <fstream>
#include <iterator>
#include <system_error>

#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/lang/ComponentText.h"

namespace kestrel {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// DisplayText's result is handed to fromStdString, which takes it as UTF-8.
QString Decode(const std::string& value) {
    return QString::fromStdString(DisplayText(value));
}

}  // namespace

Multilang::Multilang(std::filesystem::path languageFolder, UiPort& ui)
    : languageFolder_(std::move(languageFolder)), ui_(ui) {}

std::filesystem::path Multilang::LanguageFilePath(std::string_view name) const {
    return languageFolder_ / std::filesystem::path(std::string(name));
}

std::optional<ProfileFile> Multilang::Load(std::string_view name) const {
    const auto path = LanguageFilePath(name);
    std::error_code ec;
    // An empty name fails before any filesystem call; the error_code overload turns a path that
    // cannot be checked into "not a regular file" instead of an exception.
    if (name.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Editors on Windows may start a UTF-8 file with a byte order mark.
    if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
    return ProfileFile::FromText(text);
}

bool Multilang::OpenLanguageFile(std::string_view name) {
    // The earlier open file is replaced even when this load fails, so a failed open leaves no file
    // open.
    file_ = Load(name);
    if (!file_) {
        ui_.ShowMessage(kErrorCaption, "Ошибка при инициализации языкового файла!",
                        MessageIcon::Error);
    }
    return file_.has_value();
}

QString Multilang::TranslateText(std::string_view section, std::string_view key,
                                 const QString& defaultText) const {
    if (!file_) return defaultText;
    const auto value = file_->Read(section, key);
    return value ? Decode(*value) : defaultText;
}

void Multilang::Apply(LanguageWindow which, QWidget& window) {
    if (!file_) return;
    const auto [section, keys] = SectionOf(which);
    for (const LanguageKey& key : keys) {
        const auto current = ComponentText(window, key);
        if (!current) continue;  // the window has no such component
        // The component's current text is the default, so an absent key keeps it, while a key with
        // an empty value empties it.
        SetComponentText(window, key, TranslateText(section, key.key, *current));
    }
    // Released on every apply, so each window's relabelling needs its own OpenLanguageFile.
    file_.reset();
}

void Multilang::ApplyMainFormLanguage(QWidget& w) {
    Apply(LanguageWindow::MainForm, w);
}
void Multilang::ApplyOptionsLanguage(QWidget& w) {
    Apply(LanguageWindow::Options, w);
}
void Multilang::ApplyTexViewLanguage(QWidget& w) {
    Apply(LanguageWindow::TexView, w);
}
void Multilang::ApplyModelInfLanguage(QWidget& w) {
    Apply(LanguageWindow::ModelInf, w);
}
void Multilang::ApplyReplTexLanguage(QWidget& w) {
    Apply(LanguageWindow::ReplTex, w);
}

Multilang::Info Multilang::ReadInfo(std::string_view name) const {
    Info info;
    // Loads separately from file_, so reading the information fields neither disturbs an open file
    // nor shows the missing-file message.
    const auto file = Load(name);
    if (!file) return info;
    if (auto v = file->Read("info", "author")) info.author = Decode(*v);
    if (auto v = file->Read("info", "lang")) info.lang = Decode(*v);
    if (auto v = file->Read("info", "locale")) info.locale = Decode(*v);
    return info;
}

// When the open fails, the user gets the message and Apply returns at once, leaving the window's
// texts.
void Relabel(Multilang& lang, std::string_view lngFile, LanguageWindow which, QWidget& window) {
    lang.OpenLanguageFile(lngFile);
    lang.Apply(which, window);
}

}  // namespace kestrel
