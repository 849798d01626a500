#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Limits of one fault photo: 1 byte to 8 MiB, and at most three of each type on a record.
inline constexpr qint64 kMachineFaultPhotoMaxBytes = 8 * 1024 * 1024;
inline constexpr int kMachineFaultPhotosPerType = 3;
// Bytes enough to tell JPEG, PNG and WebP apart.
inline constexpr qint64 kMachineFaultPhotoSniffBytes = 12;

// A photo that passed the checks; made only by machineFaultValidatePickedPhoto.
struct MachineFaultPickedPhoto {
    QByteArray bytes;
    QString displayName;
    QString mime; // "image/jpeg", "image/png" or "image/webp"
    QString safeUploadName;

    // "jpg", "png", "webp", else "bin".
    QString ext() const;
};

// The reason a photo was refused: a translation key.
using MachineFaultPhotoRefusal = std::function<void(const QString& key)>;

// Empty, too large, not a JPEG/PNG/WebP by its first bytes, or named with a foreign
// extension: calls `refuse` once with the reason and gives nothing.
std::optional<MachineFaultPickedPhoto> machineFaultValidatePickedPhoto(const QByteArray& bytes,
                                                                       const MachineFaultPhotoRefusal& refuse,
                                                                       const QString& pickedName);

// The checks that need only the size and the first bytes, in the order the full check makes
// them; so a large file is refused before it is read whole. The key, or none when they pass.
std::optional<QString> machineFaultPhotoHeadRefusal(qint64 size, const QByteArray& head, const QString& pickedName);

// The type the first bytes show; none for anything shorter than 12 bytes.
std::optional<QString> machineFaultDetectImageMime(const QByteArray& bytes);
// The lower-case extension of the name's last path part ("\" splits too); "" when none.
QString machineFaultPhotoExt(const QString& name);
// ASCII letters, digits, "_", "." and "-" only, the folder dropped, the extension of the type.
QString machineFaultSafeUploadFilename(const QString& name, const QString& mime);
// "512 B", "1.5 KB", "8.00 MB".
QString machineFaultFormatFileSize(qint64 bytes);
// The last part of a path split at "\" or "/".
QString machineFaultLastPathPart(const QString& path);
