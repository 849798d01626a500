#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A full-width box of fixed height with rounded corners that shows a picture whole, fitted
// and centred, or a placeholder text while it has none.
class FittedImageBox : public QWidget {
    Q_OBJECT
public:
    FittedImageBox(int height, int cornerRadius, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void clearImage();
    bool hasImage() const { return !_image.isNull(); }
    void setPlaceholder(const QString& text);
    QString placeholder() const { return _placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _image;
    QString _placeholder;
    int _cornerRadius;
};
