/*
 * Marks the differences of a ConfigDiff on the configuration pages and removes those marks again.
 * mark() first clears old marks. It then gives each differing plain control a ControlFrame and an
 * extended tooltip, gives each item view one CellOverlay framing its differing cells, and passes
 * registers shown on no page to the window's HexPage. The originals are kept in m_controls and
 * m_cells, so clear(), which the destructor also runs, can delete frames and overlays, restore
 * tooltips and drop the "wgDiff" property. reveal() is independent of the marks: it switches to an
 * entry's page and focuses its control.
 */
#include "field/DiffMarks.h"

#include "common/CellColours.h"
#include "hex/HexPage.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <map>

namespace {

// A tree's descriptor rows (depth 2: root, device, descriptor) in order.
QModelIndex treeDescriptor(const QAbstractItemModel *m, int k)
{
    // n counts descriptors across all roots and devices and is compared before it is incremented,
    // so k is zero-based. With devices of 2 and 3 descriptors, k = 3 stops at the second device's
    // second descriptor; a k past the last descriptor gives an invalid index.
    int n = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex root = m->index(r, 0);
        for (int d = 0; d < m->rowCount(root); ++d) {
            const QModelIndex device = m->index(d, 0, root);
            for (int x = 0; x < m->rowCount(device); ++x)
                if (n++ == k)
                    return m->index(x, 0, device);
        }
    }
    return {};
}

QModelIndex cellIndex(const QAbstractItemView *view, int row, int column)
{
    const QAbstractItemModel *m = view->model();
    if (!m)
        return {};
    // Tree rows are numbered across the whole tree and the column is ignored. Other views take the
    // cell directly, with a negative column treated as 0.
    if (qobject_cast<const QTreeView *>(view))
        return treeDescriptor(m, row);
    return m->index(row, std::max(0, column));
}

// A frame drawn over a control, following it as the layout moves it.
class ControlFrame : public QWidget {
public:
    // Parented to the target's parent, so the target's geometry is already in the frame's own
    // coordinates.
    explicit ControlFrame(QWidget *target) : QWidget(target->parentWidget()), m_target(target)
    {
        // Mouse events pass through to the control underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        target->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show
            || e->type() == QEvent::Hide)
            follow();
        // Returning false lets the control receive every event it would get without the frame.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(DiffMarks::colour(), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    void follow()
    {
        if (!m_target)
            return;
        // Three pixels larger on each side, so the two-pixel pen draws around the control rather
        // than over it.
        setGeometry(m_target->geometry().adjusted(-3, -3, 3, 3));
        // Since a visible widget is never explicitly hidden, this is true exactly when the target
        // has not been explicitly hidden.
        setVisible(m_target->isVisible() || !m_target->isHidden());
        // Kept above later siblings that would otherwise cover it.
        raise();
    }
    // The QPointer becomes null when the control is destroyed, and follow() then does nothing.
    QPointer<QWidget> m_target;
};

