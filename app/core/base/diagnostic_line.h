#pragma once

#include <QString>

#include <exception>

// One diagnostic line on the standard output, flushed at once.
void writeDiagnosticLine(const QString& line);

// The class name of a failure as diagnostic lines show it, e.g. "FontDownloadError".
QString failureTypeName(const std::exception& failure);
