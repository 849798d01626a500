#include "support/test_registry.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGlyphRun>
#include <QMap>
#include <QTest>
#include <QTextLayout>

namespace {

// Every character past ASCII that the client's sources and its built-in texts hold outside
// comments, with the first file that uses it: what a screen may draw.
QMap<char32_t, QString> symbolsOfTheUi()
{
    QMap<char32_t, QString> found;
    const QString root = QStringLiteral(TOVRA_SOURCE_DIR);
    for (const QString& folder : {QStringLiteral("/app"), QStringLiteral("/assets/l10n")}) {
        QDirIterator files(root + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.json")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const bool source = !path.endsWith(QLatin1String(".json"));
            for (const QByteArray& bytes : file.readAll().split('\n')) {
                QString line = QString::fromUtf8(bytes);
                if (const qsizetype comment = line.indexOf(QLatin1String("//")); source && comment >= 0) {
                    line.truncate(comment);
                }
                for (const char32_t code : line.toUcs4()) {
                    if (code >= 0x80 && !found.contains(code)) {
                        found.insert(code, path.mid(root.size() + 1));
                    }
                }
            }
        }
    }
    return found;
}

// Characters that are drawn as nothing on purpose: spaces, joiners and selectors.
bool drawsNothing(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return QChar::isSpace(code) || category == QChar::Other_Format || category == QChar::Mark_NonSpacing;
}

// True when the font, with the fallbacks the system gives it, has a glyph for the character:
// glyph 0 is the empty box a font draws for what it lacks.
bool drawsGlyph(char32_t code, const QFont& font)
{
    QTextLayout layout(QString::fromUcs4(&code, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) {
        return false;
    }
    for (const QGlyphRun& run : runs) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) {
                return false;
            }
        }
    }
    return true;
}

QList<QFont> fontsOfTheScreens()
{
    QFont regular = QApplication::font();
    QFont bold = regular;
    bold.setWeight(QFont::Bold);
    return {regular, bold};
}

} // namespace

class UiSymbolsDrawTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    // ⏱ on the overdue chip and 🗑 on the delete buttons once drew as empty boxes.
    void everySymbolTheUiUsesHasAGlyph()
    {
        const QMap<char32_t, QString> symbols = symbolsOfTheUi();
        QVERIFY2(symbols.contains(U'⏱') && symbols.contains(U'🗑'), "the sources were not read");
        QStringList missing;
        for (auto symbol = symbols.cbegin(); symbol != symbols.cend(); ++symbol) {
            if (drawsNothing(symbol.key())) {
                continue;
            }
            for (const QFont& font : fontsOfTheScreens()) {
                if (!drawsGlyph(symbol.key(), font)) {
                    missing << QStringLiteral("U+%1 %2 (%3, %4)")
                                   .arg(uint(symbol.key()), 4, 16, QLatin1Char('0'))
                                   .arg(QString::fromUcs4(&symbol.key(), 1), symbol.value(), font.family());
                    break;
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
    }

    // The check itself sees a box: no font has a glyph for a private-use character.
    void aCharacterNoFontHasIsReported() { QVERIFY(!drawsGlyph(U'\U000F0001', QApplication::font())); }
};

TOVRA_TEST(UiSymbolsDrawTest)
#include "ui_symbols_draw_test.moc"
