/*
 * Hosts controls under test and feeds them key events from short scripts. A test adds its controls
 * to the column, calls showActive(), and only then sends keys, because windowHandle() is null
 * until the widget has a native window. Keys go to the window rather than to a chosen widget, so
 * focus decides who receives them.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A top-level window for the scan controls, shown and active so that keys reach the
// focused widget the way a keyboard-wedge gun's do.
class ScanTestWindow : public QWidget {
public:
    explicit ScanTestWindow(int width = 900, int height = 600)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        resize(width, height);
    }

    // The cast holds as long as the layout installed in the constructor is not replaced.
    QVBoxLayout* column() { return static_cast<QVBoxLayout*>(layout()); }

    [[nodiscard]] bool showActive()
    {
        show();
        activateWindow();
        // False means the window did not become active before the wait ran out, so keys sent
        // afterwards may miss the focused widget.
        return QTest::qWaitForWindowActive(this);
    }

    // Scripts: plain characters, and <Enter> <KpEnter> <Tab> <LF> <Backspace> <Esc> for keys.
    void type(const QString& script)
    {
        for (int i = 0; i < script.size(); ++i) {
            if (script[i] == u'<') {
                const int end = script.indexOf(u'>', i);
                _typeToken(script.mid(i + 1, end - i - 1));
                // Jumps to the closing bracket; the loop's increment then moves past it.
                i = end;
            } else {
                QTest::keyClick(windowHandle(), script[i].toLatin1());
            }
        }
    }

    void pressRepeat(char character)
    {
        // Letter key codes are the upper-case values, so 'a' gives Qt::Key_A while the event text
        // stays "a". Only an auto-repeat press is sent, with no release.
        const auto key = Qt::Key(QChar::fromLatin1(character).toUpper().unicode());
        QTest::simulateEvent(windowHandle(), true, key, Qt::NoModifier, QString(QChar::fromLatin1(character)), true);
    }

private:
    void _typeToken(const QString& token)
    {
        if (token == u"Enter") {
            QTest::keyClick(windowHandle(), Qt::Key_Return);
        } else if (token == u"KpEnter") {
            QTest::keyClick(windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        } else if (token == u"Tab") {
            QTest::keyClick(windowHandle(), Qt::Key_Tab);
        } else if (token == u"LF") {
            // The line feed travels only as event text under an unknown key code, so a handler
            // that looks for Return or Enter by key code does not match it.
            QTest::simulateEvent(windowHandle(), true, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\n"), false);
            QTest::simulateEvent(windowHandle(), false, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\n"), false);
        } else if (token == u"Backspace") {
            QTest::keyClick(windowHandle(), Qt::Key_Backspace);
        } else if (token == u"Esc") {
            QTest::keyClick(windowHandle(), Qt::Key_Escape);
        } else {
            // Aborts the run, so a misspelt token cannot pass as a key that had no effect.
            qFatal("unknown key token %s", qPrintable(token));
        }
    }
};
