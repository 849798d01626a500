#pragma once

#include "core/machine_fault/machine_fault_photo_check.h"

#include <QString>

#include <optional>

// The name a picked file goes by in the checks and as `original_name`: the part of the path after
// its last "\" or "/", trimmed, so that no local folder reaches the server; "packaging-<n>.jpg"
// when nothing is left.
QString packagingPickedName(const QString& path, long long slotNo);

// What reading a picked photo file gave: the photo, or the packaging key of why it was refused.
struct PackagingPhotoRead {
    std::optional<MachineFaultPickedPhoto> photo;
    QString refusalKey; // "packaging_photo_too_large" or "packaging_photo_invalid"
};

// Checks the size before the file is read, then the bytes and the name as the fault photos are
// checked. Blocks: run it on a worker.
PackagingPhotoRead readPackagingPhotoFile(const QString& path, long long slotNo);
