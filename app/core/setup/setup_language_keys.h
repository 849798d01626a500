#pragma once

#include <QStringList>

// Every text key that the setup home, mode, stage, sample and NG screens and field work show;
// they load it before they open.
extern const QStringList kSetupLanguageKeys;
