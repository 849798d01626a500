/*
 * Turns one fault record into what a handbook workbook needs: the filled-in writer input, the file
 * name, the choice of photos and the closing message. The functions hold no state between calls,
 * and labels are looked up through appText at each call. Photo selection returns photo records,
 * not picture bytes, so the two image lists reach machineFaultHandbookInput as separate arguments
 * and are placed there as given, with no filter or limit applied to them.
 */
#include "core/machine_fault/machine_fault_handbook_export.h"

#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/machines/machine_catalog.h"

#include <algorithm>

namespace {

// When the display name equals the code, the code stands alone, so that it is not printed twice as
// "code / code".
QString machineLabel(const MachineFaultRecord& record)
{
    const QString name = machineDisplayName(record.machineCode, record.machineName);
    return name == record.machineCode ? record.machineCode : name + QStringLiteral(" / ") + record.machineCode;
}

// An active fault takes the banner wording here, so the shorter card wording that
// machineFaultStateText has for active records does not reach the workbook.
QString stateText(const MachineFaultRecord& record)
{
    return record.isActive() ? appText("machine_fault_active_banner") : machineFaultStateText(record);
}

// The full-width brackets are part of the heading, and the limit inside them is a translated text,
// not a number taken from the code that cuts the photo list.
QString headingWithLimit(const char* key)
{
    return appText(key) + QStringLiteral("（") + appText("machine_fault_export_max_three") + QStringLiteral("）");
}

// What a file name cannot hold becomes "_": the server's code is not trusted to be a name.
QString safeForFileName(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar character : text) {
        // Covers path separators, the other characters Windows reserves, control characters and
        // DEL. Replacement is one for one, so the length stays the same: "A/B:1" becomes "A_B_1".
        const bool forbidden = QStringLiteral("\\/:*?\"<>|").contains(character) || character.unicode() < 0x20
            || character.unicode() == 0x7F;
        safe += forbidden ? QLatin1Char('_') : character;
    }
    return safe;
}

} // namespace

std::vector<HandbookMetaRow> machineFaultHandbookMetaRows(const MachineFaultRecord& record)
{
    // Each row holds two label and value pairs side by side. A time the record lacks comes out as
    // an empty cell text, because formatWhen gives "" for it. The id is padded to at least six
    // digits and not cut when longer: 42 gives "MF-000042", 1234567 gives "MF-1234567".
    return {
        {appText("machine_fault_export_machine"), machineLabel(record), appText("machine_fault_export_status"),
         stateText(record)},
        {appText("fault_started_at"), MachineFaultRecord::formatWhen(record.faultStartedAt),
         appText("fault_cleared_at"), MachineFaultRecord::formatWhen(record.faultClearedAt)},
        {appText("machine_fault_reported_by"), record.faultStartedByName, appText("machine_fault_cleared_by"),
         record.faultClearedByName},
        {appText("machine_fault_export_work_type"), machineFaultWorkTypeLabel(record.relatedWorkType),
         appText("machine_fault_export_record_no"),
         QStringLiteral("MF-") + QStringLiteral("%1").arg(record.id, 6, 10, QLatin1Char('0'))},
    };
}

MachineFaultHandbookInput machineFaultHandbookInput(const MachineFaultRecord& record, const MachineFaultTexts& texts,
                                                    std::vector<HandbookImage> faultImages,
                                                    std::vector<HandbookImage> repairImages)
{
    // The three maintenance texts come from `texts`, not from the record's own fields, so edits on
    // screen that the record does not hold yet still reach the workbook. The image lists are taken
    // by value and moved on.
    MachineFaultHandbookInput input;
    input.title = appText("machine_fault_record_title");
    input.sheetName = input.title;
    input.metaRows = machineFaultHandbookMetaRows(record);
    input.faultPhotosHeading = headingWithLimit("machine_fault_photos");
    input.faultPhotos = std::move(faultImages);
    input.photoPlaceholder = appText("machine_fault_export_photo_placeholder");
    input.faultReasonHeading = appText("fault_reason");
    input.faultReasonText = texts.faultReason;
    input.replacedPartsHeading = appText("replaced_parts");
    input.replacedPartsText = texts.replacedParts;
    input.repairMethodHeading = appText("repair_method");
    input.repairMethodText = texts.repairMethod;
    input.repairPhotosHeading = headingWithLimit("machine_fault_repair_photos");
    input.repairPhotos = std::move(repairImages);
    input.footerNote = appText("machine_fault_export_note");
    return input;
}

QString machineFaultHandbookFileName(const MachineFaultRecord& record, const QDate& day)
{
    // Only the machine code needs cleaning, since the other parts are fixed text, digits and
    // underscores. Code "A/1" with id 42 starts the name "故障維修紀錄_A_1_42_".
    return QStringLiteral("故障維修紀錄_") + safeForFileName(record.machineCode) + QLatin1Char('_')
        + QString::number(record.id) + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".xlsx");
}

std::vector<MachineFaultPhoto> machineFaultHandbookPhotos(const MachineFaultRecord& record, const QString& photoType)
{
    std::vector<MachineFaultPhoto> photos;
    std::copy_if(record.photos.begin(), record.photos.end(), std::back_inserter(photos),
                 [&photoType](const MachineFaultPhoto& photo) { return photo.photoType == photoType; });
    // Times are compared as text, which follows the clock only while they share one fixed-width
    // format with the year first. A photo without a time sorts ahead of those that have one, and
    // equal times fall back to the lower id.
    std::stable_sort(photos.begin(), photos.end(), [](const MachineFaultPhoto& a, const MachineFaultPhoto& b) {
        const QString timeA = a.uploadedAt.value_or(QString());
        const QString timeB = b.uploadedAt.value_or(QString());
        return timeA != timeB ? timeA < timeB : a.id < b.id;
    });
    // The cut must follow the sort, so that the three earliest photos stay whatever order the
    // record lists them in. The size test matters too: resize on a shorter list would pad it with
    // default photos of id 0.
    if (photos.size() > 3) {
        photos.resize(3);
    }
    return photos;
}

QString machineFaultPhotoName(const MachineFaultPhoto& photo)
{
    // A name of nothing but spaces counts as missing, so photo 17 is then shown as "#17".
    const QString name = photo.originalName.trimmed();
    return name.isEmpty() ? QStringLiteral("#") + QString::number(photo.id) : name;
}

QString machineFaultExportSuccessMessage(const QStringList& failedNames)
{
    QString message = appText("export_success");
    // Photos that failed do not turn the message into an error; they only add a second line, with
    // the names joined by commas.
    if (!failedNames.isEmpty()) {
        message += QLatin1Char('\n') + appText("machine_fault_export_photo_partial_failed") + QStringLiteral(": ")
            + failedNames.join(QStringLiteral(", "));
    }
    return message;
}
