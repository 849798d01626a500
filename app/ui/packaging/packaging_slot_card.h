#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class ElidedTextLabel;
class PackagingPhotoBox;
class PlainTextLabel;
class QPlainTextEdit;
class QPushButton;

// One of the four photo slots of a packaging guide: its title, the photo box (the picture scaled
// to cover it, or "packaging_no_photo"), the picked file's name, the gallery button and the
// slot's note. The card keeps its note field for the life of the guide screen, so typing
// survives every redraw. Every card is as high as the others, name line or not.
class PackagingSlotCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPhotoBoxHeight = 190;
    // Cards stand two in a row from this available width on, one a row below it.
    static constexpr int kTwoInARowFrom = 760;
    static constexpr int kSpacing = 12; // between cards and between rows

    static int cardsInARow(int availableWidth) { return availableWidth >= kTwoInARowFrom ? 2 : 1; }

    explicit PackagingSlotCard(long long slotNo, QWidget* parent = nullptr);

    long long slotNo() const { return _slotNo; }
    QPlainTextEdit* noteField() const { return _note; }
    QString noteText() const;
    void setNoteText(const QString& text);

    // Null: no picture, the box shows "packaging_no_photo".
    void setPicture(const QImage& picture);
    bool hasPicture() const;
    // Shown on one line under the box when not empty.
    void setOriginalName(const QString& name);
    void setBusy(bool busy);
    // Reads the texts again, after the screen loaded them.
    void retranslate();

signals:
    void choosePressed(long long slotNo);
    void picturePressed(long long slotNo);

private:
    const long long _slotNo;
    PlainTextLabel* _title = nullptr;
    PackagingPhotoBox* _box = nullptr;
    ElidedTextLabel* _name = nullptr;
    QWidget* _nameRow = nullptr;
    QPushButton* _choose = nullptr;
    PlainTextLabel* _noteLabel = nullptr;
    QPlainTextEdit* _note = nullptr;
};
