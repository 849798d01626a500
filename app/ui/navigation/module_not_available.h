#pragma once

#include <QString>

// Shown where a screen of a module this build does not have yet would open; the server has no
// text for it.
inline const QString kModuleNotAvailableText = QStringLiteral("此功能尚未開放");
