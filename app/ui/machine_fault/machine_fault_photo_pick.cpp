/*
 * Takes the user from a photo button to a checked photo ready for upload. The cheap refusals come
 * first, then the dialog, then reading the file on a worker. Every ending is a
 * MachineFaultPhotoPick, so callers handle refusal, cancelling and success alike.
 */
#include "ui/machine_fault/machine_fault_photo_pick.h"

#include "core/base/worker.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_photo_file.h"
#include "ui/platform/image_file_dialog.h"

#include <QFileInfo>

#include <algorithm>

namespace {

MachineFaultPhotoPick message(const char* key)
{
    return {std::nullopt, appText(key)};
}

} // namespace

QString machineFaultPhotoSelectedLine(const MachineFaultPickedPhoto& photo)
{
    return appText("machine_fault_photo_selected") + QStringLiteral(": ") + photo.displayName + QStringLiteral(" (")
        + photo.ext().toUpper() + QStringLiteral(", ") + machineFaultFormatFileSize(photo.bytes.size())
        + QStringLiteral(")\n") + appText("machine_fault_photo_uploading");
}

// The record and type are taken by value because the coroutine is suspended during the dialog,
// when a caller's reference could go stale.
QCoro::Task<MachineFaultPhotoPick> pickMachineFaultPhoto(bool busy, bool mayManage,
                                                         std::optional<MachineFaultRecord> record, QString photoType)
{
    if (busy) {
        co_return MachineFaultPhotoPick{};
    }
    if (!mayManage || !record) {
        co_return message("machine_fault_no_permission");
    }
    // The limit counts per type: a record full of "error" photos still accepts a "repair" one.
    const auto ofType =
        std::count_if(record->photos.begin(), record->photos.end(),
                      [&photoType](const MachineFaultPhoto& photo) { return photo.photoType == photoType; });
    if (ofType >= kMachineFaultPhotosPerType) {
        co_return message("machine_fault_photo_limit");
    }
    MachineFaultPhotoFileRead read;
    try {
        const std::optional<QString> path = co_await openImageFileDialog(appText("choose_from_gallery"));
        if (!path) {
            // Cancelling returns neither photo nor message, so the screen keeps its present line.
            co_return MachineFaultPhotoPick{};
        }
        QString pickedName = QFileInfo(*path).fileName().trimmed();
        // QFileInfo gives an empty name for a path ending in a slash, for example.
        if (pickedName.isEmpty()) {
            pickedName = machineFaultLastPathPart(*path);
        }
        read = co_await onWorker(&readMachineFaultPhotoFile, *path, pickedName);
    } catch (const std::exception&) {
        co_return message("machine_fault_photo_pick_failed");
    }
    if (!read.photo) {
        co_return MachineFaultPhotoPick{std::nullopt, appText(read.refusalKey)};
    }
    // Built before the return, because the photo is moved out there and could no longer be
    // described.
    const QString line = machineFaultPhotoSelectedLine(*read.photo);
    co_return MachineFaultPhotoPick{std::move(read.photo), line};
}
