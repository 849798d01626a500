#include "core/platform/workbook_save_result.h"

#include <QSaveFile>

QString workbookPath(const QString& chosen)
{
    return chosen.toLower().endsWith(QStringLiteral(".xlsx")) ? chosen : chosen + QStringLiteral(".xlsx");
}

bool writeWorkbookFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Where no temporary file can sit beside it, the file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
