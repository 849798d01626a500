#pragma once

#include "core/machine_fault/handbook_image.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One row of facts under the title: two label and value pairs.
struct HandbookMetaRow {
    QString label1; // A:B
    QString value1; // C:E
    QString label2; // F:G
    QString value2; // H:I
};

// What the repair handbook shows; only the first four rows and three photos of each kind count.
struct MachineFaultHandbookInput {
    QString title;
    QString sheetName;
    std::vector<HandbookMetaRow> metaRows;
    QString faultPhotosHeading;
    std::vector<HandbookImage> faultPhotos;
    QString photoPlaceholder; // "{n}" becomes the box's number
    QString faultReasonHeading;
    QString faultReasonText;
    QString replacedPartsHeading;
    QString replacedPartsText;
    QString repairMethodHeading;
    QString repairMethodText;
    QString repairPhotosHeading;
    std::vector<HandbookImage> repairPhotos;
    QString footerNote;
};

// The one-sheet A4 handbook (A1:I53) as an xlsx file, its parts written here so that each is
// exactly as the repair teams' copies expect; empty when the archive cannot be made.
// Written by hand rather than with libxlsxwriter, which cannot give these bytes: every text an
// inline string (the library writes a shared-string table), no theme, document properties or
// other part beyond the fixed list in its fixed order, and each part's XML laid out line by line
// as the copies have it. libzip only packs the parts (core/platform/zip_archive).
QByteArray buildMachineFaultHandbookXlsx(const MachineFaultHandbookInput& input);

// The text made safe for XML: markup characters escaped, characters XML 1.0 forbids dropped
// (tabs and line breaks stay).
QString handbookXmlEscape(const QString& text);
// The sheet's name: no : \ / ? * [ ], trimmed, "Sheet1" when nothing is left, at most 31 long.
QString handbookSheetName(const QString& name);
