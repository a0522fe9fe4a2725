#include "pageviews/ConfigPagesWidget.h"

#include "common/Prompter.h"
#include "session/ConfigSession.h"
#include "dataexchange/DataExchangePages.h"
#include "pageviews/GridViews.h"
#include "dataexchange/IoScannerModel.h"
#include "pageviews/IoScannerPage.h"
#include "pageviews/IossdPage.h"
#include "pageviews/PageBinder.h"
#include "pageviews/PageForms.h"
#include "dataexchange/UsageMap.h"
#include "service/ModuleTypes.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QCoreApplication>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QWidget *scrolled(const QString &objectName, QWidget *content)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    v->addWidget(area);
    return page;
}

// The two grids whose list choice reaches the image at once.
bool appliesAtOnce(const QString &grid, int column)
{
    return (grid == QLatin1String("TV_WG_05") || grid == QLatin1String("TV_PVX_AI")) && column == 1;
}

} // namespace

// The one page caption the pages give in words (the others are type names).
static const char *const kSystemBusCaption = QT_TRANSLATE_NOOP("pages", "Системная шина");

ConfigPagesWidget::ConfigPagesWidget(ConfigSession &session, QWidget *parent, Build build)
    : QWidget(parent), m_session(session), m_exchange(std::make_unique<DataExchangePages>())
{
    setObjectName(QStringLiteral("ConfigPagesWidget"));
    m_session.pages.setDataExchangePages(m_exchange.get());
    m_session.pages.warning = [this](const QString &text) { Prompter::instance().warning(this, QString(), text); };

    for (const auto &[name, grid] : m_session.pages.grids())
        addGridModel(name);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    if (build == Build::Now)
        buildPages();
}

void ConfigPagesWidget::ensureBuilt()
{
    if (m_tabs)
        return;
    buildPages();
    // The models moved on while there were no widgets: show where they are now.
    refresh();
    setOnline(m_online);
}

void ConfigPagesWidget::showEvent(QShowEvent *event)
{
    ensureBuilt();
    QWidget::showEvent(event);
}

QTabWidget *ConfigPagesWidget::pageControl()
{
    ensureBuilt();
    return m_tabs;
}

void ConfigPagesWidget::buildPages()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cxPageControl2"));
    m_tabs->setUsesScrollButtons(true);
    m_exchangeUnused = new QLabel(
        tr("WG-46 не читает и не записывает таблицы IO Scanner и IOSSD: они показаны серыми, только для просмотра."),
        this);
    m_exchangeUnused->setObjectName(QStringLiteral("lblExchangeUnused"));
    m_exchangeUnused->setWordWrap(true);
    m_exchangeUnused->setContentsMargins(6, 4, 6, 4);
    m_exchangeUnused->hide();
    layout()->addWidget(m_exchangeUnused);
    layout()->addWidget(m_tabs);
    // The line is for the two greyed tabs only.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateExchangeTabs(); });

    m_ioScanner = new IoScannerPage(m_session, m_exchange->ioScanner());
    m_iossd = new IossdPage(m_session, m_exchange->iossd());
    connect(m_ioScanner, &IoScannerPage::imageChanged, this, &ConfigPagesWidget::imageChanged);
    connect(m_iossd, &IossdPage::imageChanged, this, &ConfigPagesWidget::imageChanged);

    m_tabs->addTab(scrolled(QStringLiteral("TS_System"), pageforms::systemBusPage()),
                    QCoreApplication::translate("pages", kSystemBusCaption));
    m_tabs->addTab(m_ioScanner, QStringLiteral("IO Scanner"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_01"), QStringLiteral("TV_WG_01")), QStringLiteral("WG-01"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_03"), QStringLiteral("TV_WG_03")), QStringLiteral("WG-03"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_05"), QStringLiteral("TV_WG_05")), QStringLiteral("WG-05"));
    m_tabs->addTab(comPage(), QStringLiteral("WG-41"));
    m_tabs->addTab(scrolled(QStringLiteral("cxTS_Cfg_42"), pageforms::networkPage()), QStringLiteral("WG-42"));
    m_tabs->addTab(radioPage(), QStringLiteral("WG-43"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_PVX_DI"), QStringLiteral("TV_PVX_DI")), QStringLiteral("DI"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_PVX_AI"), QStringLiteral("TV_PVX_AI")), QStringLiteral("AI"));
    m_tabs->addTab(gridPage(QStringLiteral("cxTS_Cfg_PVX_DO"), QStringLiteral("TV_PVX_DO")), QStringLiteral("DO"));
    m_tabs->addTab(m_iossd, QStringLiteral("IOSSD"));
    auto *pvx = new QWidget;
    pvx->setObjectName(QStringLiteral("cxTS_Cfg_PVX"));
    m_tabs->addTab(pvx, QStringLiteral("PV-X"));

    for (const char *clock : {"btnClock_41", "btnClock_43"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(clock)))
            connect(b, &QPushButton::clicked, this, [this] {
                if (m_online)
                    emit clockDialogRequested();
            });

    m_binder = new PageBinder(m_session.pages, this, m_tabs, this);
    m_binder->bind();
    updateExchangeTabs();
}

