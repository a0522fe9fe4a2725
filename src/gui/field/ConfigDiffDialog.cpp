/*
 * Shows the entries of a ConfigDiff as a read-only four-column table: page, item and the value on
 * each side. show() flattens the diff's page, data-exchange and register lists into m_entries in
 * that order and builds one row per entry, so a row index is also an index into m_entries. A
 * double-click or Enter on a row emits reveal with that entry for the owner to act on.
 */
#include "field/ConfigDiffDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ConfigDiffDialog::ConfigDiffDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfigDiff"));
    setWindowTitle(tr("Различия конфигураций"));
    auto *v = new QVBoxLayout(this);
    m_what = new QLabel;
    m_what->setObjectName(QStringLiteral("lbDiffWhat"));
    m_what->setWordWrap(true);
    v->addWidget(m_what);
    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("TV_ConfigDiff"));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_table, 1);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("lbDiffCount"));
    v->addWidget(m_count);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnDiffClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // Checks the row because currentRow() is -1 when no row is current.
    auto go = [this](int row, int) {
        if (row >= 0 && row < int(m_entries.size()))
            emit reveal(m_entries[std::size_t(row)]);
    };
    connect(m_table, &QTableWidget::cellDoubleClicked, this, go);
    auto *enter = new QAction(m_table);
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // WidgetShortcut makes Return and Enter act only while the table has focus, leaving them to
    // the dialog's buttons elsewhere.
    enter->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(enter);
    connect(enter, &QAction::triggered, this, [this, go] { go(m_table->currentRow(), 0); });
    resize(760, 480);
}

void ConfigDiffDialog::show(const ConfigDiff &diff, const QString &what, const QString &aName, const QString &bName)
{
    m_what->setText(what + QStringLiteral("\n")
                    + tr("Двойной щелчок по строке: параметр на его странице, регистр вне страниц — в таблице HEX. Отличающиеся параметры отмечены рамкой на страницах, регистры — цветом в таблице HEX, до следующего чтения или записи."));
    m_table->setHorizontalHeaderLabels({tr("Страница"), tr("Параметр"), aName, bName});
    m_entries.clear();
    for (const auto *list : {&diff.pages, &diff.dataExchange, &diff.registers})
        for (DiffEntry e : *list) {
            // Registers shown on no page arrive without a section, so they are grouped under one
            // label.
            if (e.section.isEmpty())
                e.section = tr("Регистры вне страниц");
            m_entries.push_back(e);
        }
    m_table->setRowCount(int(m_entries.size()));
    for (int r = 0; r < int(m_entries.size()); ++r) {
        const DiffEntry &e = m_entries[std::size_t(r)];
        const QString cells[4] = {e.section, e.item, e.a, e.b};
        for (int c = 0; c < 4; ++c) {
            auto *it = new QTableWidgetItem(cells[c]);
            it->setToolTip(cells[c]);
            m_table->setItem(r, c, it);
        }
    }
    // Columns are first sized to their text and then capped: the item column at 360 pixels and the
    // others at 200, so a 500-pixel caption is cut to 360.
    m_table->resizeColumnsToContents();
    // Long descriptor captions would push the values out of sight.
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), c == 1 ? 360 : 200));
    m_count->setText(m_entries.empty() ? tr("Различий нет") : tr("Различий: %1").arg(m_entries.size()));
    // QDialog::show is called by name because this show() takes parameters and hides it. raise and
    // activateWindow bring forward a dialog that is already open behind the main window.
    QDialog::show();
    raise();
    activateWindow();
}
