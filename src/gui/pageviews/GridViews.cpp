/*
 * Column layouts are defined per grid name, and the pieces that show a page grid through them are
 * built here. gridColumns turns a grid name into its column list. PageTableModel keeps that list
 * and, on top of the PageGridModel base, adds cell colours, millisecond tooltips, translated list
 * text, centred cells and read-only columns. GridColumnDelegate builds a spin box, combo box or
 * masked line edit from the same layout, and it writes back only text that changed. makeTableView
 * puts the model and delegate into a view and scales the column widths to the font.
 */
#include "pageviews/GridViews.h"

#include "common/CellColours.h"
#include "common/CoreText.h"
#include "common/RangeSpinBox.h"

#include "pages/ConfigPages.h"
#include "pages/PageValues.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>

namespace {

// The endings of these four captions are what millisecondsReadout matches to choose its step, so
// rewording the part after the comma changes which columns get a tooltip.
const QString kLog1_22 = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Минимальная длительность лог. \"1\", х0,22(2)мс"));
const QString kLog0_22 = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Минимальная длительность лог. \"0\",  х0,22(2)мс"));
const QString kLog1_10 = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Минимальная длительность лог. \"1\", х10мс"));
const QString kLog0_10 = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Минимальная длительность лог. \"0\",  х10мс"));
const QString kMode = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Режим работы"));
const QString kPowerOn = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Состояние выходов при включении питания"));
const QString kSafe = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Безопасное состояние выходов"));
const QString kPulse = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Время срабатывания в импульс. режиме работы, х10мс"));
const QString kFilter = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Постоянная времени фильтра, мс"));
// The stored cell text is the untranslated item itself; translation happens only when it is shown.
const QStringList kModeItems = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Потенциальный")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Импульсный"))};
const QStringList kStateItems = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Выключено")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Последнее"))};

// Widths are in pixels for a 13-pixel font and are rescaled in makeTableView; a column from
// number() has no editor.
GridColumn number(int width = 40) { return {QStringLiteral("№"), GridColumn::ReadOnly, 0, {}, {}, width}; }
// `max` is the top of the spin range; createEditor sets the bottom at 0.
GridColumn spin(const QString &caption, int max, int width = 124) { return {caption, GridColumn::Spin, max, {}, {}, width}; }
GridColumn list(const QString &caption, const QStringList &items, int width = 124)
{
    return {caption, GridColumn::List, 0, items, {}, width};
}
// `re` must match the whole entry, because MaskValidator anchors it.
GridColumn mask(const QString &caption, const QString &re, int width = 60) { return {caption, GridColumn::Mask, 0, {}, re, width}; }

} // namespace

