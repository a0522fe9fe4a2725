#include "common/ErrorBox.h"

#include "common/Prompter.h"
#include "service/Log.h"

#include <QCoreApplication>

void ReportErrorBox(QWidget *parent, const QString &message, const QString &location)
{
    logError(message, location);
    Prompter::instance().error(parent, QCoreApplication::applicationName(),
                               message + QStringLiteral("\n[") + location + QLatin1Char(']'));
}
