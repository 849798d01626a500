/*
 * Holds the factory for the options page behind a reference, so callers handle it as a plain
 * QWidget.
 */
#include "ui/openers/exception_screens.h"

#include "ui/exception/exception_options_page.h"

ExceptionOptionsScreenFactory& exceptionOptionsScreen()
{
    static ExceptionOptionsScreenFactory factory = [](ExceptionApi api, QString backTarget) -> QWidget* {
        return new ExceptionOptionsPage(std::move(api), std::move(backTarget));
    };
    return factory;
}
