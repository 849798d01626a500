#pragma once

#include <QCoroTask>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// A full-width button at the end of `layout` that starts `step`, an action of `page`, on a click;
// `style` is the theme's "filled" or "outlined".
QPushButton* addStepButton(QWidget* page, QVBoxLayout* layout, const char* name, const char* style,
                           std::function<QCoro::Task<void>()> step);
