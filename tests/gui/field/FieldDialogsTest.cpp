// The field dialogs of the window against simulated modules on a pseudo-terminal: the scan, the
// backups, the configuration diff with its page marks, and the link test.
#include "FieldWindow.h"

#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "config/ConfigText.h"
#include "config/Templates.h"
#include "field/BackupsDialog.h"
#include "field/ConfigDiffDialog.h"
#include "field/DiffMarks.h"
#include "field/FieldTools.h"
#include "field/LatencyHistogram.h"
#include "field/LinkTestDialog.h"
#include "field/ModuleSearchDialog.h"
#include "session/ConfigSession.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Upper bound for each QTRY wait on the pseudo-terminal simulator; the macros return as soon as
// the condition holds, so the bound only matters on failure.
constexpr int kWait = 30000;

// Clicks once first so the row becomes current, then double-clicks the center of its first cell.
void doubleClickRow(QTableWidget *t, int row)
{
    const QRect r = t->visualItemRect(t->item(row, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Each test gets a fresh FieldWindow home through init: a temporary directory with the templates
// and the recording prompters. The test then makes its own simulator and window, and cleanup drops
// the window before stopping the simulator.
class FieldDialogsTest : public QObject {
    Q_OBJECT

    FieldWindow f;

    // Both helpers forward to FieldWindow::child, which ends the run with qFatal on a missing
    // name.
    template <typename T>
    T *child(QObject *root, const char *name) const
    {
        return FieldWindow::child<T>(root, name);
    }
    template <typename T>
    T *child(const char *name) const
    {
        return f.child<T>(name);
    }
    // 247 is the address the window talks to after newWindow, so a simulator made without an
    // address answers it.
    void startSim(ModuleType type, quint8 address = 247) { f.makeSim(type, address); }
    // The simulator must run before newWindow, which selects its endpoint as the port.
    void runSim() { QVERIFY(f.runSim()); }
    void newWindow() { f.newWindow(); }
    // Turns the exchange on and waits until the module is identified and the indicator shows its
    // id.
    void goOnline() { QVERIFY(f.goOnline()); }
    QString takeBackup() { return f.takeBackup(); }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void serviceMenuOffersTheFieldWork()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        auto *menu = child<QMenu>("mnuService");
        QStringList names;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                names << a->objectName();
        // The five field actions appear in this order; separators are ignored.
        QCOMPARE(names, QStringList({"actFindModule", "actBackups", "actCompareWithModule", "actCompareWithFile", "actLinkTest"}));
        const QList<QAction *> bar = f.window->menuBar()->actions();
        QVERIFY(bar.indexOf(menu->menuAction()) >= 0);
        // The Service menu sits on the menu bar before Help.
        QVERIFY(bar.indexOf(menu->menuAction()) < bar.indexOf(child<QMenu>("mnuHelp")->menuAction()));
        // Its mnemonic works with a Latin layout too: the key under "е" is T.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // The key goes to the focused widget, or to the window if nothing has focus.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
        // Alt+T must open the menu; QTRY waits because the menu opens through the event loop.
        QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        // Escape closes the menu again so it does not stay open into cleanup.
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    // Two modules on one line: both show as they answer; the exchange, on before the scan, is
    // off while it runs; a double-click on the second takes its address and goes online with it.
    void scanFindsTwoModulesAndGoesOnlineFromTheList()
    {
        // Two modules share the line: WG-43 at 247 and WG-01 at 5, added before runSim.
        startSim(ModuleType::WG43, 247);
        f.sim->addModule(ModuleType::WG01, 5);
        runSim();
        newWindow();
        // Online before the scan, so the test can see the exchange switched off during it and on
        // again after it.
        goOnline();

        child<QAction>("actFindModule")->trigger();
        auto *dlg = f.window->fieldTools().searchDialog();
        QVERIFY(dlg && dlg->isVisible());
        // The scan port defaults to the window's port.
        QCOMPARE(child<QComboBox>(dlg, "cbScanPort")->currentText(), f.sim->endpoint());
        child<QLineEdit>(dlg, "edScanBauds")->setText(QStringLiteral("115200"));
        child<QCheckBox>(dlg, "cbScanParityEven")->setChecked(false);
        child<QCheckBox>(dlg, "cbScanParityOdd")->setChecked(false);
        child<QCheckBox>(dlg, "cbScanParityNone")->setChecked(true);
        // Ranges and single addresses mix: 1 to 8 plus 247 is nine addresses, at one rate and one
        // parity.
        child<QLineEdit>(dlg, "edScanAddresses")->setText(QStringLiteral("1-8,247"));
        QTest::mouseClick(child<QPushButton>(dlg, "btnScanStart"), Qt::LeftButton);
        QVERIFY(!child<QAction>("ActRefreshEnable")->isChecked());   // the line is the scan's
        QVERIFY(child<QPushButton>(dlg, "btnScanStop")->isEnabled());
        // Waits for the scan to end and the start button to be enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->running() && child<QPushButton>(dlg, "btnScanStart")->isEnabled(), kWait);

        auto *table = child<QTableWidget>(dlg, "TV_ScanFound");
        QCOMPARE(table->rowCount(), 2);
        // The saved address is probed first.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("247"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("5"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("115200"));
        // With only None parity ticked, column 2 holds this fixed text.
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Не проверяется"));
        QVERIFY(table->item(1, 3)->text().contains(QStringLiteral("WG-01")));
        // 1000 is the bar's value once every probe is done.
        QCOMPARE(child<QProgressBar>(dlg, "pbScan")->value(), 1000);
        // Given back when it ended.
        QTRY_VERIFY_WITH_TIMEOUT(child<QAction>("ActRefreshEnable")->isChecked(), kWait);

        // Row 1 is the WG-01 at 5: choosing it closes the dialog and writes the address and rate
        // into the port settings and the edRTU box. The exchange then identifies WG-01.
        doubleClickRow(table, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->isVisible(), kWait);
        QCOMPARE(int(f.window->portProperties().RTU), 5);
        QCOMPARE(child<QSpinBox>("edRTU")->value(), 5);
        QCOMPARE(f.window->portProperties().Dcb.BaudRate, 115200u);
        QVERIFY(child<QAction>("ActRefreshEnable")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(f.window->thread().snapshot()->identified
                                     && f.window->thread().snapshot()->moduleType == ModuleType::WG01,
                                 kWait);
        // The device combo follows the identified type.
        QTRY_COMPARE_WITH_TIMEOUT(child<QComboBox>("edDeviceID")->currentIndex(), index(ModuleType::WG01), kWait);
    }

    // Enter on a module while the scan still runs (the keyboard's double-click) stops the scan and
    // goes online with that module.
    void choosingDuringTheScanStopsItAndGoesOnline()
    {
        startSim(ModuleType::WG43, 3);
        runSim();
        newWindow();
        child<QAction>("actFindModule")->trigger();
        auto *dlg = f.window->fieldTools().searchDialog();
        child<QLineEdit>(dlg, "edScanBauds")->setText(QStringLiteral("115200, 57600, 38400, 19200, 9600"));
        // Five rates times 247 addresses is 1235 probes, so address 3 is found long before the
        // scan can end, and the test acts while the scan runs.
        child<QLineEdit>(dlg, "edScanAddresses")->setText(QStringLiteral("1-247"));
        QTest::mouseClick(child<QPushButton>(dlg, "btnScanStart"), Qt::LeftButton);
        auto *table = child<QTableWidget>(dlg, "TV_ScanFound");
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, kWait);
        QVERIFY(dlg->running());
        table->setFocus();
        table->setCurrentCell(0, 0);
        // Return on the current row does what a double-click does.
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->isVisible(), kWait);
        // The scan is stopped, and address 3 is taken and put online.
        QCOMPARE(int(f.window->portProperties().RTU), 3);
        QVERIFY(child<QAction>("ActRefreshEnable")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(f.window->thread().snapshot()->identified, kWait);
    }

    void badScanInputIsRefusedWithAMessage()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        child<QAction>("actFindModule")->trigger();
        auto *dlg = f.window->fieldTools().searchDialog();
        const struct {
            const char *bauds, *addresses;
        } cases[] = {{"115200, fast", "1-8"}, {"", "1-8"}, {"9600", "300"}, {"9600", "8-1"}};
        for (const auto &c : cases) {
            // Cleared for each case, so each case must show exactly one box.
            f.prompter.boxes.clear();
            child<QLineEdit>(dlg, "edScanBauds")->setText(QString::fromLatin1(c.bauds));
            child<QLineEdit>(dlg, "edScanAddresses")->setText(QString::fromLatin1(c.addresses));
            // start is called directly; each bad input must leave the dialog idle, the start
            // button enabled and one warning shown.
            dlg->start();
            QVERIFY2(!dlg->running() && child<QPushButton>(dlg, "btnScanStart")->isEnabled(), c.addresses);
            QCOMPARE(f.prompter.boxes.size(), 1);
            QCOMPARE(f.prompter.boxes[0].kind, QStringLiteral("warning"));
        }
    }

    // A backup written back: the module's registers are the backup's again, and what the module
    // held before the write is in a new backup.
    void backupWrittenBackEqualsTheModule()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        goOnline();
        // takeBackup reads the module through the field tools and writes a backup dated an hour
        // ago.
        const QString path = takeBackup();
        QVERIFY(!path.isEmpty());
        TDataw backup;
        QVERIFY(ReadConfigFile(path, backup).ok);
        QVERIFY(!backup.empty());
        // The module changes after the backup.
        const quint16 first = backup.front().Start;
        const quint16 old = backup.front().Values.front();
        // Flipping the low byte of the first register and setting the next one to 0x0BAD makes the
        // module differ from the backup in two places.
        f.sim->module().setReg(first, quint16(old ^ 0x00FF));
        f.sim->module().setReg(quint16(first + 1), 0x0BAD);

        child<QAction>("actBackups")->trigger();
        auto *dlg = f.window->fieldTools().backupsDialog();
        QVERIFY(dlg && dlg->isVisible());
        // Only the backup just taken is listed.
        QCOMPARE(dlg->shown().size(), 1);
        QCOMPARE(dlg->shown().front().path, path);
        // The spy is made before the click, so the finished signal cannot be missed.
        QSignalSpy finished(&f.window->fieldTools(), &FieldTools::writeBackFinished);
        // Yes answers the confirmation question that comes before the write.
        f.prompter.answers = {QMessageBox::Yes};
        QTest::mouseClick(child<QPushButton>(dlg, "btnBackupWrite"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        // The signal's first argument is true on success.
        QCOMPARE(finished.front().front().toBool(), true);
        QCOMPARE(f.prompter.boxes.front().kind, QStringLiteral("question"));
        QCOMPARE(f.prompter.boxes.front().caption, QStringLiteral("Запись в контроллер"));
        // The write opens with a question and ends with an information box.
        QCOMPARE(f.prompter.boxes.back().kind, QStringLiteral("information"));

        // Every register of every block in the backup is back in the module.
        for (const TDatawRec &b : backup)
            for (std::size_t k = 0; k < b.Values.size(); ++k)
                QCOMPARE(f.sim->module().reg(quint16(b.Start + k)), b.Values[k]);
        // Newest first: the backup taken before the write holds the changed values.
        QCOMPARE(dlg->shown().size(), 2);
        TDataw before;
        QVERIFY(ReadConfigFile(dlg->shown().front().path, before).ok);
        QCOMPARE(before.front().Start, first);
        // Values[1] is register first+1, so 0x0BAD there shows the new backup holds what the
        // module had before the write.
        QCOMPARE(before.front().Values[1], quint16(0x0BAD));

        // "No" writes nothing.
        f.sim->module().setReg(first, 0x0BAD);
        // The marker is put back and No is answered, so the write must not happen.
        f.prompter.answers = {QMessageBox::No};
        // Index 1 is the older entry, since the list is newest first.
        dlg->select(1);
        dlg->writeSelected();
        // A fixed wait, because nothing should happen: no second finished signal, and the marker
        // stays in place.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.sim->module().reg(first), quint16(0x0BAD));
    }

    // A page value changed in the window: the diff with the module lists that control, the page
    // marks it, a double-click goes to it; the next read from the module clears the marks.
    void diffWithTheModuleListsTheChangedControlAndMarksIt()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        goOnline();
        // Loads the module's configuration into the pages, so the only difference from the module
        // is the value typed below.
        QVERIFY(f.readFromModule());   // the pages show what was read
        auto *tabs = child<QTabWidget>("cxPageControl1");
        tabs->setCurrentWidget(child<QWidget>("cxTS_Cfg_System"));
        auto *edit = child<QSpinBox>("edCfg_ZEBUS_tnp");
        QVERIFY(edit->isEnabled());
        const QString before = edit->cleanText();
        // Picks a value sure to differ: 1240 if the box holds 1230, otherwise 1230.
        const QString typed = before == QLatin1String("1230") ? QStringLiteral("1240") : QStringLiteral("1230");
        // Opens the inner System tab so the spin box is on screen and takes the keys.
        child<QTabWidget>("cxPageControl2")->setCurrentWidget(child<QWidget>("TS_System"));
        edit->setFocus();
        // Select all so the typing replaces the text; Return commits it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);

        QSignalSpy shown(&f.window->fieldTools(), &FieldTools::diffShown);
        // The Main page is current during the compare, so the later double-click has to switch
        // pages.
        tabs->setCurrentWidget(child<QWidget>("cxTS_Main"));
        child<QAction>("actCompareWithModule")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kWait);
        ConfigDiffDialog *view = f.window->fieldTools().diffDialog();
        QVERIFY(view->isVisible());
        const auto &entries = view->entries();
        // Finds the entry for the changed spin box; -1 means it was not listed.
        int row = -1;
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[std::size_t(i)].control == QLatin1String("edCfg_ZEBUS_tnp"))
                row = i;
        QVERIFY2(row >= 0, "the changed control is listed");
        // Column 2 holds the window's value, column 3 the module's value and column 0 the page
        // caption.
        QCOMPARE(view->table()->item(row, 2)->text(), typed);
        QCOMPARE(view->table()->item(row, 3)->text(), before);
        QCOMPARE(view->table()->item(row, 0)->text(), QStringLiteral("Системная шина"));
        // The page marks it.
        QVERIFY(f.window->fieldTools().marks().markedControls().contains(QStringLiteral("edCfg_ZEBUS_tnp")));
        // The mark is the wgDiff property, and the tooltip carries the module's value.
        QVERIFY(edit->property("wgDiff").toBool());
        QVERIFY(edit->toolTip().contains(before));

        // A double-click goes to the control on its page.
        tabs->setCurrentWidget(child<QWidget>("cxTS_Main"));
        // The double-click opens both tab levels and focuses the spin box.
        doubleClickRow(view->table(), row);
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("cxTS_Cfg_System"));
        QCOMPARE(child<QTabWidget>("cxPageControl2")->currentWidget()->objectName(), QStringLiteral("TS_System"));
        QCOMPARE(f.window->focusWidget(), static_cast<QWidget *>(edit));

        // The next read ends the marks.
        child<QAction>("actReadCfg_FromCtrl")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.window->fieldTools().marks().empty(), kWait);
        QVERIFY(!edit->property("wgDiff").toBool());
        QCOMPARE(edit->cleanText(), before);
    }

    // Against a file: a grid cell that differs is listed and framed.
    void diffWithAFileMarksTheGridCell()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        // Choosing WG-01 without a link leaves a non-empty image in the session.
        child<QComboBox>("edDeviceID")->setCurrentIndex(index(ModuleType::WG01));
        ConfigSession &s = f.window->session();
        QVERIFY(!s.ConfigImage.empty());
        const QString file = f.home->path() + QStringLiteral("/saved.cfg");
        QVERIFY(Write_DataW_To_File(file, s.ConfigImage));
        // One register of the WG-01 grid differs in the file.
        TDataw other = s.ConfigImage;
        bool changed = false;
        // The block starting at 0xC060 gets its first value raised by 5; changed fails the test if
        // no block starts there.
        for (TDatawRec &b : other)
            if (b.Start == 0xC060) {
                b.Values[0] = quint16(b.Values[0] + 5);
                changed = true;
            }
        QVERIFY(changed);
        QVERIFY(Write_DataW_To_File(file, other));

        // The recording file prompter answers the open dialog with this path.
        f.files.openAnswers = {file};
        QSignalSpy shown(&f.window->fieldTools(), &FieldTools::diffShown);
        child<QAction>("actCompareWithFile")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kWait);
        const auto &entries = f.window->fieldTools().diffDialog()->entries();
        QVERIFY(!entries.empty());
        // Exactly one difference: the TV_WG_01 grid, row 0.
        QCOMPARE(entries.size(), std::size_t(1));
        const DiffEntry &e = entries.front();
        QCOMPARE(e.control, QStringLiteral("TV_WG_01"));
        QCOMPARE(e.row, 0);
        // Cell marks are kept per control as "row,column" strings.
        QCOMPARE(f.window->fieldTools().marks().markedCells(e.control),
                 QStringList{QStringLiteral("%1,%2").arg(e.row).arg(e.column)});
        QVERIFY(child<QWidget>("TV_WG_01")->property("wgDiff").toBool());
        // Reading another file ends them.
        f.files.openAnswers = {file};
        // Reading a file clears the marks at once, with no wait.
        child<QAction>("actReadCfg_FromFile")->trigger();
        QVERIFY(f.window->fieldTools().marks().empty());
    }

    // Faults told to the simulator are counted by kind; the suggestion goes into the settings.
    void linkTestCountsTheInjectedFaults()
    {
        startSim(ModuleType::WG43);
        runSim();
        newWindow();
        TPortProperties p = f.window->portProperties();
        // A 150 ms wait and 3 tries keep the silent requests short.
        p.Timeouts.ReadTotalTimeoutConstant = 150;
        p.TryCntRead = 3;
        f.window->fieldTools().host().usePortProperties(p);
        bool ok = false;
        const wgsim::Fault silence = wgsim::parseFault(QStringLiteral("silence@0x03#2"), &ok);
        QVERIFY(ok);
        const wgsim::Fault crc = wgsim::parseFault(QStringLiteral("badcrc@0x03#5"), &ok);
        QVERIFY(ok);
        const wgsim::Fault exception = wgsim::parseFault(QStringLiteral("exception:2@0x03#7"), &ok);
        QVERIFY(ok);
        // Requests 1-2 silent, 3-5 a bad CRC over a good answer, 6-7 exception answers
        // (their CRC spoilt by the CRC fault only while it lasts).
        f.sim->setFaults({silence, crc, exception});

        child<QAction>("actLinkTest")->trigger();
        auto *dlg = f.window->fieldTools().linkTestDialog();
        QVERIFY(dlg && dlg->isVisible());
        child<QSpinBox>(dlg, "edLinkCount")->setValue(30);
        QTest::mouseClick(child<QPushButton>(dlg, "btnLinkStart"), Qt::LeftButton);
        // The report appears when all requests are done.
        QTRY_VERIFY_WITH_TIMEOUT(dlg->report().has_value(), kWait);
        QCOMPARE(dlg->count(AnswerKind::Silence), 2);
        QCOMPARE(dlg->count(AnswerKind::Crc), 3);
        QCOMPARE(dlg->count(AnswerKind::Exception), 2);
        // Trace: of 30 requests, 2 silent, 3 with a bad CRC and 2 exceptions leave 23 good, since
        // 2 + 3 + 2 + 23 = 30.
        QCOMPARE(dlg->count(AnswerKind::Good), 23);
        QCOMPARE(child<QLabel>(dlg, "lbLinkCount_crc")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(dlg, "lbLinkCount_silence")->text(), QStringLiteral("2"));
        // Only the 23 good answers count as latency samples.
        QCOMPARE(child<LatencyHistogram>(dlg, "LatencyHistogram")->samples(), 23);

        auto *apply = child<QPushButton>(dlg, "btnLinkApply");
        QVERIFY(apply->isEnabled());
        // Apply copies the report's suggested wait and retry count into the window's port
        // settings.
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(int(f.window->portProperties().Timeouts.ReadTotalTimeoutConstant), dlg->report()->suggestedWaitMs);
        QCOMPARE(int(f.window->portProperties().TryCntRead), dlg->report()->suggestedRetries);
        QVERIFY(dlg->report()->suggestedRetries > 2);   // a lossy line asks for more attempts
    }

    void linkTestWithoutAModuleSaysSo()
    {
        // The module answers only at address 9.
        startSim(ModuleType::WG43, 9);
        runSim();
        newWindow();   // the window talks to address 247: nobody there
        TPortProperties p = f.window->portProperties();
        // A 100 ms wait makes the failed attempts end soon.
        p.Timeouts.ReadTotalTimeoutConstant = 100;
        f.window->fieldTools().host().usePortProperties(p);
        child<QAction>("actLinkTest")->trigger();
        auto *dlg = f.window->fieldTools().linkTestDialog();
        QTest::mouseClick(child<QPushButton>(dlg, "btnLinkStart"), Qt::LeftButton);
        // The failure shows as a message that begins with the not-on-link text; no report is made,
        // start is enabled again and apply stays disabled.
        QTRY_VERIFY_WITH_TIMEOUT(!f.prompter.boxes.isEmpty(), kWait);
        QVERIFY(f.prompter.boxes.front().text.startsWith(QStringLiteral("Контроллер не на связи!")));
        QVERIFY(!dlg->report());
        QVERIFY(child<QPushButton>(dlg, "btnLinkStart")->isEnabled());
        QVERIFY(!child<QPushButton>(dlg, "btnLinkApply")->isEnabled());
    }

};

// One application object for all tests; each test function runs between init and cleanup.
QTEST_MAIN(FieldDialogsTest)
#include "FieldDialogsTest.moc"