// An unknown name gives an empty layout: flags then makes every column read-only and headerData
// falls back to the base model.
std::vector<GridColumn> gridColumns(const QString &g)
{
    if (g == QLatin1String("TV_WG_01"))
        return {number(), spin(kLog1_22, 65535), spin(kLog0_22, 65535),
                spin(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Пост. времени интегрирования частотомера, х512 mS")), 255),
                list(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Настройка защелкиваемого фронта")),
                     {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "спад")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "фронт"))})};
    if (g == QLatin1String("TV_WG_03"))
        return {number(), list(kMode, kModeItems), list(kPowerOn, kStateItems), list(kSafe, kStateItems), spin(kPulse, 65535)};
    if (g == QLatin1String("TV_WG_05") || g == QLatin1String("TV_PVX_AI"))
        return {number(), list(kFilter, pagevalues::powersOfTwoItems(), 200)};
    // Two groups of three columns, each led by its own read-only number column, so columns 0 and 3
    // cannot be edited.
    if (g == QLatin1String("TV_PVX_DI"))
        return {number(), spin(kLog1_22, 65535, 112), spin(kLog0_22, 65535, 112),
                number(), spin(kLog1_10, 65535, 112), spin(kLog0_10, 65535, 112)};
    if (g == QLatin1String("TV_PVX_DO"))
        return {number(), list(kMode, kModeItems), list(kPowerOn, kStateItems), list(kSafe, kStateItems), spin(kPulse, 65535)};
    // Twelve pairs give 24 columns: a station at an even index and its partner at the next odd
    // one. cellColour and flags rely on this parity.
    if (g == QLatin1String("TV_WG_43_Ret")) {
        std::vector<GridColumn> c;
        for (int pair = 0; pair < 12; ++pair) {
            c.push_back({QStringLiteral("RTU"), GridColumn::ReadOnly, 0, {}, {}, 40});
            c.push_back(mask(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Пара")), QStringLiteral("\\d+"), 48));
        }
        return c;
    }
    // Eight columns: two read-only columns, then six nodes. The first node takes exactly three
    // digits and the others take any run of digits; every node column (index 2 and up) is
    // coloured.
    if (g == QLatin1String("TV_WG_43_ExtendedRet")) {
        std::vector<GridColumn> c = {{QStringLiteral("RTU"), GridColumn::ReadOnly, 0, {}, {}, 50},
                                     {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Длина")), GridColumn::ReadOnly, 0, {}, {}, 60}};
        for (int k = 1; k <= 6; ++k)
            c.push_back(mask(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Узел %1")).arg(k), k == 1 ? QStringLiteral("[0-9]{3}") : QStringLiteral("\\d+"), 64));
        return c;
    }
    return {};
}

// m_columns is computed once from the name, so a grid's layout is fixed for the model's lifetime.
PageTableModel::PageTableModel(const QString &gridName, PageGrid *grid, Commit commit, QObject *parent)
    : PageGridModel(grid, std::move(commit), parent), m_name(gridName), m_grid(grid), m_columns(gridColumns(gridName))
{
}

// An invalid QColor means "no colour of its own", and data() then returns nothing for the
// background and text roles. In TV_WG_43_Ret, column 3 is coloured only when column 2 of the same
// row holds a station.
QColor PageTableModel::cellColour(const QModelIndex &index) const
{
    const int c = index.column();
    const QPalette palette = QApplication::palette();
    if (m_name == QLatin1String("TV_WG_43_Ret") && c % 2 == 1 && !m_grid->isEmpty(index.row(), c - 1))
        return cellcolours::named(ConfigPages::partnerCellColour(m_grid->cell(index.row(), c)), palette);
    if (m_name == QLatin1String("TV_WG_43_ExtendedRet") && c >= 2)
        return cellcolours::named(ConfigPages::routeNodeCellColour(m_grid->cell(index.row(), c)), palette);
    return {};
}

QString PageTableModel::millisecondsReadout(const QModelIndex &index) const
{
    const int c = index.column();
    if (c < 0 || c >= int(m_columns.size()))
        return {};
    // Durations counted in steps of 2/9 ms (0,22(2)) or 10 ms, read out in milliseconds as the
    // link pages do beside their character counts.
    const QString &caption = m_columns[std::size_t(c)].caption;
    // A step of 0 marks a column whose captions have neither ending, so it gets no readout.
    double step = 0;
    if (caption.endsWith(QStringLiteral("х0,22(2)мс")))
        step = 2.0 / 9.0;
    else if (caption.endsWith(QStringLiteral("х10мс")))
        step = 10.0;
    bool ok = false;
    // Cells are trimmed before parsing; text that is not an integer gives no tooltip.
    const int count = m_grid->cell(index.row(), c).trimmed().toInt(&ok);
    if (step == 0 || !ok)
        return {};
    // A cell of 9 gives 2.00 under a 0,22(2) caption and 90.00 under an х10мс caption, which
    // includes the pulse-time column. Its point is then replaced by the program's decimal
    // separator.
    QString ms = QString::number(count * step, 'f', 2);
    ms.replace(QLatin1Char('.'), pagevalues::decimalSeparator());
    return ms + coretext::shown(QString::fromUtf8(QT_TRANSLATE_NOOP("core", " мс")));
}

QVariant PageTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Background and foreground come from the same cellColour call, so a cell's text colour always
    // matches its fill.
    if (role == Qt::BackgroundRole) {
        if (const QColor col = cellColour(index); col.isValid())
            return QBrush(col);
        return {};
    }
    if (role == Qt::ForegroundRole) {
        // Text on a coloured cell is chosen for that colour, not for the palette's base.
        if (const QColor col = cellColour(index); col.isValid())
            return QBrush(cellcolours::textOn(col));
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // When there is no readout, the tooltip role falls through to the base model.
    if (role == Qt::ToolTipRole)
        if (const QString ms = millisecondsReadout(index); !ms.isEmpty())
            return ms;
    // List cells hold the item's own words; they are shown in the interface language.
    if (role == Qt::DisplayRole && index.column() < int(m_columns.size())
        && m_columns[std::size_t(index.column())].editor == GridColumn::List)
        return coretext::shown(PageGridModel::data(index, role).toString());
    return PageGridModel::data(index, role);
}

QVariant PageTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tooltip repeats the caption, for headers too narrow to show it whole.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole) && section >= 0
        && section < int(m_columns.size()))
        return coretext::shown(m_columns[std::size_t(section)].caption);
    return PageGridModel::headerData(section, orientation, role);
}

Qt::ItemFlags PageTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = PageGridModel::flags(index);
    const int c = index.column();
    // Columns outside the layout count as read-only, as do ReadOnly columns.
    bool readOnly = c < 0 || c >= int(m_columns.size()) || m_columns[std::size_t(c)].editor == GridColumn::ReadOnly;
    // A v.1 partner cell exists only beside a station.
    if (m_name == QLatin1String("TV_WG_43_Ret") && c % 2 == 1 && m_grid->isEmpty(index.row(), c - 1))
        readOnly = true;
    return readOnly ? f & ~Qt::ItemIsEditable : f;
}

GridColumnDelegate::GridColumnDelegate(std::function<GridColumn(int)> layout, QObject *parent)
    : QStyledItemDelegate(parent), m_column(std::move(layout))
{
}

// The layout function is the one given to makeTableView. A ReadOnly column gets the default
// editor, although flags normally keep such cells from being edited.
QWidget *GridColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn c = m_column(index.column());
    switch (c.editor) {
    case GridColumn::Spin: {
        auto *s = new RangeSpinBox(parent);
        s->setRange(0, c.max);
        s->setFrame(false);
        return s;
    }
    case GridColumn::List: {
        auto *b = new QComboBox(parent);
        for (const QString &item : c.items)
            b->addItem(coretext::shown(item), item);   // shown translated, stored as the cell holds it
        // commitData is a signal of the delegate, but createEditor is const. Committing on
        // activated sends a choice to the model as soon as it is picked, without waiting for the
        // editor to close.
        auto *self = const_cast<GridColumnDelegate *>(this);
        connect(b, &QComboBox::activated, self, [self, b] { emit self->commitData(b); });
        return b;
    }
    case GridColumn::Mask: {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        // Anchored: the whole entry must match, as a masked edit enforces.
        e->setValidator(new MaskValidator(c.mask, e));
        return e;
    }
    case GridColumn::ReadOnly: break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // findData returns -1 when the stored text is not one of the items, which leaves the combo box
    // with no selection.
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *s = qobject_cast<QSpinBox *>(editor))
        s->setValue(text.toInt());
    else if (auto *b = qobject_cast<QComboBox *>(editor))
        b->setCurrentIndex(b->findData(text));
    else if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setText(text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *s = qobject_cast<QSpinBox *>(editor)) {
        // interpretText takes a value that was typed but not yet confirmed, as commitPendingEdits
        // in the pages widget relies on.
        s->interpretText();
        text = QString::number(s->value());
    } else if (auto *b = qobject_cast<QComboBox *>(editor)) {
        text = b->currentData().toString();
    } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        text = e->text();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Closing an editor without a change makes no setData call, so the model's commit does not
    // run.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

QTableView *makeTableView(const QString &objectName, QAbstractItemModel *model, const std::function<GridColumn(int)> &layout,
                          int columns, QWidget *parent)
{
    auto *v = new QTableView(parent);
    v->setObjectName(objectName);
    v->setModel(model);
    v->setItemDelegate(new GridColumnDelegate(layout, v));
    // AnyKeyPressed lets typing on a selected cell open its editor.
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setTabKeyNavigation(false);   // Tab leaves the grid; arrows move inside it
    v->verticalHeader()->hide();
    // Rows are the font height plus 8 pixels, the same measure the radio page uses for its minimum
    // table height.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    QHeaderView *h = v->horizontalHeader();
    h->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // The header leaves room for about four lines of wrapped caption.
    h->setMinimumHeight(v->fontMetrics().height() * 4 + 10);
    h->setStretchLastSection(false);   // a last column of ~400 px says nothing more
    for (int c = 0; c < columns; ++c) {
        const GridColumn col = layout(c);
        // Widths are for a 13-pixel font; larger fonts (150 % scaling) widen them alike.
        if (col.width > 0)
            v->setColumnWidth(c, col.width * v->fontMetrics().height() / 13);
    }
    return v;
}
