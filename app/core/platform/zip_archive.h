#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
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

// The entries of an archive in their order; none when the bytes are no readable archive. With
// `wanted`, an entry it refuses comes back with its name only, neither inflated nor checked.
std::optional<std::vector<ZipEntry>> readZipArchive(const QByteArray& archive,
                                                    const std::function<bool(const QString& name)>& wanted = {});

// The archive again with its entries in their order: an entry with a replacement gets it,
// deflated; every other entry is copied as stored, its compressed bytes untouched (deflated
// ones stay deflated, others are deflated). None when the archive cannot be read or made, or
// when the replacements do not match its entries one for one.
std::optional<QByteArray> rewriteZipArchive(const QByteArray& archive,
                                            const std::vector<std::optional<QByteArray>>& replacements);
