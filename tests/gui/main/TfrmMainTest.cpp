// The main window against a simulated module on a pseudo-terminal.
#include "main/TfrmMain.h"

#include "FakeTransport.h"
#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace {
// Waits on a condition with a bound generous enough for a loaded machine.
constexpr int kWait = 20000;

// Builds one Intel HEX record as text: the byte count, the 16-bit address high byte first, the
// record type, the data, then a checksum that makes all the bytes sum to zero modulo 256. For
// example, hexRecord(0, 4, {00 00}) gives the bytes 02 00 00 04 00 00, whose sum is 6, so the
// checksum is 0xFA and the result is ":020000040000FA".
QString hexRecord(quint16 address, quint8 type, const QByteArray &data)
{
    QByteArray rec;
    // The count is stored in one byte, so a record carries at most 255 data bytes; a larger array
    // would wrap around here.
    rec.append(char(data.size()));
    rec.append(char(address >> 8));
    rec.append(char(address & 0xFF));
    rec.append(char(type));
    rec.append(data);
    // The sum runs over the count, the address, the type and the data, but not over the checksum
    // appended after it.
    quint8 sum = 0;
    for (char c : rec)
        sum = quint8(sum + quint8(c));
    // If the sum is 0, then 0x100 - 0 is cast back to 0, so the checksum byte is 00 rather than
    // 0x100.
    rec.append(char(quint8(0x100 - sum)));
    // Hex digits are upper case and come after the ':' start code, as in the file this test
    // writes.
    return QLatin1Char(':') + QString::fromLatin1(rec.toHex().toUpper());
}
// Returns the display text of a cell through the model. An index outside the model is invalid and
// gives an empty string.
QString cellText(const QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// visualRect is in viewport coordinates, so the click goes to the viewport at the cell's centre.
// The cell must be visible on screen for the click to land on it.
void clickCell(QTableView *view, int row, int column)
{
    const QRect r = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// The grid row and column of a configuration register (rows of 16 registers, "C000" style).
QModelIndex gridCell(const QTableView *grid, quint32 address)
{
    // The row label is the address with its low four bits cleared, as four upper-case hex digits.
    // For example, 0xC063 gives the label "C060", and the register is then in column 2 + 3 = 5.
    // Column 0 holds the label, and data columns start at column 2.
    const QString row = QStringLiteral("%1").arg(address & ~0xFu, 4, 16, QLatin1Char('0')).toUpper();
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == row)
            return m->index(r, 2 + int(address & 0xF));
    // When no row carries the label, an invalid index is returned, which the tests reject with
    // isValid().
    return {};
}
} // namespace

