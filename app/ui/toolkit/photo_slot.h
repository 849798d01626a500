#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

// The texts a slot shows, in the screen's language.
struct PhotoSlotTexts {
    QString undecodable; // under the "cannot show" face
    QString remove;      // the delete button
    QString choose;      // the upload button
};

// A slot of a row of photos: the photo's cropped picture (a progress ring while
// its bytes are on their way, a "cannot show" face when they do not decode), its name and, for
// those allowed, its delete button; or an empty placeholder with the upload button.
class PhotoSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameHeight = 150;

    enum class Picture { waiting, shown, undecodable };

    // A slot holding a photo.
    PhotoSlot(Picture picture, const QImage& thumbnail, const QString& name, bool mayDelete, bool busy,
              const PhotoSlotTexts& texts, QWidget* parent = nullptr);
    // An empty slot; the upload button only when `mayUpload`.
    PhotoSlot(bool mayUpload, bool busy, const PhotoSlotTexts& texts, QWidget* parent = nullptr);

signals:
    void openPressed();
    void deletePressed();
    void choosePressed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* _frame = nullptr;
    bool _opens = false;
};

// The photo scaled to cover the slot's frame and cut to it; null when the bytes are no picture.
// Decodes, so run it on a worker.
QImage photoThumbnail(const QByteArray& bytes, QSize frame);
