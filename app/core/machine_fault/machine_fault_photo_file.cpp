/*
 * Reads a picked photo from disk in two stages, a cheap check of size and first bytes and then the
 * full read and validation, and returns either the photo or a refusal key.
 */
#include "core/machine_fault/machine_fault_photo_file.h"

#include <QFile>

namespace {

const QString kPickFailed = QStringLiteral("machine_fault_photo_pick_failed");

MachineFaultPhotoFileRead refused(const QString& key)
{
    return {std::nullopt, key};
}

} // namespace

MachineFaultPhotoFileRead readMachineFaultPhotoFile(const QString& path, const QString& pickedName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(kPickFailed);
    }
    const qint64 size = file.size();
    // peek leaves the read position at the start, so readAll below still returns the file from its
    // first byte.
    const QByteArray head = file.peek(kMachineFaultPhotoSniffBytes);
    if (const std::optional<QString> refusal = machineFaultPhotoHeadRefusal(size, head, pickedName)) {
        return refused(*refusal);
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so the error state must be asked for before the
    // bytes are used.
    if (file.error() != QFileDevice::NoError) {
        return refused(kPickFailed);
    }
    QString refusalKey = QStringLiteral("machine_fault_photo_invalid");
    std::optional<MachineFaultPickedPhoto> photo = machineFaultValidatePickedPhoto(
        bytes, [&refusalKey](const QString& key) { refusalKey = key; }, pickedName);
    if (!photo) {
        return refused(refusalKey);
    }
    return {std::move(photo), {}};
}
