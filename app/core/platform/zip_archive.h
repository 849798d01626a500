#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One file inside a ZIP archive.
struct ZipEntry {
    QString name;
    QByteArray data;
    bool deflated = true; // as read back: whether the archive stored it deflated
};

// Writes the entries in the given order, each deflated, into an archive in memory; none when
// the archive cannot be made (two entries of one name, for example).
std::optional<QByteArray> writeZipArchive(const std::vector<ZipEntry>& entries);

// The entries of an archive in their order; none when the bytes are no readable archive.
std::optional<std::vector<ZipEntry>> readZipArchive(const QByteArray& archive);
