// Page details for the keyboard and the eye: IO Scanner devices added and deleted by buttons and
// the Ins / Del keys, and WG-46's line about its greyed data-exchange tabs.
#include "PagesGuiFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

class PageKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LogHub::setFileEnabled(false); }

    void ioScannerDevicesByKeysAndButtons()
    {
        PagesGui g;
        // A controller with the IO Scanner on and one device in "Локальные данные".
        const QString controller = QStringLiteral("C001: 0000, 0064\nC020: ") + QStringLiteral("0000, ").repeated(11)
            + QStringLiteral("0007\nC040: ") + QStringLiteral("0000, ").repeated(11) + QStringLiteral("0007\n");
        g.load(ModuleType::WG41, controller + scannerText({{0x0100, 1, 0, 0x20, 2, 1}}));
        auto *tree = g.find<QTreeView>(QStringLiteral("TV_IO_Scanner"));
        PagesGui::reveal(tree);
        QTRY_VERIFY(tree->isVisible());
        const QModelIndex root = tree->model()->index(0, 0);
        const QModelIndex local = tree->model()->index(0, 0, root);   // "Локальные данные"
        QVERIFY(local.isValid());
        const int before = tree->model()->rowCount(local);
        tree->setFocus();
        tree->setCurrentIndex(local);
        auto *add = g.find<QPushButton>(QStringLiteral("butIONbrAdd"));
        auto *del = g.find<QPushButton>(QStringLiteral("butIONbrDelete"));
        QVERIFY(add->isEnabled());
        QVERIFY(!del->isEnabled());   // a group is not deleted

        QTest::keyClick(tree, Qt::Key_Insert);
        const QModelIndex localNow = tree->model()->index(0, 0, tree->model()->index(0, 0));
        QCOMPARE(tree->model()->rowCount(localNow), before + 1);
        // The new device is current: Del asks, and (answered Yes) deletes it.
        QVERIFY(del->isEnabled());
        g.prompter.boxes.clear();
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(g.prompter.boxes.size(), 1);
        QCOMPARE(g.prompter.boxes[0].kind, QStringLiteral("question"));
        QCOMPARE(tree->model()->rowCount(tree->model()->index(0, 0, tree->model()->index(0, 0))), before);

        // The buttons do the same.
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        add->click();
        QCOMPARE(tree->model()->rowCount(tree->model()->index(0, 0, tree->model()->index(0, 0))), before + 1);
    }

    void wg46SaysWhyItsTabsAreGreyed()
    {
        PagesGui g;
        g.loadTemplate(ModuleType::WG46);
        auto *line = g.find<QLabel>(QStringLiteral("lblExchangeUnused"));
        QVERIFY(line);
        QTabWidget *tabs = g.widget->pageControl();
        tabs->setCurrentWidget(g.find(QStringLiteral("TS_Cfg_IO_Scanner")));
        QVERIFY(line->isVisibleTo(g.widget.get()));
        QVERIFY(line->text().contains(QStringLiteral("WG-46")));
        tabs->setCurrentIndex(0);   // the system bus: editable, no line
        QVERIFY(!line->isVisibleTo(g.widget.get()));
        g.loadTemplate(ModuleType::WG41);
        tabs->setCurrentWidget(g.find(QStringLiteral("TS_Cfg_IO_Scanner")));
        QVERIFY(!line->isVisibleTo(g.widget.get()));
    }
};

QTEST_MAIN(PageKeysTest)
#include "PageKeysTest.moc"
