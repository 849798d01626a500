#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QPushButton;

// The two scan method buttons: barcode gun and camera. Side by side when the window is at
// least 700 wide, else one above the other. Disabled as a whole with setEnabled(false).
class QrScanMethodChooser : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideMinWindowWidth = 700;
    static constexpr int kButtonHeight = 64;
    static constexpr int kIconSize = 28;
    static constexpr int kGap = 12;

    explicit QrScanMethodChooser(QWidget* parent = nullptr);

    bool isSideBySide() const;
    void retranslate();

signals:
    void gunChosen();
    void cameraChosen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* _makeButton(const char* objectName);
    void _watchWindow();
    void _applyArrangement();

    QBoxLayout* _layout = nullptr;
    QPushButton* _gunButton = nullptr;
    QPushButton* _cameraButton = nullptr;
    QPointer<QWidget> _watchedWindow;
};
