/*
 * Builds the HEX page. On the left is a fixed-font grid of address, size and sixteen value columns
 * over a two-row read-out bar; on the right is the list of ranges with insert and delete buttons.
 * Both tables use HexTableModel over m_session.hex's cells and ranges, and each edit reaches the
 * session through the model's callback. Grid edits only mark m_gridEdited. They reach the image
 * through Apply_Hex when the mouse leaves the grid, on apply(), or before a range change rebuilds
 * the grid. Each change of the image ends with imageChanged.
 */
#include "hex/HexPage.h"

#include "common/Prompter.h"
#include "hex/HexEditDelegate.h"
#include "hex/HexTableModel.h"
#include "service/RegStore.h"

#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kValueColumns = 16;

// Headers are address, size, "0x00" to "0x0F", then one empty header. For i = 10 the arg gives
// "0a", which is upper-cased to "0A".
QStringList gridHeaders()
{
    QStringList h = {HexPage::tr("Адрес"), HexPage::tr("Размер")};
    for (int i = 0; i < kValueColumns; ++i)
        h << QStringLiteral("0x") + QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    h << QString();
    return h;
}

// The inclusive span ColValue0..ColValueF, used to choose which columns are editable and which
// empty cells are coloured.
QSet<int> valueColumns()
{
    QSet<int> s;
    for (int c = CfgGrid::ColValue0; c <= CfgGrid::ColValueF; ++c)
        s.insert(c);
    return s;
}

// A fixed row height of the font's height plus 6 and fixed column widths, so the widths the
// builders set stay as set. The row header is hidden.
void fixedRows(QTableView *view)
{
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->hide();
}

} // namespace

void HexGridView::commitPendingEdit()
{
    // m_committing stops a nested call from committing the same editor again while commitData or
    // closeEditor run. Without an open editor nothing happens, and NoHint closes the editor
    // without moving to another cell.
    if (m_committing || state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        m_committing = true;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_committing = false;
    }
}

HexPage::HexPage(ConfigSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("HexPage"));
    // A warning callback is installed only if the session has none, so one set earlier stays.
    if (!m_session.hex.warning)
        m_session.hex.warning = [this](const QString &text) {
            Prompter::instance().warning(this, tr("Предупреждение"), text);
        };

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("HexSplitter"));
    splitter->setChildrenCollapsible(false);
    // buildGrid creates m_status, so it has to run before m_status is added to the layout below.
    splitter->addWidget(buildGrid());
    splitter->addWidget(buildRangeList());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({10000, 1});   // the range list at its minimum, the grid gets the rest
    layout->addWidget(splitter, 1);
    // Under both sides: the read-outs need more than the grid's side leaves at 800 x 600.
    layout->addWidget(m_status);
    refresh();
}

void HexPage::showFirstAddress()
{
    // Both tables go to the top. The first value cell becomes current with NoUpdate, so it is not
    // selected; on an empty grid nothing is made current.
    m_grid->scrollToTop();
    m_ranges->scrollToTop();
    if (m_gridModel->rowCount() > 0)
        m_grid->selectionModel()->setCurrentIndex(m_gridModel->index(0, CfgGrid::ColValue0), QItemSelectionModel::NoUpdate);
}

void HexPage::markRegisters(const QHash<quint32, QString> &marks) { m_gridModel->setMarks(marks); }

// The keys come in the hash's order, not sorted by address.
QList<quint32> HexPage::markedRegisters() const { return m_gridModel->marks().keys(); }

bool HexPage::revealRegister(quint32 address)
{
    // Searches rows top-down and value columns left to right for the first non-empty cell at the
    // address, and returns false if there is none.
    for (int r = 0; r < m_gridModel->rowCount(); ++r)
        for (int c = CfgGrid::ColValue0; c <= CfgGrid::ColValueF; ++c)
            if (m_gridModel->registerAt(r, c) == address && !m_session.hex.cells.isEmpty(r, c)) {
                // The cell becomes current without being selected, so its fill stays in sight.
                const QModelIndex i = m_gridModel->index(r, c);
                m_grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Clear);
                m_grid->scrollTo(i);
                m_grid->setFocus();
                return true;
            }
    return false;
}

