/*
 * Decides whether a picked file may become a fault photo and prepares the names and type it is
 * uploaded with. The head check needs just size, first bytes and name; the full validation runs
 * that same check on the complete bytes, then derives the type from the content and builds the
 * upload name from it. The picked name's extension can refuse a photo but does not decide its
 * type.
 */
#include "core/machine_fault/machine_fault_photo_check.h"

#include <QRegularExpression>

namespace {

const QString kInvalid = QStringLiteral("machine_fault_photo_invalid");

QString extensionOfMime(const QString& mime)
{
    if (mime == QStringLiteral("image/jpeg")) {
        return QStringLiteral("jpg");
    }
    if (mime == QStringLiteral("image/png")) {
        return QStringLiteral("png");
    }
    if (mime == QStringLiteral("image/webp")) {
        return QStringLiteral("webp");
    }
    return QStringLiteral("bin");
}

bool startsWith(const QByteArray& bytes, qsizetype offset, const char* magic, qsizetype length)
{
    // The size test comes first, so a short buffer simply does not match. The explicit length
    // compares the signature as raw bytes, without relying on a terminator.
    return bytes.size() >= offset + length && bytes.mid(offset, length) == QByteArray(magic, length);
}

bool isPhotoExtension(const QString& extension)
{
    static const QStringList allowed{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp")};
    // A name without an extension passes, because the content check has already shown what the
    // file is.
    return extension.isEmpty() || allowed.contains(extension);
}

} // namespace

QString MachineFaultPickedPhoto::ext() const
{
    return extensionOfMime(mime);
}

std::optional<QString> machineFaultDetectImageMime(const QByteArray& bytes)
{
    if (bytes.size() < kMachineFaultPhotoSniffBytes) {
        return std::nullopt;
    }
    if (startsWith(bytes, 0, "\xFF\xD8\xFF", 3)) {
        return QStringLiteral("image/jpeg");
    }
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1A\n", 8)) {
        return QStringLiteral("image/png");
    }
    // RIFF is a container shared with other formats such as WAV and AVI, so the form name at
    // offset 8 must match as well. Bytes 4 to 7 hold a size and are skipped; 8 + 4 is why 12 bytes
    // are needed.
    if (startsWith(bytes, 0, "RIFF", 4) && startsWith(bytes, 8, "WEBP", 4)) {
        return QStringLiteral("image/webp");
    }
    return std::nullopt;
}

std::optional<QString> machineFaultPhotoHeadRefusal(qint64 size, const QByteArray& head, const QString& pickedName)
{
    if (size <= 0) {
        return QStringLiteral("machine_fault_photo_empty");
    }
    if (size > kMachineFaultPhotoMaxBytes) {
        return QStringLiteral("machine_fault_photo_too_large");
    }
    // Content and name are judged separately: PNG bytes named "a.jpg" pass, while the same bytes
    // named "a.gif" are refused.
    if (!machineFaultDetectImageMime(head) || !isPhotoExtension(machineFaultPhotoExt(pickedName))) {
        return kInvalid;
    }
    return std::nullopt;
}

std::optional<MachineFaultPickedPhoto> machineFaultValidatePickedPhoto(const QByteArray& bytes,
                                                                       const MachineFaultPhotoRefusal& refuse,
                                                                       const QString& pickedName)
{
    if (const std::optional<QString> refusal = machineFaultPhotoHeadRefusal(bytes.size(), bytes, pickedName)) {
        refuse(*refusal);
        return std::nullopt;
    }
    MachineFaultPickedPhoto photo;
    photo.bytes = bytes;
    // Dereferencing is valid because the head check above already refused these bytes if no type
    // was detected.
    photo.mime = *machineFaultDetectImageMime(bytes);
    photo.displayName = pickedName.trimmed();
    if (photo.displayName.isEmpty()) {
        photo.displayName = QStringLiteral("photo.") + photo.ext();
    }
    photo.safeUploadName = machineFaultSafeUploadFilename(photo.displayName, photo.mime);
    return photo;
}

QString machineFaultLastPathPart(const QString& path)
{
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised.section(QLatin1Char('/'), -1);
}

QString machineFaultPhotoExt(const QString& name)
{
    const QString last = machineFaultLastPathPart(name.trimmed());
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A trailing dot, as in "photo.", counts as no extension, whereas ".png" gives "png".
    if (dot < 0 || dot == last.size() - 1) {
        return {};
    }
    return last.mid(dot + 1).toLower();
}

QString machineFaultSafeUploadFilename(const QString& name, const QString& mime)
{
    static const QRegularExpression unsafeRun(QStringLiteral("[^A-Za-z0-9_.\\-]+"));
    const QString extension = extensionOfMime(mime);
    QString safe = machineFaultLastPathPart(name.trimmed());
    // A whole run of other characters becomes one "_". With type image/png, "照片 1.JPG" turns into
    // "_1.JPG" here and leaves as "_1.png".
    safe.replace(unsafeRun, QStringLiteral("_"));
    if (safe.isEmpty() || safe == QStringLiteral(".") || safe == QStringLiteral("..")) {
        return QStringLiteral("photo.") + extension;
    }
    // Only the last extension is replaced, so "a.b.jpg" keeps the stem "a.b". A name such as
    // ".png" leaves an empty stem, which becomes "photo".
    QString stem = safe.contains(QLatin1Char('.')) ? safe.left(safe.lastIndexOf(QLatin1Char('.'))) : safe;
    if (stem.isEmpty()) {
        stem = QStringLiteral("photo");
    }
    return stem + QLatin1Char('.') + extension;
}

QString machineFaultFormatFileSize(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = 1024 * 1024;
    // Units are powers of 1024: 1536 gives "1.5 KB" and 1310720 gives "1.25 MB".
    if (bytes < kKiB) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    if (bytes >= kMiB) {
        return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / kMiB, 0, 'f', 2);
    }
    return QStringLiteral("%1 KB").arg(static_cast<double>(bytes) / kKiB, 0, 'f', 1);
}
