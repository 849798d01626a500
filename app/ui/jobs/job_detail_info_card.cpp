/*
 * Shows the main values of a work order as one headline and five lines. The constructor makes the
 * labels and then calls setData, which later replies use as well. Texts and labels are matched by
 * position, so their order and number must change together.
 */
#include "ui/jobs/job_detail_info_card.h"

#include "core/l10n/labelled_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QVBoxLayout>

JobDetailInfoCard::JobDetailInfoCard(const JobDetailData& data, QWidget* parent)
    : RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 10, parent)
{
    setObjectName(QStringLiteral("jobInfoCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    _drawing = plainTextLabel(this, 22, QFont::Bold);
    _drawing->setObjectName(QStringLiteral("drawingNo"));
    layout->addWidget(_drawing);
    // One label for each text after the drawing number. setData runs over the labels, so a sixth
    // label without a seventh text would read past the end of texts.
    for (int i = 0; i < 5; ++i) {
        PlainTextLabel* label = plainTextLabel(this, 15);
        label->setObjectName(QStringLiteral("infoLine"));
        layout->addWidget(label);
        _lines << label;
    }
    setData(data);
}

void JobDetailInfoCard::setData(const JobDetailData& data)
{
    // Without a job the lookups run on an empty object, so both quantities read "0 PCS".
    const Json job = data.job.value_or(Json::object());
    const auto quantity = [&job](const char* key) {
        return jsonTextOpt(job, key).value_or(QStringLiteral("0")) + QStringLiteral(" PCS");
    };
    const QStringList texts{
        jsonText(job, "drawing_no"),
        labelledText("control_no", jsonText(job, "control_no")),
        labelledText("quantity", quantity("quantity")),
        labelledText("setup_ng", quantity("setup_ng_qty")),
        labelledText("current_process_label", data.jobCurrentProcessText()),
        labelledText("status_label", data.jobStatusText()),
    };
    const QList<PlainTextLabel*> labels = QList<PlainTextLabel*>{_drawing} + _lines;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels[i]->text() != shownText(texts[i])) {
            labels[i]->setText(texts[i]);
        }
    }
}
