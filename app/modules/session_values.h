#pragma once

#include <QString>
#include <QStringList>

// The session context that every module's first screen is built with.
struct SessionValues {
    QString lang = QStringLiteral("zh-TW");
    QString cookie;
    QStringList permissions;
    QString role;  // "" when the user has none
};
