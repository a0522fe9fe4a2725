// IO Scanner tree and editors, data-log grid, usage map and IOSSD, driven through the widgets.
#include "PagesGuiFixture.h"

#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IoScannerModel.h"
#include "pageviews/IoScannerPage.h"
#include "pages/IoScannerControls.h"
#include "dataexchange/IossdModel.h"
#include "pageviews/IossdPage.h"
#include "dataexchange/UsageMapTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

namespace {

// Base register text that each test puts before its scanner lines; each of the C020 and C040 lines
// holds twelve values, eleven zeros and a last 0007.
const QString kController = QStringLiteral("C001: 0000, 0064\nC020: ") + QStringLiteral("0000, ").repeated(11)
    + QStringLiteral("0007\nC040: ") + QStringLiteral("0000, ").repeated(11) + QStringLiteral("0007\n");

} // namespace

// Each test builds its own PagesGui fixture, so no model or widget state carries from one test to
// the next.
class DataExchangePagesTest : public QObject {
    Q_OBJECT
private slots:
    void ioScannerAddEditApplyAndDelete();
    void dataLogGridFollowsTypeAndMode();
    void usageMapColoursCollisionsAndRefresh();
    void iossdCountHeaderAndGridWriteAtOnce();
    void menuKeyOffersTheItemsOfTheCurrentNode();
    void editorFieldsCarryTheirTableLabels();

private:
    static IoScannerModel &scanner(PagesGui &g) { return g.widget->exchangePages().ioScanner(); }
    static IoScannerPage *page(PagesGui &g) { return g.find<IoScannerPage>(QStringLiteral("TS_Cfg_IO_Scanner")); }
    // Returns the object name of the editor now shown in the stacked widget; a page without an
    // editor gives an empty name.
    static QString editorPage(PagesGui &g)
    {
        return g.find<QStackedWidget>(QStringLiteral("cxPageControl_TreeCapt"))->currentWidget()->objectName();
    }
};

