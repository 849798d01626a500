#pragma once

#include "core/platform/camera_scanner.h"

#include <QPointer>
#include <QStringList>

#include <memory>

// What happened to the fake's sessions; outlives the sessions, which are deleted on release.
struct FakeCameraLog {
    int created = 0;
    int started = 0;
    int stopped = 0;
    int disposed = 0;
    QList<QList<BarcodeSymbology>> symbologies; // per created session
};

// A camera session driven by the test: it shows a picture when started and emits the frames
// and errors the test asks for.
class FakeCameraController : public CameraScannerController {
    Q_OBJECT
public:
    FakeCameraController(std::shared_ptr<FakeCameraLog> log, int stopDelayMs, bool failStop, int emptyFramesAtStart);

    void start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;

    // One analysed frame holding a barcode with each raw text, in order.
    void showCodes(const QStringList& rawTexts);
    void showFrame(const QList<DetectedBarcode>& barcodes);
    void reportError();

private:
    std::shared_ptr<FakeCameraLog> _log;
    int _stopDelayMs;
    bool _failStop;
    int _emptyFramesAtStart;
};

class FakeCameraScanner : public CameraScanner {
public:
    // Installs a fresh fake as the platform's scanner and returns it.
    static FakeCameraScanner& install();

    std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>& symbologies) override;

    // The most recently created session while it is alive.
    FakeCameraController* current() const { return _current; }
    const FakeCameraLog& log() const { return *_log; }

    bool failCreate = false;
    bool failStop = false;
    int stopDelayMs = 0;
    // Frames without a code each session analyses as it starts, before the event loop turns.
    int emptyFramesAtStart = 0;

private:
    std::shared_ptr<FakeCameraLog> _log = std::make_shared<FakeCameraLog>();
    QPointer<FakeCameraController> _current;
};
