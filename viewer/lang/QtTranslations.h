#pragma once

#include <QString>
#include <string_view>

namespace kestrel {

class Multilang;

// Qt's own texts (the standard buttons, the file, folder and colour dialogs, the overwrite
// question) follow the interface's language: the language file's "[info] locale" (such as "ru")
// names Qt's translation catalogue, loaded from Qt's translations folder. A file without the key,
// or a locale Qt has no catalogue for, leaves Qt's built-in English. Returns the locale loaded, or
// an empty string.
QString ApplyQtTranslations(const Multilang& lang, std::string_view lngFile);

}  // namespace kestrel
