#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

// Diagnostic lines by area, each switched with Qt's logging rules (QT_LOGGING_RULES or a
// qtlogging.ini), so that a field engineer can turn one area on or off on one PC, e.g.
// QT_LOGGING_RULES="tovra.network.debug=true" for a line per request.
Q_DECLARE_LOGGING_CATEGORY(lcPrinting) // "tovra.printing": label fonts and PDFs
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)  // "tovra.network": one debug line per exchange, off by default
Q_DECLARE_LOGGING_CATEGORY(lcTasks)    // "tovra.tasks": detached tasks that failed
Q_DECLARE_LOGGING_CATEGORY(lcConfig)   // "tovra.config": settings read at start

// One line of `area` on the standard output, flushed at once, while the area's info lines are
// on (as they are by default).
void writeDiagnosticLine(const QLoggingCategory& area, const QString& line);

// The class name of a failure as diagnostic lines show it, e.g. "FontDownloadError".
QString failureTypeName(const std::exception& failure);