QWidget *HexPage::buildGrid()
{
    auto *left = new QWidget;
    auto *col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);

    m_gridBox = new QWidget(left);
    m_gridBox->setObjectName(QStringLiteral("cxGrid2"));
    auto *boxLayout = new QVBoxLayout(m_gridBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new HexGridView(m_gridBox);
    m_grid->setObjectName(QStringLiteral("cxTVCfg"));
    m_grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_gridModel = new HexTableModel(&m_session.hex.cells, gridHeaders(),
                                    [this](int row, int column, const QString &text) {
                                        // Size-column edits are only logged and never stored;
                                        // value edits go to the session and mark the grid as
                                        // unapplied.
                                        if (column == CfgGrid::ColSize) {
                                            CfgGrid::logSizeEntry(text);
                                            return;
                                        }
                                        m_session.hex.setValueCell(row, column, text);
                                        m_gridEdited = true;
                                    },
                                    m_grid);
    QSet<int> editable = valueColumns();
    editable.insert(CfgGrid::ColSize);
    m_gridModel->setEditable(editable, true);
    m_gridModel->setEmptyColoured(valueColumns());
    m_grid->setModel(m_gridModel);
    // Allows up to four hex digits or spaces per cell; Enter commits and stays on the cell.
    m_grid->setItemDelegate(new HexEditDelegate(QStringLiteral("[0-9A-Fa-f ]{0,4}"), HexEditDelegate::EnterKey::Commits, m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, and the validator then drops keys outside the pattern.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    fixedRows(m_grid);
    const QFontMetrics fm(m_grid->font());
    // Each column is as wide as "0000" plus 8 or as its header plus 8, whichever is more; value()
    // gives an empty header past the end of the list.
    const int cellWidth = fm.horizontalAdvance(QStringLiteral("0000")) + 8;
    for (int c = 0; c < m_gridModel->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::max(cellWidth, m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                                                          gridHeaders().value(c)) + 8));
    m_grid->setColumnHidden(CfgGrid::ColTag, true);
    connect(m_grid, &QTableView::clicked, this, &HexPage::cellClicked);
    // Moving through the values with the keyboard reads them out as a click does.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Only value columns; the address and size columns give no read-out.
        if (current.column() >= CfgGrid::ColValue0 && current.column() <= CfgGrid::ColValueF)
            cellClicked(current);
    });
    boxLayout->addWidget(m_grid);
    // Leave events of the box reach eventFilter, which applies the grid.
    m_gridBox->installEventFilter(this);
    col->addWidget(m_gridBox, 1);

    m_status = new QStatusBar(left);
    m_status->setObjectName(QStringLiteral("sbHex"));
    m_status->setSizeGripEnabled(false);
    // Sample texts at each read-out's widest, used only for minimum widths.
    const QStringList samples = {tr("Столбец: ") + QStringLiteral("16"), tr("Строка: ") + QStringLiteral("00000"),
                                 QStringLiteral("Hex32: FFFFFFFF"), QStringLiteral("UI16: 65535"),
                                 QStringLiteral("UI32: 4294967295"), QStringLiteral("BIN: 0000 0000 0000 0000")};
    // Two rows, so every read-out is whole at the smallest window.
    auto *readouts = new QWidget(m_status);
    auto *grid = new QGridLayout(readouts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 6; ++i) {
        m_panels[std::size_t(i)] = new QLabel(readouts);
        m_panels[std::size_t(i)]->setObjectName(QStringLiteral("sbHex_%1").arg(i));
        m_panels[std::size_t(i)]->setMinimumWidth(m_panels[std::size_t(i)]->fontMetrics().horizontalAdvance(samples[i]) + 16);
        // Six labels in two rows of three: i / 3 is the row and i % 3 the column.
        grid->addWidget(m_panels[std::size_t(i)], i / 3, i % 3);
    }
    m_float = new QLineEdit(readouts);
    m_float->setObjectName(QStringLiteral("cxTextEdit11"));
    m_float->setToolTip(tr("Значение двух регистров как число с плавающей точкой"));
    m_float->setMinimumWidth(m_float->fontMetrics().horizontalAdvance(QStringLiteral("-3.40282346638529e+38")) + 12);
    connect(m_float, &QLineEdit::textEdited, this, &HexPage::floatEdited);
    // The float field spans both rows in the fourth column and takes the spare width.
    grid->addWidget(m_float, 0, 3, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(3, 1);
    m_status->addWidget(readouts, 1);
    return left;
}

