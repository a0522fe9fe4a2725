/*
 * Checks DiagnosticsPanel against hand-made snapshots: the status table's captions and values,
 * which test page is current, the test tables' decoded bits, cell fills, context actions and the
 * signals its buttons emit. snapshotOf and block build each input as a running, online, identified
 * snapshot over a zeroed register block with chosen registers set. Most tests build their own
 * panel on an idle TReadThread and show it so visibility can be checked. The two live tests
 * instead start a simulated module on a pseudo-terminal and wait, up to ten seconds per step,
 * until both the module's output register and the panel agree with each click.
 */
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "common/CellColours.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "exchange/TReadThread.h"
#include "live/StatusReport.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// busy defaults to false and valid to true, so a plain call gives a block the panel is expected to
// show.
Snapshot snapshotOf(ModuleType type, std::vector<quint16> status, bool busy = false, bool valid = true)
{
    Snapshot s;
    s.running = s.online = s.identified = true;
    s.moduleType = type;
    s.statusValid = valid;
    s.busy = busy;
    s.status = std::move(status);
    return s;
}

// Every listed index must be below registers; the others stay 0.
std::vector<quint16> block(int registers, std::initializer_list<std::pair<int, quint16>> set)
{
    std::vector<quint16> r(std::size_t(registers), 0);
    for (const auto &[n, v] : set)
        r[std::size_t(n)] = v;
    return r;
}

QString cell(QTableView *view, int row, int column)
{
    // The display text of the cell, as the model gives it.
    return view->model()->index(row, column).data().toString();
}

QStringList column(QTableView *view, int c)
{
    QStringList l;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        l << cell(view, r, c);
    return l;
}

// Clicks the centre of a cell as the operator would.
void clickCell(QTableView *view, int row, int col)
{
    // visualRect is in viewport coordinates, so the click goes to the viewport.
    const QRect r = view->visualRect(view->model()->index(row, col));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class DiagnosticsPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once before every test; the expected texts are the Russian ones.
        QLocale::setDefault(QLocale(QLocale::Russian));
        LogHub::setFileEnabled(false);
    }

    void statusRowsPerType_data();
    void statusRowsPerType();
    void testTablesFollowTheBlock();
    void valuesUntouchedWhileBusyAndEmptiedWhenInvalid();
    void offlineShowsDashesAndHidesTheLiveParts();
    void stateCellColours();
    void zeroCountersOnlyWhereTheTypeHasCounters();
    void pagesMadeOnSelectionShowTheFirstSnapshot();
    void clockRowClickAndClockLabel();
    void wg03OutputClickAndGroupButtonsReachTheModule();
    void pvxOutputClickReachesTheModule();
    void pageButtonsAskForTheWindowsCommands();
};

// typeIndex goes through moduleType(int); page is the tab expected to be current and table a view
// that must be visible on it.
void DiagnosticsPanelTest::statusRowsPerType_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("table");
    QTest::newRow("WG-01") << 0 << "ts_Testing_01" << "WG_01_Test_TableView1";
    QTest::newRow("WG-03") << 1 << "ts_Testing_03" << "WG_03_Test_TableView1";
    QTest::newRow("WG-05") << 2 << "ts_Testing_05" << "WG_05_Test_TableView1";
    QTest::newRow("WG-41") << 3 << "ts_Testing_41" << "WG41_Test_TableView1";
    QTest::newRow("WG-42") << 4 << "ts_Testing_42" << "WG42_Test_TableView1";
    QTest::newRow("WG-43") << 5 << "ts_Testing_43" << "WG43_Test_TableView1";
    QTest::newRow("WG-X.U") << 7 << "ts_Testing_PVX" << "PVX_Test_DI";
    QTest::newRow("WG-X.R") << 8 << "ts_Testing_PVX" << "PVX_Test_DO";
}

