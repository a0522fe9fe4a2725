// The interface language: the window in English, Qt's own buttons in the interface language, the
// log and the files in the product's words whatever the language.
#include "main/TfrmMain.h"

#include "RecordingPrompter.h"
#include "common/CoreText.h"
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "dialogs/TfrmComSetup.h"
#include "exchange/TReadThread.h"
#include "service/ModuleTypes.h"
#include "dialogs/TfrmInputStr.h"
#include "dialogs/TfrmInputTime.h"
#include "main/AppSetup.h"
#include "production/ProductionPanel.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// initTestCase runs once, and init and cleanup run around every slot and every data row. As a
// result, each slot starts with a fresh settings directory, an empty log list and Russian
// translations from the previous cleanup.
class LanguageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    RecordingPrompter m_prompter;
    // Screen log lines collected by the connection made in initTestCase; cleared in init.
    QStringList m_log;

    // Tabs hidden for the current module are skipped, so the list matches what the user sees.
    static QStringList visibleTabs(const QTabWidget *t)
    {
        QStringList shown;
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                shown << t->tabText(i);
        return shown;
    }

private slots:
    // A direct connection appends each line synchronously inside the emitting call, so a check
    // right after FormShow sees it without turning the event loop.
    void initTestCase()
    {
        connect(&LogHub::instance(), &LogHub::screenLine, this, [this](const QString &l) { m_log << l; },
                Qt::DirectConnection);
        LogHub::setFileEnabled(false);
    }
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        // WGCONF_HOME is set before resetForTests, so the path service picks up this test's data
        // directory.
        qputenv("WGCONF_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
        wgpaths::resetForTests();
        Prompter::install(&m_prompter);
        m_log.clear();
    }
    void cleanup()
    {
        // Reinstalls Russian after every slot and data row, so an English install does not carry
        // into the next one.
        appsetup::installTranslations(QStringLiteral("ru"));
        Prompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    void windowStartsInEnglish()
    {
        // Translations are installed before the window is constructed, so its texts are built in
        // English.
        appsetup::installTranslations(QStringLiteral("en"));
        TfrmMain w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("WG series controller configurator"));
        // The tool bar and the menus.
        auto *exchange = w.findChild<QAction *>(QStringLiteral("ActRefreshEnable"));
        QCOMPARE(exchange->toolTip(), QStringLiteral("Exchange with the controller"));
        QCOMPARE(exchange->text(), QStringLiteral("&Find controller"));
        QCOMPARE(w.findChild<QMenu *>(QStringLiteral("N11"))->title(), QStringLiteral("C&onfiguration"));
        // The tabs, and a page.
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
        QCOMPARE(visibleTabs(pages), QStringList({"Controller", "Configuration", "Configuration (HEX)"}));
        pages->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("cxTS_Cfg_System")));
        auto *sub = w.findChild<QTabWidget *>(QStringLiteral("cxPageControl2"));
        QVERIFY(sub);
        QCOMPARE(sub->tabText(0), QStringLiteral("System bus"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lbl_edCfg_PowerTimeout"))->text(),
                 QStringLiteral("Start delay after power-up, ms"));
        // The log speaks the product's words in every language.
        const QString cfg = m_home->path() + QStringLiteral("/plant.cfg");
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("C060: 0001\r\n");
        f.close();
        w.FormShow({cfg});
        // The log line is searched in Russian although the interface is English.
        QVERIFY(!m_log.filter(QStringLiteral("Чтение из файла")).isEmpty());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("dxStatusBarPanel2"))->text(),
                 QStringLiteral("Configuration file: ") + cfg);
        // The link indicator, and the About box with its values in place.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("dxNBG_Ctrl_caption"))->text(), QStringLiteral("Offline"));
        w.findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
        // The recording prompter holds the About box instead of showing it, so its caption and
        // text can be read.
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].caption, QStringLiteral("About"));
        QVERIFY2(m_prompter.boxes[0].text.startsWith(QStringLiteral("WG series controller configurator\nVersion ")),
                 qPrintable(m_prompter.boxes[0].text));
        QVERIFY(m_prompter.boxes[0].text.contains(QStringLiteral("\nSettings: ")));

        // The link settings dialog.
        TPortProperties props;
        // The dialog is built from default port properties after the English install.
        TfrmComSetup setup(props);
        QCOMPARE(setup.findChild<QLabel *>(QStringLiteral("lbTitle"))->text(), QStringLiteral("Port settings"));
        QCOMPARE(setup.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), QStringLiteral("Cancel"));
        QCOMPARE(setup.findChild<QComboBox *>(QStringLiteral("cbParity"))->itemText(0), QStringLiteral("None"));
    }

    // One text of each part of the window beyond the main frame, in English.
    void everyAreaInEnglish()
    {
        appsetup::installTranslations(QStringLiteral("en"));
        TfrmMain w;
        w.show();
        // The HEX grid's captions.
        auto *hexGrid = w.findChild<QTableView *>(QStringLiteral("cxTVCfg"));
        QCOMPARE(hexGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
        // The pages: a grid's caption and list item, the IOSSD table, the IO Scanner editor, a
        // list the page model gives.
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
        pages->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("cxTS_Cfg_System")));
        // QTRY_VERIFY waits for the page's table to exist, since it appears only after the tab
        // change is processed.
        QTRY_VERIFY(w.findChild<QTableView *>(QStringLiteral("TV_WG_03")));
        auto *wg03 = w.findChild<QTableView *>(QStringLiteral("TV_WG_03"));
        QCOMPARE(wg03->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mode"));
        auto *iossd = w.findChild<QTableView *>(QStringLiteral("TV_IOSSD"));
        QCOMPARE(iossd->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Data type"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lbl_edIONbrSlaveAdr"))->text(), QStringLiteral("Device address:"));
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("edIONbrPriory"))->itemText(1), QStringLiteral("High"));
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("edIONbrDeviceID"))->itemText(0), QStringLiteral("ModBus device(0)"));
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("edCfg_ZEBUS_com_parity"))->itemText(0), QStringLiteral("None"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("butIOSSDAdd"))->text(), QStringLiteral("Add (Ins)"));
        auto *usage = w.findChild<QTableView *>(QStringLiteral("edIOScannerStatisticView"));
        QCOMPARE(usage->model()->headerData(usage->model()->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("Module"));
        // The status line as the document tells it (a module type chosen: its template).
        const QString data = m_home->path() + QStringLiteral("/data");
        QDir().mkpath(data);
        // The template is copied into the data directory that init pointed WGCONF_HOME to, so
        // choosing the module type finds it and the status bar switches to the template wording.
        QVERIFY(QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg"), data + QStringLiteral("/43.dcfg")));
        w.findChild<QComboBox *>(QStringLiteral("edDeviceID"))->setCurrentIndex(5);   // WG-43
        QTRY_VERIFY(w.findChild<QLabel *>(QStringLiteral("dxStatusBarPanel2"))->text().startsWith(QStringLiteral("Template: ")));
        // The diagnostics: the status table and a test table as the decoders give them.
        TReadThread thread;
        DiagnosticsPanel panel(thread);
        panel.show();
        Snapshot snap;
        snap.running = snap.online = snap.identified = snap.statusValid = true;
        snap.moduleType = ModuleType::WG01;
        // The status vector is sized to the module's status register count and zero-filled, so
        // only the first two registers carry the test values.
        snap.status.assign(std::size_t(ModuleInfo(ModuleType::WG01).statusRegisters), 0);
        snap.status[0] = 0x0011;   // running, with an application
        snap.status[1] = 0x0003;   // restarted by power-on and by software
        panel.showSnapshot(snap);
        auto *status = panel.findChild<QTableView *>(QStringLiteral("TV_Testing_Status"));
        QCOMPARE(status->model()->index(0, 0).data().toString(), QStringLiteral("Mode"));
        QCOMPARE(status->model()->index(0, 1).data().toString(), QStringLiteral("Running"));
        // Both restart causes in status[1] are listed, joined by a comma.
        QCOMPARE(status->model()->index(2, 1).data().toString(), QStringLiteral("Power-on, Software"));
        auto *wg01 = panel.findChild<QTableView *>(QStringLiteral("WG_01_Test_TableView1"));
        QCOMPARE(wg01->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Counter"));
        // The operator screen.
        ProductionPanel production(thread);
        QCOMPARE(production.windowTitle(), QStringLiteral("Production"));
        // The small dialogs.
        TfrmInputTime clock;
        QCOMPARE(clock.windowTitle(), QStringLiteral("Setting the time"));
        TfrmInputStr serial;
        QCOMPARE(serial.findChild<QPushButton *>(QStringLiteral("butCancel"))->text(), QStringLiteral("Cancel"));
    }

    // The core's words as boxes and tables show them: whole texts, a worded prefix, a unit, a
    // numbered caption and each line of a text; unknown words stay, and without the English
    // translation every text stays exactly as given.
    void coreTextsShown_data()
    {
        // Each row pairs a Russian text with its expected English form. The last two rows expect
        // no change, because their text has no known words or is a bare number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::newRow("whole") << QStringLiteral("Контроллер не на связи!") << QStringLiteral("The controller is not online!");
        QTest::newRow("prefix") << QStringLiteral("Ошибка м/с: 1,3") << QStringLiteral("Chip error: 1,3");
        QTest::newRow("unit") << QStringLiteral("12,500 мА") << QStringLiteral("12,500 mA");
        QTest::newRow("numbered") << QStringLiteral("Узел 4") << QStringLiteral("Node 4");
        QTest::newRow("numbered, two digits") << QStringLiteral("Узел 12") << QStringLiteral("Node 12");
        QTest::newRow("lines") << QStringLiteral("Ошибка при открытии порта: /dev/ttyS0\rВероятно порт занят другим процессом")
                               << QStringLiteral("Error opening the port: /dev/ttyS0\rThe port is probably in use by another process");
        QTest::newRow("values inside") << QStringLiteral("Значение 70000 вне диапазона 0..65535: не принято")
                                       << QStringLiteral("Value 70000 is out of the range 0..65535: not accepted");
        QTest::newRow("value with a colon") << QStringLiteral("Диапазон [C060: 0010] не должен пересекаться с уже существующими")
                                            << QStringLiteral("Range [C060: 0010] must not overlap the existing ones");
        QTest::newRow("value like a marker") << QStringLiteral("Значение %2 вне диапазона 0..5: не принято")
                                             << QStringLiteral("Value %2 is out of the range 0..5: not accepted");
        QTest::newRow("read status") << QStringLiteral("Конфигурация контроллера: WG-43")
                                     << QStringLiteral("Controller configuration: WG-43");
        QTest::newRow("unknown") << QStringLiteral("Неизвестный текст 5") << QStringLiteral("Неизвестный текст 5");
        QTest::newRow("number") << QStringLiteral("4294967295") << QStringLiteral("4294967295");
    }
    void coreTextsShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        // Checked before English is installed, with the Russian translations left by the previous
        // cleanup.
        QCOMPARE(coretext::shown(text), text);   // Russian: as given
        appsetup::installTranslations(QStringLiteral("en"));
        QCOMPARE(coretext::shown(text), english);
    }

    // Qt's own standard buttons follow the interface language.
    void standardButtonsInRussian()
    {
        // Installs Russian explicitly, so Qt's own button texts come from its Russian
        // translations.
        appsetup::installTranslations(QStringLiteral("ru"));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
        QCOMPARE(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Нет"));
    }

    void languageFromSettingThenLocale()
    {
        // The setting is written into the temporary store that init set up. A stored "en" wins
        // with no argument, and an explicit "ru" wins over the stored value.
        WriteToReg(kRegKey, QStringLiteral("Language"), QStringLiteral("en"));
        QCOMPARE(appsetup::chooseLanguage(), QStringLiteral("en"));
        QCOMPARE(appsetup::chooseLanguage(QStringLiteral("ru")), QStringLiteral("ru"));
        WriteToReg(kRegKey, QStringLiteral("Language"), QString());
        // With the setting emptied, the choice falls back to the system locale: Russian gives "ru"
        // and any other language gives "en".
        QCOMPARE(appsetup::chooseLanguage(),
                 QLocale::system().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en"));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order.
QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
