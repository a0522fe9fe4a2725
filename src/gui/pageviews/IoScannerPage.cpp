/*
 * Builds the I/O scanner tab: a coloured usage-map grid on top, and below it a splitter with the
 * node tree and its add/delete buttons beside a stacked editor. The editor's page follows the
 * selected node, and the descriptor page holds the data-log grid. A tree selection goes to
 * IoScannerModel through TV_IO_ScannerChange; showSelection then picks the editor page, has the
 * PageBinder push the record into the fields and reloads the log. Field edits come back through
 * the binder's edited signal into editorEdited. The m_pushing flag marks tree selections made by
 * the page itself, so the currentChanged handler does not call into the model during reloads or
 * while the context menu sets the current node. Context-menu items, the buttons and the Ins/Del
 * keys lead to runMenuItem when the node offers a matching item; runMenuItem rebuilds the tree
 * around the node it selects.
 */
#include "pageviews/IoScannerPage.h"

#include "common/CellColours.h"
#include "common/RangeSpinBox.h"

#include "common/CoreText.h"
#include "common/Prompter.h"
#include "session/ConfigSession.h"
#include "dataexchange/DataLogTableModel.h"
#include "pageviews/GridViews.h"
#include "pageviews/PageBinder.h"
#include "pages/IoScannerControls.h"
#include "dataexchange/IoScannerModel.h"
#include "dataexchange/IoScannerTreeModel.h"
#include "dataexchange/UsageMapTableModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Device nodes are drawn bold.
class TreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base delegate fills the option first, so every other style setting of the view is kept;
    // only the bold flag is added, for nodes the tree model marks with BoldRole.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(IoScannerTreeModel::BoldRole).toBool())
            option->font.setBold(true);
    }
};

// The usage map's style names as cell colours.
class UsageColours : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The StyleRole string picks the colour: the good style gives green, the collision style red,
    // and any other or empty style silver. The qualified call to QIdentityProxyModel::data
    // bypasses this class's override, so the lookup does not recurse.
    QColor colour(const QModelIndex &index) const
    {
        const QString style = QIdentityProxyModel::data(index, UsageMapTableModel::StyleRole).toString();
        if (style == QLatin1String("style_IOScannerStatistic_good"))
            return cellcolours::green();
        if (style == QLatin1String("style_IOScannerStatistic_collision"))
            return cellcolours::red();
        return cellcolours::silver();
    }
    // Background and foreground both come from the same colour, the text taking whatever textOn
    // gives for that background. Cells are centred, and every other role passes through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole)
            return colour(index);
        if (role == Qt::ForegroundRole)
            return cellcolours::textOn(colour(index));
        if (role == Qt::ToolTipRole)
            return {};   // the hint follows the pointer instead
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    }
};

// Data-log cells: the period as up to three digits, the change column by its type's mask; a
// rejected entry is reported.
class LogDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every cell gets a frameless line edit. The period column always takes up to three decimal
    // digits. Other columns take the mask the model reports in MaskRole, and a column with an
    // empty mask gets no validator at all.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        QString mask = index.column() == DataLogTableModel::PeriodColumn
            ? QStringLiteral("\\d{0,3}")
            : index.data(DataLogTableModel::MaskRole).toString();
        if (!mask.isEmpty())
            e->setValidator(new MaskValidator(mask, e));
        return e;
    }
    // The static casts assume the editor came from createEditor and the model is a
    // DataLogTableModel or a subclass of it, so this delegate may only sit on a view whose model
    // is that class directly, not a proxy. A refusal with an empty lastRejection is silent;
    // otherwise the reason is shown as an error over the editor's window.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        auto *log = static_cast<DataLogTableModel *>(model);
        if (!log->setData(index, e->text(), Qt::EditRole) && !log->lastRejection().isEmpty())
            Prompter::instance().error(editor->window(), QString(), log->lastRejection());
    }
};

// Shared setup for the page's two grids: no row header, rows as tall as the font plus 8 pixels,
// one cell selectable at a time, and Tab left to move focus out of the grid instead of between
// cells.
QTableView *plainTable(const QString &name)
{
    auto *v = new QTableView;
    v->setObjectName(name);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setTabKeyNavigation(false);
    return v;
}

