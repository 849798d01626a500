#pragma once

#include <QWidget>

// Plain text wrapped to the width and cut with an ellipsis after a number of lines.
class ElidedTextLabel : public QWidget {
    Q_OBJECT
public:
    ElidedTextLabel(QString text, int maxLines, QWidget* parent = nullptr);

    QString text() const { return _text; }
    // The lines as shown at the current width, the last one elided when cut.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList _linesFor(int width) const;

    QString _text;
    int _maxLines;
};
