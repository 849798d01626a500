#pragma once

#include <QString>

#include <optional>

// How saving a workbook ended: "saved" (with the path written), "copied" (not written; the
// suggested name went to the clipboard) or "cancelled".
struct StatsXlsxResult {
    QString status;
    std::optional<QString> path;

    static StatsXlsxResult saved(QString path) { return {QStringLiteral("saved"), std::move(path)}; }
    static StatsXlsxResult copied() { return {QStringLiteral("copied"), std::nullopt}; }
    static StatsXlsxResult cancelled() { return {QStringLiteral("cancelled"), std::nullopt}; }
};

// The chosen path with ".xlsx" appended unless it already ends so, in any case.
QString statsXlsxPath(const QString& chosen);

// Writes the whole file, replacing what was there, and flushes it to disk; false on failure.
bool writeWorkbookFile(const QString& path, const QByteArray& bytes);
