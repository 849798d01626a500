/*
 * Shows a form for correcting an abnormal pause and sends it to the server. The fields start from
 * the given values, and a save checks them, sends one update and closes the dialog on success. On
 * failure the form stays open with its contents and a message, and a lost answer also calls
 * reread. The flag _busy ties this together: it holds back a second save, closing and both buttons
 * while a request is under way.
 */
#include "ui/production/production_abnormal_correction_dialog.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/production/production_abnormal_reasons.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/multi_line_field.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

class CorrectionDialog : public QDialog {
public:
    CorrectionDialog(QWidget* parent, ProductionApi api, long long abnormalId,
                     const ProductionAbnormalCorrection& start, std::function<void()> reread)
        : QDialog(parent)
        , _api(std::move(api))
        , _abnormalId(abnormalId)
        , _reread(std::move(reread))
    {
        setObjectName(QStringLiteral("abnormalCorrectionDialog"));
        setMinimumWidth(460);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(dialogHeading(this, appText("abnormal_history_edit")));
        PlainTextLabel* reasonLabel = plainTextLabel(this, 14, QFont::Bold);
        reasonLabel->setText(appText("prod_abnormal_reason"));
        layout->addWidget(reasonLabel);
        _reason = new QComboBox(this);
        _reason->setObjectName(QStringLiteral("reasonChoice"));
        const auto& codes = kProductionAbnormalReasonCodes;
        // A stored code outside the list stays the value, sent back unless another is chosen.
        if (std::none_of(codes.begin(), codes.end(), [&](const char* code) { return start.reasonCode == code; })) {
            _reason->addItem(shownText(productionAbnormalReasonLabel(start.reasonCode)), start.reasonCode);
        }
        for (const char* code : codes) {
            _reason->addItem(shownText(productionAbnormalReasonLabel(QLatin1String(code))), QLatin1String(code));
        }
        // Found by the stored code and not by position, since an extra entry for an unlisted code
        // moves the built-in ones down by one.
        _reason->setCurrentIndex(_reason->findData(start.reasonCode));
        layout->addWidget(_reason);
        _note = field(layout, "noteField", "prod_abnormal_note", start.note);
        _resumeNote = field(layout, "resumeNoteField", "prod_abnormal_resume_note_optional", start.resumeNote);
        // Starts empty, unlike the other fields, so each correction needs its own reason typed in.
        _why = field(layout, "correctionReasonField", "abnormal_history_manage_reason", QString());
        auto* buttons = new QDialogButtonBox(this);
        _cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
        _cancel->setObjectName(QStringLiteral("cancelButton"));
        // Its own click handler answers; the role places it after cancel and off the Return key.
        _save = buttons->addButton(appText("save"), QDialogButtonBox::YesRole);
        _save->setObjectName(QStringLiteral("saveButton"));
        connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(_save, &QPushButton::clicked, this, [this] { fireAndForget(_saveCorrection()); });
        layout->addWidget(buttons);
    }

protected:
    // Escape and cancel wait for a save under way: its answer decides how the dialog closes.
    void reject() override
    {
        // QDialog sends the window's close button through reject as well, so that is held back
        // too.
        if (!_busy) {
            QDialog::reject();
        }
    }

private:
    MultiLineField* field(QVBoxLayout* layout, const char* name, const char* label, const QString& text)
    {
        auto* input = new MultiLineField(2, this);
        input->setObjectName(QLatin1String(name));
        input->setLabel(appText(label));
        input->setText(text);
        // The lines wrap; a sideways scroll bar would only eat one of the two lines.
        input->input()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(input);
        return input;
    }

    void _renderBusy()
    {
        _save->setEnabled(!_busy);
        _cancel->setEnabled(!_busy);
    }

    // Checks the input, sends it and handles the answer. The dialog can be destroyed while the
    // request is awaited, so self is tested after it before any member is used.
    QCoro::Task<void> _saveCorrection()
    {
        if (_busy) {
            co_return;
        }
        const QString why = _why->text().trimmed();
        const QString note = _note->text().trimmed();
        const QString code = _reason->currentData().toString();
        // Judged after trimming, so spaces alone do not count as a reason. Both checks come before
        // the busy flag is set, which leaves the form usable after a refusal.
        if (why.isEmpty()) {
            SnackBar::show(this, [] { return appText("abnormal_history_manage_reason_required"); });
            co_return;
        }
        // The code "other" needs a note; with the remaining codes the note may be empty.
        if (code == QLatin1String("other") && note.isEmpty()) {
            SnackBar::show(this, [] { return appText("prod_abnormal_other_note_required"); });
            co_return;
        }
        QPointer<CorrectionDialog> self(this);
        BusyScope busy(this, _busy);
        _renderBusy();
        FailedWrite failure;
        try {
            co_await _api.updateAbnormal(_abnormalId, code, note, _resumeNote->text().trimmed(), why);
            // Accepting gives the result that the opening function turns into true. A dialog no
            // longer visible is not accepted.
            if (self && isVisible()) {
                busy.keep();
                accept();
            }
            co_return;
        } catch (const std::exception& error) {
            // Kept beyond the handler so that the check of self, the buttons and the message
            // follow in one place.
            failure = failedWrite<ProductionApiException>(error, "system_connection_failed");
        }
        if (!self) {
            co_return;
        }
        // The flag has to be released before _renderBusy reads it, or the buttons would stay
        // disabled after a failed save.
        busy.release();
        _renderBusy();
        SnackBar::show(this, failure.words);
        if (failure.outcomeUnknown && _reread) {
            // The correction may have been saved: the record behind shows what the server holds.
            _reread();
        }
    }

    const ProductionApi _api;
    const long long _abnormalId;
    const std::function<void()> _reread;
    // Read by reject, _renderBusy and _saveCorrection; the buttons follow it only when _renderBusy
    // is called.
    bool _busy = false;
    QComboBox* _reason = nullptr;
    MultiLineField* _note = nullptr;
    MultiLineField* _resumeNote = nullptr;
    MultiLineField* _why = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _save = nullptr;
};

} // namespace

QCoro::Task<bool> showProductionAbnormalCorrectionDialog(QWidget* parent, ProductionApi api, long long abnormalId,
                                                         ProductionAbnormalCorrection start,
                                                         std::function<void()> reread)
{
    auto* dialog = new CorrectionDialog(parent, std::move(api), abnormalId, start, std::move(reread));
    // Any result but Accepted, a cancel among them, comes back as false.
    co_return co_await awaitDialog(dialog) == QDialog::Accepted;
}
