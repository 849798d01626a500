/*
 * Gathers the texts of a widget tree in two ways: it renders the tree into a paint device that
 * keeps nothing but the strings drawn, then reads the text properties of the known widget kinds.
 * Painting catches what custom-drawn lists and cards show, while the properties also reach cards a
 * feed hides. Both end in one list without empties or repeats. A separate scan picks snake_case
 * identifiers out of a line.
 */
#include "support_ui/shown_texts.h"

#include "support_ui/shown_in_page.h"
#include "ui/toolkit/elided_text_label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QTextItem>

#include <climits>

namespace {

// Records the text that painting draws: what a screen shows, painted lists and cards included.
// A line comes in runs of one script each ("八號車床 (" then "LATHE_08)"): runs drawn one after
// the other on one baseline are joined again into the line.
class ShownTextsEngine : public QPaintEngine {
public:
    // Claims every feature, so that QPainter hands its drawing straight to the engine instead of
    // emulating what is missing.
    ShownTextsEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QStringList texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Allows half a pixel between baselines and under two pixels along the line. A run at x 10
        // that is 80 wide ends at 90: the next one at 91 joins it, one at 95 starts a text of its
        // own.
        const bool sameLine = !texts.isEmpty() && qAbs(at.y() - _lineEnd.y()) < 0.5 && qAbs(at.x() - _lineEnd.x()) < 2;
        if (sameLine) {
            texts.last() += item.text();
        } else {
            texts.append(item.text());
        }
        _lineEnd = at + QPointF(item.width(), 0);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QPointF _lineEnd;
};

// A surface without pixels: it only reports a size and passes the drawing to its engine, whose
// texts add up over several renders. The engine is mutable because paintEngine() is const but must
// return a pointer that can be written through.
class ShownTextsDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable ShownTextsEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 4000;
        case PdmHeight:
            return 40000;
        case PdmWidthMM:
            // Millimetres at 96 dots an inch, with 25.4 / 96 written as 254 / 960 to stay in
            // integers: 4000 pixels give 1058.
            return 4000 * 254 / 960;
        case PdmHeightMM:
            return 40000 * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

QString shownTextsPlain(const QString& text)
{
    // Markup is stripped, or tag and attribute names would be read as shown words.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

} // namespace

QStringList shownTextsOf(QWidget* root)
{
    ShownTextsDevice device;
    root->render(&device);
    // The render of the root clips a scroll area to its viewport, so the content is rendered again
    // whole. What both renders draw alike is dropped as a duplicate at the end.
    for (QScrollArea* scroll : root->findChildren<QScrollArea*>()) {
        if (scroll->widget() && shownInPage(scroll, root)) {
            scroll->widget()->render(&device);
        }
    }
    QStringList texts = device.engine.texts;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!shownInPage(widget, root)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << shownTextsPlain(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            texts << field->text() << field->placeholderText();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Every choice is taken, not just the current one, since the user sees them all on
            // opening the list.
            for (int index = 0; index < combo->count(); ++index) {
                texts << combo->itemText(index);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int row = 0; row < list->count(); ++row) {
                texts << list->item(row)->text();
            }
        } else if (auto* elided = qobject_cast<ElidedTextLabel*>(widget)) {
            texts << elided->text();
        }
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

QStringList translationKeysIn(const QString& line)
{
    // Needs at least one underscore, and no word character, dot, slash, colon, @ or hyphen on
    // either side. "machine_code" alone is found; in "machine_code.json" or "/machine_code" it is
    // not, and the lookarounds also keep a shortened piece of it from matching.
    static const QRegularExpression key(QStringLiteral(R"((?<![\w./:@-])[a-z][a-z0-9]*(?:_[a-z0-9]+)+(?![\w./:@-]))"));
    QStringList keys;
    for (auto found = key.globalMatch(line); found.hasNext();) {
        keys << found.next().captured();
    }
    return keys;
}
