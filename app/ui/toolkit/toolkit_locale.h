#pragma once

#include <QString>
#include <QStringList>

class QApplication;

// The toolkit's own texts (dialog buttons, tooltips) follow the operating system's language,
// limited to the languages the client supports.
inline const QStringList kToolkitLocales = {QStringLiteral("zh-TW"), QStringLiteral("id"), QStringLiteral("vi"),
                                            QStringLiteral("en")};

// The supported locale for the user's preferred languages (BCP 47 names, most preferred
// first): the first one that matches a supported locale in language and region, else in
// language; zh-TW when none matches.
QString resolveToolkitLocale(const QStringList& preferredLanguages);

// Picks the locale from the system's languages and loads Qt's translation of its own
// texts when one is installed. Runs once per process.
void installToolkitLocale(QApplication& application);

// Tooltip of the back button in the toolkit's locale.
QString toolkitBackTooltip();
// The cancel label of dialogs in the toolkit's locale.
QString toolkitCancelLabel();
