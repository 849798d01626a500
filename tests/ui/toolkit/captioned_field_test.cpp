/*
 * Runs one layout and focus check over two field classes. Each data row carries a factory
 * returning the field with its input; the test body builds the pair, shows the field as its own
 * window, then compares geometry and focus.
 */
#include "support/test_registry.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/multi_line_field.h"
#include "ui/toolkit/plain_text_label.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

using MakeField = std::function<std::pair<CaptionedField*, QWidget*>()>;
// QFETCH reads the factory back out of a QVariant, which needs the type registered.
Q_DECLARE_METATYPE(MakeField)

class CaptionedFieldTest : public QObject {
    Q_OBJECT

private slots:
    // Every kind of field: the caption on one line above the input, and a focus given to the
    // field (a click on its caption, Tab onto it) lands in the input.
    void captionAboveTheInputThatTakesTheFocus_data()
    {
        QTest::addColumn<MakeField>("make");
        // The row stores only the lambda, so no widget exists until the test body calls it.
        QTest::newRow("one line") << MakeField([] {
            auto* field = new LabeledTextField;
            return std::pair<CaptionedField*, QWidget*>(field, field->input());
        });
        QTest::newRow("several lines") << MakeField([] {
            auto* field = new MultiLineField(3);
            return std::pair<CaptionedField*, QWidget*>(field, field->input());
        });
    }
    void captionAboveTheInputThatTakesTheFocus()
    {
        QFETCH(MakeField, make);
        const auto [field, input] = make();
        // Deletes the field even when a failed check returns early.
        std::unique_ptr<QWidget> owner(field);
        field->setLabel(QStringLiteral("圖號 drawing number"));
        field->resize(320, field->sizeHint().height());
        field->show();
        QVERIFY(QTest::qWaitForWindowExposed(field));

        auto* caption = field->findChild<PlainTextLabel*>(QStringLiteral("fieldLabel"));
        QVERIFY(caption);
        QCOMPARE(field->label(), QStringLiteral("圖號 drawing number"));
        QCOMPARE(caption->text(), field->label());
        QVERIFY(!caption->wordWrap());
        // bottom() is top + height - 1, so touching passes: a caption at 0 and 20 high ends at 19,
        // above an input at 20.
        QVERIFY(caption->geometry().bottom() < input->geometry().top());

        field->activateWindow();
        field->setFocus();
        // Window activation can arrive later, so the focus is polled for.
        QTRY_VERIFY(input->hasFocus());
    }
};

TOVRA_TEST(CaptionedFieldTest)
#include "captioned_field_test.moc"
