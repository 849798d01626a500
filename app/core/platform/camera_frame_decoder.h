#pragma once

#include "core/platform/camera_scanner.h"

#include <QImage>
#include <QList>

// The picture a camera frame is decoded from: 8-bit grey, its longer side at most
// kCameraAnalysisMaxSide pixels. Bigger frames cost decode time without reading better.
inline constexpr int kCameraAnalysisMaxSide = 1280;
QImage cameraAnalysisImage(const QImage& frame);

// Every barcode of the given symbologies found in the frame, in the reader's order, each text
// as its raw value. Slow (tens of milliseconds): call it off the UI thread.
QList<DetectedBarcode> decodeCameraFrame(const QImage& frame, const QList<BarcodeSymbology>& symbologies);
