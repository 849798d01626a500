#pragma once

#include <QWidget>

class PlainTextLabel;
class QPushButton;

// Building blocks shared by the scan controls.

// A flat text button in the primary colour that does not take the keyboard focus (the gun
// panel keeps it).
QPushButton* makeScanTextButton(QWidget* parent, const char* objectName);

// A spinner over the text of "scan_verifying", shown while the owner checks a scanned text.
class ScanBusyNote : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerDiameter = 36;

    ScanBusyNote(int gap, int textPixelSize, QWidget* parent);
    void retranslate();

private:
    PlainTextLabel* _text = nullptr;
};
