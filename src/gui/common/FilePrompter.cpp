/*
 * Picks the real file dialogs or a prompter installed by a test, and turns the product's filter
 * strings into Qt's form with translated descriptions.
 */
#include "common/FilePrompter.h"

#include "common/CoreText.h"

#include <QFileDialog>

namespace {
FilePrompter *g_installed = nullptr;
}

FilePrompter &FilePrompter::instance()
{
    // A function-local static built on first use; it serves whenever no prompter is installed.
    static DialogFilePrompter real;
    return g_installed ? *g_installed : real;
}

void FilePrompter::install(FilePrompter *p)
{
    g_installed = p;
}

QString FilePrompter::qtFilter(const QString &productFilter)
{
    const QStringList parts = productFilter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, and an odd last part is dropped: "a|*.a|b" gives only "a (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(coretext::shown(parts[i]), parts[i + 1]);
    return out.join(QStringLiteral(";;"));
}

QString DialogFilePrompter::openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, coretext::shown(caption), QString(), qtFilter(filter));
}

QString DialogFilePrompter::saveFile(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, coretext::shown(caption), QString(), qtFilter(filter));
}
