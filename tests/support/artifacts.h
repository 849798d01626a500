#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Where tests leave screenshots and rendered pages for review; not assertions.
inline QString artifactPath(const QString& fileName)
{
    QString dir = qEnvironmentVariable("TOVRA_ARTIFACTS_DIR");
    if (dir.isEmpty()) {
        dir = QDir::temp().filePath(QStringLiteral("tovra-artifacts"));
    }
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}
