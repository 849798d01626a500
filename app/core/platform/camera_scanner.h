#pragma once

#include "core/base/seam.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

enum class BarcodeSymbology { qrCode, code128, code39, code93, codabar, ean13, ean8, upcA, upcE };

// One barcode found in an analysed camera frame; a decoder may give either text or both.
struct DetectedBarcode {
    std::optional<QString> rawValue;
    std::optional<QString> displayValue;
};

class CameraScannerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One camera scanning session: after start() it reports the picture and each analysed frame,
// or an error instead of a picture, until it is stopped.
class CameraScannerController : public QObject {
    Q_OBJECT
public:
    virtual void start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    // Releases the camera; the owner deletes the controller (deleteLater) afterwards.
    virtual QCoro::Task<void> dispose() = 0;

signals:
    void pictureChanged(const QImage& picture);
    void frameAnalysed(const QList<DetectedBarcode>& barcodes);
    void failed(const QString& reason);
};

// The platform's camera barcode scanner. The default one knows no camera: its sessions fail
// as soon as they start.
class CameraScanner : public Seam<CameraScanner> {
public:
    virtual ~CameraScanner() = default;
    // Throws CameraScannerError when no session can be set up.
    virtual std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>& symbologies) = 0;
};

template <>
std::unique_ptr<CameraScanner> Seam<CameraScanner>::createDefault();
