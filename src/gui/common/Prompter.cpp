#include "common/Prompter.h"

namespace {
MessageBoxPrompter g_boxes;
Prompter *g_current = &g_boxes;
}

Prompter &Prompter::instance() { return *g_current; }
void Prompter::install(Prompter *p) { g_current = p ? p : &g_boxes; }

void MessageBoxPrompter::information(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, caption, text);
}
void MessageBoxPrompter::warning(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::warning(parent, caption, text);
}
void MessageBoxPrompter::error(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::critical(parent, caption, text);
}
QMessageBox::StandardButton MessageBoxPrompter::question(QWidget *parent, const QString &caption, const QString &text,
                                                         QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, caption, text, buttons);
}
