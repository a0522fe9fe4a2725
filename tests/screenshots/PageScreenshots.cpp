// Screenshots of every page family at the smallest size the main window leaves them
// (800×600 minus the navigation bar and tool bars); written only when WG_SCREENSHOT_DIR is set.
#include "PagesGuiFixture.h"

#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IoScannerModel.h"
#include "main/AppSetup.h"
#include "pageviews/IoScannerPage.h"

#include <QDir>
#include <QStackedWidget>

class PageScreenshots : public QObject {
    Q_OBJECT
private slots:
    void everyPageFamily();
    void iossdInEnglish();
};

namespace {

void shoot(PagesGui &g, const QString &tab, const QString &file)
{
    QTabWidget *tabs = g.widget->pageControl();
    QWidget *page = g.widget->findChild<QWidget *>(tab);
    QVERIFY2(page, qPrintable(tab));
    tabs->setCurrentWidget(page);
    // Views lay out in posted events (scroll bars after the first layout): let both rounds run.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QString dir = qEnvironmentVariable("WG_SCREENSHOT_DIR");
    QVERIFY(g.widget->grab().save(QDir(dir).filePath(QStringLiteral("pages-%1.png").arg(file))));
}

} // namespace

void PageScreenshots::everyPageFamily()
{
    if (!qEnvironmentVariableIsSet("WG_SCREENSHOT_DIR"))
        QSKIP("WG_SCREENSHOT_DIR not set");
    PagesGui g;
    g.widget->resize(600, 400);

    // WG-41 with an IO Scanner of a few devices and an IOSSD table.
    g.load(ModuleType::WG41, QStringLiteral("C001: 0000, 0064\n"
                             "C020: 0002, 0064, 0001, 0000, 0000, 0032, 0001, 0001, 000A, 0001, 0001, 0027\n"
                             "C040: 0012, 0064, 0001, 0000, 0000, 0032, 0001, 0001, 000A, 0001, 0001, 0027\n")
                  + scannerText({{0x2100, 1, 0x0000, 0x0010, 2, 4},
                                                  {0x1140, 5, 0x0100, 0x0014, 4, 2},
                                                  {0x0140, 5, 0x0200, 0x0012, 3, 2},
                                                  {0x03C0, 9, 0x0000, 0x0100, 0, 16}}));
    g.choose("edCfg_ZEBUS_Protocol", "Multimaster Modbus");
    shoot(g, "TS_System", "system-bus");
    shoot(g, "cxTS_Cfg_41", "wg41");
    IoScannerModel &m = g.widget->exchangePages().ioScanner();
    auto *io = g.find<IoScannerPage>("TS_Cfg_IO_Scanner");
    io->selectNode(const_cast<IoScannerNode *>(m.descriptorNodes()[0]));
    g.choose("edIONbrLog", QStringLiteral("По времени и изменению"));
    shoot(g, "TS_Cfg_IO_Scanner", "ioscanner");
    g.type("IOSSD_count_deskr", "3");
    shoot(g, "tsIOSSD", "iossd");

    g.loadTemplate(ModuleType::WG42);
    shoot(g, "cxTS_Cfg_42", "wg42");

    g.loadTemplate(ModuleType::WG43);
    if (!g.checked("edCfg_RM_Dis_Retrans"))
        g.click("edCfg_RM_Dis_Retrans");
    shoot(g, "cxTS_Cfg_43", "wg43-v1");
    // At the window's start size (1100×760) the page is 898×534: the whole form shows in
    // two columns above the table.
    g.widget->resize(898, 534);
    shoot(g, "cxTS_Cfg_43", "wg43-v1-start-size");
    g.widget->resize(600, 400);
    g.click("edCfg_RM_Dis_Retrans");
    g.click("edCfg_RM_ExtendedRetON");
    shoot(g, "cxTS_Cfg_43", "wg43-extended");

    g.loadTemplate(ModuleType::WG01);
    shoot(g, "cxTS_Cfg_01", "wg01");
    g.loadTemplate(ModuleType::WG03);
    shoot(g, "cxTS_Cfg_03", "wg03");
    g.loadTemplate(ModuleType::WG05);
    shoot(g, "cxTS_Cfg_05", "wg05");
    g.loadTemplate(ModuleType::WGXU);
    shoot(g, "cxTS_Cfg_PVX_DI", "pvx-di");
    shoot(g, "cxTS_Cfg_PVX_AI", "pvx-ai");
    shoot(g, "cxTS_Cfg_PVX_DO", "pvx-do");
}

// The IOSSD page of the English interface, with a few descriptors (pages-iossd-en.png).
void PageScreenshots::iossdInEnglish()
{
    if (!qEnvironmentVariableIsSet("WG_SCREENSHOT_DIR"))
        QSKIP("WG_SCREENSHOT_DIR not set");
    appsetup::installTranslations(QStringLiteral("en"));
    {
        PagesGui g;
        g.widget->resize(600, 400);
        // As the Russian picture: the system bus a multimaster one, three descriptors.
        g.load(ModuleType::WG41, QStringLiteral("C001: 0000, 0064\n"));
        g.choose("edCfg_ZEBUS_Protocol", "Multimaster Modbus");
        g.type("IOSSD_count_deskr", "3");
        shoot(g, "tsIOSSD", "iossd-en");
    }
    appsetup::installTranslations(QStringLiteral("ru"));
}

QTEST_MAIN(PageScreenshots)
#include "PageScreenshots.moc"
