#pragma once

#include <QStringList>
#include <QTemporaryFile>

// Catches what the process writes to its standard output while this object lives. When the
// running test has failed by then, what was caught is written out after all.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // The lines written so far, without line ends and without QTest's logging of messages.
    QStringList lines();

private:
    QStringList _allLines();

    QTemporaryFile _file;
    int _savedStdout = -1;
};
