#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// A test's cut of the time limit of the one kind of request it means to run out, so that it
// pins that limit in a short run while every other request keeps its client's own limit. A cut
// names the request as its client sends it: the method ("" any), the path and the client's own
// limit for it (0 any).
struct TimeLimitCut {
    QByteArray method;
    QString path;
    std::chrono::milliseconds limit{0};
    int divisor = 1;

    bool names(const QByteArray& requestMethod, const QString& requestPath, std::chrono::milliseconds ownLimit) const;
    bool operator==(const TimeLimitCut&) const = default;
};

// For tests only; each added cut is removed by its test.
void addTimeLimitCut(const TimeLimitCut& cut);
void removeTimeLimitCut(const TimeLimitCut& cut);

// The deadline of a request: its own limit, divided by the latest cut that names it.
std::chrono::milliseconds limitAfterCuts(const QByteArray& method, const QString& path,
                                         std::chrono::milliseconds ownLimit);
