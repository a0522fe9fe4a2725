/*
 * Logs a handler's failure, then shows it through the installed Prompter with the location
 * appended in brackets.
 */
#include "common/ErrorBox.h"

#include "common/AppInfo.h"

#include "common/Prompter.h"
#include "service/Log.h"

void ReportErrorBox(QWidget *parent, const QString &message, const QString &location)
{
    logError(message, location);
    Prompter::instance().error(parent, appinfo::title(),
                               message + QStringLiteral("\n[") + location + QLatin1Char(']'));
}
