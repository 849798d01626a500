#pragma once

#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QWidget>

#include <optional>

class LabeledTextField;
class PlainTextLabel;
class QPushButton;
class QrScanMethodHost;

// The top of the module homes that open a work order: a control number typed and queried, or
// read with the scan control, with the scan control's error and reset state. The screen keeps
// its busy state and hands it over with render().
class ControlNoQueryBox : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString label;
        QString hint;
        QString query;
        QString querying;
        QString scanHeading;
    };

    static constexpr int kCameraHeight = 240;

    explicit ControlNoQueryBox(QWidget* parent = nullptr);

    LabeledTextField* field() const { return _field; }
    QrScanMethodHost* scanHost() const { return _scanHost; }

    QString scanError() const { return _scanError ? _scanError() : QString(); }
    int resetCounter() const { return _resetCounter; }

    // The trimmed control number a query asks for; none when a scan is no control number (its
    // error shows in the scan control) or nothing was typed (a snack bar says so).
    std::optional<QString> accept(const QString& raw, bool fromScan);
    // The look-up of the number starts: it stands in the field, the scan error goes.
    void begin(const QString& controlNo);
    // Back from the work the number opened: an empty field and the scan control's chooser.
    void finish();
    // A failed look-up: in the scan control after a scan, else in a snack bar.
    void showFailure(SnackBar::Words words, bool fromScan);

    // While busy the field and the button are disabled and the scan control verifies.
    void render(const Texts& texts, bool busy);

signals:
    // The field's text, from the query button or the field's Return.
    void queried(const QString& text);
    void scanned(const QString& code);

private:
    LabeledTextField* _field = nullptr;
    QPushButton* _queryButton = nullptr;
    PlainTextLabel* _scanHeading = nullptr;
    QrScanMethodHost* _scanHost = nullptr;
    // Worded at each render, so that it follows texts that arrive while it shows.
    SnackBar::Words _scanError;
    int _resetCounter = 0;
};
