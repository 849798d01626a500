/*
 * Settles on one supported locale for the process and answers the toolkit's short texts in it. The
 * choice lives in gLocale, which installToolkitLocale sets once and the text functions read at
 * each call, so a text asked for before the installation comes out in the initial zh-TW.
 */
#include "ui/toolkit/toolkit_locale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString gLocale = QStringLiteral("zh-TW");

} // namespace

QString resolveToolkitLocale(const QStringList& preferredLanguages)
{
    for (const QString& name : preferredLanguages) {
        const QLocale preferred(name);
        // QLocale turns a name it cannot interpret into the C locale, which says nothing about the
        // user's language.
        if (preferred.language() == QLocale::C) {
            continue;
        }
        // The user's order outranks an exact region: for zh-CN followed by en, the first entry
        // matches zh-TW by language alone and is returned before en is looked at.
        QString sameLanguage;
        for (const QString& supportedName : kToolkitLocales) {
            const QLocale supported(supportedName);
            if (supported.language() != preferred.language()) {
                continue;
            }
            // Only zh-TW names a region; the others match on language alone.
            if (!supportedName.contains(QLatin1Char('-')) || supported.territory() == preferred.territory()) {
                return supportedName;
            }
            if (sameLanguage.isEmpty()) {
                sameLanguage = supportedName;
            }
        }
        if (!sameLanguage.isEmpty()) {
            return sameLanguage;
        }
    }
    return kToolkitLocales.first();
}

void installToolkitLocale(QApplication& application)
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    gLocale = resolveToolkitLocale(QLocale::system().uiLanguages());
    const QLocale locale(gLocale);
    QLocale::setDefault(locale);
    auto* translator = new QTranslator(&application);
    // Qt's own translations directory is tried first, then the folder beside the executable; the
    // second load runs only if the first fails.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        QApplication::installTranslator(translator);
    } else {
        // Neither place had a file, so the unused translator is dropped now rather than kept until
        // the application goes.
        delete translator;
    }
}

namespace {

// One of the toolkit's own texts in its locale.
QString inToolkitLocale(const QString& zhTw, const QString& id, const QString& vi, const QString& en)
{
    if (gLocale == QLatin1String("zh-TW")) {
        return zhTw;
    }
    if (gLocale == QLatin1String("id")) {
        return id;
    }
    if (gLocale == QLatin1String("vi")) {
        return vi;
    }
    // English serves as the remaining case, so a locale added to kToolkitLocales needs a branch of
    // its own above.
    return en;
}

} // namespace

QString toolkitBackTooltip()
{
    return inToolkitLocale(QStringLiteral("返回"), QStringLiteral("Kembali"), QStringLiteral("Quay lại"),
                           QStringLiteral("Back"));
}

QString toolkitCancelLabel()
{
    return inToolkitLocale(QStringLiteral("取消"), QStringLiteral("Batal"), QStringLiteral("Hủy"),
                           QStringLiteral("Cancel"));
}
