#include "viewer/lang/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "viewer/lang/Multilang.h"

namespace kestrel {

QString ApplyQtTranslations(const Multilang& lang, std::string_view lngFile) {
    // One translator for the program's life, replaced on each switch; owned by the application.
    static QPointer<QTranslator> installed;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QString locale = lang.ReadInfo(lngFile).locale.value_or(QString());
    if (locale.isEmpty() || QCoreApplication::instance() == nullptr) return {};
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_<locale>" gathers the catalogues of Qt's modules (qtbase: buttons and dialogs).
    if (!translator->load("qt_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return locale;
}

}  // namespace kestrel
