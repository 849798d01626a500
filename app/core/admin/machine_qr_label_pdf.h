#pragma once

#include "core/l10n/app_text_snapshot.h"
#include "core/platform/label_fonts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a machine's label carries. The payload is the machine QR payload of the code.
struct MachineQrLabel {
    QString machineCode;
    QString displayName;
    QString payload;
};

// The translations the machine label prints.
const QStringList& machineQrLabelTextKeys();

// The machine label on the label page: the application title at the top of the text column,
// the display name and the code at its bottom; the caption and the QR (28 mm, level L) in
// the right column. Safe on a worker. Throws BarcodeError for a payload QR cannot carry,
// PdfBuildError when writing fails.
QByteArray buildMachineQrLabelPdf(JobLabelFontPair fonts, MachineQrLabel label, AppTextSnapshot texts);
