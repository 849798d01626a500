#pragma once

#include "platform/camera_scanner.h"
#include "toolkit/app_lifecycle.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <memory>

class QLabel;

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

    void setOnCode(std::function<void(const QString&)> action) { _onCode = std::move(action); }
    void setOnTimeout(std::function<void()> action) { _onTimeout = std::move(action); }
    void setOnInterrupted(std::function<void()> action) { _onInterrupted = std::move(action); }
    void setOnCameraError(std::function<void()> action) { _onCameraError = std::move(action); }
    void setPictureHeight(qreal height);

    // Stops listening, cancels the wait and lets the camera go without waiting; the owner
    // removes the box with deleteLater.
    void retire();
    void retranslate();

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
    void _deliver(const std::function<void()>& outcome);
    void _updateLayout();

    static inline int s_firstCodeTimeoutOverrideMs = 0;

    QString _hintKey;
    QList<BarcodeSymbology> _formats;
    std::function<void(const QString&)> _onCode;
    std::function<void()> _onTimeout;
    std::function<void()> _onInterrupted;
    std::function<void()> _onCameraError;

    std::unique_ptr<CameraScannerController> _controller;
    QTimer _timeoutTimer;
    bool _done = false;       // a code was taken
    bool _releasing = false;
    bool _finished = false;   // an outcome was delivered
    bool _failed = false;     // the scanner reported an error instead of a picture
    bool _retired = false;
    QImage _picture;
    QMetaObject::Connection _lifecycleConnection;

    QWidget* _pictureArea = nullptr;
    QLabel* _failureLabel = nullptr;
    QLabel* _hintLabel = nullptr;
};
