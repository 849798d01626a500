#pragma once

#include "core/platform/camera_scanner.h"

#include <QString>

#include <memory>

// The camera scanner of this build: the default camera through the camera module (Qt
// Multimedia), decoded by ZXing-cpp. Null in builds without the module, where the seam's
// default (no camera) stays.
std::unique_ptr<CameraScanner> createSystemCameraScanner();

// The file name of this build's camera module; empty in builds without one.
QString systemCameraModuleFileName();

// A scanner whose sessions drive the camera of the module file of that name, loaded (once) by
// the first session; when it cannot be loaded, every session fails with the reason.
std::unique_ptr<CameraScanner> createModuleCameraScanner(const QString& moduleFileName);
