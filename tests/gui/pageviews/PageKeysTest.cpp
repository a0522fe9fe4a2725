// Page details for the keyboard and the eye: IO Scanner devices and IOSSD descriptors added and
// deleted by buttons and the Ins / Del keys, the radio-modem form in view above its table, and WG-46's line about its
// greyed data-exchange tabs.
#include "PagesGuiFixture.h"

#include "dataexchange/IossdModel.h"
#include "main/AppSetup.h"
#include "pageviews/PageForms.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

namespace {
// The WG-43 radio-modem page with retransmission on, shown; its two-column form and the area
// that scrolls it.
struct RadioPage {
    PagesGui g;
    pageforms::ColumnsForm *form = nullptr;
    QAbstractScrollArea *area = nullptr;

    RadioPage()
    {
        g.loadTemplate(ModuleType::WG43);
        if (!g.checked(QStringLiteral("edCfg_RM_Dis_Retrans")))
            g.click(QStringLiteral("edCfg_RM_Dis_Retrans"));
        g.widget->pageControl()->setCurrentWidget(g.find(QStringLiteral("cxTS_Cfg_43")));
        form = g.find<pageforms::ColumnsForm>(QStringLiteral("cxTS_Cfg_43_form"));
        if (form)
            area = qobject_cast<QAbstractScrollArea *>(form->parentWidget()->parentWidget());
    }
    // A control is in sight when the whole of it lies inside the form's viewport.
    bool inSight(const char *name)
    {
        QWidget *w = g.find(QString::fromLatin1(name));
        const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(r);
    }
};
} // namespace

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

    void iossdDescriptorsByKeysAndButtons()
    {
        // Three descriptors whose 16 registers all differ (the grid shows the first five).
        auto table = [](std::initializer_list<int> descriptors) {
            std::vector<std::uint16_t> regs(16, 0);
            regs[0] = std::uint16_t(descriptors.size());
            regs[1] = 2;
            for (int n : descriptors)
                for (int k = 0; k < 16; ++k)
                    regs.push_back(k == 0 ? std::uint16_t(n == 2 ? 1 : 0)   // descriptor 2 switched off
                                          : k == 1 ? std::uint16_t(n << 8 | (10 + n))
                                                   : std::uint16_t(0x1000 * n + k));
            return blockText(0xE800, regs);
        };
        PagesGui g;
        g.load(ModuleType::WG41, table({1, 2, 3}));
        auto *grid = g.find<QTableView>(QStringLiteral("TV_IOSSD"));
        PagesGui::reveal(grid);
        auto *add = g.find<QPushButton>(QStringLiteral("butIOSSDAdd"));
        auto *del = g.find<QPushButton>(QStringLiteral("butIOSSDDelete"));
        QVERIFY(add && del);
        QVERIFY(add->isEnabled());
        QVERIFY(!del->isEnabled());   // nothing chosen yet
        auto regsFrom = [](const PagesGui &p, std::uint32_t from, std::uint32_t to) {
            std::vector<std::uint16_t> r;
            for (std::uint32_t a = from; a < to; ++a)
                r.push_back(p.reg(a));
            return r;
        };

        // Del on the middle descriptor: asked, then the third moves up whole and the table is
        // one descriptor shorter, exactly as an image holding descriptors 1 and 3.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, IossdModel::clmn_IOSSD_RTU));
        QVERIFY(del->isEnabled());
        g.prompter.answers = {QMessageBox::No};
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(g.reg(0xE800), std::uint16_t(3));
        QCOMPARE(g.prompter.boxes.last().kind, QStringLiteral("question"));
        QTest::keyClick(grid, Qt::Key_Delete);   // answered Yes
        PagesGui expected;
        expected.load(ModuleType::WG41, table({1, 3}));
        QCOMPARE(g.reg(0xE800), std::uint16_t(2));
        QCOMPARE(regsFrom(g, 0xE800, 0xE830), regsFrom(expected, 0xE800, 0xE830));
        QCOMPARE(g.reg(0xE830), std::uint16_t(0xDEAD));   // no register of a third descriptor is left
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(PagesGui::cell(grid, 1, IossdModel::clmn_IOSSD_RTU), QStringLiteral("13"));
        QCOMPARE(grid->currentIndex().row(), 1);

        // Ins (and the button) append what typing the count would: compare with the count box.
        QTest::keyClick(grid, Qt::Key_Insert);
        expected.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("3"));
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(regsFrom(g, 0xE800, 0xE840), regsFrom(expected, 0xE800, 0xE840));
        add->click();
        expected.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("4"));
        QCOMPARE(regsFrom(g, 0xE800, 0xE850), regsFrom(expected, 0xE800, 0xE850));

        // The button deletes the first; a grid edit not yet written goes with the move.
        PagesGui::typeCell(grid, 1, IossdModel::clmn_IOSSD_RTU, QStringLiteral("77"));
        grid->setCurrentIndex(grid->model()->index(0, IossdModel::clmn_IOSSD_RTU));
        del->click();
        QCOMPARE(g.reg(0xE800), std::uint16_t(3));
        QCOMPARE(g.reg(0xE811) & 0xFF, 77);
        QCOMPARE(g.reg(0xE815), std::uint16_t(0x3005));   // descriptor 3's unseen registers moved up too

        // At the table's maximum nothing more is added.
        g.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("63"));
        QVERIFY(!add->isEnabled());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(g.reg(0xE800), std::uint16_t(63));
    }

    void radioModemFormShowsWholeAboveItsTable()
    {
        RadioPage p;
        QVERIFY(p.form && p.area);
        auto *form = p.form;
        auto *area = p.area;
        auto *table = p.g.find(QStringLiteral("Grid_Retr_43"));
        const char *const switches[] = {"edCfg_RM_Protocol", "edCfg_RM_TX_Inv", "edCfg_RM_RX_Inv", "edCfg_RM_CD_used",
                                        "edCfg_RM_Dis_Retrans", "edCfg_RM_ExtendedRetON"};

        // The page at the window's start size (1100×760 gives it 898×534): two columns, every
        // group and switch in sight, down to the clock, the table below with room for rows.
        p.g.widget->resize(898, 534);
        QTRY_VERIFY(form->twoColumns());
        QApplication::processEvents();
        for (const char *name : switches)
            QVERIFY2(p.inSight(name), name);
        for (const char *group : {"gbCfg_RM_link", "gbCfg_RM_retr", "gbCfg_RM_gate", "gbCfg_RM_modem", "gbCfg_RM_clock"})
            QVERIFY2(p.inSight(group), group);
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(table->height() >= 3 * table->fontMetrics().height());
        QVERIFY(table->y() > form->parentWidget()->y());

        // Too narrow for two: one column, nothing cut sideways.
        p.g.widget->resize(600, 400);
        QTRY_VERIFY(!form->twoColumns());
        QApplication::processEvents();
        QVERIFY(form->width() <= area->viewport()->width());
        // Back at the start size the form has its whole height again (the table does not keep
        // what it was given while the page was small).
        p.g.widget->resize(898, 534);
        QTRY_VERIFY(form->twoColumns());
        QApplication::processEvents();
        QVERIFY(p.inSight("gbCfg_RM_clock"));
    }

    // The English labels are longer: the columns share the width so the form still shows whole.
    void radioModemFormShowsWholeInEnglish()
    {
        appsetup::installTranslations(QStringLiteral("en"));
        {
            RadioPage p;
            QVERIFY(p.form && p.area);
            p.g.widget->resize(898, 534);
            QTRY_VERIFY(p.form->twoColumns());
            QApplication::processEvents();
            QTRY_VERIFY(p.inSight("gbCfg_RM_clock"));
        }
        appsetup::installTranslations(QStringLiteral("ru"));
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
