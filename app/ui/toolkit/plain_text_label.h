#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QWidget;

// The most characters a control lays out of one text. Texts from the server have no bound,
// and a few megabytes take seconds to lay out and push every control off the screen.
inline constexpr qsizetype kShownTextLimit = 1000;

// A text as controls show it: unchanged up to kShownTextLimit characters, else cut to that
// many with "…" as the last one. Every control that shows a text it did not write itself
// (server texts, translations, scanned codes) passes it through here.
QString shownText(const QString& text);

// A wrapping label that shows its text as plain text, so server and user text never renders
// as markup, cut by shownText before layout. A word too long for any screen (a server text
// without blanks) is clipped rather than widening the screen.
class PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    // The widest a wrapped label asks to be at least, in average characters.
    static constexpr int kLongestKeptWord = 40;

    explicit PlainTextLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText: call it through a PlainTextLabel pointer.
    void setText(const QString& text);
    // A line above other controls (a status or message line) grows to at most this many lines
    // of its current font; what does not fit is clipped, so the controls stay in place.
    void setMaximumLines(int lines);

    QSize minimumSizeHint() const override;
};

// A PlainTextLabel of the given pixel size and weight. An invalid colour keeps the palette's.
PlainTextLabel* plainTextLabel(QWidget* parent, int pixelSize, QFont::Weight weight = QFont::Normal,
                               const QColor& color = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
