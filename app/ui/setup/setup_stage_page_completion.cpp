#include "ui/setup/setup_stage_page.h"

#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_reason_totals.h"
#include "core/l10n/app_text.h"
#include "ui/exception/complete_ask_ng_dialog.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

namespace {

const QStringList& completionQuestionKeys()
{
    static const QStringList keys{QStringLiteral("prod_ask_has_ng"), QStringLiteral("prod_ask_has_ng_hint"),
                                  QStringLiteral("prod_no_ng"), QStringLiteral("prod_has_ng"),
                                  QStringLiteral("ng_ask_server_holds")};
    return keys;
}

} // namespace

QCoro::Task<void> SetupStagePage::_complete()
{
    if (_busy) {
        co_return;
    }
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    const long long pieceSeconds = _pieceSecondsOrZero();
    if (pieceSeconds == 0) {
        SnackBar::show(this, [] { return appText("setup_piece_time_required"); });
        co_return;
    }
    const long long stageNo = _stageNo().value_or(1);
    QPointer<SetupStagePage> self(this);
    // The NG records must be the server's before the completion goes by them.
    if (!co_await _follow.ngSettled() || !self) {
        co_return;
    }
    co_await AppText::load(_api.language(), completionQuestionKeys());
    if (!self) {
        co_return;
    }
    const QString held = ngHeldText(ngHeldEntries(
        _payload.ngRecords, [stageNo](const Json& record) { return jsonIntOpt(record, "stage_no") == stageNo; }));
    const CompleteAskNgChoice choice = co_await showCompleteAskNgDialog(this, held);
    if (!self || choice == CompleteAskNgChoice::cancelled) {
        co_return;
    }
    if (choice == CompleteAskNgChoice::hasNg) {
        co_await _openNg();
        if (!self || _follow.ngUnknown()) {
            co_return;
        }
        if (sumNgQty(_payload.ngRecords, stageNo) < 1) {
            // None as the screen last read it: the entry was refused on the NG screen (said in the
            // server's words), or left. The order is read, never judged by the figures from before.
            try {
                co_await _follow.read();
            } catch (const std::exception&) {
                // The order stays as shown: nothing is completed on it.
            }
            if (!self) {
                co_return;
            }
            if (sumNgQty(_payload.ngRecords, stageNo) < 1) {
                // What the order now is, never a word about a count nobody typed here.
                if (_setupLocked()) {
                    _showLockMessage();
                } else {
                    SnackBar::show(this, [] { return appText("ng_not_registered"); });
                }
                co_return;
            }
        }
    }
    // The question and the NG screen took their time: another step may have begun meanwhile.
    std::optional<NgSettled> settled = co_await _follow.ngSettled();
    if (!self || !settled || _busy) {
        co_return;
    }
    const SnackBar::Words done = [stageNo] {
        return appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QString::number(stageNo));
    };
    co_await _sendCompletion(_api.completeSetup(std::move(*settled).pass(), pieceSeconds), done);
}
