/*
 * Builds and refreshes the live diagnostics view: a two-column status table above a stack of
 * per-type pages, one scroll page per kPages entry, with the tab bar hidden so only the current
 * type's page shows. Each page's tables take their layout from DecodeStatus for that type. Every
 * table's view and model are kept in m_tables under the view's objectName, so later ticks can find
 * them by name. showSnapshot drives the refresh: it switches type on a change, refreshes m_live,
 * then pushes its status rows and table rows into the models. Output clicks and WG-03 buttons
 * write a new output word on the thread, and module commands leave as signals.
 */
#include "diagnostics/DiagnosticsPanel.h"

#include "common/CellColours.h"
#include "common/CoreText.h"
#include "diagnostics/LiveTableModel.h"
#include "exchange/ServiceCommands.h"
#include "live/StatusReport.h"
#include "service/ModuleTypes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// View names whose state cells toggle outputs when clicked; outputClicked also uses the first to
// choose the module type it writes to.
const QString kWg03View = QStringLiteral("WG_03_Test_TableView1");
const QString kPvxDoView = QStringLiteral("PVX_Test_DO");
// Compared with the raw caption stored in the status model, not the translated text, so it must
// equal the caption LiveStatus gives.
const QString kClockRow = QStringLiteral("Часы реал. времени");

// Diagnostics pages in page order: type -> page objectName (both PV-X types share one).
struct PageDef {
    ModuleType type;
    const char *name;
};
using enum ModuleType;
// Order here is tab order. WGXR has no entry; the constructor points it at the WGXU page.
constexpr PageDef kPages[] = {{WG01, "ts_Testing_01"}, {WG03, "ts_Testing_03"}, {WG05, "ts_Testing_05"},
                              {WG41, "ts_Testing_41"}, {WG42, "ts_Testing_42"}, {WG43, "ts_Testing_43"},
                              {WG46, "ts_Testing_46"}, {WGXU, "ts_Testing_PVX"}};

// Font height plus 6 px of padding. setupView and fitTable both use it, so the fixed row size and
// the computed table height agree.
int rowHeight(const QWidget *w) { return w->fontMetrics().height() + 6; }

// Width a column needs for the widest text it will hold, header included.
int columnWidth(const QTableView *view, const QString &header)
{
    const QFontMetrics fm = view->fontMetrics();
    QString sample = header;
    // Numeric columns are sized by a sample of their widest value, e.g. the counter column by
    // 4294967295, the largest 32-bit unsigned number. Any other header is its own sample.
    if (header == QStringLiteral("Счетчик"))
        sample = QStringLiteral("4294967295");
    else if (header == QStringLiteral("Частота"))
        sample = QStringLiteral("655350");
    else if (header == QStringLiteral("Значение"))
        sample = QStringLiteral("40,959 мА");
    else if (header.isEmpty() || header == QStringLiteral("Состояние") || header == QStringLiteral("Сост."))
        return std::max(fm.height() * 2, fm.horizontalAdvance(coretext::shown(header)) + 16);
    // The wider of sample and translated header, plus a 16 px margin.
    return std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(coretext::shown(header))) + 16;
}

// A status value as shown: in the interface language, the restart reasons (which the product
// writes one after another) as a list.
QString shownStatus(const QString &text)
{
    // A text that coretext::shown translates as a whole is returned as translated, before any
    // splitting into reasons.
    const QString t = coretext::shown(text);
    if (t != text)
        return t;
    // Built once, on the first call.
    static const QStringList reasons = ResetReasonTexts();
    QStringList parts;
    bool translated = false;
    QString rest = text.trimmed();
    // Splits the text greedily: each step takes the first reason, in list order, that starts the
    // remaining text. If any remainder matches none, the original text is returned. For example,
    // text "A B", where A and B are both reasons, yields the parts shown(A), shown(B). An empty or
    // blank text skips the loop and comes back unchanged.
    while (!rest.isEmpty()) {
        const auto it = std::find_if(reasons.begin(), reasons.end(), [&rest](const QString &r) { return rest.startsWith(r); });
        if (it == reasons.end())
            return text;
        parts << coretext::shown(*it);
        // Remembers whether any part read differently once translated; if none did, the joined
        // list is discarded.
        translated = translated || parts.last() != *it;
        rest = rest.mid(it->size()).trimmed();
    }
    // In the product's own words the row stays exactly as the module's decoder gives it.
    return translated ? parts.join(QStringLiteral(", ")) : text;
}