// Every test slot gets a fresh temporary home, window, prompters and, if it asks for one, a
// simulator. init and cleanup set these up and tear them down around each slot.
class TfrmMainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Stays null in tests that never call startSim; cleanup checks for this before it stops the
    // simulator.
    std::unique_ptr<wgsim::SimServer> m_sim;
    // The window under test. Tests that call newWindow twice replace it, and the old window is
    // destroyed when the pointer is reassigned.
    std::unique_ptr<TfrmMain> m_w;
    // Installed as the global prompter in init. It records each message box the window raises and
    // hands out queued answers in order.
    RecordingPrompter m_prompter;
    // Installed as the global file prompter. Tests queue the paths it returns for open and save
    // dialogs and read back the filters it was asked with.
    RecordingFilePrompter m_files;

    // Finds a widget or action of the window by its object name. A missing name stops the whole
    // run through qFatal instead of returning null, so no caller has to check the result.
    template <typename T>
    T *child(const char *name) const
    {
        T *w = m_w->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Starts a simulator on a pseudo-terminal at module address 247, with the given type, baud and
    // application name. WG_SIM_VERBOSE turns on its verbose output. If startPty fails, QVERIFY2
    // records the failure and returns from this helper only.
    void startSim(ModuleType type, quint32 baud = 0, const QString &appName = {})
    {
        wgsim::SimOptions o;
        o.moduleType = type;
        o.address = 247;
        o.baud = baud;
        o.appName = appName;
        o.verbose = qEnvironmentVariableIsSet("WG_SIM_VERBOSE");
        m_sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        QVERIFY2(m_sim->startPty(&err), qPrintable(err));
    }

    // Creates and shows a new window. The constructor reads the settings directory and data
    // directory that init prepared.
    void newWindow()
    {
        m_w = std::make_unique<TfrmMain>();
        m_w->show();
    }

    // Exchange on with the simulated module; waits for the recognised module.
    void goOnline()
    {
        // The three waits happen in order. First the indicator must leave the no-link text, then
        // the thread's snapshot must report an identified module, and then the indicator must show
        // deviceId[1] of that snapshot, which is the recognised module.
        m_w->selectPort(m_sim->endpoint());
        child<QAction>("ActRefreshEnable")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->indicatorText() != QStringLiteral("Нет связи"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->thread().snapshot()->identified, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->indicatorText() == m_w->thread().snapshot()->deviceId[1], kWait);
    }

private slots:
    // Runs once before all slots. When WG_TEST_LOG is set, it switches on detailed logging and
    // copies every screen line to stderr.
    void initTestCase()
    {
        // WG_TEST_LOG=1 shows the window's log lines while a test runs.
        if (qEnvironmentVariableIsSet("WG_TEST_LOG"))
            LogHub::setDetailed(true);
        // The direct connection prints each line in the thread that emits it, so lines from the
        // exchange thread appear without waiting for the event loop.
        if (qEnvironmentVariableIsSet("WG_TEST_LOG"))
            connect(&LogHub::instance(), &LogHub::screenLine, this,
                    [](const QString &l) { fprintf(stderr, "LOG %s\n", qPrintable(l)); }, Qt::DirectConnection);
    }

    // Builds a sandbox for each slot. Settings go under the temporary directory, and the *.dcfg
    // templates from the source tree are copied into a data directory that WGCONF_HOME points at.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // The settings written by one slot, such as Module, Edit, RTU or the port, are gone for
        // the next slot because each slot gets a new temporary directory.
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        const QString data = m_home->path() + QStringLiteral("/data");
        QDir().mkpath(data);
        // Only files matching *.dcfg are copied. The data directory is new, so QFile::copy never
        // meets an existing file here.
        for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({"*.dcfg"}))
            QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, data + QLatin1Char('/') + t);
        qputenv("WGCONF_HOME", data.toUtf8());
        // Called after WGCONF_HOME is set to the new data directory.
        wgpaths::resetForTests();
        // Drops the boxes and answers left over from the previous slot, so a test's checks on
        // boxes.size() and boxes.last() only see its own boxes.
        m_prompter.boxes.clear();
        m_prompter.answers.clear();
        Prompter::install(&m_prompter);
        // Assigning a default-constructed prompter clears both queued answers and recorded filters
        // in one step.
        m_files = RecordingFilePrompter();
        FilePrompter::install(&m_files);
    }

    // The window is destroyed first, then the simulator is stopped, and then the global prompters
    // and the settings directory are reset to their defaults.
    void cleanup()
    {
        m_w.reset();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
        Prompter::install(nullptr);
        FilePrompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    // Uses 99 as the fallback, so it can tell a value the window stored at start (Module -1, Edit
    // 0) apart from a key that is absent.
    void firstStartStoresDefaults()
    {
        newWindow();
        QCOMPARE(ReadFromRegInt(kRegKey, QStringLiteral("Module"), 99), qint64(-1));
        QCOMPARE(ReadFromRegInt(kRegKey, QStringLiteral("Edit"), 99), qint64(0));
        QCOMPARE(child<QComboBox>("edDeviceID")->currentIndex(), -1);
        // Ten module types are offered, and none is selected on a first start.
        QCOMPARE(child<QComboBox>("edDeviceID")->count(), 10);
        QVERIFY(m_w->session().ConfigImage.empty());
        QCOMPARE(child<QTabWidget>("cxPageControl1")->currentWidget()->objectName(), QStringLiteral("cxTS_Cfg"));
        QCOMPARE(m_w->indicatorText(), QStringLiteral("Нет связи"));
        QVERIFY(!child<QAction>("actWritePO")->isEnabled());
        QCOMPARE(child<QTabWidget>("cxPageControl1")->count(), 3);   // no empty tab, hidden or not
        // The identification tables are made when their tab is first shown.
        QVERIFY(!m_w->findChild<QTableWidget *>(QStringLiteral("tcCaptionTableView")));
        // With no exchange running, the refresh period is 100; the online tests expect it to
        // become 1000.
        QCOMPARE(m_w->refreshPeriod(), 100);
        QCOMPARE(m_w->minimumSize(), QSize(800, 600));
        // No stored port yet: one log line once the port list is there.
        QTRY_VERIFY(!child<QListWidget>("Log")->findItems(QStringLiteral("Ошибка при считывании настроек порта"),
                                                          Qt::MatchEndsWith).isEmpty());
    }

    // Choosing a type in the list loads that type's template into the session at once, without a
    // module.
    void choosingTypeLoadsTemplate()
    {
        newWindow();
        // Index 5 is WG-43, as the next check on CurModuleType shows.
        child<QComboBox>("edDeviceID")->setCurrentIndex(5);
        QVERIFY(!m_w->session().ConfigImage.empty());
        QVERIFY(m_w->session().CurModuleType == ModuleType::WG43);
        QVERIFY(m_w->session().pages.visiblePages().contains(QStringLiteral("cxTS_Cfg_43")));
        QVERIFY(child<QLabel>("dxStatusBarPanel2")->text().contains(QStringLiteral("43.dcfg")));
        // The pages are made when their tab first opens; they show the template loaded before.
        QVERIFY(!m_w->findChild<QLineEdit *>(QStringLiteral("edCfg_RM_RTU")));
        // Showing the System tab makes its controls, and they take their texts from the template
        // loaded before.
        child<QTabWidget>("cxPageControl1")->setCurrentWidget(child<QWidget>("cxTS_Cfg_System"));
        const QString rtu = m_w->session().pages.control(QStringLiteral("edCfg_RM_RTU")).text;
        QVERIFY(!rtu.isEmpty());
        QCOMPARE(child<QLineEdit>("edCfg_RM_RTU")->text(), rtu);
        auto *pages = child<QTabWidget>("cxPageControl2");
        // A page counts as shown only if its tab is visible in cxPageControl2. Each type has its
        // own page, and only the chosen type's page is visible.
        auto tabShown = [&](const char *name) {
            return pages->isTabVisible(pages->indexOf(child<QWidget>(name)));
        };
        QVERIFY(tabShown("cxTS_Cfg_43"));
        QVERIFY(!tabShown("cxTS_Cfg_01"));
        child<QComboBox>("edDeviceID")->setCurrentIndex(0);
        QVERIFY(tabShown("cxTS_Cfg_01"));
        QVERIFY(!tabShown("cxTS_Cfg_43"));
        // The zero-counter item follows the type's counter range.
        child<QComboBox>("edDeviceID")->setCurrentIndex(4);
        QVERIFY(!child<QAction>("actZeroCounters")->isEnabled());
        child<QComboBox>("edDeviceID")->setCurrentIndex(0);
        QVERIFY(child<QAction>("actZeroCounters")->isEnabled());
    }

    // The stored type's template is read at the start; the module recognised as the same type
    // reads it again only when its application has a template identity of its own.
    void templateReadOnceWhenTheModuleMatchesTheStoredType_data()
    {
        // An empty application name and "NONE" both give one template read, which happens at
        // start. An application name of its own causes a second read after recognition.
        QTest::addColumn<QString>("appName");
        QTest::addColumn<int>("reads");
        QTest::newRow("no application (reported as none)") << QString() << 1;
        QTest::newRow("NONE") << QStringLiteral("NONE") << 1;
        QTest::newRow("an application of its own") << QStringLiteral("Pump2") << 2;
    }
    void templateReadOnceWhenTheModuleMatchesTheStoredType()
    {
        QFETCH(QString, appName);
        QFETCH(int, reads);
        // Stores WG-43 as the last type, so the window reads the WG-43 template while it is
        // constructed.
        WriteToReg(kRegKey, QStringLiteral("Module"), 5);   // WG-43
        startSim(ModuleType::WG43, 0, appName);
        int templateReads = 0;
        // Counts screen lines that contain the WG-43 template-read text. The direct connection
        // counts each line as it is emitted, even from the exchange thread.
        const QMetaObject::Connection counting = connect(
            &LogHub::instance(), &LogHub::screenLine, this,
            [&templateReads](const QString &l) { templateReads += l.contains(QStringLiteral("Чтение шаблона для WG-43")); },
            Qt::DirectConnection);
        newWindow();
        // Exactly one read has happened before the window goes online.
        QCOMPARE(templateReads, 1);
        goOnline();
        // The tick that shows the module's product code has taken its application name.
        QCOMPARE(m_w->session().CurAppName, m_w->thread().snapshot()->deviceId[6]);
        // A refresh period of 1000 means the window has settled online, so any second template
        // read has happened by now.
        QTRY_COMPARE_WITH_TIMEOUT(m_w->refreshPeriod(), 1000, kWait);
        // Disconnected before the count is compared and before templateReads, which the lambda
        // captures by reference, goes out of scope.
        disconnect(counting);
        QCOMPARE(templateReads, reads);
        QVERIFY(!m_w->session().ConfigImage.empty());
        QVERIFY(m_w->session().AppliedModuleType == ModuleType::WG43);
    }

    // The address spin box is capped at 255, so typing "300" leaves 255, and the port properties
    // take the same value.
    void addressAndBusyPort()
    {
        newWindow();
        auto *rtu = child<QSpinBox>("edRTU");
        rtu->clear();
        QTest::keyClicks(rtu, QStringLiteral("300"));
        QCOMPARE(rtu->value(), 255);
        QCOMPARE(int(m_w->portProperties().RTU), 255);

        // A port path that does not exist under the temporary directory cannot be opened.
        m_w->selectPort(m_home->path() + QStringLiteral("/no-such-tty"));
        child<QAction>("ActRefreshEnable")->setChecked(true);
        // A failed open unchecks the exchange action by itself, gives the type list back to the
        // operator, and reports in a box titled with the exchange caption.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QAction>("ActRefreshEnable")->isChecked(), kWait);
        QVERIFY(child<QComboBox>("edDeviceID")->isEnabled());
        QVERIFY(!m_prompter.boxes.isEmpty());
        QCOMPARE(m_prompter.boxes.last().caption, QStringLiteral("Включение опроса"));
        QVERIFY(m_prompter.boxes.last().text.startsWith(QStringLiteral("Ошибка при открытии порта: ")));
        // The box text joins its two parts with '\r'.
        QVERIFY(m_prompter.boxes.last().text.endsWith(QStringLiteral("\rВероятно порт занят другим процессом")));
    }

    // An adapter or device server that takes seconds to open: the button returns at once, the
    // window keeps its refresh going, and the page switches when the port has opened.
    void exchangeButtonDoesNotWaitForTheOpeningPort()
    {
        // The promise and its shared future form a gate. The transport's open() blocks on it until
        // the test releases it.
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        // Set by the exchange thread just before it blocks, so the test can tell that the thread
        // has reached open().
        auto opening = std::make_shared<std::atomic<bool>>(false);
        struct GatedTransport : FakeTransport {
            std::shared_future<void> gate;
            std::shared_ptr<std::atomic<bool>> opening;
            // Marks the call as under way, waits for the gate, and then opens as FakeTransport
            // does.
            bool open(const TPortProperties &p) override
            {
                *opening = true;
                gate.wait();
                return FakeTransport::open(p);
            }
        };
        // The window takes a factory for its transport. Each transport it makes shares the same
        // gate and flag because the lambda captures them by value.
        m_w = std::make_unique<TfrmMain>([gate, opening](const QString &) -> std::unique_ptr<Transport> {
            auto t = std::make_unique<GatedTransport>();
            t->gate = gate;
            t->opening = opening;
            return t;
        });
        // Sets the promise at most once, because a second set_value on a std::promise throws. The
        // destructor releases the gate on every way out of the test, including an early return
        // from a failed check, so the exchange thread is not left blocked in open().
        struct Release {
            std::promise<void> &p;
            bool done = false;
            void operator()() { if (!done) { done = true; p.set_value(); } }
            ~Release() { (*this)(); }
        } releaseOnExit{release};
        m_w->show();
        m_w->selectPort(QStringLiteral("/dev/ttySLOW0"));
        // Counts the window's ticks from here on, so the test can see the window's timer keep
        // running while the port is still opening.
        QSignalSpy ticks(m_w.get(), &TfrmMain::ticked);

        child<QAction>("ActRefreshEnable")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(opening->load(), kWait);   // the exchange thread sits in open()
        const int before = int(ticks.count());
        // Two more ticks after the thread is inside open() show that the UI thread did not wait
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= before + 2, kWait);   // and the window goes on
        QVERIFY(child<QAction>("ActRefreshEnable")->isChecked());
        // While the exchange is on, the type list is locked even though nothing has been opened
        // yet, and no box has been raised.
        QVERIFY(!child<QComboBox>("edDeviceID")->isEnabled());
        QVERIFY(m_prompter.boxes.isEmpty());

        // Releases the gate now rather than at the end, so the blocked open() goes on to
        // FakeTransport::open and the page can switch to cxTS_Main.
        releaseOnExit();
        QTRY_COMPARE_WITH_TIMEOUT(child<QTabWidget>("cxPageControl1")->currentWidget()->objectName(),
                                  QStringLiteral("cxTS_Main"), kWait);
        QVERIFY(child<QAction>("ActRefreshEnable")->isChecked());
        QVERIFY(m_prompter.boxes.isEmpty());
    }

    // Goes online with a simulated WG-43, checks the identification table, the enabled commands
    // and the status bar, and then silences the module.
    void onlineThenSilent()
    {
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        const auto snap = m_w->thread().snapshot();
        auto *ident = child<QTableWidget>("tcCaptionTableView");
        // The table fills a tick after the snapshot. Row 1 mirrors deviceId[1], which is also the
        // indicator text, and row 5 mirrors deviceId[5].
        QTRY_COMPARE_WITH_TIMEOUT(ident->item(1, 1)->text(), snap->deviceId[1], kWait);
        QCOMPARE(ident->item(5, 1)->text(), snap->deviceId[5]);
        QVERIFY(ident->item(8, 1)->text() != QLatin1String("-"));
        // At the smallest window the product name ("WG-43 (wgsim)") is still shown whole.
        m_w->resize(m_w->minimumSize());
        QTRY_COMPARE(m_w->size(), m_w->minimumSize());
        QCoreApplication::processEvents();
        QVERIFY(ident->geometry().right() < ident->parentWidget()->width());
        const QString name = ident->item(4, 1)->text();
        QVERIFY(name.size() > 5);
        QVERIFY2(ident->fontMetrics().horizontalAdvance(name) < ident->columnWidth(1),
                 qPrintable(QStringLiteral("%1 in %2").arg(name).arg(ident->columnWidth(1))));
        QVERIFY(ident->columnViewportPosition(1) + ident->columnWidth(1) <= ident->viewport()->width());
        // The type list follows the recognised module (index 5, WG-43) and stays locked while
        // online.
        QCOMPARE(child<QComboBox>("edDeviceID")->currentIndex(), 5);
        QVERIFY(!child<QComboBox>("edDeviceID")->isEnabled());
        for (const char *a : {"actWritePO", "actDeletePO", "actStartDevice", "actStopDevice", "actResetDevice",
                              "actReadCfg_FromCtrl", "actWriteCfg_ToCtrl"})
            QVERIFY2(child<QAction>(a)->isEnabled(), a);
        QCOMPARE(child<QTabWidget>("cxPageControl1")->currentWidget()->objectName(), QStringLiteral("cxTS_Main"));
        QTRY_COMPARE_WITH_TIMEOUT(m_w->refreshPeriod(), 1000, kWait);
        // While online, the first status panel shows two counts separated by " / ".
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+ / \\d+$")).match(child<QLabel>("dxStatusBarPanel1")->text()).hasMatch());

        // A Silence fault stops the simulator from answering. The window falls back to the no-link
        // indicator, the identification values become "-", and commands that need the module are
        // disabled.
        wgsim::Fault silence;
        silence.kind = wgsim::Fault::Silence;
        m_sim->setFaults({silence});
        QTRY_COMPARE_WITH_TIMEOUT(m_w->indicatorText(), QStringLiteral("Нет связи"), kWait);
        QCOMPARE(ident->item(1, 1)->text(), QStringLiteral("-"));
        QVERIFY(!child<QAction>("actStartDevice")->isEnabled());
        QVERIFY(!child<QAction>("actWriteCfg_ToCtrl")->isEnabled());

        // Exchange off: the type list is the operator's again.
        child<QAction>("ActRefreshEnable")->setChecked(false);
        QVERIFY(child<QComboBox>("edDeviceID")->isEnabled());
    }

    void readConfigurationAndWriteItBack()
    {
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        QVERIFY(!m_w->session().ConfigImage.empty());   // the template of the recognised type
        const quint32 start = m_w->session().ConfigImage.front().Start;
        // Writes the first register of the first block of the template. The block start is cast to
        // 16 bits, which is how the simulator addresses registers.
        m_sim->module().setReg(quint16(start), 0x1234);
        child<QAction>("actReadCfg_FromCtrl")->trigger();
        // The read replaces the image, so the wait checks again that a block exists and starts at
        // the same address before it reads that block's first value.
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->session().ConfigImage.empty()
                                     && m_w->session().ConfigImage.front().Start == start
                                     && m_w->session().ConfigImage.front().Values.front() == 0x1234,
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("dxStatusBarPanel2")->text().startsWith(QStringLiteral("Конфигурация контроллера")), kWait);
        QVERIFY(m_w->session().CfgJustLoaded);

        // An edit as the grid applies it: into the image, then the pages follow.
        m_w->session().ConfigImage.front().Values.front() = 0x4321;
        m_w->session().RefreshCfgGrid();
        m_w->session().RefreshControls();
        child<QAction>("actWriteCfg_ToCtrl")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->module().reg(quint16(start)), quint16(0x4321), kWait);
    }

    // Exchange on: the status table fills from the module, and an output clicked in the window's
    // diagnostics reaches the module's output register.
    void diagnosticsShowStatusAndSwitchOutputs()
    {
        // WG-03 has a status table with a "Работа" state and an outputs table on its diagnostics
        // page.
        startSim(ModuleType::WG03);   // WG-03
        newWindow();
        goOnline();
        auto *status = child<QTableView>("TV_Testing_Status");
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible() && status->model()->rowCount() > 0
                                     && cellText(status, 0, 1) == QStringLiteral("Работа"),
                                 kWait);
        auto *outputs = child<QTableView>("WG_03_Test_TableView1");
        QVERIFY(outputs->isVisible());
        // The low byte of status word 2 in the simulator holds the outputs; value() gives 0 if the
        // block is shorter. Clicking row 1 sets DO2, which is bit 1, so the byte becomes 0x02.
        auto moduleOutputs = [&] { return m_sim->module().statusBlock().value(2) & 0xFF; };
        QCOMPARE(moduleOutputs(), 0);
        clickCell(outputs, 1, 1);   // DO2 on
        QTRY_COMPARE_WITH_TIMEOUT(moduleOutputs(), 0x02, kWait);

        // The link goes: the values turn to "-" and the live pages go away.
        wgsim::Fault silence;
        silence.kind = wgsim::Fault::Silence;
        m_sim->setFaults({silence});
        QTRY_COMPARE_WITH_TIMEOUT(m_w->indicatorText(), QStringLiteral("Нет связи"), kWait);
        // Once the link is lost, the outputs table is hidden.
        QVERIFY(!outputs->isVisible());
    }

    // The clock row of a controller's status table opens the clock dialog.
    void statusClockRowOpensClockDialog()
    {
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        auto *status = child<QTableView>("TV_Testing_Status");
        int clockRow = -1;
        // The lambda is called again on every retry, so each try scans the rows afresh. It keeps
        // the last row that has the clock caption and a value other than "-", and it also needs
        // the table to be visible before the click.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (int r = 0; r < status->model()->rowCount(); ++r)
                if (cellText(status, r, 0) == QStringLiteral("Часы реал. времени") && cellText(status, r, 1) != QLatin1String("-"))
                    clockRow = r;
            return clockRow >= 0 && status->isVisible();
        }(), kWait);
        clickCell(status, clockRow, 1);
        QDialog *dialog = nullptr;
        // The dialog is found by its object name among the window's children, and it is closed by
        // reject() so the test does not leave it open.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_w->findChild<QDialog *>(QStringLiteral("TfrmInputTime"))) && dialog->isVisible(),
                                 kWait);
        dialog->reject();
    }

    // Read from the module shows in the HEX grid; a grid edit goes into the image when the tab is
    // left and is what the next write sends.
    void hexGridShowsReadImageAndItsEditIsWritten()
    {
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        const quint32 start = m_w->session().ConfigImage.front().Start;
        m_sim->module().setReg(quint16(start), 0x1234);
        child<QAction>("actReadCfg_FromCtrl")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_w->session().ConfigImage.front().Values.front() == 0x1234, kWait);

        auto *pages = child<QTabWidget>("cxPageControl1");
        pages->setCurrentWidget(child<QWidget>("cxTS_Cfg"));
        auto *grid = child<QTableView>("cxTVCfg");
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible(), kWait);
        // The first register of the first block appears in the grid as four hex digits.
        QModelIndex cell = gridCell(grid, start);
        QVERIFY(cell.isValid());
        QCOMPARE(cell.data().toString(), QStringLiteral("1234"));

        // An edit through the model stays in the grid only. The image still holds 0x1234 until the
        // tab is left, and then it takes 0x4321 without raising any box.
        QVERIFY(grid->model()->setData(cell, QStringLiteral("4321"), Qt::EditRole));
        QCOMPARE(m_w->session().ConfigImage.front().Values.front(), quint16(0x1234));   // not yet applied
        pages->setCurrentWidget(child<QWidget>("cxTS_Main"));
        QCOMPARE(m_w->session().ConfigImage.front().Values.front(), quint16(0x4321));
        QVERIFY(m_prompter.boxes.isEmpty());

        child<QAction>("actWriteCfg_ToCtrl")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->module().reg(quint16(start)), quint16(0x4321), kWait);
    }

    // A grid edit still in the HEX tab is applied before a write sends the image.
    void writeFromHexTabAppliesGridFirst()
    {
        // The edit is left in the grid with the HEX tab still shown. The write must apply the edit
        // itself, or the module would keep its old value.
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        const quint32 start = m_w->session().ConfigImage.front().Start;
        child<QTabWidget>("cxPageControl1")->setCurrentWidget(child<QWidget>("cxTS_Cfg"));
        auto *grid = child<QTableView>("cxTVCfg");
        const QModelIndex cell = gridCell(grid, start);
        QVERIFY(cell.isValid());
        QVERIFY(grid->model()->setData(cell, QStringLiteral("0ABC"), Qt::EditRole));
        child<QAction>("actWriteCfg_ToCtrl")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->module().reg(quint16(start)), quint16(0x0ABC), kWait);
    }

    void flashShowsProgress()
    {
        // At 115200 baud with line timing the flash lasts long enough for the progress bar to be
        // sampled on several ticks.
        startSim(ModuleType::WG43, 115200);   // with line timing, so the flash takes a few seconds
        newWindow();
        // A user task of 8 KiB, with its name marker, so the table shows what was opened.
        QStringList lines;
        // A type-4 record sets the upper address to 0000, so the data records that follow address
        // from 0x1000 upwards.
        lines << hexRecord(0, 4, QByteArray::fromHex("0000"));
        QByteArray block(16, '\0');
        // Writes 512 records of 16 bytes, 8192 bytes in all at 0x1000 to 0x2FFF. Each byte is its
        // offset from 0x1000 modulo 128; for example, offset 0x85 holds 0x05.
        for (int a = 0; a < 0x2000; a += 16) {
            for (int i = 0; i < 16; ++i)
                block[i] = char((a + i) & 0x7F);
            lines << hexRecord(quint16(0x1000 + a), 0, block);
        }
        // The end-of-file record, whose checksum 0xFF balances the type byte 01.
        lines << ":00000001FF";
        const QString path = m_home->path() + QStringLiteral("/task.hex");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The lines are joined with CRLF, and a CRLF is added after the last line.
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        f.close();

        // Queued before the action runs, because the open dialog returns the first queued answer
        // synchronously.
        m_files.openAnswers << path;
        child<QAction>("actOpenPO")->trigger();
        QCOMPARE(m_files.filters.last(), QStringLiteral("*.hex|*.hex"));
        // Opened before the identification tab was ever shown: its table shows the file once made.
        child<QTabWidget>("cxPageControl1")->setCurrentWidget(child<QWidget>("cxTS_Main"));
        QCOMPARE(child<QTableWidget>("TV_loaded_files")->item(0, 1)->text(), QStringLiteral("task.hex"));
        QVERIFY(!m_w->firmware().empty());

        goOnline();
        QList<int> seen;
        // Samples the progress bar value on each tick while the bar is visible; the verbose line
        // is printed only under WG_TEST_LOG.
        connect(m_w.get(), &TfrmMain::ticked, this, [&] {
            auto *bar = child<QProgressBar>("cxProgressBar1");
            if (qEnvironmentVariableIsSet("WG_TEST_LOG"))
                fprintf(stderr, "tick busy=%d visible=%d value=%d\n", int(m_w->thread().snapshot()->busy), int(bar->isVisible()), bar->value());
            if (bar->isVisible())
                seen << bar->value();
        });
        child<QAction>("actWritePO")->trigger();
        // Mirrors the generator above: offset a + i in the file becomes index i here, so each byte
        // is its index modulo 128.
        QByteArray expected(0x2000, '\0');
        for (int i = 0; i < expected.size(); ++i)
            expected[i] = char(i & 0x7F);
        // The module's program memory is compared over the same 8 KiB, with a longer bound than
        // kWait for the timed line.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->module().program(0x1000, 0x2000) == expected, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!child<QProgressBar>("cxProgressBar1")->isVisible(), kWait);
        // Needs at least two samples and a last value greater than the first, so a bar shown only
        // once or never moving fails.
        QVERIFY2(seen.size() >= 2, "the progress bar was shown during the flash");
        QVERIFY2(seen.last() > seen.first(), "the progress bar moved");
        // A successful flash raises no warning box.
        for (const auto &b : m_prompter.boxes)
            QVERIFY2(b.kind != QLatin1String("warning"), qPrintable(b.text));
    }

    // A flash the module refuses ends with a warning box; the memory test shows its report.
    void failedFlashAndMemoryTestBoxes()
    {
        startSim(ModuleType::WG43);
        // The simulated memory test finishes after 100 ms.
        m_sim->module().setMemoryTestMs(100);
        newWindow();
        const QString path = m_home->path() + QStringLiteral("/small.hex");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file with one 16-byte record of 0x11 at 0x1000, followed by the end-of-file record.
        f.write((hexRecord(0x1000, 0, QByteArray(16, '\x11')) + QStringLiteral("\r\n:00000001FF\r\n")).toLatin1());
        f.close();
        m_files.openAnswers << path;
        child<QAction>("actOpenPO")->trigger();
        goOnline();
        bool ok = false;
        // The fault is given in its text form, and ok reports whether parseFault understood it.
        m_sim->setFaults({wgsim::parseFault(QStringLiteral("refuse@0x6C"), &ok)});
        QVERIFY(ok);
        child<QAction>("actWritePO")->trigger();
        // Returns the kind of the first box with the flash caption, or an empty string before that
        // box exists, so the wait retries until it reads "warning".
        auto flashBox = [&] {
            for (const auto &b : m_prompter.boxes)
                if (b.caption == QStringLiteral("Запись ПО"))
                    return b.kind;
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(flashBox(), QStringLiteral("warning"), kWait);

        m_sim->setFaults({});
        // Queues Yes for the confirmation question so the memory test runs. Its report arrives
        // later as an information box whose caption and text start with the test name.
        m_prompter.answers << QMessageBox::Yes;
        child<QAction>("actTestDataFRAM")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompter.boxes.last().caption, QStringLiteral("Тест DataFRAM"), kWait);
        QCOMPARE(m_prompter.boxes.last().kind, QStringLiteral("information"));
        QVERIFY(m_prompter.boxes.last().text.startsWith(QStringLiteral("Тест DataFRAM")));

        // The diagnostics page's button is the same command: the same four-line question, the report.
        const qsizetype asked = m_prompter.boxes.size();
        m_prompter.answers << QMessageBox::Yes;
        child<QPushButton>("But_TestDataFRAM_43")->click();
        QCOMPARE(m_prompter.boxes.size(), asked + 1);
        QCOMPARE(m_prompter.boxes[asked].caption, QStringLiteral("Тестирование DataFRAM"));
        QCOMPARE(m_prompter.boxes[asked].text.split(QLatin1Char('\r')).size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(m_prompter.boxes.size(), asked + 2, kWait);
        QCOMPARE(m_prompter.boxes.last().caption, QStringLiteral("Тест DataFRAM"));
    }

    // The production tool bar: "00" + the counter goes to the module, and the counter advances
    // once the module has taken it.
    void automaticSerialNumber()
    {
        startSim(ModuleType::WG43);
        newWindow();
        goOnline();
        // Turns on automatic serial numbers. The action sends "00" followed by the counter.
        child<QCheckBox>("cbxSn")->setChecked(true);
        // Seven digits: the module would refuse them, so nothing is sent and the operator is told.
        child<QSpinBox>("edAutoSn")->setValue(12345);
        child<QAction>("actAutoSetSn")->trigger();
        QCOMPARE(m_prompter.boxes.last().caption, QStringLiteral("Запись серийного номера"));
        // 123456 becomes "00123456", which has eight digits. The field shows it at once, the
        // module stores it, and only after that does the counter step to 123457.
        child<QSpinBox>("edAutoSn")->setValue(123456);
        child<QAction>("actAutoSetSn")->trigger();
        QCOMPARE(child<QLineEdit>("edtSN")->text(), QStringLiteral("00123456"));
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->module().serialNumber(), QStringLiteral("00123456"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(child<QSpinBox>("edAutoSn")->value(), 123457, kWait);
    }

    void logListLinesClearAndCopy()
    {
        newWindow();
        auto *log = child<QListWidget>("Log");
        // One plain line and one error line. logError adds its source on a new line in brackets,
        // as the check on the last item shows.
        AddLog(QStringLiteral("первая строка"));
        logError(QStringLiteral("сбой"), QStringLiteral("TfrmMain.Test"));
        QTRY_VERIFY(log->count() >= 2);
        QVERIFY(log->item(log->count() - 2)->text().endsWith(QStringLiteral("первая строка")));
        QVERIFY(log->item(log->count() - 1)->text().endsWith(QStringLiteral("сбой\n[TfrmMain.Test]")));   // its lines kept
        // LogCopy copies the selected line, so the clipboard ends with the plain line.
        log->item(log->count() - 2)->setSelected(true);
        child<QAction>("LogCopy")->trigger();
        QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("первая строка")));
        auto *detailed = child<QAction>("LogDetailed");
        // The detailed-log action sets LogHub's global flag. The test switches it back off so
        // later slots keep the normal level.
        detailed->setChecked(true);
        QVERIFY(LogHub::detailed());
        detailed->setChecked(false);
        // LogClear empties the list entirely.
        child<QAction>("LogClear")->trigger();
        QCOMPARE(log->count(), 0);
    }

    void hiddenMenuShortcutsAndTestToolbar()
    {
        newWindow();
        // N22 is added to the window's own actions, so its shortcut works even though its "Окна"
        // menu is hidden.
        auto *n22 = child<QAction>("N22");
        QCOMPARE(n22->shortcut(), QKeySequence(QStringLiteral("Alt+Ctrl+N")));
        QVERIFY(m_w->actions().contains(n22));   // reachable although its menu "Окна" is hidden
        QVERIFY(!child<QMenu>("N21")->menuAction()->isVisible());
        QCOMPARE(child<QAction>("actCRC")->shortcut(), QKeySequence(QStringLiteral("Alt+Ctrl+S")));
        // The toggle shows the test tool bar only when the Edit setting is 1 at the moment it is
        // triggered, and it hides a visible tool bar whatever Edit holds.
        auto *toggle = child<QAction>("actToolbarTestShow");
        QCOMPARE(toggle->shortcut(), QKeySequence(QStringLiteral("Alt+Ctrl+T")));
        toggle->trigger();   // "Edit" is 0: nothing
        QVERIFY(!child<QWidget>("tbrTest")->isVisible());
        WriteToReg(kRegKey, QStringLiteral("Edit"), 1);
        toggle->trigger();
        QVERIFY(child<QWidget>("tbrTest")->isVisible());
        WriteToReg(kRegKey, QStringLiteral("Edit"), 0);
        toggle->trigger();   // a visible tool bar is hidden in every case
        QVERIFY(!child<QWidget>("tbrTest")->isVisible());
    }

    void deviceQuestionsAnsweredNoSendNothing()
    {
        newWindow();
        // Two No answers are consumed in order by the two confirmation questions. Exactly two
        // boxes means neither command went on after its No.
        m_prompter.answers << QMessageBox::No << QMessageBox::No;
        child<QAction>("actDeletePO")->setEnabled(true);   // offline they are disabled
        child<QAction>("actTestDataFRAM")->trigger();
        child<QAction>("actDeletePO")->trigger();
        QCOMPARE(m_prompter.boxes.size(), 2);
        QCOMPARE(m_prompter.boxes[0].caption, QStringLiteral("Тестирование DataFRAM"));
        QVERIFY(m_prompter.boxes[0].text.startsWith(QStringLiteral("Вы действительно хотите протестировать DataFRAM?\r")));
        QCOMPARE(m_prompter.boxes[1].text, QStringLiteral("Вы действительно хотите удалить пользовательскую задачу?"));
        // Writing firmware with no file opened would delete the user task: refused.
        child<QAction>("actWritePO")->setEnabled(true);
        child<QAction>("actWritePO")->trigger();
        QCOMPARE(m_prompter.boxes.last().kind, QStringLiteral("warning"));
    }

    void configurationFilesRoundTrip()
    {
        newWindow();
        // Type index 1 loads a template, which is the image saved and compared later.
        child<QComboBox>("edDeviceID")->setCurrentIndex(1);
        const TDataw before = m_w->session().ConfigImage;
        QVERIFY(!before.empty());
        // The answer has no extension, and the saved file gets ".cfg" appended.
        m_files.saveAnswers << m_home->path() + QStringLiteral("/plant");
        child<QAction>("actWriteCfg_ToFile")->trigger();
        QVERIFY(QFile::exists(m_home->path() + QStringLiteral("/plant.cfg")));
        QCOMPARE(child<QLabel>("dxStatusBarPanel2")->text(),
                 QStringLiteral("Файл конфигурации: ") + m_home->path() + QStringLiteral("/plant.cfg"));

        // The image is cleared before loading, so the equal size afterwards comes from the file.
        // The file dialog has then been asked twice, each time with the "*.cfg|*.cfg" filter.
        m_w->session().ConfigImage.clear();
        m_files.openAnswers << m_home->path() + QStringLiteral("/plant.cfg");
        child<QAction>("actReadCfg_FromFile")->trigger();
        QCOMPARE(m_files.filters, QStringList({"*.cfg|*.cfg", "*.cfg|*.cfg"}));
        QCOMPARE(m_w->session().ConfigImage.size(), before.size());
        QVERIFY(m_w->session().CfgJustLoaded);
        // Re-selecting the applied type keeps the freshly loaded configuration.
        child<QComboBox>("edDeviceID")->setCurrentIndex(1);
        QVERIFY(m_w->session().CfgJustLoaded);

        // A bad file: its error in a box.
        QFile bad(m_home->path() + QStringLiteral("/bad.cfg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // A line shorter than a configuration line needs, which makes the load fail with an error
        // box.
        bad.write("C0\r\n");
        bad.close();
        m_files.openAnswers << bad.fileName();
        child<QAction>("actReadCfg_FromFile")->trigger();
        QCOMPARE(m_prompter.boxes.last().kind, QStringLiteral("error"));
        QVERIFY(m_prompter.boxes.last().text.startsWith(QStringLiteral("Длина строки меньше допустимой: ")));
    }

    void commandLineConfiguration()
    {
        newWindow();
        const QString path = m_home->path() + QStringLiteral("/start.cfg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One line with a start address and two values gives one block in the image.
        f.write("C060: 0001, 0002\r\n");
        f.close();
        // A path given at start loads like a file, and the status bar shows it as given. Unlike a
        // load from the menu, it leaves CfgJustLoaded unset.
        m_w->FormShow({path});
        QCOMPARE(m_w->session().ConfigImage.size(), std::size_t(1));
        QCOMPARE(child<QLabel>("dxStatusBarPanel2")->text(), QStringLiteral("Файл конфигурации: ") + path);   // as given
        QVERIFY(!m_w->session().CfgJustLoaded);
        // The upper-case name is not loaded, so the image keeps the single block from the first
        // call.
        m_w->FormShow({path.toUpper()});   // ".CFG" is not a configuration file name
        QCOMPARE(m_w->session().ConfigImage.size(), std::size_t(1));
    }

    // Closing the window stores the type index, the address and StartPointer "0". Fallbacks of -5
    // and "x" make a missing key show up in the comparison.
    void closeWritesSettings()
    {
        newWindow();
        child<QComboBox>("edDeviceID")->setCurrentIndex(1);
        child<QSpinBox>("edRTU")->setValue(17);
        m_w->close();
        QCOMPARE(ReadFromRegInt(kRegKey, QStringLiteral("Module"), -5), qint64(1));
        QCOMPARE(ReadFromRegInt(kRegKey, QStringLiteral("RTU"), -5), qint64(17));
        QCOMPARE(ReadFromReg(kRegKey, QStringLiteral("StartPointer"), QStringLiteral("x")), QStringLiteral("0"));
        TPortProperties p;
        // The address is also part of the stored port properties, and the next window starts with
        // the stored type selected.
        QVERIFY(ReadPortFromReg(p));
        QCOMPARE(int(p.RTU), 17);
        // The next start selects the stored type and address.
        newWindow();
        QCOMPARE(child<QComboBox>("edDeviceID")->currentIndex(), 1);
    }

    // A simulated module's pseudo-terminal lives only as long as the run: it is never saved as the
    // user's port; a port chosen afterwards is.
    void temporaryPortIsNotSaved()
    {
        // Stores a regular port first, so the test can see whether the temporary port overwrote
        // it.
        TPortProperties stored;
        QVERIFY(ReadPortFromReg(stored));
        stored.ComPort = QStringLiteral("/dev/ttyUSB7");
        QVERIFY(WritePortToReg(stored));
        newWindow();
        // After a temporary port only, closing leaves the stored port unchanged.
        m_w->selectTemporaryPort(QStringLiteral("/dev/pts/77"));
        m_w->close();
        TPortProperties p;
        QVERIFY(ReadPortFromReg(p));
        QCOMPARE(p.ComPort, QStringLiteral("/dev/ttyUSB7"));

        newWindow();
        m_w->selectTemporaryPort(QStringLiteral("/dev/pts/77"));
        // A regular port chosen after the temporary one replaces it and is stored on close.
        m_w->selectPort(QStringLiteral("/dev/ttyUSB9"));
        m_w->close();
        QVERIFY(ReadPortFromReg(p));
        QCOMPARE(p.ComPort, QStringLiteral("/dev/ttyUSB9"));
    }

    void defaultLinkToggle()
    {
        newWindow();
        child<QSpinBox>("edRTU")->setValue(12);
        // While the action is checked, the address is forced to 247 and locked, and the port runs
        // at 115200 baud. Unchecking it restores the operator's address 12 and unlocks it.
        auto *toggle = child<QAction>("actPortOptionsforTest");
        toggle->setChecked(true);
        QCOMPARE(child<QSpinBox>("edRTU")->value(), 247);
        QVERIFY(!child<QSpinBox>("edRTU")->isEnabled());
        QCOMPARE(m_w->portProperties().Dcb.BaudRate, 115200u);
        toggle->setChecked(false);
        QCOMPARE(child<QSpinBox>("edRTU")->value(), 12);
        QVERIFY(child<QSpinBox>("edRTU")->isEnabled());
    }

    void passwordFirstUseShowsExtendedFunctions()
    {
        newWindow();
        auto *n22 = child<QAction>("N22");
        // The dialog is modal: answer it once it is up.
        QTimer::singleShot(0, this, [this] {
            QTRY_VERIFY(m_w->findChild<QDialog *>(QStringLiteral("TPassForm"))->isVisible());
            auto *d = m_w->findChild<QDialog *>(QStringLiteral("TPassForm"));
            // Fills the old password and the new one twice, and then presses Return in the last
            // field to accept.
            d->findChild<QLineEdit *>(QStringLiteral("OldEdit"))->setText(QStringLiteral("lindro"));
            d->findChild<QLineEdit *>(QStringLiteral("NewEdit"))->setText(QStringLiteral("secret"));
            d->findChild<QLineEdit *>(QStringLiteral("NewEdit2"))->setText(QStringLiteral("secret"));
            QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("NewEdit2")), Qt::Key_Return);
        });
        // After the password is set, N22 is checked and the test tool bar and the serial number
        // panel are shown.
        n22->trigger();
        QVERIFY(n22->isChecked());
        QVERIFY(child<QWidget>("tbrTest")->isVisible());
        QVERIFY(child<QWidget>("dxNB_SetSN")->isVisible());
        // The stored value has 32 characters, not the six typed.
        QCOMPARE(ReadFromReg(kRegKey, QStringLiteral("StrPass"), QString()).size(), 32);
        n22->trigger();   // shown: hidden again without a dialog
        QVERIFY(!child<QWidget>("tbrTest")->isVisible());
        QVERIFY(!n22->isChecked());
    }

    // The window keeps turning its event loop while the thread reads a whole configuration at 9600 baud.
    void responsiveDuringSlowRead()
    {
        // The simulator and the stored link settings both use 9600 baud, so the window talks to
        // the module at that rate.
        startSim(ModuleType::WG43, 9600);
        TPortProperties slow;
        slow.Dcb.BaudRate = 9600;   // the stored link settings: 9600 baud for both ends
        QVERIFY(WritePortToReg(slow));
        newWindow();
        QCOMPARE(m_w->portProperties().Dcb.BaudRate, 9600u);
        goOnline();
        // A 20 ms timer on the UI thread; its lateness is how long the event loop did not turn.
        QTimer probe;
        // The probe fires every 20 ms on the UI thread. Each firing records how much later than 20
        // ms it came after the previous one, with 0 as the least.
        probe.setInterval(20);
        QElapsedTimer clock;
        qint64 last = 0;
        std::vector<qint64> late;
        connect(&probe, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            // The first firing only records its time. For example, firings at 20 ms and 65 ms give
            // 65 - 20 - 20 = 25 ms late.
            if (last > 0)
                late.push_back(std::max<qint64>(0, now - last - 20));
            last = now;
        });
        child<QAction>("actReadCfg_FromCtrl")->trigger();
        clock.start();
        probe.start();
        // Waits for the read to start and then to end, with 120 s for the whole read at 9600 baud.
        QTRY_VERIFY_WITH_TIMEOUT(m_w->thread().snapshot()->busy, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->thread().snapshot()->busy, 120000);
        probe.stop();
        // More than ten samples are needed for the percentile to mean anything.
        QVERIFY(late.size() > 10);
        std::sort(late.begin(), late.end());
        // A window that waited for the module would miss the timer for whole transactions (hundreds
        // of ms each at 9600 baud) again and again; one scheduling hiccup of a loaded machine is
        // not that, so the bound applies to 99 of every 100 turns.
        const qint64 p99 = late[late.size() * 99 / 100];
        QVERIFY2(p99 < 100, qPrintable(QStringLiteral("timer late by %1 ms (99th percentile), worst %2 ms over %3 turns")
                                           .arg(p99).arg(late.back()).arg(late.size())));
    }
};

// Provides main(). Because QtWidgets is included, it creates a QApplication and runs every private
// slot with init and cleanup around each one.
QTEST_MAIN(TfrmMainTest)
#include "TfrmMainTest.moc"
