#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a whole file unless it is larger than `maxBytes`, which is told from its size before
// anything is read: none then. Throws std::runtime_error when the file cannot be read. Blocks:
// run it on a worker.
std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes);
