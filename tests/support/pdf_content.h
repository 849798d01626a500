#pragma once

#include <QByteArray>

// A PDF of QPdfWriter without its creation time: two documents written from the same content
// at different times then compare equal byte for byte (page size, fonts and their subsets,
// text layer, drawings). The time keeps its length, so offsets stay as written.
inline QByteArray pdfWithoutCreationDate(QByteArray pdf)
{
    const QByteArray field("/CreationDate (D:");
    const qsizetype start = pdf.indexOf(field);
    const qsizetype end = start < 0 ? -1 : pdf.indexOf(')', start + field.size());
    if (end > 0) {
        pdf.replace(start + field.size(), end - start - field.size(), QByteArray(end - start - field.size(), '0'));
    }
    return pdf;
}
