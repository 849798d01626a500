#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class PlainTextLabel;
class QPushButton;
class QScrollArea;
class QrScanMethodHost;

// Signs a user in with the login QR badge. Pops with a QrLoginResult once a badge signed the
// user in, and without a result when the user goes back.
class QrLoginScannerPage : public QWidget {
    Q_OBJECT
public:
    explicit QrLoginScannerPage(QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _onCode(QString text);
    void _fail(const QString& errorText);
    void _render();

    bool _busy = false;
    std::optional<QString> _error;
    int _resetNonce = 0;
    bool _ready = false;

    PlainTextLabel* _title = nullptr;
    QWidget* _loading = nullptr;
    QScrollArea* _scroll = nullptr;
    QrScanMethodHost* _scanHost = nullptr;
    QPushButton* _backButton = nullptr;
};
