/*
 * Adds a button whose click launches a coroutine without waiting for it.
 */
#include "ui/module_home/step_button.h"

#include "core/base/fire_and_forget.h"
#include "ui/toolkit/page_frame.h"

#include <QPushButton>
#include <QVBoxLayout>

QPushButton* addStepButton(QWidget* page, QVBoxLayout* layout, const char* name, const char* style,
                           std::function<QCoro::Task<void>()> step)
{
    QPushButton* button = fullWidthButton(layout->parentWidget(), QString(), 48, style);
    button->setObjectName(QString::fromLatin1(name));
    // With `page` as the context object the connection ends when the page is destroyed, so no
    // click starts a step on it afterwards.
    QObject::connect(button, &QPushButton::clicked, page, [step = std::move(step)] { fireAndForget(step()); });
    layout->addWidget(button);
    return button;
}
