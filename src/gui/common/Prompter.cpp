#include "common/Prompter.h"

#include "common/CoreText.h"

namespace {
MessageBoxPrompter g_boxes;
Prompter *g_current = &g_boxes;
}

Prompter &Prompter::instance() { return *g_current; }
void Prompter::install(Prompter *p) { g_current = p ? p : &g_boxes; }

// A box may carry texts in the product's words (the core's errors, the window's own boxes): they
// are shown in the interface language; the log has already kept them as they are.
void MessageBoxPrompter::information(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, coretext::shown(caption), coretext::shown(text));
}
void MessageBoxPrompter::warning(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::warning(parent, coretext::shown(caption), coretext::shown(text));
}
void MessageBoxPrompter::error(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::critical(parent, coretext::shown(caption), coretext::shown(text));
}
QMessageBox::StandardButton MessageBoxPrompter::question(QWidget *parent, const QString &caption, const QString &text,
                                                         QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, coretext::shown(caption), coretext::shown(text), buttons);
}