ConfigPagesWidget::~ConfigPagesWidget()
{
    // The pages hold references into m_exchange: they go first.
    delete m_tabs;
    m_session.pages.setDataExchangePages(nullptr);
    m_session.pages.warning = nullptr;
}

void ConfigPagesWidget::addGridModel(const QString &gridName)
{
    PageGrid *grid = &m_session.pages.grid(gridName);
    auto commit = [this, gridName](int row, int column, const QString &text) {
        m_session.pages.enterCell(m_session.ConfigImage, gridName, row, column, text);
        if (appliesAtOnce(gridName, column))
            emit imageChanged();
    };
    m_gridModels[gridName] = new PageTableModel(gridName, grid, commit, this);
}

QWidget *ConfigPagesWidget::gridPage(const QString &pageName, const QString &gridName)
{
    auto *page = new QWidget;
    page->setObjectName(pageName);
    auto *v = new QVBoxLayout(page);
    PageTableModel *model = m_gridModels.at(gridName);
    const auto layout = model->columnLayout();
    QTableView *view = makeTableView(gridName, model, [layout](int c) { return layout.at(std::size_t(c)); }, int(layout.size()));
    v->addWidget(view, 1);
    return page;
}

namespace {
// A scrolled form that asks for its whole height, so a splitter shows all of it while there
// is room and scrolls it only when there is not.
class WholeFormScroll : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

// A splitter that, until its handle is dragged, gives the form above all the height its
// width needs and the table the rest (never less than the table's minimum), whatever size the
// page first had.
class FormFirstSplitter : public QSplitter {
public:
    FormFirstSplitter() : QSplitter(Qt::Vertical)
    {
        connect(this, &QSplitter::splitterMoved, this, [this] { m_dragged = true; });
    }
    // The form's content: when it lays itself out anew (its columns change), the share is
    // measured again.
    void follow(QWidget *content) { content->installEventFilter(this); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSplitter::resizeEvent(event);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && !m_dragged && !m_fitPending) {
            m_fitPending = true;
            QMetaObject::invokeMethod(this, [this] {
                m_fitPending = false;
                fit();
            }, Qt::QueuedConnection);
        }
        return QSplitter::eventFilter(watched, event);
    }

private:
    void fit()
    {
        auto *form = qobject_cast<QScrollArea *>(widget(0));
        if (m_dragged || count() != 2 || !form || !form->widget())
            return;
        const int total = height() - handleWidth();
        QWidget *content = form->widget();
        const int frame = 2 * form->frameWidth();
        const int want = (content->hasHeightForWidth() ? content->heightForWidth(form->width() - frame)
                                                       : content->sizeHint().height()) + frame;
        const int formHeight = std::max(form->minimumSizeHint().height(),
                                        std::min(want, total - widget(1)->minimumSizeHint().height()));
        setSizes({formHeight, total - formHeight});
        // The scroll bars follow the content's new need even when the height stays.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(form, &relayout);
    }

    bool m_dragged = false;
    bool m_fitPending = false;
};

// A link page: its form (scrolled) above its table, in a vertical splitter. With no stretch for
// the form, the form takes the height it needs first.
QWidget *formAboveTable(const QString &pageName, QWidget *formWidget, QWidget *table, int formStretch, int tableStretch)
{
    auto *page = new QWidget;
    page->setObjectName(pageName);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    QSplitter *split = nullptr;
    if (formStretch == 0) {
        auto *first = new FormFirstSplitter;
        first->follow(formWidget);
        split = first;
    } else {
        split = new QSplitter(Qt::Vertical);
    }
    split->setChildrenCollapsible(false);
    auto *form = new WholeFormScroll;
    form->setWidgetResizable(true);
    form->setFrameShape(QFrame::NoFrame);
    form->setWidget(formWidget);
    split->addWidget(form);
    split->addWidget(table);
    split->setStretchFactor(0, formStretch);
    split->setStretchFactor(1, tableStretch);
    v->addWidget(split);
    return page;
}
} // namespace

