/*
 * Shows the module's log lines as a list. LogHub::screenLine is delivered queued, and each line
 * becomes one item whose visible text has its line breaks normalised, while its tooltip keeps the
 * raw line for copying. The list keeps at most 5000 items. A pop-up menu offers copying, clearing
 * and the detailed switch, which writes straight to LogHub. Ctrl+C is caught in keyPressEvent and
 * goes through the same copy path.
 */
#include "main/LogList.h"

#include "service/Log.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

LogList::LogList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("Log"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items are not forced to one height, so a message with several lines gets its full height.
    setUniformItemSizes(false);   // multi-line messages are taller
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("LogMenu"));
    QAction *copy = m_menu->addAction(QCoreApplication::translate("LogList", "Копировать"));
    copy->setObjectName(QStringLiteral("LogCopy"));
    copy->setShortcut(QKeySequence::Copy);
    QAction *clearAct = m_menu->addAction(QCoreApplication::translate("LogList", "Очистить"));
    clearAct->setObjectName(QStringLiteral("LogClear"));
    m_detailed = m_menu->addAction(QCoreApplication::translate("LogList", "Детализированный"));
    m_detailed->setObjectName(QStringLiteral("LogDetailed"));
    m_detailed->setCheckable(true);
    // Starts from LogHub's current detailed setting; toggling writes the new value back to LogHub.
    m_detailed->setChecked(LogHub::detailed());
    connect(copy, &QAction::triggered, this, &LogList::copySelection);
    connect(clearAct, &QAction::triggered, this, &QListWidget::clear);
    connect(m_detailed, &QAction::toggled, this, [](bool on) { LogHub::setDetailed(on); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(viewport()->mapToGlobal(p)); });
    // Queued even for lines emitted on the UI thread, so lines from both threads are added from
    // the event loop in the order they were posted.
    connect(&LogHub::instance(), &LogHub::screenLine, this, &LogList::addLine, Qt::QueuedConnection);
}

void LogList::addLine(const QString &line)
{
    // A message keeps its lines (a reported error carries its location on the second): one entry,
    // as tall as its lines.
    QString text = line;
    // CRLF is replaced first; replacing a lone CR first would turn "a\r\nb" into "a\n\nb" and add
    // an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto *item = new QListWidgetItem(text);
    // The raw line is kept in the tooltip, and copySelection copies from there.
    item->setToolTip(line);
    addItem(item);
    // Thousands of lines in a long session stay cheap; the daily file keeps them all.
    while (count() > 5000)
        delete takeItem(0);
    scrollToBottom();
}

void LogList::copySelection() const
{
    // Selected lines are copied in list order; with none selected, the whole list is copied; an
    // empty list puts an empty string on the clipboard.
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            lines << item(i)->toolTip();
    if (lines.isEmpty() && count() > 0)
        for (int i = 0; i < count(); ++i)
            lines << item(i)->toolTip();
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void LogList::keyPressEvent(QKeyEvent *e)
{
    // Caught before QListWidget sees it, so Ctrl+C copies the raw lines the same way the menu item
    // does.
    if (e->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QListWidget::keyPressEvent(e);
}