// Long rows put their field below the label, and fields keep their size hint instead of stretching
// to the form's width.
QFormLayout *formOf(QWidget *w)
{
    auto *f = new QFormLayout(w);
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return f;
}

// The object name is the key for this page's lookups: labelOf and spin ask IoScannerControls for a
// label or a maximum by exactly this name.
template <class W>
W *named(const char *name)
{
    auto *w = new W;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The editor's texts as shown: its own translated in this page's context, the rest (the data
// length's unit label, texts from the model) as the core's texts.
QString shownText(const QString &text)
{
    // The text is tried as a source text in the "IoScannerPage" translation context; if translate
    // hands it back unchanged, there is no own translation and coretext::shown is used. A
    // translation identical to its source also falls through to coretext.
    const QByteArray utf8 = text.toUtf8();
    const QString own = QCoreApplication::translate("IoScannerPage", utf8.constData());
    return own != text ? own : coretext::shown(text);
}

// A field's label as its control table gives it.
QString labelOf(const QWidget *field)
{
    return shownText(IoScannerControls::label(field->objectName()));
}

void addLabelled(QFormLayout *f, QWidget *field)
{
    // The label is named "lbl_" plus the field's name and made the field's buddy, so its mnemonic
    // moves the focus to the field.
    auto *l = new QLabel(labelOf(field));
    l->setObjectName(QStringLiteral("lbl_") + field->objectName());
    l->setBuddy(field);
    f->addRow(l, field);
}

QSpinBox *spin(const char *name)
{
    // The spin box is a RangeSpinBox returned as a QSpinBox. Its lower bound is always 0 and its
    // upper bound comes from IoScannerControls under the same name. With keyboard tracking off,
    // valueChanged fires on confirmation or a step, not on each typed digit.
    auto *s = named<RangeSpinBox>(name);
    s->setRange(0, IoScannerControls::maximum(QString::fromLatin1(name)));
    s->setKeyboardTracking(false);
    return s;
}

// The items come from the editor's controls when the page is bound.
QComboBox *combo(const char *name)
{
    // AdjustToContents lets the width grow to the longest item once the items are filled in at
    // binding.
    auto *c = named<QComboBox>(name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

QLineEdit *hexBox(const char *name)
{
    // Up to four hex digits in either case, and an empty text is also valid. The box is sized for
    // six 'F' glyphs plus a 12-pixel margin.
    auto *e = named<QLineEdit>(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("FFFFFF")) + 12);
    return e;
}

} // namespace

// Order matters here: the models come first, then the views, then buildEditor, which needs
// m_logModel. The binder is bound last, after buildEditor has created every editor field.
IoScannerPage::IoScannerPage(ConfigSession &session, IoScannerModel &model, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("TS_Cfg_IO_Scanner"));
    m_treeModel = new coretext::ShownModel<IoScannerTreeModel>(m_model, this);
    m_logModel = new coretext::ShownModel<DataLogTableModel>(m_model, this);
    m_usageModel = new coretext::ShownModel<UsageMapTableModel>(m_model.usageMap(), this);

    // Usage map on top: one row per group of sixteen registers in use.
    m_usage = plainTable(QStringLiteral("edIOScannerStatisticView"));
    // The view shows the colouring proxy, not m_usageModel. The event filter reads hints from
    // m_usageModel with the view's row and column, which works because an identity proxy keeps the
    // same coordinates.
    auto *colours = new UsageColours(this);
    colours->setSourceModel(m_usageModel);
    m_usage->setModel(colours);
    m_usage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tracking on both the view and its viewport makes the viewport receive MouseMove without a
    // pressed button, which the event filter needs to move the hint with the pointer.
    m_usage->setMouseTracking(true);
    m_usage->viewport()->setMouseTracking(true);
    m_usage->viewport()->installEventFilter(this);
    // Each cell column is as wide as four hex digits plus 14 pixels.
    m_usage->horizontalHeader()->setDefaultSectionSize(m_usage->fontMetrics().horizontalAdvance(QStringLiteral("FFFF")) + 14);
    // The number, comment and module columns stay in the model but are not shown.
    m_usage->setColumnHidden(UsageMapTableModel::NumberColumn, true);
    m_usage->setColumnHidden(UsageMapTableModel::CommentColumn, true);
    m_usage->setColumnHidden(UsageMapTableModel::ModuleColumn, true);
    // With ActionsContextMenu, a right-click lists the view's own actions, which here is the
    // update action alone.
    m_usage->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *update = new QAction(tr("Обновить"), m_usage);
    update->setObjectName(QStringLiteral("N23"));
    m_usage->addAction(update);
    // Pending editor text is committed first so the rebuilt map includes it. The map is then
    // rebuilt from the session's config image for the current module type, the whole page is
    // refreshed, and imageChanged tells listeners the image may differ.
    connect(update, &QAction::triggered, this, [this] {
        commitPendingEdits();
        m_model.rebuildUsageMap(m_session.ConfigImage, m_session.pages.moduleType());
        refresh();
        emit imageChanged();
    });

    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("TV_IO_Scanner"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setItemDelegate(new TreeDelegate(m_tree));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right-clicks reach showContextMenu through customContextMenuRequested; the keyboard's menu
    // key is intercepted earlier in eventFilter.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Wide enough for "ModBus-устройство (255)" with its descriptors beneath.
    m_tree->setMinimumWidth(m_tree->fontMetrics().horizontalAdvance(QStringLiteral("ModBus-устройство (255)")) + 80);
    // Long device captions scroll instead of being cut.
    m_tree->header()->setStretchLastSection(false);
    // With no eliding and no stretched last section, the single column keeps its content width and
    // the view scrolls sideways.
    m_tree->setTextElideMode(Qt::ElideNone);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &IoScannerPage::showContextMenu);
    m_tree->installEventFilter(this);
    // On a user's change of node, the model leaves the descriptor tabs, learns the new node and
    // decides page(), and showSelection switches the editor to it. While m_pushing is set, the
    // index changes caused by the page's own reloads never reach the model.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_pushing)
            return;
        m_model.leaveDescriptorTabs();
        m_model.TV_IO_ScannerChange(m_treeModel->node(current));
        showSelection();
        updateTreeButtons();
    });

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("cxPageControl_TreeCapt"));
    // buildEditor adds the pages in the fixed order that showSelection's indices 0 to 3 rely on:
    // empty, scanner, device, descriptor.
    buildEditor(m_pages);
    auto *editorScroll = new QScrollArea;
    editorScroll->setWidgetResizable(true);
    editorScroll->setFrameShape(QFrame::NoFrame);
    editorScroll->setWidget(m_pages);

    // Devices and descriptors are added and deleted by buttons and keys too, not only by the menu.
    m_addButton = new QPushButton(tr("Добавить (Ins)"));
    m_addButton->setObjectName(QStringLiteral("butIONbrAdd"));
    m_deleteButton = new QPushButton(tr("Удалить (Del)"));
    m_deleteButton->setObjectName(QStringLiteral("butIONbrDelete"));
    // Each button runs the first menu item of the current node whose name starts with the prefix;
    // if no item matches, nothing runs.
    connect(m_addButton, &QPushButton::clicked, this, [this] { runCurrentItem(QStringLiteral("Добавить")); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { runCurrentItem(QStringLiteral("Удалить")); });
    auto *treeBox = new QWidget;
    auto *treeColumn = new QVBoxLayout(treeBox);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->addWidget(m_tree, 1);
    auto *treeButtons = new QHBoxLayout;
    treeButtons->addWidget(m_addButton);
    treeButtons->addWidget(m_deleteButton);
    treeColumn->addLayout(treeButtons);

    auto *treeAndEditor = new QSplitter(Qt::Horizontal);
    treeAndEditor->setChildrenCollapsible(false);
    treeAndEditor->addWidget(treeBox);
    treeAndEditor->addWidget(editorScroll);
    treeAndEditor->setStretchFactor(0, 2);
    treeAndEditor->setStretchFactor(1, 3);

    auto *split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(m_usage);
    split->addWidget(treeAndEditor);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    // The usage grid keeps at least four text lines of height, whatever the splitter does.
    m_usage->setMinimumHeight(m_usage->fontMetrics().height() * 4);
    auto *v = new QVBoxLayout(this);
    v->addWidget(split);

    m_controls = std::make_unique<IoScannerControls>(m_model);
    m_binder = new PageBinder(*m_controls, this, nullptr, this);
    // The binder shows its texts through the same lookup as the page's labels.
    m_binder->setShownText(shownText);
    connect(m_binder, &PageBinder::edited, this, &IoScannerPage::editorEdited);
    m_binder->bind();
    setTabOrder(m_usage, m_tree);
}

