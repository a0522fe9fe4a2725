// Page details for the keyboard and the eye: IO Scanner devices added and deleted by buttons and
// the Ins / Del keys, the radio-modem form in view above its table, and WG-46's line about its
// greyed data-exchange tabs.
#include "PagesGuiFixture.h"

#include "pageviews/PageForms.h"

#include <QAbstractScrollArea>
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

    void radioModemFormShowsWholeAboveItsTable()
    {
        PagesGui g;
        g.loadTemplate(ModuleType::WG43);
        if (!g.checked(QStringLiteral("edCfg_RM_Dis_Retrans")))
            g.click(QStringLiteral("edCfg_RM_Dis_Retrans"));
        g.widget->pageControl()->setCurrentWidget(g.find(QStringLiteral("cxTS_Cfg_43")));
        auto *form = g.find<pageforms::ColumnsForm>(QStringLiteral("cxTS_Cfg_43_form"));
        QVERIFY(form);
        auto *table = g.find(QStringLiteral("Grid_Retr_43"));
        auto *area = qobject_cast<QAbstractScrollArea *>(form->parentWidget()->parentWidget());
        QVERIFY(area);
        // A control is in sight when the whole of it lies inside the form's viewport.
        auto inSight = [&](const char *name) {
            QWidget *w = g.find(QString::fromLatin1(name));
            const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            return area->viewport()->rect().contains(r);
        };
        const char *const switches[] = {"edCfg_RM_Protocol", "edCfg_RM_TX_Inv", "edCfg_RM_RX_Inv", "edCfg_RM_CD_used",
                                        "edCfg_RM_Dis_Retrans", "edCfg_RM_ExtendedRetON"};

        // The page at the window's start size: two columns, every switch in sight, the table
        // below with room for rows.
        g.widget->resize(880, 500);
        QTRY_VERIFY(form->twoColumns());
        QApplication::processEvents();
        for (const char *name : switches)
            QVERIFY2(inSight(name), name);
        QVERIFY(table->height() >= 3 * table->fontMetrics().height());
        QVERIFY(table->y() > form->parentWidget()->y());

        // Too narrow for two: one column, nothing cut sideways.
        g.widget->resize(600, 400);
        QTRY_VERIFY(!form->twoColumns());
        QApplication::processEvents();
        QVERIFY(form->width() <= area->viewport()->width());
        g.widget->resize(880, 500);
        QTRY_VERIFY(form->twoColumns());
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
