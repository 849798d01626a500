#pragma once

#include "core/machine_fault/machine_fault_photo_check.h"
#include "core/machine_fault/machine_fault_record.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// How picking a photo ended: the photo to upload now, and the message line's new text (none
// leaves it as it is).
struct MachineFaultPhotoPick {
    std::optional<MachineFaultPickedPhoto> photo;
    std::optional<QString> message;
};

// Picks one photo of `photoType` ("error" or "repair") for the record the detail screen shows
// (none before it loaded): nothing while busy, the rights and the limit of three before any
// dialog, then the image file dialog, the file read on a worker and the checks. With a photo
// the message is the "selected …, uploading" line, and the screen turns busy for the upload.
QCoro::Task<MachineFaultPhotoPick> pickMachineFaultPhoto(bool busy, bool mayManage,
                                                         std::optional<MachineFaultRecord> record, QString photoType);

// "已選擇: a.png (PNG, 1.5 KB)" and, on the next line, the uploading text.
QString machineFaultPhotoSelectedLine(const MachineFaultPickedPhoto& photo);