// A table shown whole: fixed columns and rows, no scroll bars.
void fitTable(QTableView *view, const QStringList &headers, int rows)
{
    // Starts with both frame borders, then adds each column's width. The height is the header plus
    // one rowHeight per row, so every row fits with no scrolling. The vertical header is hidden by
    // setupView, so it takes no width.
    int width = 2 * view->frameWidth();
    for (int c = 0; c < headers.size(); ++c) {
        const int w = columnWidth(view, headers[c]);
        view->setColumnWidth(c, w);
        width += w;
    }
    const int header = view->horizontalHeader()->sizeHint().height();
    view->setFixedSize(width, header + rows * rowHeight(view) + 2 * view->frameWidth());
}

// Read-only, unselectable, without scroll bars, and with fixed row heights equal to rowHeight,
// which fitTable's arithmetic relies on.
void setupView(QTableView *view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight(view));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);
}

// A page that scrolls when the panel is narrow but asks for all of its content otherwise.
class PageScroll : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        // Asks for the whole content plus the frame. The minimum size stays QScrollArea's, so the
        // page can shrink and scroll. A page not yet built falls back to the base hint.
        const int f = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }
};

// These input tables get the zero-counters context action.
bool hasCounterPopup(const QString &viewName)
{
    return viewName == QStringLiteral("WG_01_Test_TableView1") || viewName == QStringLiteral("WG41_Test_TableView1")
           || viewName == QStringLiteral("WG42_Test_TableView1") || viewName == QStringLiteral("WG43_Test_TableView1")
           || viewName == QStringLiteral("PVX_Test_DI");
}

} // namespace

// Builds the status table, its clock action, and one scroll page per kPages entry. The live parts
// start hidden until an online snapshot arrives.
DiagnosticsPanel::DiagnosticsPanel(TReadThread &thread, QWidget *parent, Build build)
    : QWidget(parent), m_thread(thread)
{
    setObjectName(QStringLiteral("DiagnosticsPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_statusCaption = new QLabel(tr("Статус модуля"), this);
    m_statusCaption->setObjectName(QStringLiteral("lbTestingStatus"));
    QFont bold = m_statusCaption->font();
    bold.setBold(true);
    m_statusCaption->setFont(bold);
    layout->addWidget(m_statusCaption);

    m_statusView = new QTableView(this);
    m_statusView->setObjectName(QStringLiteral("TV_Testing_Status"));
    // Two columns, caption and value. Empty values get the empty-value background, and values are
    // shown through shownStatus.
    m_statusModel = new LiveTableModel(2, m_statusView);
    m_statusModel->setEmptyColouredColumns({1});
    m_statusModel->setShown(shownStatus);
    m_statusView->setModel(m_statusModel);
    setupView(m_statusView);
    m_statusView->horizontalHeader()->hide();
    m_statusView->setFocusPolicy(Qt::NoFocus);
    // The caption column is fixed; the value column takes the remaining width.
    m_statusView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    {
        const QFontMetrics fm = m_statusView->fontMetrics();
        // Wide enough for the clock row's caption (the same text as kClockRow) plus 24 px.
        m_statusView->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("Часы реал. времени")) + 24);
        // Longer values (the impossible-date text) are elided and shown whole in the tooltip.
        m_statusView->setMinimumWidth(m_statusView->columnWidth(0)
                                      + fm.horizontalAdvance(QStringLiteral("Ошибка м/с для счетчиков")) + 24);
    }
    // The clock action is added here, but setModuleType decides whether the menu is offered at
    // all.
    m_statusView->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_setTimeAction = new QAction(tr("Установить текущее системное время"), m_statusView);
    m_setTimeAction->setObjectName(QStringLiteral("PopUp_COM_SetTime"));
    m_statusView->addAction(m_setTimeAction);
    connect(m_setTimeAction, &QAction::triggered, this, &DiagnosticsPanel::setClockRequested);
    // The clock row reacts only while online, so showOffline's "-" rows cannot open the clock
    // dialog.
    connect(m_statusView, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_online && m_statusModel->text(index.row(), 0) == kClockRow)
            emit clockClicked();
    });
    layout->addWidget(m_statusView);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("cxPageControl_Testing"));
    // Pages are switched only through setModuleType, never by the user.
    m_pages->tabBar()->hide();
    m_pages->setDocumentMode(true);
    for (const PageDef &p : kPages) {
        // Each page scrolls on its own, so the widest page (PV-X) does not set the panel's minimum.
        auto *page = new PageScroll;
        page->setObjectName(QString::fromLatin1(p.name));
        page->setFrameShape(QFrame::NoFrame);
        page->setWidgetResizable(true);
        // With Build::OnSelection the page stays empty until ensurePage fills it.
        if (build == Build::AllTypes)
            page->setWidget(buildPage(p.type));
        m_pages->addTab(page, tr("Диагностика"));
        m_pageOfType[p.type] = page;
        // WGXR shares the WGXU page, so both types find the same widget in m_pageOfType.
        if (p.type == WGXU)
            m_pageOfType[WGXR] = page;
    }
    layout->addWidget(m_pages);
    layout->addStretch(1);

    // m_type is still Undefined here, which has no page, so the page stack is hidden too.
    setLiveParts(false);
}

