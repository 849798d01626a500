#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

// Building blocks shared by the scan controls.
inline const QColor kScanErrorColor{0xF4, 0x43, 0x36};
inline const QColor kScanHintColor{0x75, 0x75, 0x75};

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
    QLabel* _text = nullptr;
};