// The destructor is defined here, where IoScannerControls is a complete type, as std::unique_ptr
// requires for deletion.
IoScannerPage::~IoScannerPage() = default;

void IoScannerPage::buildEditor(QStackedWidget *stack)
{
    // Index 0 is the empty page, used for groups and for no selection.
    stack->addWidget(new QWidget);   // a group selected: no page

    auto *scanner = named<QWidget>("TS_Tree_IOScanner");
    QFormLayout *f = formOf(scanner);
    auto *en = named<QCheckBox>("edIONbrScanner_En");
    en->setText(labelOf(en));
    f->addRow(en);
    auto *count = named<QLineEdit>("edIONbrDescripts");
    // The descriptor count is only displayed; the box is sized for five digits.
    count->setReadOnly(true);
    count->setFixedWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    addLabelled(f, count);
    addLabelled(f, spin("edIONbrRepeatOnErr"));
    auto *comment = named<QLineEdit>("edIONbrComment");
    comment->setMaxLength(ioscanner::kCommentBytes);
    comment->setMinimumWidth(220);
    addLabelled(f, comment);
    stack->addWidget(scanner);

    auto *device = named<QWidget>("TS_Tree_Device");
    f = formOf(device);
    addLabelled(f, combo("edIONbrDeviceID"));
    addLabelled(f, spin("edIONbrSlaveAdr"));
    stack->addWidget(device);

    auto *descr = named<QWidget>("TS_Tree_Descriptor");
    f = formOf(descr);
    addLabelled(f, spin("edIONbrTimeOut"));
    addLabelled(f, combo("edIONbrDataType"));
    addLabelled(f, hexBox("edIONbrMasterRef"));
    addLabelled(f, hexBox("edIONbrSlaveRef"));
    addLabelled(f, spin("edIONbrDataLength"));
    auto *dis = named<QCheckBox>("edIONbrDescript_Dis");
    dis->setText(labelOf(dis));
    f->addRow(dis);
    addLabelled(f, combo("edIONbrPriory"));
    addLabelled(f, combo("edIONbrEn"));
    auto *alt = named<QCheckBox>("edIONbrAlternative");
    alt->setText(labelOf(alt));
    f->addRow(alt);
    auto *hold = named<QCheckBox>("edIONbrHoldLast");
    hold->setText(labelOf(hold));
    f->addRow(hold);
    addLabelled(f, combo("edIONbrLog"));
    // The data-log grid lives on the descriptor page; reloadLog sets its visibility, hidden
    // columns and widths for each descriptor.
    m_log = plainTable(QStringLiteral("edIONBrLogData"));
    m_log->setModel(m_logModel);
    m_log->setItemDelegate(new LogDelegate(m_log));
    m_log->horizontalHeader()->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    m_log->setMinimumHeight(m_log->fontMetrics().height() * 8);
    // The grid has no label of its own, so its accessible name is the label the controls give to
    // the log combo.
    m_log->setAccessibleName(shownText(IoScannerControls::label(QStringLiteral("edIONbrLog"))));
    f->addRow(m_log);
    stack->addWidget(descr);
}