QWidget *DiagnosticsPanel::buildPage(ModuleType type)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    // Called with an empty second argument; only the table layout (names, columns, rows) of the
    // result is used.
    const StatusReport layout = DecodeStatus(type, {});
    // PV-X has three tables: the outputs go under the analogue inputs, so the page (with its
    // service buttons) fits beside the identification at the window's first size.
    QVBoxLayout *stacked = nullptr;
    for (qsizetype i = 0; i < layout.tables.size(); ++i) {
        QTableView *t = buildTestTable(layout.tables[i], page);
        // For WGXU, the first table stays in the row and the later ones stack in a column beside
        // it; other types place every table side by side.
        if (type == WGXU && i > 0) {
            if (!stacked) {
                stacked = new QVBoxLayout;
                row->addLayout(stacked);
            }
            stacked->addWidget(t, 0, Qt::AlignTop | Qt::AlignLeft);
        } else {
            row->addWidget(t, 0, Qt::AlignTop);
        }
    }
    // Keeps the stacked tables at the top of their column.
    if (stacked)
        stacked->addStretch(1);
    if (type == WG03)
        row->addWidget(buildWg03Buttons(page), 0, Qt::AlignTop);
    static const std::map<ModuleType, QString> suffix = {
        {WG41, QStringLiteral("41")}, {WG42, QStringLiteral("42")}, {WG43, QStringLiteral("43")}, {WGXU, QStringLiteral("PVX")}};
    if (const auto it = suffix.find(type); it != suffix.end())
        row->addWidget(buildDeviceButtons(it->second, page), 0, Qt::AlignTop);
    // Pushes everything to the left when the page is wider than its content.
    row->addStretch(1);
    return page;
}

// Makes one read-only table for a layout and registers it in m_tables. Click and menu handlers are
// attached according to the view's name.
QTableView *DiagnosticsPanel::buildTestTable(const StatusTable &layout, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(layout.viewName);
    const bool pvxInputs = layout.viewName == QStringLiteral("PVX_Test_DI");
    // The state columns get a header, as they show a state (and not only a colour).
    QStringList headers = layout.columns;
    // Column 1, and column 4 for the PV-X inputs, get a caption only when the layout leaves theirs
    // empty. The -1 entry stands for "no second column" and is skipped.
    for (int c : {1, pvxInputs ? 4 : -1})
        if (c >= 0 && c < headers.size() && headers[c].isEmpty())
            headers[c] = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Сост."));
    auto *model = new LiveTableModel(int(layout.columns.size()), view);
    model->setHeaders(headers);
    // Seeded with empty cells of the layout's shape. The first tick with the same row count then
    // announces changed cells instead of resetting the model.
    QList<QStringList> empty(layout.rows.size(), QStringList(layout.columns.size()));
    model->setContent(empty);
    view->setModel(model);
    setupView(view);

    // One delegate serves both state columns of the PV-X inputs.
    auto *states = new StateCellDelegate(pvxInputs ? StateCellDelegate::Rule::PvxInput : StateCellDelegate::Rule::Output, view);
    view->setItemDelegateForColumn(1, states);
    if (pvxInputs)
        view->setItemDelegateForColumn(4, states);
    // Uses the adjusted headers, so the state columns are sized by their new caption.
    fitTable(view, headers, int(layout.rows.size()));

    if (layout.viewName == kWg03View || layout.viewName == kPvxDoView) {
        view->setCursor(Qt::PointingHandCursor);
        view->setToolTip(tr("Щелчок по состоянию переключает выход"));
        const QString name = layout.viewName;
        // The name is captured by value, so each table's clicks carry their own view name.
        connect(view, &QTableView::clicked, this,
                [this, name](const QModelIndex &index) { outputClicked(name, index.row(), index.column()); });
    }
    if (hasCounterPopup(layout.viewName)) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *zero = new QAction(tr("Сброс счетчиков"), view);
        zero->setObjectName(QStringLiteral("actZeroCounters_") + layout.viewName);
        view->addAction(zero);
        connect(zero, &QAction::triggered, this, &DiagnosticsPanel::zeroCountersRequested);
        // Collected so setModuleType can enable or disable every zero-counters action together.
        m_zeroCounterActions.append(zero);
    }
    // A second table with the same view name would replace the first in m_tables.
    m_tables.insert(layout.viewName, {view, model});
    return view;
}

