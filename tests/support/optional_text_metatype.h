#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// Declared once for the data-driven tests of a folder that share an executable.
Q_DECLARE_METATYPE(std::optional<QString>)