void DataExchangePagesTest::ioScannerAddEditApplyAndDelete()
{
    PagesGui g;
    g.load(ModuleType::WG41, kController + scannerText({{0x0100, 1, 0, 0x20, 2, 1}}));
    auto *tree = g.find<QTreeView>(QStringLiteral("TV_IO_Scanner"));
    QVERIFY(g.shown(QStringLiteral("TV_IO_Scanner")));
    const QModelIndex root = tree->model()->index(0, 0);
    // The root has three groups, and the first of them holds the loaded device and descriptor.
    QCOMPARE(tree->model()->rowCount(root), 3);
    const QModelIndex local = tree->model()->index(0, 0, root);
    QVERIFY(tree->isExpanded(local));
    QCOMPARE(local.data().toString(), QStringLiteral("Локальные данные"));
    QVERIFY(tree->model()->index(0, 0, local).data(Qt::UserRole + 2).toBool());   // the device is bold
    QCOMPARE(editorPage(g), QStringLiteral("TS_Tree_IOScanner"));
    // Field values after load: one descriptor is counted and the retry field shows 3.
    QCOMPARE(g.text(QStringLiteral("edIONbrDescripts")), QStringLiteral("1"));
    QCOMPARE(g.text(QStringLiteral("edIONbrRepeatOnErr")), QStringLiteral("3"));

    IoScannerModel &m = scanner(g);
    IoScannerNode *bus = m.group(1);
    // Menu items are run by their caption text, with no popup, against the node given.
    page(g)->selectNode(bus);
    QCOMPARE(editorPage(g), QString());   // a group has no editor page
    page(g)->runMenuItem(bus, QStringLiteral("Добавить устройство"));
    QCOMPARE(editorPage(g), QStringLiteral("TS_Tree_Device"));
    // Typing the slave address renames the selected device at once, and the tree's current row
    // shows the new caption.
    g.type(QStringLiteral("edIONbrSlaveAdr"), QStringLiteral("17"));
    IoScannerNode *device = m.selected();
    QCOMPARE(device->caption, QStringLiteral("ModBus-устройство(0), RTU=17"));
    QCOMPARE(tree->currentIndex().data().toString(), device->caption);

    page(g)->runMenuItem(device, QStringLiteral("Добавить дескриптор"));
    QCOMPARE(editorPage(g), QStringLiteral("TS_Tree_Descriptor"));
    // The descriptor count field goes from 1 to 2 as soon as the descriptor is added.
    QCOMPARE(g.text(QStringLiteral("edIONbrDescripts")), QStringLiteral("2"));
    g.choose(QStringLiteral("edIONbrDataType"), QStringLiteral("Word"));
    g.type(QStringLiteral("edIONbrMasterRef"), QStringLiteral("10"));
    g.type(QStringLiteral("edIONbrSlaveRef"), QStringLiteral("abc"));
    // The slave reference is shown as four upper-case hex digits, so "abc" becomes "0ABC".
    QCOMPARE(g.text(QStringLiteral("edIONbrSlaveRef")), QStringLiteral("0ABC"));
    g.type(QStringLiteral("edIONbrDataLength"), QStringLiteral("40"));
    QCOMPARE(g.text(QStringLiteral("edIONbrDataLength")), QStringLiteral("16"));   // a Word descriptor holds 16 at most
    g.choose(QStringLiteral("edIONbrEn"), QStringLiteral("Чтение"));
    // The caption is built from the edited fields: data type, master and slave references in hex,
    // and the clamped length 16.
    QCOMPARE(m.selected()->caption, QStringLiteral("1, Word, M:0010h < S:0ABCh, 16"));

    // leave writes the tree back into the register image; the checks that follow read that image.
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC101), std::uint16_t(0x0302));
    QCOMPARE(g.reg(0xC220) & 0x03C1, 0x0140);   // system bus, read, processing on
    QCOMPARE(g.reg(0xC224), std::uint16_t(17));
    QCOMPARE(g.reg(0xC225), std::uint16_t(0x0ABC));
    QCOMPARE(g.reg(0xC226), std::uint16_t(0x0010));
    QCOMPARE(g.reg(0xC227), std::uint16_t(0x1002));

    // Deleting asks first; No keeps the node.
    IoScannerNode *descriptor = m.selected();
    // The recording prompter returns the queued answer to the confirmation box, so this first
    // delete is refused.
    g.prompter.answers = {QMessageBox::No};
    page(g)->runMenuItem(descriptor, QStringLiteral("Удалить дескриптор"));
    QCOMPARE(g.prompter.boxes.last().caption, QStringLiteral("Удаление дескриптора"));
    QCOMPARE(g.prompter.boxes.last().text, QStringLiteral("Вы действительно хотите удалить данный дескриптор?"));
    QCOMPARE(int(m.descriptorNodes().size()), 2);
    g.prompter.answers = {QMessageBox::Yes};
    page(g)->runMenuItem(descriptor, QStringLiteral("Удалить дескриптор"));
    QCOMPARE(int(m.descriptorNodes().size()), 1);
    // After the descriptor is gone, the selection moves to its device, and the device editor is
    // shown.
    QCOMPARE(editorPage(g), QStringLiteral("TS_Tree_Device"));
    g.prompter.answers = {QMessageBox::Yes};
    page(g)->runMenuItem(m.selected(), QStringLiteral("Удалить устройство"));
    QCOMPARE(g.prompter.boxes.last().caption, QStringLiteral("Удаление устройства"));
    // The group at row 1 is left with no children once its only device is removed.
    QCOMPARE(tree->model()->rowCount(tree->model()->index(1, 0, root)), 0);

    // The IO Scanner switched off hides the tree.
    page(g)->selectNode(m.root());
    // The switch is on the root's editor, so the root is selected first.
    g.click(QStringLiteral("edIONbrScanner_En"));
    QVERIFY(!g.shown(QStringLiteral("TV_IO_Scanner")));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC100), std::uint16_t(1));
}

