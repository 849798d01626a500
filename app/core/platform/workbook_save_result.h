#pragma once

#include <QString>

#include <optional>

// How saving a workbook ended: "saved" (with the path written), "copied" (not written; the
// suggested name went to the clipboard) or "cancelled".
struct WorkbookSaveResult {
    QString status;
    std::optional<QString> path;

    static WorkbookSaveResult saved(QString path) { return {QStringLiteral("saved"), std::move(path)}; }
    static WorkbookSaveResult copied() { return {QStringLiteral("copied"), std::nullopt}; }
    static WorkbookSaveResult cancelled() { return {QStringLiteral("cancelled"), std::nullopt}; }
};

// The chosen path with ".xlsx" appended unless it already ends so, in any case.
QString workbookPath(const QString& chosen);

// Writes the whole file, replacing what was there, and flushes it to disk; false on failure.
bool writeWorkbookFile(const QString& path, const QByteArray& bytes);
