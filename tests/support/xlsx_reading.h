#pragma once

#include "core/platform/zip_archive.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <vector>

// Reading xlsx packages back in tests: parts through the ZIP codec, XML through QXmlStreamReader.

// The entries of the package; none on a package that cannot be read.
std::vector<ZipEntry> entriesOf(const QByteArray& xlsx);
// The content of the named part, "" when missing.
QByteArray part(const std::vector<ZipEntry>& entries, const QString& name);
QStringList namesOf(const std::vector<ZipEntry>& entries);
// Every element of the name with its attributes, in document order; none on malformed XML.
QList<QXmlStreamAttributes> elements(const QByteArray& xml, const QString& name);
// The text of the inline string in the cell, "" for none.
QString cellText(const QByteArray& sheet, const QString& address);
QString valueOf(const QXmlStreamAttributes& attributes, const char* name);
// The text of the first element of the name.
QString firstText(const QByteArray& xml, const QString& name);
// A python3 that imports the modules (the system's comes first), "" when there is none.
QString pythonWith(const QString& imports);
