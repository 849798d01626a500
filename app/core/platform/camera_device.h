#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

// A frame as the camera gave it: called, on any thread, it returns the frame as a picture.
// Converting takes milliseconds a frame, so it is left to the caller's worker.
using CameraFrame = std::function<QImage()>;

// The machine's default camera, driven by the camera module: a library of its own, loaded when
// the first camera session starts, so that the media libraries (and the audio libraries they
// bring) are not loaded with the program. Only this header is shared with the module.
class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    // Opens the camera, in a format whose longer side is at most maxSide where it has one.
    // Frames and failures are delivered on the thread of `context` while it lives, until the
    // device is stopped or destroyed; destroying it releases the camera.
    virtual void start(QObject* context, int maxSide, std::function<void(CameraFrame)> onFrame,
                       std::function<void(const QString&)> onFailure) = 0;
    virtual void stop() = 0;
};

// The module's one entry point: a new device, owned by the caller.
using CreateCameraDevice = CameraDevice* (*)();
inline constexpr char kCreateCameraDeviceSymbol[] = "tovraCreateCameraDevice";
