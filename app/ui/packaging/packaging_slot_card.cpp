/*
 * Lays out one photo slot and reports presses on it. The photo box paints either the picture or a
 * placeholder and calls back on a click, which the card turns into a signal carrying its slot
 * number; the gallery button does the same with a signal of its own. The card loads and stores
 * nothing itself: its owner pushes in the picture, name, note and busy state, and reads the note
 * back.
 */
#include "ui/packaging/packaging_slot_card.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/elided_text_label.h"
#include "ui/toolkit/image_cover.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// The light grey box with a grey border that holds the slot's picture.
class PackagingPhotoBox : public QWidget {
public:
    explicit PackagingPhotoBox(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("packagingPhotoBox"));
        setFixedHeight(PackagingSlotCard::kPhotoBoxHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // A null image brings back the placeholder and the arrow cursor, so the hand shows only while
    // a click has an effect.
    void setPicture(const QImage& picture)
    {
        _picture = picture;
        setCursor(_picture.isNull() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    bool hasPicture() const { return !_picture.isNull(); }
    void setPlaceholder(const QString& text)
    {
        _placeholder = text;
        update();
    }

    // May stay empty; a click is then passed to the base class.
    std::function<void()> onPressed;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Leaves one pixel on each side for the border: a box 300 by 190 gives an inner area of
        // 298 by 188.
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(rect(), ThemeColor::panelFill);
        if (_picture.isNull()) {
            painter.setPen(ThemeColor::mutedText);
            painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, _placeholder);
        } else {
            drawImageCovering(painter, inner, _picture);
        }
        // Drawn last, so the border lies over the fill and the picture. A one-pixel pen outlines a
        // rectangle one pixel wider and higher than its size, hence the -1: at width 300 the right
        // edge falls on pixel 299, the last visible one.
        painter.setPen(ThemeColor::boxOutline);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The button must be let go inside the box, so dragging off it before release cancels the
        // click.
        if (!_picture.isNull() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && onPressed) {
            onPressed();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    QImage _picture;
    QString _placeholder;
};

PackagingSlotCard::PackagingSlotCard(long long slotNo, QWidget* parent)
    : QWidget(parent)
    , _slotNo(slotNo)
{
    setObjectName(QStringLiteral("packagingSlotCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    _title = plainTextLabel(this, 16, QFont::Bold);
    keepOnOneLine(_title);
    layout->addWidget(_title);

    _box = new PackagingPhotoBox(this);
    _box->onPressed = [this] { emit picturePressed(_slotNo); };
    layout->addWidget(_box);

    // The name line keeps its height while empty, so all cards stand equally high.
    _nameRow = new QWidget(this);
    _nameRow->setFixedHeight(QFontMetrics(font()).lineSpacing());
    auto* nameLayout = new QVBoxLayout(_nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_nameRow);

    _choose = fullWidthButton(this, QString(), 40, "outlined");
    _choose->setObjectName(QStringLiteral("choosePhotoButton"));
    connect(_choose, &QPushButton::clicked, this, [this] { emit choosePressed(_slotNo); });
    layout->addWidget(_choose);

    _noteLabel = plainTextLabel(this, 14, QFont::Bold);
    keepOnOneLine(_noteLabel);
    layout->addWidget(_noteLabel);
    _note = new QPlainTextEdit(this);
    _note->setObjectName(QStringLiteral("packagingNoteField"));
    // Room for three lines plus 16 pixels for frame and margins: a line spacing of 17 gives 67.
    _note->setFixedHeight(_note->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(_note);

    // The labels and the button were created without text and get it here.
    retranslate();
}

QString PackagingSlotCard::noteText() const
{
    return _note->toPlainText();
}

void PackagingSlotCard::setNoteText(const QString& text)
{
    // Setting the text resets the cursor and the undo history, so an equal text leaves the field
    // alone.
    if (_note->toPlainText() != text) {
        _note->setPlainText(text);
    }
}

void PackagingSlotCard::setPicture(const QImage& picture)
{
    _box->setPicture(picture);
}

bool PackagingSlotCard::hasPicture() const
{
    return _box->hasPicture();
}

void PackagingSlotCard::setOriginalName(const QString& name)
{
    // An unchanged name keeps its label. The comparison uses the form in which the label holds the
    // text, not the raw name.
    if (_name && _name->text() == shownText(name)) {
        return;
    }
    // On the first call the pointer is null and the delete does nothing. Later it removes the old
    // label, which also leaves the row's layout. The pointer is cleared because an empty name
    // returns without a new label.
    delete _name;
    _name = nullptr;
    if (name.isEmpty()) {
        return;
    }
    _name = new ElidedTextLabel(name, 1, _nameRow);
    _name->setObjectName(QStringLiteral("packagingOriginalName"));
    QFont small = _name->font();
    small.setPixelSize(12);
    _name->setFont(small);
    setTextColor(_name, ThemeColor::mutedText);
    _nameRow->layout()->addWidget(_name);
}

void PackagingSlotCard::setBusy(bool busy)
{
    // The button is disabled but the note only becomes read-only, so its text can still be read
    // and selected.
    _choose->setEnabled(!busy);
    // The reply of a save or upload writes the notes back: typing meanwhile would be lost.
    _note->setReadOnly(busy);
}

void PackagingSlotCard::retranslate()
{
    _title->setText(appText("packaging_photo_slot") + QLatin1Char(' ') + QString::number(_slotNo));
    _box->setPlaceholder(appText("packaging_no_photo"));
    _choose->setText(appText("choose_from_gallery"));
    _noteLabel->setText(appText("packaging_photo_note"));
}
