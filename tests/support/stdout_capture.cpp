/*
 * Redirects file descriptor 1 to a temporary file for the object's lifetime and reads the lines
 * back from that file. The original descriptor is kept as a duplicate and restored on destruction.
 */
#include "support/stdout_capture.h"

#include <QTest>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <unistd.h>
#endif

StdoutCapture::StdoutCapture()
{
    // Text buffered earlier must leave before the switch, or it would land in the capture.
    std::fflush(stdout);
    _file.open();
    _savedStdout = dup(1);
    dup2(_file.handle(), 1);
}

StdoutCapture::~StdoutCapture()
{
    // A failing check inside the capture wrote its message here too: hand everything back.
    const QStringList captured = QTest::currentTestFailed() ? _allLines() : QStringList();
    // Flushed while descriptor 1 still points at the file, so that captured text doesn't spill
    // into the real output.
    std::fflush(stdout);
    dup2(_savedStdout, 1);
    close(_savedStdout);
    for (const QString& line : captured) {
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    }
    std::fflush(stdout);
}

QStringList StdoutCapture::lines()
{
    QStringList result = _allLines();
    result.removeIf([](const QString& line) {
        for (const char* prefix : {"QDEBUG ", "QINFO ", "QWARN ", "QCRITICAL", "QSYSTEM", "QFATAL"}) {
            if (line.startsWith(QLatin1String(prefix))) {
                return true;
            }
        }
        return false;
    });
    return result;
}

QStringList StdoutCapture::_allLines()
{
    std::fflush(stdout);
    QFile reader(_file.fileName());
    reader.open(QIODevice::ReadOnly);
    QStringList result = QString::fromUtf8(reader.readAll()).split(QLatin1Char('\n'));
    // Output ending in a newline splits into one empty string too many: "a\n" gives "a" and "".
    if (!result.isEmpty() && result.constLast().isEmpty()) {
        result.removeLast();
    }
    return result;
}
