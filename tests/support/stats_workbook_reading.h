#pragma once

#include "core/platform/zip_archive.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One cell of a written sheet as a reader sees it.
struct ReadCell {
    QString value;        // the shared string's text, or the number as written
    bool text = false;    // a string cell
    QString numberFormat; // "General", "0.00%" or the custom code
    QString fill;         // the fill's ARGB, "" for none
    bool bordered = false;
    bool bold = false;
};

// The first sheet of a statistics workbook, read back through the ZIP codec and QXmlStreamReader.
struct ReadWorkbook {
    std::vector<ZipEntry> entries;
    QByteArray sheetXml;
    QHash<QString, ReadCell> cells; // by address, "A1"
    QHash<int, QString> rowHeights; // by row number from 1
    QHash<int, QString> widths;     // by column number from 1
    QStringList sheetNames;

    static ReadWorkbook of(const QByteArray& xlsx);
    bool has(const QString& address) const { return cells.contains(address); }
    QString value(const QString& address) const { return cells.value(address).value; }
};
