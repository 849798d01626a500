/*
 * Builds one slot of a photo row, either around a photo or as an empty placeholder, and decodes
 * the small picture it shows. Both constructors stack a fixed-height frame above the slot's other
 * parts, and the frame paints the picture, the failure text or a plain panel. Button clicks and a
 * left click on a shown picture leave as signals, so the owner decides what happens. The slot has
 * no setters: a new picture or busy state takes a new slot.
 */
#include "ui/toolkit/photo_slot.h"

#include "ui/toolkit/elided_text_label.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/image_cover.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The frame a picture or its stand-in sits in.
class PictureFrame : public QWidget {
public:
    PictureFrame(PhotoSlot::Picture picture, QImage image, QString undecodableText, QWidget* parent)
        : QWidget(parent)
        , _picture(picture)
        , _image(std::move(image))
        , _undecodableText(std::move(undecodableText))
    {
        setFixedHeight(PhotoSlot::kFrameHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColor::panelFill);
        // A waiting slot, or a null image marked as shown, falls through both branches and keeps
        // the plain fill; a ring or icon is a child widget on top of it.
        if (_picture == PhotoSlot::Picture::shown && !_image.isNull()) {
            drawImageCovering(painter, rect(), _image);
        } else if (_picture == PhotoSlot::Picture::undecodable) {
            // Says why the picture is missing, not only a sign.
            painter.setPen(ThemeColor::mutedText);
            painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                             QStringLiteral("⊘\n") + _undecodableText);
        }
    }

private:
    PhotoSlot::Picture _picture;
    QImage _image;
    QString _undecodableText;
};

QPushButton* slotButton(QWidget* parent, const QString& text, const char* name, bool busy)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A busy slot keeps its button visible but disabled, so the layout does not jump.
    button->setEnabled(!busy);
    return button;
}

} // namespace

PhotoSlot::PhotoSlot(Picture picture, const QImage& thumbnail, const QString& name, bool mayDelete, bool busy,
                     const PhotoSlotTexts& texts, QWidget* parent)
    : QWidget(parent)
    , _opens(picture == Picture::shown)
{
    setObjectName(QStringLiteral("photoSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _frame = new PictureFrame(picture, thumbnail, texts.undecodable, this);
    auto* frameLayout = new QVBoxLayout(_frame);
    if (picture == Picture::waiting) {
        auto* ring = new ProgressCircle(28, _frame);
        ring->setObjectName(QStringLiteral("photoLoadingRing"));
        frameLayout->addWidget(ring, 0, Qt::AlignCenter);
    }
    // Only a shown picture can be opened, so only then does the cursor promise a click.
    if (_opens) {
        _frame->setCursor(Qt::PointingHandCursor);
    }
    layout->addWidget(_frame);
    auto* caption = new ElidedTextLabel(name, 1, this);
    caption->setObjectName(QStringLiteral("photoName"));
    layout->addWidget(caption);
    if (mayDelete) {
        QPushButton* remove = slotButton(this, texts.remove, "deletePhotoButton", busy);
        remove->setIcon(toolkitIcon(ToolkitIcon::Clear, ThemeColor::error));
        connect(remove, &QPushButton::clicked, this, &PhotoSlot::deletePressed);
        layout->addWidget(remove);
    }
}

PhotoSlot::PhotoSlot(bool mayUpload, bool busy, const PhotoSlotTexts& texts, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyPhotoSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // `waiting` is used here just for the plain panel; the progress ring is added by the other
    // constructor alone.
    _frame = new PictureFrame(Picture::waiting, {}, {}, this);
    auto* frameLayout = new QVBoxLayout(_frame);
    auto* icon = new QLabel(_frame);
    icon->setPixmap(toolkitIcon(ToolkitIcon::PhotoCamera, ThemeColor::mutedText).pixmap(36, 36));
    frameLayout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(_frame);
    if (mayUpload) {
        QPushButton* choose = slotButton(this, texts.choose, "choosePhotoButton", busy);
        connect(choose, &QPushButton::clicked, this, &PhotoSlot::choosePressed);
        layout->addWidget(choose);
    }
    // Spare height goes below the contents, which keeps the frame at the top when the slot is
    // stretched.
    layout->addStretch(1);
}

void PhotoSlot::mouseReleaseEvent(QMouseEvent* event)
{
    // Both the position and the frame's geometry are in the slot's coordinates. Releases on the
    // caption, or on a slot that does not open, go to the base class.
    if (_opens && event->button() == Qt::LeftButton && _frame->geometry().contains(event->position().toPoint())) {
        emit openPressed();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QImage photoThumbnail(const QByteArray& bytes, QSize frame)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file when the picture is read, so photos taken
    // sideways come out upright.
    reader.setAutoTransform(true);
    // Asks for the size before the full decode; when the format cannot tell it, the picture is
    // decoded at its stored size.
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // Decode no larger than the frame needs at twice its size.
        const QSize wanted = stored.scaled(frame * 2, Qt::KeepAspectRatioByExpanding);
        // Small photos are never enlarged. A 4000 by 3000 photo for a 300 by 150 frame is wanted
        // at 600 by 450: it covers the doubled frame of 600 by 300 and keeps its proportions, so
        // the width alone settles the comparison.
        if (wanted.width() < stored.width()) {
            reader.setScaledSize(wanted);
        }
    }
    // Bytes that do not decode give a null image, which the caller has to check for.
    return reader.read();
}