QWidget *HexPage::buildRangeList()
{
    auto *box = new QGroupBox(tr("Данные"));
    box->setObjectName(QStringLiteral("gbHexData"));
    auto *col = new QVBoxLayout(box);

    auto *apply = new QAction(tr("Применить"), this);
    apply->setObjectName(QStringLiteral("actReadHexGridToDataW"));
    apply->setToolTip(tr("Перенести значения таблицы в конфигурацию"));
    connect(apply, &QAction::triggered, this, &HexPage::applyButton);
    m_applyButton = new QToolButton(box);
    m_applyButton->setObjectName(QStringLiteral("but_EditCfgGrid"));
    m_applyButton->setDefaultAction(apply);
    m_applyButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    col->addWidget(m_applyButton);

    auto *list = new QWidget(box);
    list->setObjectName(QStringLiteral("cxGridListSize"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *nav = new QHBoxLayout;
    m_insert = new QToolButton(list);
    m_insert->setObjectName(QStringLiteral("cxNavigatorInsert"));
    m_insert->setText(QStringLiteral("+"));
    m_insert->setToolTip(tr("Добавить диапазон"));
    m_delete = new QToolButton(list);
    m_delete->setObjectName(QStringLiteral("cxNavigatorDelete"));
    m_delete->setText(QStringLiteral("−"));
    m_delete->setToolTip(tr("Удалить диапазон"));
    connect(m_insert, &QToolButton::clicked, this, &HexPage::insertRange);
    connect(m_delete, &QToolButton::clicked, this, &HexPage::deleteRange);
    nav->addWidget(m_insert);
    nav->addWidget(m_delete);
    nav->addStretch(1);
    listLayout->addLayout(nav);

    m_ranges = new HexGridView(list);
    m_ranges->setObjectName(QStringLiteral("cxGridListSizeTableView1"));
    m_ranges->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rangeModel = new HexTableModel(&m_session.hex.ranges, {tr("Адрес"), tr("Количество")},
                                     [this](int row, int column, const QString &text) { rangeEdited(row, column, text); },
                                     m_ranges);
    m_rangeModel->setEditable({0, 1}, false);
    m_ranges->setModel(m_rangeModel);
    // Hexadecimal digits only; the length rules (1..4 digits) answer with their own boxes.
    m_ranges->setItemDelegate(new HexEditDelegate(QStringLiteral("[0-9A-Fa-f]*"), HexEditDelegate::EnterKey::OpensNext, m_ranges));
    m_ranges->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ranges->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    fixedRows(m_ranges);
    // The minimum width is two columns, each as wide as "00000" or its header plus 12, plus the
    // frame on both sides and a vertical scroll bar, so both columns stay visible.
    int width = 2 * m_ranges->frameWidth();
    for (int c = 0; c < 2; ++c) {
        const int w = std::max(m_ranges->fontMetrics().horizontalAdvance(QStringLiteral("00000")),
                               m_ranges->horizontalHeader()->fontMetrics().horizontalAdvance(
                                   m_rangeModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
                      + 12;
        m_ranges->setColumnWidth(c, w);
        width += w;
    }
    m_ranges->setMinimumWidth(width + m_ranges->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(m_ranges, &QTableView::clicked, this, &HexPage::rangeClicked);
    listLayout->addWidget(m_ranges, 1);
    col->addWidget(list, 1);
    return box;
}

void HexPage::refresh()
{
    m_gridModel->reload();
    m_rangeModel->reload();
    // After a reload the grid matches the image, so nothing is left unapplied.
    m_gridEdited = false;
}

void HexPage::reloadAll()
{
    refresh();
    emit imageChanged();
}

void HexPage::commitPending()
{
    m_grid->commitPendingEdit();
    m_ranges->commitPendingEdit();
}

bool HexPage::apply()
{
    // Open editors commit first so the typed text is included. On failure m_gridEdited stays set,
    // and the next Leave of the grid tries again.
    commitPending();
    if (!m_session.Apply_Hex())
        return false;
    m_gridEdited = false;
    emit imageChanged();
    return true;
}

void HexPage::applyButton()
{
    // Open editors commit first. The command takes the stored "Edit" value under kRegKey, or 0
    // when it is absent.
    commitPending();
    // Retry runs the command again; only Cancel leaves the edits in the grid unapplied.
    while (!m_session.actReadHexGridToDataW(int(ReadFromRegInt(kRegKey, QStringLiteral("Edit"), 0)))) {
        if (Prompter::instance().question(this, tr("Предупреждение"), tr("Ошибка при чтение данных из Hex таблицы"),
                                          QMessageBox::Cancel | QMessageBox::Retry)
            != QMessageBox::Retry)
            return;
    }
    // Success reloads both tables from the image and signals the change.
    reloadAll();
}

bool HexPage::eventFilter(QObject *watched, QEvent *event)
{
    // cxGrid2MouseLeave: the grid goes into the image when the mouse leaves it. Without an edit
    // since the last refresh the image already is what the grid shows.
    if (watched == m_gridBox && event->type() == QEvent::Leave && (m_gridEdited || m_grid->isEditing()))
        apply();
    // The event goes on to the base filter, so the grid still gets it.
    return QWidget::eventFilter(watched, event);
}

void HexPage::cellClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The session computes the read-out texts and the float text for this cell.
    m_session.hex.selectGridCell(index.row(), index.column());
    // The read-outs' two worded prefixes in the interface language (the grid keeps its own).
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        // "Строка: 00010" becomes the translated prefix plus "00010"; a text with neither prefix
        // is shown as it is.
        QString text = m_session.hex.sbHex[i];
        for (const auto &[ru, shown] : {std::pair{QStringLiteral("Столбец: "), tr("Столбец: ")},
                                        std::pair{QStringLiteral("Строка: "), tr("Строка: ")}})
            if (text.startsWith(ru))
                text = shown + text.mid(ru.size());
        m_panels[i]->setText(text);
    }
    m_float->setText(m_session.hex.floatText);
}

void HexPage::floatEdited(const QString &text)
{
    // The session rewrites the registers from the float text; the grid redraws them and counts as
    // edited.
    m_session.hex.UpdateFloatValue(text);
    m_gridEdited = true;
    m_gridModel->cellsChanged();
}

void HexPage::keepGridEdits()
{
    // The range list rebuilds the grid from the image: unapplied grid edits go in first.
    m_grid->commitPendingEdit();
    // The flag is cleared only if the apply succeeds.
    if (m_gridEdited && m_session.Apply_Hex())
        m_gridEdited = false;
}

void HexPage::rangeEdited(int row, int column, const QString &text)
{
    // Leaving a cell unchanged (Enter opens the next one) is no edit.
    if (text == m_session.hex.ranges.cell(row, column))
        return;
    // Grid edits go into the image before the range changes it, or the rebuild below would lose
    // them.
    keepGridEdits();
    if (column == 0)
        m_session.hex.enterRangeStart(m_session.ConfigImage, row, text);
    else
        m_session.hex.enterRangeCount(m_session.ConfigImage, row, text);
    // The pages' refresh may merge touching ranges or add the ones a page needs; the list must
    // show the image as it is now, or the next edit would address a block that is gone.
    const int rows = m_session.hex.ranges.rowCount();
    m_session.RefreshCfgGrid();
    // The range list reloads only when the refresh changed its row count; the grid always reloads
    // and matches the image afterwards.
    if (m_session.hex.ranges.rowCount() != rows)
        m_rangeModel->reload();
    m_gridModel->reload();
    m_gridEdited = false;
    emit imageChanged();
}

void HexPage::insertRange()
{
    // An open range editor commits first, then grid edits go in, before the new range is added.
    m_ranges->commitPendingEdit();
    keepGridEdits();
    m_session.hex.appendRange(m_session.ConfigImage);
    reloadAll();
}

void HexPage::deleteRange()
{
    // The row is read before anything commits; with no current range nothing happens.
    const int record = m_ranges->currentIndex().row();
    if (record < 0)
        return;
    m_ranges->commitPendingEdit();
    keepGridEdits();
    m_session.hex.deleteRange(m_session.ConfigImage, record);
    reloadAll();
}

void HexPage::rangeClicked(const QModelIndex &index)
{
    // The grid row where this range starts, or a negative value when there is none; the grid
    // scrolls that row to the top.
    const int row = m_session.hex.gridRowOfRange(index.row());
    if (row >= 0)
        m_grid->scrollTo(m_gridModel->index(row, 0), QAbstractItemView::PositionAtTop);
}