void DiagnosticsPanelTest::statusRowsPerType()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, page);
    QFETCH(QString, table);
    const ModuleType type = moduleType(typeIndex);
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();
    // R0: running with an application; R1: power-on reset.
    panel.showSnapshot(snapshotOf(type, block(ModuleInfo(type).statusRegisters, {{0, 0x0011}, {1, 0x0001}})));

    auto *status = panel.findChild<QTableView *>("TV_Testing_Status");
    QVERIFY(status && status->isVisible());
    // Column 0 holds the type's captions; rows 0-2 of column 1 are the decoded R0 state, the
    // application presence and the reset cause.
    QCOMPARE(column(status, 0), StatusCaptions(type));
    QCOMPARE(cell(status, 0, 1), QStringLiteral("Работа"));
    QCOMPARE(cell(status, 1, 1), QStringLiteral("Присутствует"));
    QCOMPARE(cell(status, 2, 1), QStringLiteral("По питанию"));
    // The table is at least as tall as StatusTableHeight gives for the type.
    QVERIFY(status->height() >= StatusTableHeight(type));
    // Every row fits without a scroll bar.
    QVERIFY(status->rowViewportPosition(status->model()->rowCount() - 1) + status->rowHeight(0)
            <= status->viewport()->height());

    auto *pages = panel.findChild<QTabWidget *>("cxPageControl_Testing");
    QVERIFY(pages && pages->isVisible());
    QCOMPARE(pages->currentWidget()->objectName(), page);
    auto *view = panel.findChild<QTableView *>(table);
    QVERIFY(view && view->isVisible());
    QVERIFY(view->model()->rowCount() > 0);
}

