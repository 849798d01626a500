#pragma once

#include "core/platform/camera_scanner.h"
#include "ui/toolkit/app_lifecycle.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

#include <memory>

class PlainTextLabel;

// Reads one code through the platform's camera scanner. Exactly one of its four outcomes
// ends a scan: a code, 12 s without a code, a camera error, or the application going to
// the background. The camera is released before the outcome is delivered.
class ControlNoCameraBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstCodeTimeoutMs = 12000;
    static constexpr int kCornerRadius = 10;
    static constexpr int kGuideLineInset = 24;
    static constexpr int kGuideLineHeight = 3;

    // The wait for a first code; tests shorten it, 0 restores the real period.
    static int firstCodeTimeoutMs();
    static void setFirstCodeTimeoutMsForTests(int ms) { s_firstCodeTimeoutOverrideMs = ms; }

    ControlNoCameraBox(qreal pictureHeight, QString hintKey, QList<BarcodeSymbology> formats,
                       QWidget* parent = nullptr);
    ~ControlNoCameraBox() override;

    void setPictureHeight(qreal height);

    // Stops listening, cancels the wait and lets the camera go without waiting; the owner
    // removes the box with deleteLater.
    void retire();
    void retranslate();

signals:
    // The four outcomes; exactly one is emitted per scan.
    void codeScanned(const QString& code);
    void timedOut();
    void cameraFailed();
    void interrupted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> _start();
    QCoro::Task<void> _release();
    QCoro::Task<void> _finishWithCode(QString code);
    static QCoro::Task<void> _disposeDetached(std::unique_ptr<CameraScannerController> controller);
    void _onDetect(const QList<DetectedBarcode>& barcodes);
    void _onScannerError();
    void _onFirstCodeTimeout();
    void _onLifecycle(AppLifecycleState state);
    bool _outcomePending() const { return !_retired && !_done && !_finished; }
    void _updateLayout();

    static inline int s_firstCodeTimeoutOverrideMs = 0;

    QString _hintKey;
    QList<BarcodeSymbology> _formats;

    std::unique_ptr<CameraScannerController> _controller;
    QTimer _timeoutTimer;
    bool _done = false; // a code was taken
    bool _releasing = false;
    bool _finished = false; // an outcome was delivered
    bool _failed = false;   // the scanner reported an error instead of a picture
    bool _retired = false;
    QImage _picture;
    QMetaObject::Connection _lifecycleConnection;

    QWidget* _pictureArea = nullptr;
    PlainTextLabel* _failureLabel = nullptr;
    PlainTextLabel* _hintLabel = nullptr;
};
