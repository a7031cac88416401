// One logging category per subsystem; switch a trace on with QT_LOGGING_RULES,
// e.g. QT_LOGGING_RULES="qev.link.debug=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcData)
Q_DECLARE_LOGGING_CATEGORY(lcDataModule)
Q_DECLARE_LOGGING_CATEGORY(lcTransfer)
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
// The configuration screens (a component looked up by a name that names none).
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
