#pragma once

#include "platform/camera_scanner.h"

#include <memory>

// The camera scanner of this build: the default camera through Qt Multimedia, decoded by
// ZXing-cpp. Null in builds without Qt Multimedia, where the seam's default (no camera) stays.
// Defined in exactly one of system_camera_scanner_multimedia.cpp and system_camera_scanner_none.cpp.
std::unique_ptr<CameraScanner> createSystemCameraScanner();