void DiagnosticsPanelTest::testTablesFollowTheBlock()
{
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();

    // PV-X: DI1, DI13..DI16 (R2 = 0xF001), DI17 and DI24 (R3 = 0x0081); DO1 and DO4 on; AI1 = 32000.
    panel.showSnapshot(snapshotOf(ModuleType::WGXU, block(56, {{2, 0xF001}, {3, 0x0081}, {4, 0x0009}, {24, 32000}, {32, 5}, {33, 1}})));
    // The DI table has 12 rows: column 1 shows DI1-DI12 and column 4 DI13-DI24, so 0xF001 gives
    // ones in rows 0-3 of column 4, and 0x0081 gives row 4 (DI17) and row 11 (DI24).
    auto *di = panel.findChild<QTableView *>("PVX_Test_DI");
    QCOMPARE(column(di, 1), (QStringList{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(column(di, 4), (QStringList{"1", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "1"}));
    // A count made from R33 as the high word and R32 as the low word: 1 * 65536 + 5 = 65541.
    QCOMPARE(cell(di, 0, 2), QStringLiteral("65541"));
    auto *ai = panel.findChild<QTableView *>("PVX_Test_AI");
    QCOMPARE(cell(ai, 0, 1), QStringLiteral("1"));
    QCOMPARE(cell(ai, 0, 2), QStringLiteral("20,000 мА"));
    // R4 = 0x0009 has bits 0 and 3 set, so DO1 and DO4 show 1.
    QCOMPARE(column(panel.findChild<QTableView *>("PVX_Test_DO"), 1), (QStringList{"1", "0", "0", "1"}));

    // WG-03 with DO1 and DO3 on: the group buttons say what they will do.
    panel.showSnapshot(snapshotOf(ModuleType::WG03, block(3, {{2, 0x0005}})));
    // With DO1 and DO3 on and no even output on: the main button offers to turn all off, the even
    // one to turn the evens on, the odd one to turn the odds off.
    QCOMPARE(panel.findChild<QPushButton *>("But_WG_03_DIO")->text(), QStringLiteral("Выключить все"));
    QCOMPARE(panel.findChild<QPushButton *>("WG_03_chet")->text(), QStringLiteral("Включить все четные"));
    QCOMPARE(panel.findChild<QPushButton *>("WG_03_nechet")->text(), QStringLiteral("Выключить все нечетные"));
}

void DiagnosticsPanelTest::valuesUntouchedWhileBusyAndEmptiedWhenInvalid()
{
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();
    auto *status = panel.findChild<QTableView *>("TV_Testing_Status");
    auto *inputs = panel.findChild<QTableView *>("WG_01_Test_TableView1");

    // R0 = 0x0011 shows as "Работа"; both columns are kept to compare after the next two
    // snapshots.
    panel.showSnapshot(snapshotOf(ModuleType::WG01, block(30, {{0, 0x0011}, {2, 0x0003}})));
    const QStringList shown = column(status, 1);
    const QStringList states = column(inputs, 1);
    QCOMPARE(shown.value(0), QStringLiteral("Работа"));

    // Busy: a half-written block must not reach the screen.
    panel.showSnapshot(snapshotOf(ModuleType::WG01, block(30, {{0, 0x0000}, {1, 0x000F}, {2, 0x00F0}}), true));
    // The busy snapshot's different registers must leave both tables unchanged.
    QCOMPARE(column(status, 1), shown);
    QCOMPARE(column(inputs, 1), states);

    // Status not valid: the status values empty (menu-bar background), the test table keeps its values.
    panel.showSnapshot(snapshotOf(ModuleType::WG01, {}, false, false));
    // With an invalid status, every status value is empty and its background is the palette's
    // empty-value colour, while the test table stays as it was.
    QCOMPARE(column(status, 1), QStringList(shown.size(), QString()));
    QCOMPARE(column(inputs, 1), states);
    QCOMPARE(status->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
             cellcolours::emptyValue(QApplication::palette()));
}

void DiagnosticsPanelTest::offlineShowsDashesAndHidesTheLiveParts()
{
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();
    panel.showSnapshot(snapshotOf(ModuleType::WG43, block(24, {{0, 0x0011}})));
    Snapshot off;
    // A default-constructed snapshot fills each status row with "-" and hides the status table and
    // the page control.
    panel.showSnapshot(off);
    auto *status = panel.findChild<QTableView *>("TV_Testing_Status");
    QCOMPARE(column(status, 1), QStringList(StatusCaptions(ModuleType::WG43).size(), QStringLiteral("-")));
    QVERIFY(!status->isVisible());
    QVERIFY(!panel.findChild<QTabWidget *>("cxPageControl_Testing")->isVisible());

    // Online but not recognised: the screen stays as it is.
    Snapshot unknown = snapshotOf(ModuleType::WG43, block(24, {{0, 0x0011}}));
    // Only identified is cleared, so the dashes and the hidden table from the previous snapshot
    // must remain.
    unknown.identified = false;
    panel.showSnapshot(unknown);
    QVERIFY(!status->isVisible());
    QCOMPARE(cell(status, 0, 1), QStringLiteral("-"));
}

void DiagnosticsPanelTest::stateCellColours()
{
    // Output fills: "" or " " silver, "1" red, "0" an invalid colour (no fill); PvxInput fills:
    // "0" silver, "1" the palette's active highlight, "" no fill.
    const QPalette p = QApplication::palette();
    using R = StateCellDelegate::Rule;
    const struct {
        R rule;
        const char *text;
        QColor fill;
    } cases[] = {
        {R::Output, "", cellcolours::silver()},
        {R::Output, " ", cellcolours::silver()},
        {R::Output, "1", cellcolours::red()},
        {R::Output, "0", QColor()},
        {R::PvxInput, "0", cellcolours::silver()},
        {R::PvxInput, "1", p.color(QPalette::Active, QPalette::Highlight)},
        {R::PvxInput, "", QColor()},
    };
    for (const auto &c : cases)
        QCOMPARE(StateCellDelegate::fill(c.rule, QString::fromLatin1(c.text), p), c.fill);
}

void DiagnosticsPanelTest::zeroCountersOnlyWhereTheTypeHasCounters()
{
    TReadThread thread;
    const struct {
        ModuleType type;
        const char *view;
        bool offered;
    } cases[] = {{ModuleType::WG01, "WG_01_Test_TableView1", true}, {ModuleType::WG41, "WG41_Test_TableView1", true},
                 {ModuleType::WG42, "WG42_Test_TableView1", false}, {ModuleType::WGXU, "PVX_Test_DI", true}};
    // Pages made up front and pages made when their type is chosen offer the same.
    for (const auto build : {DiagnosticsPanel::Build::AllTypes, DiagnosticsPanel::Build::OnSelection}) {
        // The same panel is reused for every case of a build mode, so each setModuleType must make
        // or enable the right view without a snapshot or show().
        DiagnosticsPanel panel(thread, nullptr, build);
        for (const auto &c : cases) {
            panel.setModuleType(c.type);
            auto *view = panel.findChild<QTableView *>(c.view);
            QVERIFY2(view, c.view);
            // Each test table has exactly one action, "Сброс счетчиков", enabled only for the
            // types marked offered; the status table gets the clock popup exactly when
            // isController holds for the type.
            QCOMPARE(view->actions().size(), 1);
            QCOMPARE(view->actions().first()->text(), QStringLiteral("Сброс счетчиков"));
            QCOMPARE(view->actions().first()->isEnabled(), c.offered);
            // The status table's clock popup: controllers only.
            QCOMPARE(panel.findChild<QTableView *>("TV_Testing_Status")->contextMenuPolicy() == Qt::ActionsContextMenu,
                     isController(c.type));
        }
    }
}

void DiagnosticsPanelTest::pagesMadeOnSelectionShowTheFirstSnapshot()
{
    TReadThread thread;
    DiagnosticsPanel panel(thread, nullptr, DiagnosticsPanel::Build::OnSelection);
    panel.show();
    // Built on selection, the PV-X DO table and the WG-03 buttons do not exist before a snapshot
    // picks their type.
    QVERIFY(!panel.findChild<QTableView *>("PVX_Test_DO"));
    QVERIFY(!panel.findChild<QPushButton *>("But_WG_03_DIO"));

    // WG-X.R shares the PV-X page: made by its first snapshot, which it already shows.
    panel.showSnapshot(snapshotOf(ModuleType::WGXR, block(ModuleInfo(ModuleType::WGXR).statusRegisters, {{4, 0x0009}})));
    QCOMPARE(column(panel.findChild<QTableView *>("PVX_Test_DO"), 1), (QStringList{"1", "0", "0", "1"}));
    QVERIFY(panel.findChild<QWidget *>("ts_Testing_PVX")->isVisible());

    // The WG-03 page is made by this snapshot and already shows R2 = 0x0005 (DO1 and DO3 on),
    // hence the even button offers to turn the evens on.
    panel.showSnapshot(snapshotOf(ModuleType::WG03, block(3, {{2, 0x0005}})));
    QCOMPARE(panel.findChild<QPushButton *>("WG_03_chet")->text(), QStringLiteral("Включить все четные"));
    QVERIFY(panel.findChild<QTableView *>("WG_03_Test_TableView1")->isVisible());
}

void DiagnosticsPanelTest::clockRowClickAndClockLabel()
{
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();
    QSignalSpy clicked(&panel, &DiagnosticsPanel::clockClicked);
    QSignalSpy label(&panel, &DiagnosticsPanel::clockLabelText);
    // Registers 8-11 are expected to read as 15.03.2026 12:45:30, shown both in the status row and
    // through one clockLabelText signal naming lbCfg_RM_RT.
    panel.showSnapshot(snapshotOf(ModuleType::WG43, block(24, {{8, 0x1E32}, {9, 0x0C2D}, {10, 0x0F00}, {11, 0x1A03}})));
    QCOMPARE(panel.statusValue(QStringLiteral("Часы реал. времени")), QStringLiteral("15.03.2026 12:45:30"));
    QCOMPARE(label.size(), 1);
    QCOMPARE(label.first().value(0).toString(), QStringLiteral("lbCfg_RM_RT"));
    QCOMPARE(label.first().value(1).toString(), QStringLiteral("15.03.2026 12:45:30"));

    auto *status = panel.findChild<QTableView *>("TV_Testing_Status");
    const int clockRow = int(StatusCaptions(ModuleType::WG43).indexOf(QStringLiteral("Часы реал. времени")));
    // A click on row 0 emits nothing; only the clock row emits clockClicked.
    clickCell(status, 0, 1);
    QCOMPARE(clicked.size(), 0);
    clickCell(status, clockRow, 1);
    QCOMPARE(clicked.size(), 1);

    // A clock fault leaves the parameter page's label alone.
    panel.showSnapshot(snapshotOf(ModuleType::WG43, block(24, {{1, 0x0020}})));
    // R1 = 0x0020 is expected to show the clock as faulty, and no second clockLabelText signal
    // follows.
    QCOMPARE(panel.statusValue(QStringLiteral("Часы реал. времени")), QStringLiteral("Неисправны"));
    QCOMPARE(label.size(), 1);
}

namespace {
// The real path: the exchange thread polls wgsim on a pseudo-terminal; the panel's clicks post
// writeOutputs and the module's output register follows.
struct LivePanel {
    // The simulated module answers at address 247, matched by settings.RTU; started ends false if
    // the pseudo-terminal or the exchange thread fails to start.
    explicit LivePanel(ModuleType type, int outputRegister)
        : sim([type] {
              wgsim::SimOptions o;
              o.moduleType = type;
              o.address = 247;
              return o;
          }()),
          reg(outputRegister)
    {
        QString err;
        started = sim.startPty(&err);
        settings.ComPort = sim.endpoint();
        settings.RTU = 247;
        settings.Timeouts.ReadTotalTimeoutConstant = 150;
        started = started && thread.startAndWait(settings);
        panel.show();
    }
    // Stops polling before the members go; the panel, declared after the thread, is destroyed
    // first.
    ~LivePanel() { thread.Stop(); }
    // The low byte of the simulated module's output register reg.
    int outputs() { return sim.module().statusBlock().value(reg) & 0xFF; }
    // Refreshes the panel from the thread until it shows `mask` (as the refresh tick would).
    bool shows(int mask)
    {
        // Each poll pushes the thread's latest snapshot into the panel; it succeeds once a valid,
        // not-busy block long enough for reg carries mask in the low byte of reg, or gives up
        // after 10 s.
        return QTest::qWaitFor(
            [&] {
                const auto s = thread.snapshot();
                panel.showSnapshot(*s);
                return s->statusValid && !s->busy && int(s->status.size()) > reg && (s->status[std::size_t(reg)] & 0xFF) == mask;
            },
            10000);
    }

    wgsim::SimServer sim;
    int reg;
    bool started = false;
    TPortProperties settings;
    TReadThread thread;
    DiagnosticsPanel panel{thread};
};
} // namespace

void DiagnosticsPanelTest::wg03OutputClickAndGroupButtonsReachTheModule()
{
    LivePanel live(ModuleType::WG03, 2);
    QVERIFY(live.started);
    DiagnosticsPanel &panel = live.panel;
    auto outputs = [&] { return live.outputs(); };
    auto shows = [&](int mask) { return live.shows(mask); };
    // First waits until the panel shows whatever the module holds, then requires that to be all
    // outputs off.
    QVERIFY(shows(outputs()));
    QCOMPARE(outputs(), 0);
    auto *table = panel.findChild<QTableView *>("WG_03_Test_TableView1");

    clickCell(table, 1, 1);   // DO2 on
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x02, 10000);
    QVERIFY(shows(0x02));
    // Row 4 is DO5 (bit 4), so with DO2 (bit 1) on the register reads 0x12.
    clickCell(table, 4, 1);   // DO5 on, DO2 stays
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x12, 10000);
    QVERIFY(shows(0x12));

    auto *odd = panel.findChild<QPushButton *>("WG_03_nechet");
    QCOMPARE(odd->text(), QStringLiteral("Выключить все нечетные"));
    // Turning the odd outputs off clears DO5 and keeps DO2.
    QTest::mouseClick(odd, Qt::LeftButton);
    // The group's cells show the new state at once; the module follows.
    QCOMPARE(column(table, 1), (QStringList{"0", "1", "0", "0", "0", "0", "0", "0"}));
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x02, 10000);
    QVERIFY(shows(0x02));

    // With DO2 on the main button turns everything off, then offers "Включить все", whose click
    // sets all eight bits, 0xFF.
    QTest::mouseClick(panel.findChild<QPushButton *>("But_WG_03_DIO"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x00, 10000);
    QVERIFY(shows(0x00));
    QCOMPARE(panel.findChild<QPushButton *>("But_WG_03_DIO")->text(), QStringLiteral("Включить все"));
    QTest::mouseClick(panel.findChild<QPushButton *>("But_WG_03_DIO"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0xFF, 10000);
}

void DiagnosticsPanelTest::pvxOutputClickReachesTheModule()
{
    // PV-X outputs sit in register 4; row n of the DO table is bit n.
    LivePanel live(ModuleType::WGXU, 4);
    QVERIFY(live.started);
    QVERIFY(live.shows(live.outputs()));
    QCOMPARE(live.outputs(), 0);
    auto *table = live.panel.findChild<QTableView *>("PVX_Test_DO");
    QVERIFY(table && table->isVisible());
    clickCell(table, 3, 1);   // DO4 on
    QTRY_COMPARE_WITH_TIMEOUT(live.outputs(), 0x08, 10000);
    QVERIFY(live.shows(0x08));
    clickCell(table, 0, 1);   // DO1 on, DO4 stays
    QTRY_COMPARE_WITH_TIMEOUT(live.outputs(), 0x09, 10000);
    QVERIFY(live.shows(0x09));
    // A second click on DO4 turns it off, leaving only DO1: 0x01.
    clickCell(table, 3, 1);   // DO4 off
    QTRY_COMPARE_WITH_TIMEOUT(live.outputs(), 0x01, 10000);
}

// The page buttons and popups ask the window for its module commands: the panel sends nothing
// and asks nothing itself (the memory-test question is the window's).
void DiagnosticsPanelTest::pageButtonsAskForTheWindowsCommands()
{
    // The prompter is a local, so it is installed for this test only and removed before it goes
    // out of scope; its empty boxes show the panel asked nothing.
    RecordingPrompter prompter;
    Prompter::install(&prompter);
    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.showSnapshot(snapshotOf(ModuleType::WG43, block(24, {})));
    QSignalSpy commands(&panel, &DiagnosticsPanel::commandRequested);
    QSignalSpy memory(&panel, &DiagnosticsPanel::memoryTestRequested);
    QSignalSpy clock(&panel, &DiagnosticsPanel::setClockRequested);
    QSignalSpy counters(&panel, &DiagnosticsPanel::zeroCountersRequested);

    panel.findChild<QPushButton *>("But_ResetDevice_43")->click();
    panel.findChild<QPushButton *>("But_GetStackTop_43")->click();
    QCOMPARE(commands.size(), 2);
    // The commands arrive in click order: reset first, then the program stack request.
    QCOMPARE(commands[0].value(0).value<ServiceCommand>(), ServiceCommand::ResetDevice);
    QCOMPARE(commands[1].value(0).value<ServiceCommand>(), ServiceCommand::GetProgramStack);
    panel.findChild<QPushButton *>("But_TestDataFRAM_43")->click();
    QCOMPARE(memory.size(), 1);
    panel.findChild<QAction *>("PopUp_COM_SetTime")->trigger();
    QCOMPARE(clock.size(), 1);
    panel.findChild<QAction *>("actZeroCounters_WG43_Test_TableView1")->trigger();
    QCOMPARE(counters.size(), 1);
    QVERIFY(prompter.boxes.isEmpty());
    Prompter::install(nullptr);
}

QTEST_MAIN(DiagnosticsPanelTest)
#include "DiagnosticsPanelTest.moc"
