/*
 * Hosts the PDF view under a navigation bar and starts building the document as soon as the page
 * is constructed. A failure is turned into words by the caller's function and shown in a snack
 * bar, provided the page still exists.
 */
#include "ui/platform/pdf_preview_page.h"

#include "core/base/fire_and_forget.h"
#include "ui/navigation/app_navigation.h"
#include "ui/platform/pdf_preview_view.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QVBoxLayout>

#include <optional>

PdfPreviewPage::PdfPreviewPage(const QString& title, Build build,
                               std::function<SnackBar::Words(const std::exception&)> failureWords, QWidget* parent)
    : QWidget(parent)
    , _failureWords(std::move(failureWords))
{
    setObjectName(QStringLiteral("pdfPreviewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appNavBar(this, title, AppNavBarOptions{{}, true, NavStep::standard}));
    _view = new PdfPreviewView(this);
    layout->addWidget(_view, 1);
    fireAndForget(_show(std::move(build)));
}

QCoro::Task<void> PdfPreviewPage::_show(Build build)
{
    QPointer<PdfPreviewPage> self(this);
    // Stays empty on success. The words are made inside the handler, where the exception is alive,
    // and shown after it.
    SnackBar::Words failure;
    try {
        co_await _view->showBuilt(std::move(build));
    } catch (const std::exception& error) {
        // The function that makes the words is a member, so it is gone once the page is.
        if (self) {
            failure = _failureWords(error);
        }
    }
    if (self && failure) {
        SnackBar::show(this, std::move(failure));
    }
}
