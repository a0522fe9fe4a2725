#pragma once
#include <QString>

class QWidget;

// A handler's failure as the operator sees it: logged as "message\n[location]" and shown in
// an error box with the same text (the product's ReportError with raising).
void ReportErrorBox(QWidget *parent, const QString &message, const QString &location);