// Runs after the binder has written a field back. The log grid is reloaded because its settings
// come from the same record, and dataChanged on the selected node's row makes the tree redraw that
// node's caption.
void IoScannerPage::editorEdited()
{
    // The editor's controls are pushed by the binder; the grid and the node's caption follow.
    reloadLog();
    if (IoScannerNode *n = m_model.selected()) {
        const QModelIndex i = m_treeModel->indexOf(n);
        emit m_treeModel->dataChanged(i, i);
    }
}

void IoScannerPage::reloadLog()
{
    // Visibility, hidden columns and widths are all read from the model's DataLogTable on each
    // reload, so they follow the current descriptor.
    const DataLogTable &log = m_model.dataLog();
    m_logModel->reload();
    m_log->setVisible(log.visible());
    m_log->setColumnHidden(DataLogTableModel::PeriodColumn, !log.periodVisible());
    m_log->setColumnHidden(DataLogTableModel::ChangeColumn, !log.changeVisible());
    m_log->setColumnWidth(DataLogTableModel::NumberColumn, 40);
    // The grid's widths are for a 360-pixel design; keep them, scaled to the font.
    const double scale = m_log->fontMetrics().height() / 13.0;
    if (log.periodWidth() > 0)
        m_log->setColumnWidth(DataLogTableModel::PeriodColumn, int(log.periodWidth() * scale));
    if (log.changeWidth() > 0)
        m_log->setColumnWidth(DataLogTableModel::ChangeColumn, int(log.changeWidth() * scale));
}

