/*
 * Helpers that unpack an xlsx package and pick out elements, attributes or text from its XML
 * parts. Each XML lookup parses its input afresh and keeps no state between calls. Missing things
 * come back as empty values rather than errors, so a caller can chain them, as in
 * elements(part(entries, name), "row").
 */
#include "support/xlsx_reading.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

std::vector<ZipEntry> entriesOf(const QByteArray& xlsx)
{
    const std::optional<std::vector<ZipEntry>> entries = readZipArchive(xlsx);
    return entries.value_or(std::vector<ZipEntry>{});
}

QByteArray part(const std::vector<ZipEntry>& entries, const QString& name)
{
    for (const ZipEntry& entry : entries) {
        if (entry.name == name) {
            return entry.data;
        }
    }
    return {};
}

QStringList namesOf(const std::vector<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries) {
        names.append(entry.name);
    }
    return names;
}

// Every element of the name with its attributes, in document order; fails on malformed XML.
QList<QXmlStreamAttributes> elements(const QByteArray& xml, const QString& name)
{
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // qualifiedName includes a prefix, so "row" does not match x:row.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name) {
            found.append(reader.attributes());
        }
    }
    // A parse error also ends the loop above, so what was found before it is dropped here rather
    // than returned as if complete.
    if (reader.hasError()) {
        qWarning() << reader.errorString();
        return {};
    }
    return found;
}

// The text of the inline string in the cell, "" for none.
QString cellText(const QByteArray& sheet, const QString& address)
{
    QXmlStreamReader reader(sheet);
    bool inCell = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QStringLiteral("c")) {
            // Set anew at each c, so a cell without text ends the search at the next one instead
            // of borrowing its neighbour's t.
            inCell = reader.attributes().value(QStringLiteral("r")) == address;
        } else if (inCell && reader.isStartElement() && reader.name() == QStringLiteral("t")) {
            return reader.readElementText();
        }
    }
    return {};
}

QString valueOf(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QString::fromLatin1(name)).toString();
}

// The text of the first element of the name.
QString firstText(const QByteArray& xml, const QString& name)
{
    // Stops at the first match, so malformed XML further on goes unnoticed, unlike in elements.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name) {
            return reader.readElementText();
        }
    }
    return {};
}

QString pythonWith(const QString& imports)
{
    // The system's python has the packages of scripts/setup; one earlier on PATH may not.
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        // The imports are tried for real: "json, zipfile" runs "import json, zipfile", and exit
        // code 0 means that all of them loaded.
        if (!candidate.isEmpty() && QFileInfo::exists(candidate)
            && QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import ") + imports}) == 0) {
            return candidate;
        }
    }
    return {};
}
