/*
 * Defines the program's logging categories, each with a warning threshold, so debug and info
 * messages stay silent until a rule enables them.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcLink, "qev.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcData, "qev.data", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDataModule, "qev.datamodule", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTransfer, "qev.transfer", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFirmware, "qev.firmware", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "qev.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcConfig, "qev.config", QtWarningMsg)
