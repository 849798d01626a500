#pragma once

#include "core/machine_fault/machine_fault_photo_check.h"

#include <QString>

#include <optional>

// What reading a picked photo file gave: the photo, or the key of the reason it was refused
// ("machine_fault_photo_pick_failed" when the file could not be read).
struct MachineFaultPhotoFileRead {
    std::optional<MachineFaultPickedPhoto> photo;
    QString refusalKey;
};

// Checks the size, then the first bytes, and reads the whole file only when they pass; blocking,
// so run it on a worker. `pickedName` is the name the checks and the upload use.
MachineFaultPhotoFileRead readMachineFaultPhotoFile(const QString& path, const QString& pickedName);