// The editor page follows the model's page(), not the tree directly. The binder then pushes the
// record into that page's fields, and the log, which depends on the same record, is reloaded
// afterwards.
void IoScannerPage::showSelection()
{
    updateTreeButtons();
    switch (m_model.page()) {
    case IoScannerModel::Page::None: m_pages->setCurrentIndex(0); break;
    case IoScannerModel::Page::Scanner: m_pages->setCurrentIndex(1); break;
    case IoScannerModel::Page::Device: m_pages->setCurrentIndex(2); break;
    case IoScannerModel::Page::Descriptor: m_pages->setCurrentIndex(3); break;
    }
    m_binder->push();
    reloadLog();
}

// m_pushing is held across the whole reload so the currentChanged handler ignores every index
// change the reload causes. With a null select, no current index is set after the reload.
void IoScannerPage::reloadTree(IoScannerNode *select)
{
    m_pushing = true;
    m_treeModel->reload();
    m_tree->expandAll();
    m_tree->resizeColumnToContents(0);
    if (select)
        m_tree->setCurrentIndex(m_treeModel->indexOf(select));
    m_pushing = false;
}

void IoScannerPage::refreshUsage()
{
    m_usageModel->reload();
}

// The tree is reloaded first, keeping the model's selected node, then the usage map, then the
// editor for that node.
void IoScannerPage::refresh()
{
    reloadTree(m_model.selected());
    refreshUsage();
    showSelection();
}

void IoScannerPage::selectNode(IoScannerNode *node)
{
    // No m_pushing guard here, so the currentChanged handler runs and the model learns the node
    // just as it would on a click.
    m_tree->setCurrentIndex(m_treeModel->indexOf(node));
}

void IoScannerPage::commitPendingEdits()
{
    // The focus is sampled before the commit. Only if it was inside the editor stack does
    // editorEdited follow, refreshing the log and the node caption.
    const QWidget *focus = QApplication::focusWidget();
    const bool typing = focus && m_pages->isAncestorOf(focus);
    m_binder->commitPending();
    if (typing)
        editorEdited();
    m_model.leaveDescriptorTabs();
}