void DataExchangePagesTest::dataLogGridFollowsTypeAndMode()
{
    PagesGui g;
    // GroupBits (2 items) logging by change, Float (1 item) logging by time and change.
    g.load(ModuleType::WG41, kController + scannerText({{0x2100, 1, 0, 0x20, 1, 2}, {0x3100, 1, 0, 0x40, 6, 1}}));
    IoScannerModel &m = scanner(g);
    auto *log = g.find<QTableView>(QStringLiteral("edIONBrLogData"));
    const auto nodes = m.descriptorNodes();
    // descriptorNodes gives const pointers, while selectNode takes a mutable one.
    page(g)->selectNode(const_cast<IoScannerNode *>(nodes[0]));
    QVERIFY(g.shown(QStringLiteral("edIONBrLogData")));
    // One grid row per item of the descriptor: two rows for the first descriptor.
    QCOMPARE(log->model()->rowCount(), 2);
    QCOMPARE(log->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Изменение (1-не проверять, 0-проверять)"));
    // In this descriptor's mode column 1 is hidden, and column 2's header depends on the data
    // type.
    QVERIFY(log->isColumnHidden(1));
    PagesGui::typeCell(log, 0, 2, QStringLiteral("101"));
    // The typed "101" is shown padded to sixteen binary digits.
    QCOMPARE(PagesGui::cell(log, 0, 2), QStringLiteral("0000000000000101"));

    page(g)->selectNode(const_cast<IoScannerNode *>(nodes[1]));
    QCOMPARE(log->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Зона нечуствительности"));
    QVERIFY(!log->isColumnHidden(1));
    QVERIFY(!log->isColumnHidden(2));
    g.prompter.boxes.clear();
    // Text that does not parse for this type raises exactly one error box.
    PagesGui::typeCell(log, 0, 2, QStringLiteral("abc"));
    QCOMPARE(g.prompter.boxes.size(), 1);
    QCOMPARE(g.prompter.boxes.first().text, QStringLiteral("Ошибка при вводе параметров для данного типа"));
    PagesGui::typeCell(log, 0, 1, QStringLiteral("15"));
    // With no logging chosen, the grid is hidden, and choosing a logging mode shows it again.
    g.choose(QStringLiteral("edIONbrLog"), QStringLiteral("Не регистрировать"));
    QVERIFY(!g.shown(QStringLiteral("edIONBrLogData")));
    g.choose(QStringLiteral("edIONbrLog"), QStringLiteral("По времени"));
    QVERIFY(g.shown(QStringLiteral("edIONBrLogData")));
    // In time-only mode column 2 is hidden, and the period typed earlier into column 1 is still
    // there.
    QVERIFY(log->isColumnHidden(2));
    QCOMPARE(PagesGui::cell(log, 0, 1), QStringLiteral("15"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC228) & 0xFF, 15);   // period of item 1 of descriptor 1
}

void DataExchangePagesTest::usageMapColoursCollisionsAndRefresh()
{
    PagesGui g;
    g.load(ModuleType::WG41, kController + scannerText({{0x0100, 1, 0, 0x10, 2, 4}, {0x0100, 2, 0, 0x12, 2, 2}}));
    auto *view = g.find<QTableView>(QStringLiteral("edIOScannerStatisticView"));
    QAbstractItemModel *model = view->model();
    // Both descriptors fall into one map row, starting at address 0010.
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(view->isColumnHidden(UsageMapTableModel::NumberColumn));
    QVERIFY(view->isColumnHidden(UsageMapTableModel::CommentColumn));
    QVERIFY(view->isColumnHidden(UsageMapTableModel::ModuleColumn));
    QCOMPARE(model->index(0, UsageMapTableModel::AddressColumn).data().toString(), QStringLiteral("0010"));
    const int first = UsageMapTableModel::FirstCell;
    QCOMPARE(model->index(0, first).data().toString(), QStringLiteral("FFFF"));
    auto colour = [&](int column) { return model->index(0, column).data(Qt::BackgroundRole).value<QColor>(); };
    // Cell colours expected by the test: green for the first cell, red for cells 2 and 3 where
    // both descriptors claim the register, grey for cell 4 and for the address column.
    QCOMPARE(colour(first), QColor(0, 255, 0));
    QCOMPARE(colour(first + 2), QColor(255, 0, 0));
    QCOMPARE(colour(first + 3), QColor(255, 0, 0));
    QCOMPARE(colour(first + 4), QColor(192, 192, 192));
    QCOMPARE(colour(UsageMapTableModel::AddressColumn), QColor(192, 192, 192));

    // The hint names both claims of a collided register, beside the pointer.
    g.widget->pageControl()->setCurrentWidget(page(g));
    // The page must be current so that the view is visible and receives the hover that raises the
    // hint.
    const QPoint over = view->visualRect(model->index(0, first + 2)).center();
    QTest::mouseMove(view->viewport(), over);
    // QTRY_VERIFY polls, since the tooltip appears only after the hover delay.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("0. ID:0 RTU:1 Word 02\n1. ID:0 RTU:2 Word 00"));
    // Moving to cell 9 must hide the hint.
    QTest::mouseMove(view->viewport(), view->visualRect(model->index(0, first + 9)).center());
    QTRY_VERIFY(!QToolTip::isVisible());

    // "Обновить" writes the tree back first, then shows the map again.
    auto *update = view->findChild<QAction *>(QStringLiteral("N23"));
    // The refresh action is found among the view's children by its object name.
    QVERIFY(update);
    QCOMPARE(update->text(), QStringLiteral("Обновить"));
    IoScannerModel &m = scanner(g);
    page(g)->selectNode(const_cast<IoScannerNode *>(m.descriptorNodes()[1]));
    // Moving the second descriptor's master reference to 0100 takes it off the collided registers.
    g.type(QStringLiteral("edIONbrMasterRef"), QStringLiteral("0100"));
    // The spy is connected before the trigger, so the count reflects only this refresh.
    QSignalSpy changed(g.widget.get(), &ConfigPagesWidget::imageChanged);
    update->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(g.reg(0xC226 + 0), std::uint16_t(0x0100));
    // After refresh the map has two rows, and the cell that was red is green, with a single claim.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(colour(first + 2), QColor(0, 255, 0));
}

void DataExchangePagesTest::iossdCountHeaderAndGridWriteAtOnce()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG41);
    auto *grid = g.find<QTableView>(QStringLiteral("TV_IOSSD"));
    // The grid has fourteen columns no matter how many descriptors there are.
    QCOMPARE(grid->model()->columnCount(), 14);
    QCOMPARE(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Кол-во (hex)"));
    g.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("2"));
    // The count box writes to the image as each value is typed.
    QCOMPARE(g.reg(0xE800), std::uint16_t(2));
    QVERIFY(!g.shown(QStringLiteral("InfoStopIOSSD1")));
    g.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("4"));
    QCOMPARE(g.reg(0xE800), std::uint16_t(4));
    // The grid's row count follows the count box.
    QCOMPARE(grid->model()->rowCount(), 4);
    // Expected defaults for row 2, by column; empty entries are columns the loop does not check.
    const QStringList defaults = {"3", "", "ZeBus", "", QStringLiteral("Биты"), QStringLiteral("Чтение"), QStringLiteral("0x или 4x"),
                                  "00", "0000", "0000", "0"};
    for (int c = 0; c < defaults.size(); ++c)
        if (!defaults[c].isEmpty())
            QCOMPARE(PagesGui::cell(grid, 2, c), defaults[c]);
    // A new row starts enabled.
    QCOMPARE(grid->model()->index(3, IossdModel::clmn_IOSSD_Enable).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    g.type(QStringLiteral("CountRetries"), QStringLiteral("7"));
    QCOMPARE(g.reg(0xE801), std::uint16_t(7));   // header boxes write at once

    PagesGui::typeCell(grid, 0, IossdModel::clmn_IOSSD_Port, QStringLiteral("Внешний"));
    PagesGui::typeCell(grid, 0, IossdModel::clmn_IOSSD_RTU, QStringLiteral("5"));
    PagesGui::typeCell(grid, 0, IossdModel::clmn_IOSSD_Number, QStringLiteral("1a"));
    QCOMPARE(PagesGui::cell(grid, 0, IossdModel::clmn_IOSSD_Number), QStringLiteral("1A"));
    // Cell edits are not yet in the image while the pointer is over the grid; the Leave event
    // commits them.
    QVERIFY(!(g.reg(0xE810) & 0x4));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid, &leave);   // the pointer leaves the grid
    QVERIFY(g.reg(0xE810) & 0x4);
    // The number typed as 1A and the RTU 5 end up as the high and low bytes of one register,
    // 0x1A05.
    QCOMPARE(g.reg(0xE811), std::uint16_t(0x1A05));

    g.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("0"));
    // A count of zero stops the task, and both notices appear.
    QVERIFY(g.shown(QStringLiteral("InfoStopIOSSD1")));
    QVERIFY(g.shown(QStringLiteral("InfoStopIOSSD2")));
    QCOMPARE(g.find<QLabel>(QStringLiteral("InfoStopIOSSD1"))->text(), QStringLiteral("Задача IOSSD остановлена"));
    QCOMPARE(g.reg(0xE800), std::uint16_t(0));
}

