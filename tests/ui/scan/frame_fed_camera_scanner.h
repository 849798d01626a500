#pragma once

#include "core/platform/frame_analysing_camera_controller.h"

#include <QImage>
#include <QPointer>

#include <memory>

// A camera session whose frames are images the test renders. They take the platform scanner's
// own path: shown as the picture and decoded off the UI thread by ZXing-cpp.
class FrameFedCameraController : public FrameAnalysingCameraController {
    Q_OBJECT
public:
    using FrameAnalysingCameraController::FrameAnalysingCameraController;

    void start() override { _started = true; }
    QCoro::Task<void> stop() override
    {
        _started = false;
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        _disposed = true;
        stopReporting();
        co_return;
    }

    // As a camera delivers a frame; ignored before start() and after stop().
    void feed(const QImage& frame)
    {
        if (_started) {
            deliverFrame(frame);
        }
    }
    bool disposed() const { return _disposed; }

private:
    bool _started = false;
    bool _disposed = false;
};

class FrameFedCameraScanner : public CameraScanner {
public:
    // Installs a fresh one as the platform's scanner and returns it.
    static FrameFedCameraScanner& install()
    {
        auto scanner = std::make_unique<FrameFedCameraScanner>();
        FrameFedCameraScanner& installed = *scanner;
        CameraScanner::install(std::move(scanner));
        return installed;
    }

    std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>& symbologies) override
    {
        auto controller = std::make_unique<FrameFedCameraController>(symbologies);
        _current = controller.get();
        return controller;
    }

    // The most recent session while it is alive.
    FrameFedCameraController* current() const { return _current; }

private:
    QPointer<FrameFedCameraController> _current;
};