// Items are matched by their untranslated names. An add returns the node to select; a refused
// descriptor add shows the model's reason and keeps the node selected. Deletes ask Yes/No through
// the Prompter. The parent is read before the delete call and is selected if the node was removed;
// otherwise the node stays selected. An unknown item only reselects the node.
void IoScannerPage::runMenuItem(IoScannerNode *node, const QString &item)
{
    auto ask = [this](const QString &text, const QString &caption) {
        return Prompter::instance().question(this, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    IoScannerNode *select = node;
    if (item == QStringLiteral("Добавить устройство")) {
        select = m_model.addDeviceExecute(node);
    } else if (item == QStringLiteral("Добавить дескриптор")) {
        QString refusal;
        select = m_model.AddDescriptorExecute(node, &refusal);
        if (!select) {
            Prompter::instance().warning(this, QString(), refusal);
            select = node;
        }
    } else if (item == QStringLiteral("Удалить дескриптор") || item == QStringLiteral("Удалить устройство")) {
        IoScannerNode *parent = node->parent;
        const bool removed = node->kind == IoScannerNode::Descriptor ? m_model.DelDescriptorExecute(node, ask)
                                                                      : m_model.DelDeviceExecute(node, ask);
        select = removed ? parent : node;
    }
    // The first reload selects nothing, so no index is left pointing at a node a delete removed.
    // The model is then told the new node, and the second reload makes it current. Both reloads
    // run under m_pushing, so the model hears of the change only through the TV_IO_ScannerChange
    // call.
    reloadTree(nullptr);
    m_model.TV_IO_ScannerChange(select);
    reloadTree(select);
    showSelection();
}

void IoScannerPage::showContextMenu(const QPoint &pos)
{
    QModelIndex index = m_tree->indexAt(pos);
    if (!index.isValid())
        index = m_tree->currentIndex();   // the menu key: the current node
    IoScannerNode *node = m_treeModel->node(index);
    // The items are fetched before the index is made current. Setting it under m_pushing keeps the
    // currentChanged handler from calling TV_IO_ScannerChange, and showSelection then shows
    // whatever the model holds after TV_IO_ScannerMouseDown.
    const QStringList items = m_model.TV_IO_ScannerMouseDown(node);
    m_pushing = true;
    m_tree->setCurrentIndex(index);
    m_pushing = false;
    showSelection();
    // With no items the node is still selected, but no menu opens.
    if (items.isEmpty())
        return;
    QMenu menu(this);
    for (const QString &item : items)
        menu.addAction(coretext::shown(item))->setData(item);   // shown translated, run by its own name
    // exec blocks until the menu closes; a dismissed menu returns null and nothing runs.
    if (QAction *chosen = menu.exec(m_tree->viewport()->mapToGlobal(pos)))
        runMenuItem(node, chosen->data().toString());
}

void IoScannerPage::runCurrentItem(const QString &prefix)
{
    // The prefix picks the item by its start. For example, "Удалить" on a descriptor runs "Удалить
    // дескриптор".
    IoScannerNode *node = m_treeModel->node(m_tree->currentIndex());
    const QStringList items = m_model.TV_IO_ScannerMouseDown(node);
    for (const QString &item : items)
        if (item.startsWith(prefix)) {
            runMenuItem(node, item);
            break;
        }
    updateTreeButtons();
    // The focus returns to the tree, so Ins and Del keep working after a button click.
    m_tree->setFocus();
}

void IoScannerPage::updateTreeButtons()
{
    IoScannerNode *node = m_treeModel->node(m_tree->currentIndex());
    // With no node or the root node, both buttons are disabled. Add is also disabled on
    // descriptors and delete on groups; a device enables both.
    const bool any = node && node->kind != IoScannerNode::Root;
    m_addButton->setEnabled(any && node->kind != IoScannerNode::Descriptor);
    m_deleteButton->setEnabled(any && node->kind != IoScannerNode::Group);
}

void IoScannerPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Column width counts only the rows in view: measure again once the tree has its height.
    m_tree->resizeColumnToContents(0);
}

bool IoScannerPage::eventFilter(QObject *watched, QEvent *event)
{
    // Ins and Del on the tree are consumed here, so the view never handles them itself.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            runCurrentItem(key == Qt::Key_Insert ? QStringLiteral("Добавить") : QStringLiteral("Удалить"));
            return true;
        }
    }
    // The menu key opens the menu of the current node, not of the node under the pointer.
    if (watched == m_tree && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The current item's centre, in viewport coordinates, stands in for the pointer position
        // that the custom-menu signal would pass.
        showContextMenu(m_tree->visualRect(m_tree->currentIndex()).center());
        return true;
    }
    // Events to the usage viewport are never consumed; the hint is only shown alongside the view's
    // own handling.
    if (watched == m_usage->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            const QModelIndex i = m_usage->indexAt(me->position().toPoint());
            // Hints come only from the cell columns, from FirstCell up to just before
            // CommentColumn. They are read from m_usageModel because the proxy returns no tooltip.
            // Carriage returns become line breaks, and the tip appears 10 pixels right of and
            // below the pointer.
            const QString hint = i.isValid() && i.column() >= UsageMapTableModel::FirstCell
                    && i.column() < UsageMapTableModel::CommentColumn
                ? m_usageModel->data(m_usageModel->index(i.row(), i.column()), Qt::ToolTipRole).toString()
                : QString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(me->globalPosition().toPoint() + QPoint(10, 10), QString(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                                   m_usage);
        } else if (event->type() == QEvent::Leave) {
            QToolTip::hideText();
        }
    }
    return QWidget::eventFilter(watched, event);
}
