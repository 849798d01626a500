#pragma once

#include "ui/toolkit/snack_bar.h"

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
    // `failureWords` turns a failed build into the words shown.
    PdfPreviewPage(const QString& title, Build build,
                   std::function<SnackBar::Words(const std::exception&)> failureWords, QWidget* parent = nullptr);

    PdfPreviewView* view() const { return _view; }

private:
    QCoro::Task<void> _show(Build build);

    PdfPreviewView* _view = nullptr;
    std::function<SnackBar::Words(const std::exception&)> _failureWords;
};
