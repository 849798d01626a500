/*
 * Lays two equally wide buttons in one box layout and turns that layout between a row and a column
 * as the window's width changes. Clicks leave as the gunChosen and cameraChosen signals. The width
 * that counts belongs to the top-level window, so the widget keeps an event filter there and moves
 * it when it is reparented or shown. Each path that can change the width ends in
 * _applyArrangement.
 */
#include "ui/scan/qr_scan_method_chooser.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

QrScanMethodChooser::QrScanMethodChooser(QWidget* parent)
    : QWidget(parent)
{
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(kGap);
    _gunButton = _makeButton("scanUseGunButton");
    // White on the filled buttons, also while they are disabled.
    _gunButton->setIcon(toolkitIcon(ToolkitIcon::Keyboard, Qt::white, Qt::white));
    _cameraButton = _makeButton("scanUseCameraButton");
    _cameraButton->setIcon(toolkitIcon(ToolkitIcon::Camera, Qt::white, Qt::white));
    connect(_gunButton, &QPushButton::clicked, this, &QrScanMethodChooser::gunChosen);
    connect(_cameraButton, &QPushButton::clicked, this, &QrScanMethodChooser::cameraChosen);
    _layout->addWidget(_gunButton, 1);
    _layout->addWidget(_cameraButton, 1);
    retranslate();
    // A first choice from the window known now; the Show event repeats it after the filter is in
    // place.
    _applyArrangement();
}

QPushButton* QrScanMethodChooser::_makeButton(const char* objectName)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("filled", true);
    button->setFixedHeight(kButtonHeight);
    button->setIconSize(QSize(kIconSize, kIconSize));
    // The two share the width equally, whatever their labels need.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont font = button->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    return button;
}

bool QrScanMethodChooser::isSideBySide() const
{
    return _layout->direction() == QBoxLayout::LeftToRight;
}

void QrScanMethodChooser::retranslate()
{
    _gunButton->setText(appText("scan_use_barcode_gun"));
    _cameraButton->setText(appText("scan_use_camera"));
}

bool QrScanMethodChooser::event(QEvent* event)
{
    // Both events can mean a different top-level window, so the filter moves before the width is
    // read. A chooser that is itself the window gets no filter and relies on its own Resize below.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        _watchWindow();
        _applyArrangement();
    } else if (event->type() == QEvent::Resize && window() == this) {
        _applyArrangement();
    }
    return QWidget::event(event);
}

bool QrScanMethodChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize) {
        _applyArrangement();
    }
    return QWidget::eventFilter(watched, event);
}

void QrScanMethodChooser::_watchWindow()
{
    QWidget* top = window();
    if (top == _watchedWindow) {
        return;
    }
    // The QPointer reads as null once the old window is destroyed, so the filter is removed only
    // from a living one.
    if (_watchedWindow) {
        _watchedWindow->removeEventFilter(this);
    }
    _watchedWindow = top;
    if (top != this) {
        top->installEventFilter(this);
    }
}

// The arrangement follows the whole window's width, not the chooser's own.
void QrScanMethodChooser::_applyArrangement()
{
    // At 700 the buttons form a row, at 699 a column.
    const bool wide = window()->width() >= kSideBySideMinWindowWidth;
    _layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
