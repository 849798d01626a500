#pragma once

#include <QString>

// The colon between a label and its value in the Chinese texts.
inline const QString kFullWidthColon = QStringLiteral(u"：");
// The space between the label-value pairs of one line.
inline const QString kFullWidthSpace = QStringLiteral(u"　");
