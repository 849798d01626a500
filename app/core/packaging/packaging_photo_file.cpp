/*
 * Reads a picked packaging photo through the machine fault reader and translates its refusal keys
 * into packaging ones.
 */
#include "core/packaging/packaging_photo_file.h"

#include "core/machine_fault/machine_fault_photo_file.h"

QString packagingPickedName(const QString& path, long long slotNo)
{
    const QString name = machineFaultLastPathPart(path).trimmed();
    return name.isEmpty() ? QStringLiteral("packaging-%1.jpg").arg(slotNo) : name;
}

PackagingPhotoRead readPackagingPhotoFile(const QString& path, long long slotNo)
{
    MachineFaultPhotoFileRead read = readMachineFaultPhotoFile(path, packagingPickedName(path, slotNo));
    if (read.photo) {
        return {std::move(read.photo), {}};
    }
    // Only the too-large key is told apart and any other refusal reads as invalid, so renaming
    // that key in the fault reader would report large files as invalid.
    return {std::nullopt,
            read.refusalKey == QStringLiteral("machine_fault_photo_too_large")
                ? QStringLiteral("packaging_photo_too_large")
                : QStringLiteral("packaging_photo_invalid")};
}