// Three command buttons per device page. Each objectName gets the suffix, e.g. But_ResetDevice_41.
QWidget *DiagnosticsPanel::buildDeviceButtons(const QString &suffix, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // The handler type is left to the compiler, so each button can take its own lambda.
    auto add = [&](const QString &name, const QString &text, auto handler) {
        auto *b = new QPushButton(text, box);
        b->setObjectName(name + QLatin1Char('_') + suffix);
        connect(b, &QPushButton::clicked, this, handler);
        col->addWidget(b);
    };
    add(QStringLiteral("But_ResetDevice"), tr("Перезагрузить модуль"), [this] { emit commandRequested(ServiceCommand::ResetDevice); });
    add(QStringLiteral("But_TestDataFRAM"), tr("Тестирование DataFRAM"), [this] { emit memoryTestRequested(); });
    add(QStringLiteral("But_GetStackTop"), tr("Получить вершину стека"), [this] { emit commandRequested(ServiceCommand::GetProgramStack); });
    return box;
}

QWidget *DiagnosticsPanel::buildWg03Buttons(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // Initial captions come from m_live. pushTables keeps them current on each tick.
    const Wg03ButtonCaptions c = m_live.wg03Captions();
    m_wg03All = new QPushButton(c.all, box);
    m_wg03All->setObjectName(QStringLiteral("But_WG_03_DIO"));
    m_wg03Even = new QPushButton(c.even, box);
    m_wg03Even->setObjectName(QStringLiteral("WG_03_chet"));
    m_wg03Odd = new QPushButton(c.odd, box);
    m_wg03Odd->setObjectName(QStringLiteral("WG_03_nechet"));
    // Wide enough for the longer caption each button switches to.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("Выключить все нечетные")) + 32;
    for (QPushButton *b : {m_wg03All, m_wg03Even, m_wg03Odd}) {
        b->setMinimumWidth(w);
        col->addWidget(b);
    }
    connect(m_wg03All, &QPushButton::clicked, this, &DiagnosticsPanel::wg03All);
    connect(m_wg03Even, &QPushButton::clicked, this, [this] { wg03Group(DoGroup::Even); });
    connect(m_wg03Odd, &QPushButton::clicked, this, [this] { wg03Group(DoGroup::Odd); });
    return box;
}

// Fills only the page for the given type, and only if it is still empty. WGXR builds the WGXU
// page. A type without a kPages entry builds nothing.
void DiagnosticsPanel::ensurePage(ModuleType type)
{
    for (const PageDef &p : kPages) {
        // Every m_pageOfType value was made as a PageScroll, so this cast holds.
        auto *page = static_cast<QScrollArea *>(m_pageOfType[p.type]);
        const bool shares = p.type == WGXU && type == WGXR;   // one PV-X page for both
        if ((p.type == type || shares) && !page->widget())
            page->setWidget(buildPage(p.type));
    }
}

