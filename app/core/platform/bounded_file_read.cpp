#include "core/platform/bounded_file_read.h"

#include <QFile>

#include <stdexcept>

std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the file could not be opened");
    }
    if (file.size() > maxBytes) {
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error("the file could not be read");
    }
    if (bytes.size() > maxBytes) {
        return std::nullopt;
    }
    return bytes;
}