// Frames over grid cells: a sibling of the view's viewport, repainted when the view scrolls,
// resizes or its model changes.
class CellOverlay : public QWidget {
public:
    CellOverlay(QAbstractItemView *view, std::vector<std::pair<int, int>> cells)
        : QWidget(view), m_view(view), m_cells(std::move(cells))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Resizing or moving the viewport refits the overlay; scrolling, header changes and model
        // changes below only repaint it.
        view->viewport()->installEventFilter(this);
        for (QScrollBar *b : {view->horizontalScrollBar(), view->verticalScrollBar()})
            connect(b, &QScrollBar::valueChanged, this, [this] { update(); });
        if (QAbstractItemModel *m = view->model()) {
            connect(m, &QAbstractItemModel::dataChanged, this, [this] { update(); });
            connect(m, &QAbstractItemModel::modelReset, this, [this] { update(); });
            connect(m, &QAbstractItemModel::layoutChanged, this, [this] { update(); });
        }
        if (auto *t = qobject_cast<QTableView *>(view)) {
            connect(t->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
            connect(t->verticalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        }
        if (auto *t = qobject_cast<QTreeView *>(view)) {
            connect(t, &QTreeView::expanded, this, [this] { update(); });
            connect(t, &QTreeView::collapsed, this, [this] { update(); });
        }
        follow();
        show();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
            follow();
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_view)
            return;
        QPainter p(this);
        p.setPen(QPen(DiffMarks::colour(), 2));
        for (const auto &[row, column] : m_cells) {
            // Indexes are looked up again on each paint from the stored row and column numbers.
            const QModelIndex i = cellIndex(m_view, row, column);
            if (!i.isValid())
                continue;
            QRect r = m_view->visualRect(i);
            if (qobject_cast<QTreeView *>(m_view.data()))
                r.setRight(width() - 1);   // the whole row of a descriptor
            // Cells with no on-screen rectangle are skipped.
            if (!r.isEmpty())
                p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

private:
    void follow()
    {
        if (m_view)
            setGeometry(m_view->viewport()->geometry());
        raise();
    }
    QPointer<QAbstractItemView> m_view;
    std::vector<std::pair<int, int>> m_cells;
};

} // namespace

DiffMarks::DiffMarks(QObject *parent) : QObject(parent) {}

DiffMarks::~DiffMarks() { clear(); }

// Static, so frames and overlays all draw with the colour from cellcolours::differs.
QColor DiffMarks::colour() { return cellcolours::differs(); }

void DiffMarks::mark(QTabWidget *pages, const ConfigDiff &diff, const QString &there)
{
    // Clearing first means a second mark() replaces the earlier marks instead of adding to them.
    clear();
    if (!pages)
        return;
    std::map<QAbstractItemView *, std::vector<std::pair<int, int>>> cells;
    std::map<QWidget *, QStringList> tips;
    // Registers are left out here and marked in the HEX grid below.
    for (const auto *list : {&diff.pages, &diff.dataExchange}) {
        for (const DiffEntry &e : *list) {
            if (e.control.isEmpty())
                continue;
            QWidget *w = pages->findChild<QWidget *>(e.control);
            if (!w)
                continue;
            // Item views with a row are collected per view, and a cell named twice is framed only
            // once.
            if (auto *view = qobject_cast<QAbstractItemView *>(w); view && e.row >= 0) {
                auto &v = cells[view];
                const std::pair<int, int> cell{e.row, e.column};
                if (std::find(v.begin(), v.end(), cell) == v.end())
                    v.push_back(cell);
                continue;
            }
            // QTabWidget keeps its pages in an inner stacked widget, so a widget whose grandparent
            // is pages is itself a page.
            if (qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr) == pages)
                continue;   // a whole page: nothing to frame
            // Several entries for one control each add a line to the same tooltip, and the map
            // gives that control a single frame.
            tips[w] << tr("%1: здесь «%2», %3 «%4»").arg(e.item, e.a, there, e.b);
        }
    }
    for (auto &[w, lines] : tips) {
        Control c;
        c.widget = w;
        c.oldTip = w->toolTip();
        c.frame = new ControlFrame(w);
        w->setProperty("wgDiff", true);
        // The difference lines come first, followed by the control's own tooltip, which oldTip
        // keeps for clear().
        w->setToolTip(lines.join(QLatin1Char('\n')) + (c.oldTip.isEmpty() ? QString() : QStringLiteral("\n") + c.oldTip));
        m_controls.push_back(c);
    }
    for (auto &[view, list] : cells) {
        Cells c;
        c.view = view;
        c.cells = list;
        c.overlay = new CellOverlay(view, list);
        view->setProperty("wgDiff", true);
        m_cells.push_back(c);
    }
    // The registers no page shows are marked where they are seen: in the HEX grid.
    m_hex = pages->window()->findChild<HexPage *>(QStringLiteral("HexPage"));
    if (m_hex && !diff.registers.empty()) {
        QHash<quint32, QString> regs;
        for (const DiffEntry &e : diff.registers) {
            bool ok = false;
            // Register items are hexadecimal addresses, so "1A" becomes 26; an item that does not
            // parse is left out.
            const quint32 address = e.item.toUInt(&ok, 16);
            if (ok)
                regs.insert(address, tr("Регистр %1 не показан ни на одной странице и отличается: здесь %2, %3 %4")
                                         .arg(e.item, e.a, there, e.b));
        }
        m_hex->markRegisters(regs);
    }
}

void DiffMarks::clear()
{
    for (Control &c : m_controls) {
        // data() is null when Qt has already deleted the frame with its parent, and deleting null
        // does nothing.
        delete c.frame.data();
        if (c.widget) {
            c.widget->setToolTip(c.oldTip);
            // An invalid QVariant removes the dynamic property.
            c.widget->setProperty("wgDiff", QVariant());
        }
    }
    for (Cells &c : m_cells) {
        delete c.overlay.data();
        if (c.view)
            c.view->setProperty("wgDiff", QVariant());
    }
    m_controls.clear();
    m_cells.clear();
    // Also removes the register marks from the HEX grid.
    if (m_hex)
        m_hex->markRegisters({});
}

QStringList DiffMarks::markedControls() const
{
    QStringList out;
    // Controls destroyed since marking are left out.
    for (const Control &c : m_controls)
        if (c.widget)
            out << c.widget->objectName();
    return out;
}

QStringList DiffMarks::markedCells(const QString &grid) const
{
    QStringList out;
    for (const Cells &c : m_cells)
        if (c.view && c.view->objectName() == grid)
            for (const auto &[r, col] : c.cells)
                out << QStringLiteral("%1,%2").arg(r).arg(col);
    return out;
}

bool DiffMarks::reveal(QTabWidget *pages, const DiffEntry &entry)
{
    if (!pages || entry.page.isEmpty())
        return false;
    QWidget *page = nullptr;
    // The tab widget's own pages are searched first; when names repeat, the last match wins.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == entry.page)
            page = pages->widget(i);
    if (!page)
        page = pages->findChild<QWidget *>(entry.page);
    if (!page)
        return false;
    // A page nested in the IO Scanner editor or a scroll area: the tab that holds it.
    QWidget *tab = page;
    // Walks up the parents until it reaches a widget that pages holds as a tab.
    while (tab && pages->indexOf(tab) < 0)
        tab = tab->parentWidget();
    // A hidden tab is not switched to, and the entry counts as not revealed.
    if (!tab || !pages->isTabVisible(pages->indexOf(tab)))
        return false;
    pages->setCurrentWidget(tab);
    QWidget *w = entry.control.isEmpty() ? nullptr : pages->findChild<QWidget *>(entry.control);
    // With no control named, showing the page is enough and counts as success.
    if (!w)
        return true;
    if (auto *view = qobject_cast<QAbstractItemView *>(w); view && entry.row >= 0) {
        const QModelIndex i = cellIndex(view, entry.row, entry.column);
        if (i.isValid()) {
            view->setCurrentIndex(i);
            view->scrollTo(i);
        }
    }
    // Only the nearest enclosing QScrollArea is scrolled.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(w);
            break;
        }
    // The pages are in the main window, the list in a dialog beside it: the window comes forward.
    pages->window()->raise();
    pages->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    return true;
}