void DataExchangePagesTest::menuKeyOffersTheItemsOfTheCurrentNode()
{
    PagesGui g;
    g.load(ModuleType::WG41, kController + scannerText({{0x0100, 1, 0, 0x20, 2, 1}}));
    IoScannerModel &m = scanner(g);
    auto *tree = g.find<QTreeView>(QStringLiteral("TV_IO_Scanner"));
    g.widget->pageControl()->setCurrentWidget(page(g));
    // Each case pairs a node with the menu captions expected for it, in order.
    const struct {
        IoScannerNode *node;
        QStringList items;
    } cases[] = {
        {m.group(2), {QStringLiteral("Добавить устройство")}},
        {m.group(0)->children[0].get(), {QStringLiteral("Добавить дескриптор"), QStringLiteral("Удалить устройство")}},
        {m.group(0)->children[0]->children[0].get(), {QStringLiteral("Удалить дескриптор")}},
    };
    for (const auto &c : cases) {
        page(g)->selectNode(c.node);
        QStringList offered;
        // The menu runs its own loop: read it, choose the first item, and let it close.
        QTimer::singleShot(0, this, [&offered] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Inside the lambda a failing QVERIFY only returns from the lambda, but the failure is
            // still recorded.
            QVERIFY(menu);
            for (QAction *a : menu->actions())
                offered << a->text();
            // Return triggers the first item; for a descriptor that is its delete, whose
            // confirmation gets the No queued below.
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // Set for every case, so any delete prompt is refused and the tree keeps its nodes.
        g.prompter.answers = {QMessageBox::No};
        // sendEvent returns only after the menu's own loop ends, which the single-shot timer
        // brings about by choosing an item.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(tree, &key);
        QCOMPARE(offered, c.items);
    }
    // The group's first item added a device under "Порт".
    QCOMPARE(int(m.group(2)->children.size()), 1);
    // The device added from the menu is shown bold.
    QVERIFY(m.group(2)->children[0]->bold);
}

// Each editor field is shown with the label its table gives: a check box as its own text, any
// other field by a label that names it as its buddy. The data length's follows the data type.
void DataExchangePagesTest::editorFieldsCarryTheirTableLabels()
{
    PagesGui g;
    g.load(ModuleType::WG41, kController + scannerText({{0x0100, 1, 0, 0x20, 0, 4}}));   // a Bit descriptor
    page(g)->selectNode(const_cast<IoScannerNode *>(scanner(g).descriptorNodes()[0]));
    // The field table built from the scanner model lists each editor control with its kind.
    const IoScannerControls fields(scanner(g));
    int checked = 0;
    for (const auto &[name, c] : fields.controls()) {
        // Labels and views are not input fields and have no label to check.
        if (c.kind == PageControl::Kind::Label || c.kind == PageControl::Kind::View)
            continue;
        auto *field = g.find<QWidget>(name);
        QVERIFY2(field, qPrintable(name));
        // For a Bit descriptor the data-length label reads in bits instead of the table's label.
        const QString expected = name == QLatin1String("edIONbrDataLength") ? QStringLiteral("Длина данных, бит")
                                                                             : IoScannerControls::label(name);
        if (auto *box = qobject_cast<QCheckBox *>(field)) {
            QCOMPARE(box->text(), expected);
        } else {
            // A field's label is found by the name lbl_ followed by the field's own name.
            auto *label = g.find<QLabel>(QStringLiteral("lbl_") + name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), expected);
            QCOMPARE(label->buddy(), field);
        }
        ++checked;
    }
    // Seventeen input fields are expected in the table.
    QCOMPARE(checked, 17);
    g.choose(QStringLiteral("edIONbrDataType"), QStringLiteral("Word"));
    // Switching to Word puts the table's own label back on the data length.
    QCOMPARE(g.find<QLabel>(QStringLiteral("lbl_edIONbrDataLength"))->text(), IoScannerControls::label(QStringLiteral("edIONbrDataLength")));
}

// QTEST_MAIN creates the application and runs every private slot of the test object.
QTEST_MAIN(DataExchangePagesTest)
#include "DataExchangePagesTest.moc"
