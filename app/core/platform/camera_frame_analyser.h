#pragma once

#include "core/platform/camera_scanner.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QCoroTask>

#include <functional>
#include <optional>

// Decodes camera frames off the UI thread, one at a time and about ten a second; frames
// offered while a decode runs or too soon after the last one are dropped, so the camera's
// pace never queues work. Results come back on the analyser's own thread.
class CameraFrameAnalyser : public QObject {
    Q_OBJECT
public:
    using Decoder = std::function<QList<DetectedBarcode>(const QImage& frame)>;
    // A steady clock in milliseconds; tests drive their own.
    using SteadyMs = std::function<qint64()>;

    static constexpr int kMinIntervalMs = 100;

    // Decodes the given symbologies with ZXing-cpp.
    explicit CameraFrameAnalyser(QList<BarcodeSymbology> symbologies, QObject* parent = nullptr);
    // Any decoder; it runs on a worker thread, so it must not touch the caller's objects.
    explicit CameraFrameAnalyser(Decoder decoder, QObject* parent = nullptr);
    CameraFrameAnalyser(Decoder decoder, SteadyMs now, QObject* parent = nullptr);

    // Takes the frame for analysis when none is in flight and the last one began at least
    // kMinIntervalMs ago; false when it was dropped.
    bool offer(const QImage& frame);
    // Nothing is reported afterwards; a decode in flight finishes unseen.
    void dispose();

signals:
    void analysed(const QList<DetectedBarcode>& barcodes);

private:
    QCoro::Task<void> _analyse(QImage frame);

    Decoder _decoder;
    SteadyMs _now;
    std::optional<qint64> _lastStartMs;
    bool _inFlight = false;
    bool _disposed = false;
};
