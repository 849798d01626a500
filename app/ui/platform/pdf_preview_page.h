#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <exception>
#include <functional>

class PdfPreviewView;

// A screen that shows a document built for it: the app bar with the title and the pages,
// nothing else (no printing, sharing, page-format or orientation controls). A failed build
// shows its text in a snack bar.
class PdfPreviewPage : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QCoro::Task<QByteArray>()>;
    // `failureText` turns a failed build into the text shown.
    PdfPreviewPage(const QString& title, Build build, std::function<QString(const std::exception&)> failureText,
                   QWidget* parent = nullptr);

    PdfPreviewView* view() const { return _view; }

private:
    QCoro::Task<void> _show(Build build);

    PdfPreviewView* _view = nullptr;
    std::function<QString(const std::exception&)> _failureText;
};