// Switches the shown page and the type-dependent actions. Whether the page stack is visible also
// depends on m_online, so the caller sets that first.
void DiagnosticsPanel::setModuleType(ModuleType type)
{
    m_type = type;
    ensurePage(type);
    // find, not operator[], so a type without a page does not add a null entry.
    const auto it = m_pageOfType.find(type);
    QWidget *page = it != m_pageOfType.end() ? it->second : nullptr;
    m_pages->setVisible(m_online && page);
    if (page)
        m_pages->setCurrentWidget(page);
    // Every zero-counters action follows the type, including those on pages not currently shown.
    const bool counters = svc::zeroCountersOffered(type);
    for (QAction *a : std::as_const(m_zeroCounterActions))
        a->setEnabled(counters);
    // The clock popup is offered for the controllers only.
    m_setTimeAction->setEnabled(isController(type));
    m_statusView->setContextMenuPolicy(isController(type) ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

// Shows or hides the status caption, the status table and the page stack together. The stack is
// shown only when the current type has a page.
void DiagnosticsPanel::setLiveParts(bool shown)
{
    m_statusCaption->setVisible(shown);
    m_statusView->setVisible(shown);
    m_pages->setVisible(shown && m_pageOfType.count(m_type) > 0);
    m_pages->setEnabled(shown);
}

// Each tick goes offline, stays as it was, or refreshes in this order: type, visibility, live
// data, status rows, table rows, clock label.
void DiagnosticsPanel::showSnapshot(const Snapshot &s)
{
    if (!s.online) {
        showOffline();
        return;
    }
    if (!s.identified)
        return;   // online but not recognised: the screen keeps what the last tick showed
    // Set before setModuleType, whose page visibility reads m_online.
    m_online = true;
    if (s.moduleType != m_type)
        setModuleType(s.moduleType);
    setLiveParts(true);
    m_live.refresh(s.moduleType, s.busy, s.statusValid, s.status);
    pushStatus();
    pushTables();
    // Emitted only when m_live has a clock text for this tick.
    if (const auto clock = m_live.clockLabelText()) {
        emit clockLabelText(ClockLabelName(s.moduleType), *clock);
    }
}

// Keeps the row captions, replaces each value with "-", then hides the live parts. The row count
// does not change, so the model announces changed cells rather than resetting.
void DiagnosticsPanel::showOffline()
{
    m_online = false;
    QList<QStringList> rows;
    for (const StatusRow &r : m_live.statusRows())
        rows.append({r.caption, QStringLiteral("-")});
    m_statusModel->setContent(rows);
    setLiveParts(false);
}

// Copies m_live's status rows into the model, then refits the height for their count.
void DiagnosticsPanel::pushStatus()
{
    QList<QStringList> rows;
    for (const StatusRow &r : m_live.statusRows())
        rows.append({r.caption, r.value});
    m_statusModel->setContent(rows);
    fitStatusHeight(int(rows.size()));
}

void DiagnosticsPanel::fitStatusHeight(int rows)
{
    // The product's heights are its rows at 100 %: rows stretch to fill them, and a larger font
    // grows the table instead of clipping it.
    if (rows <= 0)
        return;
    const int frame = 2 * m_statusView->frameWidth();
    // Spreads the product's table height over the rows, but never below rowHeight. E.g. height
    // 200, frame 2, 9 rows: 198 / 9 = 22 px per row and 9 * 22 + 2 = 200 in all. A font with
    // rowHeight 26 gives 26 px rows and a 236 px table instead.
    const int row = std::max(rowHeight(m_statusView), (m_live.statusTableHeight() - frame) / rows);
    m_statusView->verticalHeader()->setDefaultSectionSize(row);
    m_statusView->setFixedHeight(std::max(m_live.statusTableHeight(), rows * row + frame));
}

void DiagnosticsPanel::pushTables()
{
    // Tables without an entry in m_tables, e.g. those on pages not built yet, are skipped.
    for (const StatusTable &t : m_live.currentTables()) {
        const auto it = m_tables.constFind(t.viewName);
        if (it != m_tables.cend())
            it->model->setContent(t.rows);
    }
    if (!m_wg03All)
        return;   // the WG-03 page has not been made
    const Wg03ButtonCaptions c = m_live.wg03Captions();
    // Stored captions are core text, so they are translated here.
    m_wg03All->setText(coretext::shown(c.all));
    m_wg03Even->setText(coretext::shown(c.even));
    m_wg03Odd->setText(coretext::shown(c.odd));
}

// Scans the status model and returns the value of the first row whose raw caption matches. Short
// rows read as empty strings through value().
QString DiagnosticsPanel::statusValue(const QString &caption) const
{
    for (const QStringList &row : m_statusModel->content())
        if (row.value(0) == caption)
            return row.value(1);
    return {};
}

void DiagnosticsPanel::outputClicked(const QString &viewName, int row, int column)
{
    // m_live decides whether the cell toggles and what the new output word is. Note that column is
    // passed before row. No word means nothing is written.
    const std::optional<quint16> mask = m_live.outputClick(viewName, column, row);
    if (!mask)
        return;
    // The table stays as it is; the new state shows once the module reports it.
    m_thread.writeOutputs(viewName == kWg03View ? ModuleType::WG03 : ModuleType::WGXU, qint16(*mask));
}

// Unlike a cell click, a group switch refreshes the WG-03 table at once from m_live before writing
// the word.
void DiagnosticsPanel::wg03Group(DoGroup group)
{
    const quint16 value = m_live.wg03GroupSwitch(group);
    if (const StatusTable *t = m_live.table(kWg03View))
        m_tables.value(kWg03View).model->setContent(t->rows);
    m_thread.writeOutputs(ModuleType::WG03, qint16(value));
}

void DiagnosticsPanel::wg03All()
{
    // Writes the output word m_live gives for the all-outputs button, without touching the table.
    m_thread.writeOutputs(ModuleType::WG03, qint16(m_live.wg03AllOutputs()));
}
