#pragma once

#include <QStringList>

// The texts of the home screen, its sign-in controls, the role labels of the sign-in
// message and the scan controls of the QR sign-in page, in the order they are asked for.
extern const QStringList kHomeLanguageKeys;