QWidget *ConfigPagesWidget::comPage()
{
    QWidget *form = pageforms::comPortPage();   // first: the form leads the tab order
    // The COM retransmission grid is not bound to any register: it is shown, never stored.
    auto *retr = new QTableWidget(22, 18);
    retr->setObjectName(QStringLiteral("Grid_Retr_41"));
    QStringList captions = {tr("Адрес")};
    for (int i = 0; i < 16; ++i)
        captions << UsageMap::columnCaption(i);
    captions << QString();
    retr->setHorizontalHeaderLabels(captions);
    retr->setColumnHidden(17, true);
    retr->verticalHeader()->hide();
    retr->horizontalHeader()->setDefaultSectionSize(44);
    retr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return formAboveTable(QStringLiteral("cxTS_Cfg_41"), form, retr, 3, 1);
}

QWidget *ConfigPagesWidget::radioPage()
{
    QWidget *form = pageforms::radioModemPage();   // first: the form leads the tab order
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("Grid_Retr_43"));
    for (const QString &name : {QStringLiteral("TV_WG_43_Ret"), QStringLiteral("TV_WG_43_ExtendedRet")}) {
        PageTableModel *model = m_gridModels.at(name);
        const auto layout = model->columnLayout();
        QTableView *view = makeTableView(name, model, [layout](int c) { return layout.at(std::size_t(c)); }, int(layout.size()));
        view->horizontalHeader()->setMinimumHeight(0);
        view->horizontalHeader()->setStretchLastSection(false);
        stack->addWidget(view);
        if (name == QLatin1String("TV_WG_43_Ret")) {
            auto *reset = new QAction(tr("Сбросить все адреса"), view);
            reset->setObjectName(QStringLiteral("actRM_Resetret"));
            view->addAction(reset);
            view->setContextMenuPolicy(Qt::ActionsContextMenu);
            connect(reset, &QAction::triggered, this, [this, model] {
                m_session.pages.resetPartners();
                model->reload();
            });
        }
    }
    // However small the page, the table keeps its header and a few rows in view.
    stack->setMinimumHeight(5 * (stack->fontMetrics().height() + 8));
    return formAboveTable(QStringLiteral("cxTS_Cfg_43"), form, stack, 0, 1);
}

void ConfigPagesWidget::reloadGrids()
{
    for (auto &[name, model] : m_gridModels)
        model->reload();
}

void ConfigPagesWidget::updateExchangeTabs()
{
    // IO Scanner and IOSSD belong to the controllers (WG-46 shows them without content).
    const ModuleType type = m_session.pages.moduleType();
    const bool controller = isController(type);
    m_tabs->setTabVisible(m_tabs->indexOf(m_ioScanner), controller);
    m_tabs->setTabVisible(m_tabs->indexOf(m_iossd), controller);
    // WG-46 neither reads nor writes them: what they hold belongs to an earlier type, so it is
    // shown greyed rather than offered for edits that would go nowhere.
    const bool handled = DataExchangePages::handles(type);
    m_ioScanner->setEnabled(handled);
    m_iossd->setEnabled(handled);
    QWidget *current = m_tabs->currentWidget();
    m_exchangeUnused->setVisible(controller && !handled && (current == m_ioScanner || current == m_iossd));
}

void ConfigPagesWidget::refresh()
{
    reloadGrids();
    if (!m_tabs)
        return;   // pushed when the pages are built
    m_binder->push();
    m_ioScanner->refresh();
    m_iossd->refresh();
    updateExchangeTabs();
}

void ConfigPagesWidget::setOnline(bool online)
{
    m_online = online;
    if (!m_tabs)
        return;
    for (const char *clock : {"btnClock_41", "btnClock_43"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(clock)))
            b->setEnabled(online);
}

void ConfigPagesWidget::commitPendingEdits()
{
    if (!m_tabs) {
        // No widget was ever shown, so nothing is typed anywhere; the descriptor being edited
        // still goes back into the model as leaving the page would.
        m_exchange->ioScanner().leaveDescriptorTabs();
        return;
    }
    // An open grid editor: hand its text to the model as leaving the cell would.
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w && w != this; w = w->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            view && w->parentWidget() == view->viewport()) {
            // w is the cell editor (the focus may sit in a part of it, e.g. a spin box's line).
            emit view->itemDelegate()->commitData(w);
            emit view->itemDelegate()->closeEditor(w);
            break;
        }
    m_binder->commitPending();
    m_ioScanner->commitPendingEdits();
    // The IOSSD grid writes when it is left; a close or write from inside it leaves it too.
    if (focus && m_iossd->isAncestorOf(focus))
        m_iossd->writeBack();
}
