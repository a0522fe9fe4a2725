// System bus, COM / radio modem / network pages, I/O module and WG-Х grids, retransmission
// tables and the template round trip, driven through the widgets.
#include "PagesGuiFixture.h"

#include <QApplication>

#include "dataexchange/DataExchangePages.h"
#include "field/ControlLabels.h"
#include "pages/FormTables.h"

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Joins n copies of "0000" with ", " to pad a register block, so zeros(3) gives "0000, 0000,
// 0000"; n of zero or less gives an empty string.
QString zeros(int n)
{
    QStringList z;
    for (int i = 0; i < n; ++i)
        z << QStringLiteral("0000");
    return z.join(QStringLiteral(", "));
}

// Register image text fed to PagesGui::load, one block per line as a start address and consecutive
// hex words, so the C020 line's twelve words fill 0xC020 to 0xC02B; the tests append further
// blocks to it.
const QString kSystem = QStringLiteral("C001: 0005, 0064\n"
                                       "C020: 0002, 0064, 0001, 0000, 0000, 000A, 0001, 0001, 000A, 0001, 0001, 0027\n");

} // namespace

// Qt Test runs each private slot below as its own test function, through QTEST_MAIN at the end of
// the file.
class LinkAndModulePagesTest : public QObject {
    Q_OBJECT
private slots:
    void systemBusAndNetworkPagesShowAndApplyTypedValues();
    void protocolChoiceTogglesTheGroupsAndFields();
    void radioModemReadoutsAndRetransmissionViews();
    void tabsAndCaptionsFollowTheModuleType();
    void ioModuleGridsApplyOnLeaveOrAtOnce();
    void wgxGridsShowAndApply();
    void v1PairingByTyping();
    void extendedTableNormalisesOnEachNodeEntry();
    void everyTemplateRoundTripsUnchangedThroughThePages();
    void clockButtonsAskForTheDialogOnlyOnline();
    void everyFieldHasItsLabelAsBuddyAndTabsTopToBottom();
    void formControlsAreTheCoreTablesRows();
};

// Loads a WG-42 image, checks how register words are shown, edits through keys and combo choices,
// then checks that only leaving the page writes the image and that redisplay shows the stored,
// rounded values.
void LinkAndModulePagesTest::systemBusAndNetworkPagesShowAndApplyTypedValues()
{
    PagesGui g;
    g.load(ModuleType::WG42, kSystem + QStringLiteral("C040: 0000, 0064, 0001, 0A01, C0A8\n"));
    // The timing fields show ten times the word: 0x0064 = 100 in 0xC002 reads 1000, and 5000 typed
    // below stores 500.
    QCOMPARE(g.text("edCfg_PowerTimeout"), QStringLiteral("50"));
    QCOMPARE(g.text("edCfg_WDT_Period"), QStringLiteral("1000"));
    QCOMPARE(g.text("edCfg_ZEBUS_Protocol"), QStringLiteral("Slave Modbus"));
    QCOMPARE(g.text("edCfg_ZEBUS_RTU"), QStringLiteral("01"));
    QCOMPARE(g.text("edCfg_ZEBUS_com_baudrate"), QStringLiteral("9600"));
    QCOMPARE(g.text("edCfg_ZEBUS_com_parity"), QStringLiteral("Чет"));
    // The readouts fit trm × 16 bit times at the chosen baud rate: 10 × 16 / 9600 s ≈ 16,67 ms, 2
    // gives 3,33 ms, 20 gives 33,33 ms, and 20 at 19200 gives 16,67 ms again.
    QCOMPARE(g.text("edCfg_ZEBUS_trm_ms"), QStringLiteral("16,67 мс"));
    // Octet n of the address is byte n of the word pair 0xC043/0xC044: 0xC0A8 in 0xC044 gives
    // octet 3 = 192 and octet 2 = 168, and 0x0A01 in 0xC043 gives octet 0 = 1.
    QCOMPARE(g.text("edCfg_42_IP_Addr_3"), QStringLiteral("192"));
    QCOMPARE(g.text("edCfg_42_IP_Addr_0"), QStringLiteral("1"));

    // 1234 is stored as 123 in 0xC021 and shows back as 1230, so the last digit is dropped rather
    // than rounded.
    g.type("edCfg_ZEBUS_tnp", "1234");
    g.choose("edCfg_ZEBUS_Protocol", "Multimaster Modbus");   // the master time-out is open to edits
    // Typing through QTest into the spin box itself, instead of g.type, keeps the edit unconfirmed
    // so the readout can be checked after each key.
    auto *trm = g.find<QSpinBox>("edCfg_ZEBUS_trm");
    PagesGui::reveal(trm);
    trm->setFocus();
    trm->selectAll();
    QTest::keyClicks(trm, "2");
    QCOMPARE(g.text("edCfg_ZEBUS_trm_ms"), QStringLiteral("3,33 мс"));   // the readout follows each key
    QTest::keyClicks(trm, "0");
    QCOMPARE(g.text("edCfg_ZEBUS_trm"), QStringLiteral("20"));
    QTest::keyClick(trm, Qt::Key_Enter);
    QCOMPARE(g.text("edCfg_ZEBUS_trm_ms"), QStringLiteral("33,33 мс"));
    g.choose("edCfg_ZEBUS_com_baudrate", "19200");
    QCOMPARE(g.text("edCfg_ZEBUS_trm_ms"), QStringLiteral("16,67 мс"));
    g.type("edCfg_ZEBUS_RTU", "7");
    QCOMPARE(g.text("edCfg_ZEBUS_RTU"), QStringLiteral("07"));   // padded on confirmation
    g.type("edCfg_42_tnp", "1005");
    const char *ip[] = {"edCfg_42_IP_Addr_3", "edCfg_42_IP_Addr_2", "edCfg_42_IP_Addr_1", "edCfg_42_IP_Addr_0"};
    const char *octets[] = {"192", "168", "1", "10"};
    for (int i = 0; i < 4; ++i)
        g.type(ip[i], octets[i]);
    // Nothing reaches the image before the page is left.
    QCOMPARE(g.reg(0xC021), std::uint16_t(100));
    // Typed but not confirmed: leaving the page still takes it.
    auto *wdt = g.find<QSpinBox>("edCfg_WDT_Period");
    PagesGui::reveal(wdt);
    wdt->setFocus();
    wdt->selectAll();
    QTest::keyClicks(wdt, "5000");
    // Focus is still in the box, so 5000 has not been confirmed when the page is left.
    QVERIFY(wdt->hasFocus());

    // leave() applies the page to the image and reports success; every later register check
    // depends on it.
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC002), std::uint16_t(500));
    QCOMPARE(g.reg(0xC021), std::uint16_t(123));
    // Multimaster Modbus is stored as 4, where the loaded 0x0002 showed as Slave Modbus.
    QCOMPARE(g.reg(0xC020), std::uint16_t(4));
    QCOMPARE(g.reg(0xC025), std::uint16_t(20));
    QCOMPARE(g.reg(0xC022), std::uint16_t(7));
    // The baud-rate change moves 0xC02B from the loaded 0x0027 to 0x0028.
    QCOMPARE(g.reg(0xC02B), std::uint16_t(0x28));
    QCOMPARE(g.reg(0xC041), std::uint16_t(100));
    QCOMPARE(g.reg(0xC044), std::uint16_t(0xC0A8));
    // Typed octets 1 and 10 land in the high and low bytes of 0xC043, matching the byte layout
    // read at load.
    QCOMPARE(g.reg(0xC043), std::uint16_t(0x010A));
    // Redisplaying from the image shows the truncated 1230 and 1000 instead of what was typed.
    g.show(ModuleType::WG42);
    QCOMPARE(g.text("edCfg_ZEBUS_tnp"), QStringLiteral("1230"));
    QCOMPARE(g.text("edCfg_42_tnp"), QStringLiteral("1000"));
}

// Walks a table of protocol choices for the ZEBUS and COM areas and checks which groups are shown
// and which fields and their labels are enabled after each choice.
void LinkAndModulePagesTest::protocolChoiceTogglesTheGroupsAndFields()
{
    PagesGui g;
    g.load(ModuleType::WG41, kSystem);
    struct Case {
        const char *area;
        const char *protocol;
        // Expected states: gate group shown, gate range enabled, gate send field enabled, RTU
        // address enabled, multimaster group shown.
        bool gate, range, send, rtu, mm;
    };
    const Case cases[] = {
        {"ZEBUS", "Slave Packet", true, false, true, false, false},
        {"ZEBUS", "Master Packet", false, false, true, false, false},
        {"ZEBUS", "Multimaster Modbus", true, true, false, true, true},
        {"ZEBUS", "Slave Modbus", true, true, false, true, false},
        {"COM", "Multimaster Modbus", true, true, false, true, true},
        {"COM", "Master Modbus", false, true, false, false, false},
        {"COM", "Slave Packet", true, false, true, false, false},
    };
    // The cases run in order on one loaded page, so each row also checks that the previous
    // choice's states are undone.
    for (const Case &c : cases) {
        const QString a = QString::fromLatin1(c.area);
        g.choose("edCfg_" + a + "_Protocol", c.protocol);
        // The area and protocol name become the failure message, so a failing row can be found.
        const QString what = a + QLatin1Char(' ') + QLatin1String(c.protocol);
        QVERIFY2(g.shown("gbCfg_" + a + "_gate") == c.gate, qPrintable(what));
        // The range and send fields are checked only when the gate group is visible.
        if (c.gate) {
            QVERIFY2(g.enabled("edCfg_" + a + "_gate_from") == c.range, qPrintable(what));
            QVERIFY2(g.enabled("lblCfg_" + a + "_gate_range") == c.range, qPrintable(what));
            QVERIFY2(g.enabled("lbl_edCfg_" + a + "_gate_to") == c.range, qPrintable(what));   // "по" follows its box
            QVERIFY2(g.enabled("_edCfg_" + a + "_gate_f_send") == c.send, qPrintable(what));
        }
        QVERIFY2(g.enabled("edCfg_" + a + "_RTU") == c.rtu, qPrintable(what));
        QVERIFY2(g.enabled("lblCfg_" + a + "_RTU") == c.rtu, qPrintable(what));
        QVERIFY2(g.shown("gbCfg_" + a + "_mm") == c.mm, qPrintable(what));
    }
    g.choose("edCfg_ZEBUS_Protocol", "Master Packet");
    // The master time-out is open for Master Packet (and, as the first test shows, Multimaster
    // Modbus) but closed for Slave Modbus.
    QVERIFY(g.enabled("edCfg_ZEBUS_trm"));
    g.choose("edCfg_ZEBUS_Protocol", "Slave Modbus");
    QVERIFY(!g.enabled("edCfg_ZEBUS_trm"));

    // The COM retransmission grid is shown exactly while its box is ticked.
    const bool ticked = g.checked("edCfg_COM_Dis_Retrans");
    QCOMPARE(g.shown("Grid_Retr_41"), ticked);
    g.click("edCfg_COM_Dis_Retrans");
    QCOMPARE(g.shown("Grid_Retr_41"), !ticked);
    QVERIFY(g.leave());
    QCOMPARE(bool(g.reg(0xC040) & 0x10), ticked);   // bit 4 set = retransmission off
}

// Loads the WG-43 template and checks carrier-detect field switching, level and time-out readouts,
// and how the two retransmission tables share one stacked widget.
void LinkAndModulePagesTest::radioModemReadoutsAndRetransmissionViews()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG43);
    // Tab 2 carries the module's caption.
    QCOMPARE(g.tabCaptions().value(2), QStringLiteral("WG-43"));
    // Clears the box first so the following clicks start from a known state whatever the template
    // holds.
    if (g.checked("edCfg_RM_CD_used"))
        g.click("edCfg_RM_CD_used");
    // With the box clear, the soft-CD symbol count is open and the hardware-CD delay and its label
    // are closed; ticking the box reverses all three.
    QVERIFY(g.enabled("edCfg_RModem_SoftCD_Nbr_Symb"));
    QVERIFY(!g.enabled("edCfg_RModem_HWCD_Delay_Time"));
    QVERIFY(!g.enabled("lblCfg_RModem_HWCD_Delay_Time"));
    g.click("edCfg_RM_CD_used");
    QVERIFY(!g.enabled("edCfg_RModem_SoftCD_Nbr_Symb"));
    QVERIFY(!g.enabled("lblCfg_RModem_SoftCD_Nbr_Symb"));
    QVERIFY(g.enabled("edCfg_RModem_HWCD_Delay_Time"));

    g.type("edCfg_RM_RX_Level", "0");
    g.type("edCfg_RM_TX_Level", "0");
    QCOMPARE(g.text("edCfg_RM_RX_Level_"), QStringLiteral("0,15 В"));
    QCOMPARE(g.text("edCfg_RM_TX_Level_"), QStringLiteral("16500,00 В"));
    g.choose("edCfg_RM_baudrate", "9600");
    g.type("edCfg_RM_trm", "10");
    // Same 16-bit-time rule as on the system-bus page: 10 at 9600 gives 16,67 ms.
    QCOMPARE(g.text("edCfg_RM_trm_"), QStringLiteral("16,67 мс"));

    // Both boxes are cleared first, which hides the stacked grid.
    auto *stack = g.find<QStackedWidget>("Grid_Retr_43");
    if (g.checked("edCfg_RM_Dis_Retrans"))
        g.click("edCfg_RM_Dis_Retrans");
    if (g.checked("edCfg_RM_ExtendedRetON"))
        g.click("edCfg_RM_ExtendedRetON");
    QVERIFY(!g.shown("Grid_Retr_43"));
    g.click("edCfg_RM_Dis_Retrans");
    QVERIFY(g.shown("Grid_Retr_43"));
    // The v.1 box shows the v.1 table and locks the extended box; the extended box shows the
    // extended table and locks the v.1 box, so the two are never on together.
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("TV_WG_43_Ret"));
    QVERIFY(!g.enabled("edCfg_RM_ExtendedRetON"));
    g.click("edCfg_RM_Dis_Retrans");
    g.click("edCfg_RM_ExtendedRetON");
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("TV_WG_43_ExtendedRet"));
    QVERIFY(!g.enabled("edCfg_RM_Dis_Retrans"));

    QVERIFY(g.leave());
    // Read after leave(), so these words reflect the edits above.
    QCOMPARE(g.reg(0xC04C), std::uint16_t(3));
    QCOMPARE(g.reg(0xC048), std::uint16_t(128));
    QVERIFY(g.reg(0xC04B) & 0x40);   // CD used

    // WG-Х.R: the v.1 box is cleared after every refresh and cannot be ticked.
    g.loadTemplate(ModuleType::WGXR);
    QVERIFY(!g.checked("edCfg_RM_Dis_Retrans"));
    QVERIFY(!g.enabled("edCfg_RM_Dis_Retrans"));
}

// For each module type the same fixture loads the system block and must then show exactly the
// listed tabs in order, so tabs are rebuilt on every load, not just added.
void LinkAndModulePagesTest::tabsAndCaptionsFollowTheModuleType()
{
    PagesGui g;
    const QString sys = QStringLiteral("Системная шина");
    const struct {
        ModuleType type;
        QStringList tabs;
    } cases[] = {
        {ModuleType::WG01, {sys, "WG-01"}},
        {ModuleType::WG05, {sys, "WG-05"}},
        {ModuleType::WG41, {sys, "IO Scanner", "WG-41", "IOSSD"}},
        {ModuleType::WG42, {sys, "IO Scanner", "WG-42", "IOSSD"}},
        {ModuleType::WG43, {sys, "IO Scanner", "WG-43", "IOSSD"}},
        {ModuleType::WG46, {sys, "IO Scanner", "IOSSD"}},
        {ModuleType::WGXU, {sys, "IO Scanner", QStringLiteral("WG-Х.U"), "DI", "AI", "DO", "IOSSD"}},
        {ModuleType::WGXR, {sys, "IO Scanner", QStringLiteral("WG-Х.R"), "DI", "AI", "DO", "IOSSD"}},
        {ModuleType::Undefined, {sys}},
    };
    // Loading Undefined last also checks that all module tabs are removed again.
    for (const auto &c : cases) {
        g.load(c.type, kSystem);
        QCOMPARE(g.tabCaptions(), c.tabs);
        // WG-46 shows the data-exchange pages but never reads or writes them.
        if (isController(c.type))
            QCOMPARE(g.enabled("TS_Cfg_IO_Scanner"), c.type != ModuleType::WG46);
    }
}

// Checks for the I/O module grids which edits wait for leave() and which write the image at once,
// counting imageChanged emissions for the latter.
void LinkAndModulePagesTest::ioModuleGridsApplyOnLeaveOrAtOnce()
{
    PagesGui g;
    QSignalSpy changed(g.widget.get(), &ConfigPagesWidget::imageChanged);
    // WG-01: latched edges from bit r of 0xC078.
    g.load(ModuleType::WG01, kSystem + QStringLiteral("C060: ") + zeros(24) + QStringLiteral(", 0005\n"));
    auto *wg01 = g.find<QTableView>("TV_WG_01");
    QCOMPARE(PagesGui::cell(wg01, 0, 4), QStringLiteral("фронт"));
    QCOMPARE(PagesGui::cell(wg01, 1, 4), QStringLiteral("спад"));
    QCOMPARE(wg01->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Настройка защелкиваемого фронта"));
    PagesGui::typeCell(wg01, 3, 4, QStringLiteral("фронт"));
    // Columns 1 to 3 hold eight rows each from 0xC060: column c, row r is 0xC060 + 8(c − 1) + r,
    // so column 1 row 0 is 0xC060, column 3 row 2 is 0xC072 and column 2 row 7 is 0xC06F.
    PagesGui::typeCell(wg01, 0, 1, QStringLiteral("500"));
    PagesGui::typeCell(wg01, 2, 3, QStringLiteral("300"));   // past the maximum: 255 is stored
    // Still the loaded value, because WG-01 edits wait for the page to be left.
    QCOMPARE(g.reg(0xC078), std::uint16_t(0x0005));
    // A cell editor still open when the page is left hands its text over.
    const QModelIndex pending = wg01->model()->index(7, 2);
    wg01->setCurrentIndex(pending);
    wg01->edit(pending);
    QWidget *editor = PagesGui::openEditor(wg01);
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, "77");
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC06F), std::uint16_t(77));
    // Row 3 set to the edge adds bit 3: 0x0005 | 0x0008 = 0x000D.
    QCOMPARE(g.reg(0xC078), std::uint16_t(0x000D));
    QCOMPARE(g.reg(0xC060), std::uint16_t(500));
    QCOMPARE(g.reg(0xC072), std::uint16_t(255));

    // WG-03: a mode choice sets its bit at the next apply.
    g.load(ModuleType::WG03, kSystem + QStringLiteral("C060: ") + zeros(12) + QStringLiteral("\n"));
    PagesGui::typeCell(g.find<QTableView>("TV_WG_03"), 3, 1, QStringLiteral("Импульсный"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC060), std::uint16_t(0x0008));

    // WG-05: the filter list reaches the image at the choice, without leaving the page.
    g.load(ModuleType::WG05, kSystem + QStringLiteral("C060: 0000, 0006, 0BB8, 0000, 0000, 0000, 0000, 0000\n"));
    auto *wg05 = g.find<QTableView>("TV_WG_05");
    QCOMPARE(PagesGui::cell(wg05, 0, 1), QStringLiteral("1"));
    QCOMPARE(PagesGui::cell(wg05, 1, 1), QStringLiteral("8"));
    QCOMPARE(PagesGui::cell(wg05, 2, 1), QStringLiteral("4096"));
    // Cleared so the count covers only the next choice.
    changed.clear();
    PagesGui::typeCell(wg05, 3, 1, QStringLiteral("64"));
    QCOMPARE(g.reg(0xC063), std::uint16_t(64));
    QCOMPARE(changed.count(), 1);
}

// Checks the WG-Х.U DI, AI and DO grids: DI and DO edits reach the image only on leave(), AI
// choices at once.
void LinkAndModulePagesTest::wgxGridsShowAndApply()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WGXU);
    QCOMPARE(g.tabCaptions().value(2), QStringLiteral("WG-Х.U"));
    auto *di = g.find<QTableView>("TV_PVX_DI");
    // Twelve DI rows, the first showing input 13 in column 3.
    QCOMPARE(di->model()->rowCount(), 12);
    QCOMPARE(PagesGui::cell(di, 0, 3), QStringLiteral("13"));
    PagesGui::typeCell(di, 0, 4, QStringLiteral("77"));   // input 13, logical 1 in 10 ms steps
    auto *dout = g.find<QTableView>("TV_PVX_DO");
    PagesGui::typeCell(dout, 1, 1, QStringLiteral("Импульсный"));
    PagesGui::typeCell(dout, 0, 1, QStringLiteral("Потенциальный"));
    // Created after the DI and DO edits, so a count of 1 means the AI choice alone emitted
    // imageChanged, once.
    QSignalSpy changed(g.widget.get(), &ConfigPagesWidget::imageChanged);
    PagesGui::typeCell(g.find<QTableView>("TV_PVX_AI"), 0, 1, QStringLiteral("256"));
    QCOMPARE(g.reg(0xC050), std::uint16_t(256));   // AI choices apply at once
    QCOMPARE(changed.count(), 1);
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC078), std::uint16_t(77));
    // Row 0 set to potential clears bit 0 and row 1 set to pulse sets bit 1 of 0xC090, leaving 0x2
    // in the low two bits.
    QCOMPARE(g.reg(0xC090) & 0x3, 0x2);
}

// Checks that typing a partner into the v.1 retransmission table pairs both stations, unpairs
// their old partners, rejects addresses out of range, and stores each partner as one byte.
void LinkAndModulePagesTest::v1PairingByTyping()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG43);
    // Extended off and v.1 on, so the v.1 table is the current one.
    if (g.checked("edCfg_RM_ExtendedRetON"))
        g.click("edCfg_RM_ExtendedRetON");
    if (!g.checked("edCfg_RM_Dis_Retrans"))
        g.click("edCfg_RM_Dis_Retrans");
    auto *v1 = g.find<QTableView>("TV_WG_43_Ret");
    QCOMPARE(v1->model()->columnCount(), 24);
    // Station s sits at row s % 26, with its partner in odd column 2(s / 26) + 1 and its own
    // number in the even column before it: station 5 is row 5 column 1, station 40 is row 14
    // column 3, and row 1 column 2 labels station 27.
    auto partner = [](int station) { return std::pair{station % 26, 2 * (station / 26) + 1}; };
    auto at = [&](int station) { return PagesGui::cell(v1, partner(station).first, partner(station).second); };
    auto typeAt = [&](int station, const QString &v) { PagesGui::typeCell(v1, partner(station).first, partner(station).second, v); };

    QCOMPARE(PagesGui::cell(v1, 5, 0), QStringLiteral("5"));
    QCOMPARE(PagesGui::cell(v1, 1, 2), QStringLiteral("27"));
    // Typing 9 for station 5 also writes 5 for station 9; 040 for 12 likewise pairs 12 with 40.
    typeAt(5, "9");
    typeAt(12, "040");
    QCOMPARE(at(9), QStringLiteral("5"));
    QCOMPARE(at(40), QStringLiteral("12"));
    QCOMPARE(at(12), QStringLiteral("40"));   // leading zeros dropped
    // Re-pairing 5 with 12 clears both former partners, 9 and 40.
    typeAt(5, "12");
    QCOMPARE(at(5), QStringLiteral("12"));
    QCOMPARE(at(12), QStringLiteral("5"));
    QCOMPARE(at(9), QString());
    QCOMPARE(at(40), QString());
    // Silver for an empty partner cell, white for a filled one.
    const QModelIndex empty = v1->model()->index(partner(9).first, partner(9).second);
    const QModelIndex filled = v1->model()->index(partner(5).first, partner(5).second);
    QCOMPARE(empty.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192));
    QCOMPARE(filled.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));

    // The prompter records message boxes instead of showing them, so the count and text can be
    // checked.
    g.prompter.boxes.clear();
    typeAt(5, "255");
    QCOMPARE(g.prompter.boxes.size(), 1);
    QCOMPARE(g.prompter.boxes.first().text, QStringLiteral("Адрес должен быть в диапазоне [1,254]"));
    // The rejected 255 leaves the earlier pairing in place.
    QCOMPARE(at(5), QStringLiteral("12"));

    QVERIFY(g.leave());
    // Station s's partner is byte s from 0xC080: word 0xC080 + s / 2, high byte when s is odd, so
    // station 5 is the high byte of 0xC082 and station 12 the low byte of 0xC086.
    QCOMPARE(g.reg(0xC082) >> 8, 12);       // byte 5
    QCOMPARE(g.reg(0xC086) & 0xFF, 5);      // byte 12

    // The reset action is looked up as a child of the table view by object name.
    auto *reset = v1->findChild<QAction *>(QStringLiteral("actRM_Resetret"));
    QVERIFY(reset);
    QCOMPARE(reset->text(), QStringLiteral("Сбросить все адреса"));
    reset->trigger();
    QCOMPARE(at(5), QString());
    // Reset clears partners only; the station labels remain.
    QCOMPARE(PagesGui::cell(v1, 5, 0), QStringLiteral("5"));
    QVERIFY(g.leave());
    // Both bytes of 0xC082 are zero, since stations 4 and 5 are both unpaired now.
    QCOMPARE(g.reg(0xC082), std::uint16_t(0));
}

// Checks that each row of the 256-row extended table moves its node entries left into node 1
// onward and keeps its count column equal to the number of filled nodes.
void LinkAndModulePagesTest::extendedTableNormalisesOnEachNodeEntry()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG43);
    if (g.checked("edCfg_RM_Dis_Retrans"))
        g.click("edCfg_RM_Dis_Retrans");
    if (!g.checked("edCfg_RM_ExtendedRetON"))
        g.click("edCfg_RM_ExtendedRetON");
    auto *ext = g.find<QTableView>("TV_WG_43_ExtendedRet");
    QCOMPARE(ext->model()->rowCount(), 256);
    QCOMPARE(ext->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Узел 1"));
    // 7 typed for node 2 with node 1 empty moves to node 1, and the count becomes 1.
    PagesGui::typeCell(ext, 3, 3, QStringLiteral("7"));   // node 2
    QCOMPARE(PagesGui::cell(ext, 3, 2), QStringLiteral("7"));
    QCOMPARE(PagesGui::cell(ext, 3, 1), QStringLiteral("1"));
    // 9 typed for node 5 moves to the first free node, node 2, and the count becomes 2.
    PagesGui::typeCell(ext, 3, 6, QStringLiteral("9"));   // node 5
    QCOMPARE(PagesGui::cell(ext, 3, 3), QStringLiteral("9"));
    QCOMPARE(PagesGui::cell(ext, 3, 6), QString());
    QCOMPARE(PagesGui::cell(ext, 3, 1), QStringLiteral("2"));
    // "clMenuBar": the desktop palette's window colour.
    QCOMPARE(ext->model()->index(3, 4).data(Qt::BackgroundRole).value<QBrush>().color(),
             QApplication::palette().color(QPalette::Active, QPalette::Window));

    // 300 is outside [0,255]: one message box and row 4 keeps its earlier node 1 and count of 1.
    g.prompter.boxes.clear();
    PagesGui::typeCell(ext, 4, 2, QStringLiteral("300"));
    QCOMPARE(g.prompter.boxes.size(), 1);
    QCOMPARE(g.prompter.boxes.first().text, QStringLiteral("Адрес должен быть в диапазоне [0,255]"));
    QCOMPARE(PagesGui::cell(ext, 4, 2), QStringLiteral("1"));
    QCOMPARE(PagesGui::cell(ext, 4, 1), QStringLiteral("1"));

    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xD00C), std::uint16_t(0x0702));   // count 2, node 1 = 7
    // The next word's low byte holds node 2.
    QCOMPARE(g.reg(0xD00D) & 0xFF, 9);
}

// Checks that every template round-trips unchanged through the pages, and that every template file
// in the source tree belongs to a module type.
void LinkAndModulePagesTest::everyTemplateRoundTripsUnchangedThroughThePages()
{
    // Every shipped template is the template of one module type.
    QStringList unmatched = QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({QStringLiteral("*.dcfg")});
    // Each type removes its own template name from the list, so names left at the end match no
    // type.
    for (int typeIndex = 0; typeIndex < kModuleTypeCount; ++typeIndex) {
        const ModuleType type = moduleType(typeIndex);
        unmatched.removeAll(ModuleInfo(type).templateBase + QStringLiteral(".dcfg"));

        // The same steps without widgets give what the pages say changes.
        TDataw expected;
        {
            PagesGui ref;
            // The reference run destroys the widget and applies through the session with a
            // data-exchange object, giving the image that applying without any widget yields.
            ref.widget.reset();
            DataExchangePages exchange;
            ref.session->pages.setDataExchangePages(&exchange);
            ref.loadTemplate(type);
            QVERIFY(ref.session->Apply_Cfg(type, QString()));
            expected = ref.session->ConfigImage;
            // Detaches the local exchange object before it is destroyed at the end of the block,
            // so the pages hold no pointer to it.
            ref.session->pages.setDataExchangePages(nullptr);
        }
        PagesGui g;
        g.loadTemplate(type);
        QTabWidget *tabs = g.widget->pageControl();
        // Visiting every visible tab makes each page show and leave, so a page that changes a
        // value on display would break the equality below.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                tabs->setCurrentIndex(i);
        QVERIFY(g.leave());
        QVERIFY2(g.session->ConfigImage == expected, qPrintable(ModuleInfo(type).templateBase));
    }
    QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QLatin1Char(' '))));
}

// The clock button is open only while online, and a click asks for the dialog through
// clockDialogRequested, exactly once here.
void LinkAndModulePagesTest::clockButtonsAskForTheDialogOnlyOnline()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG41);
    QSignalSpy asked(g.widget.get(), &ConfigPagesWidget::clockDialogRequested);
    QVERIFY(!g.enabled("btnClock_41"));
    g.widget->setOnline(true);
    QVERIFY(g.enabled("btnClock_41"));
    g.click("btnClock_41");
    QCOMPARE(asked.count(), 1);
    g.widget->setOnline(false);
    QVERIFY(!g.enabled("btnClock_41"));
}

// Checks that every control and grid the pages know has a widget of its name, that every operator
// field has a label buddy, and that Tab moves down the system-bus page in the listed order.
void LinkAndModulePagesTest::everyFieldHasItsLabelAsBuddyAndTabsTopToBottom()
{
    PagesGui g;
    g.load(ModuleType::WG43, kSystem);
    QTabWidget *tabs = g.widget->pageControl();
    // Every control the pages hold has its widget of the same name.
    for (const auto &[name, control] : g.session->pages.controls())
        QVERIFY2(g.find(name), qPrintable(name));
    for (const auto &[name, grid] : g.session->pages.grids())
        QVERIFY2(g.find<QAbstractItemView>(name), qPrintable(name));
    // Every operator field of the form pages is named by a label that points at it.
    for (const char *page : {"TS_System", "cxTS_Cfg_41", "cxTS_Cfg_42", "cxTS_Cfg_43", "TS_Cfg_IO_Scanner", "tsIOSSD"}) {
        QWidget *p = g.find(QString::fromLatin1(page));
        QList<QWidget *> fields;
        for (QWidget *w : p->findChildren<QWidget *>()) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            // Operator fields are spin boxes, combo boxes and editable line edits; the inner line
            // edits of spin and combo boxes and unnamed widgets are skipped.
            const bool field = qobject_cast<QSpinBox *>(w) || qobject_cast<QComboBox *>(w) || (edit && !edit->isReadOnly());
            if (field && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()) && !qobject_cast<QComboBox *>(w->parentWidget())
                && !w->objectName().isEmpty())
                fields << w;
        }
        QVERIFY(!fields.isEmpty());
        for (QWidget *f : fields) {
            bool labelled = false;
            for (QLabel *l : p->findChildren<QLabel *>())
                labelled = labelled || l->buddy() == f;
            QVERIFY2(labelled, qPrintable(QString::fromLatin1(page) + QLatin1Char(' ') + f->objectName()));
        }
    }
    // Tab moves down the system-bus page in reading order.
    tabs->setCurrentWidget(g.find(QStringLiteral("TS_System")));
    const QStringList order = {"edCfg_PowerTimeout", "edCfg_WDT_Period", "edCfg_ZEBUS_Protocol", "edCfg_ZEBUS_tnp",
                               "edCfg_ZEBUS_RTU", "edCfg_ZEBUS_trm", "edCfg_ZEBUS_gate_from", "edCfg_ZEBUS_gate_to",
                               "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_parity", "edCfg_ZEBUS_com_preRTS",
                               "edCfg_ZEBUS_com_udRTS"};
    QStringList chain;
    QWidget *w = g.find(order.first());
    // The focus chain is a ring, so the walk is capped at 200 steps; names are taken at their
    // first visit and must come out in the listed order.
    for (int i = 0; i < 200 && chain.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, order);
}

// Checks both ways that the form pages and the control tables agree: each named field or button on
// a page is a row of its block, and each row appears on the page with its label as buddy.
void LinkAndModulePagesTest::formControlsAreTheCoreTablesRows()
{
    using controltable::Field;
    PagesGui g;
    g.load(ModuleType::WG43, kSystem);
    for (const controltable::BlockTable &b : controltable::blocks()) {
        const QString page = QString::fromUtf8(b.page);
        QWidget *p = g.find(page);
        QVERIFY2(p, qPrintable(page));
        // Every operator field and button the form shows is a row of its block's table …
        QStringList shown;
        for (QWidget *w : p->findChildren<QWidget *>()) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            const bool field = qobject_cast<QSpinBox *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) || edit;
            if (!field || w->objectName().isEmpty() || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                || qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            // Widgets absent from the table are skipped unless their name has one of the field
            // prefixes; those must be in the table.
            const controltable::ControlSpec *spec = controltable::find(w->objectName());
            if (!spec && !w->objectName().startsWith(QLatin1String("edCfg_")) && !w->objectName().startsWith(QLatin1String("_edCfg_"))
                && !w->objectName().startsWith(QLatin1String("btnClock_")))
                continue;   // the page's tables and their buttons
            QVERIFY2(spec, qPrintable(page + QLatin1Char(' ') + w->objectName()));
            shown << w->objectName();
            // A read-only line edit and a Readout row must go together.
            QCOMPARE(edit && edit->isReadOnly(), spec->kind == Field::Readout);
            // Every row except readouts and clocks must have label text.
            QVERIFY2(spec->kind == Field::Readout || spec->kind == Field::Clock || !ControlLabel(w->objectName()).isEmpty(),
                     qPrintable(w->objectName()));
        }
        // … and every row is on the form, its label (where it has one) naming its field.
        for (const controltable::ControlSpec &c : b.controls) {
            const QString name = QString::fromUtf8(c.name);
            QVERIFY2(shown.contains(name), qPrintable(page + QLatin1Char(' ') + name));
            // Rows without a label, and check boxes, need no buddy label.
            if (!*c.label || c.kind == Field::Check)
                continue;
            QWidget *field = g.find(name);
            bool named = false;
            for (QLabel *l : p->findChildren<QLabel *>())
                named = named || (l->buddy() == field && l->text() == QCoreApplication::translate("pageforms", c.label));
            QVERIFY2(named, qPrintable(name));
        }
    }
}

// Builds the test main that creates the application and runs every slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(LinkAndModulePagesTest)
#include "LinkAndModulePagesTest.moc"
#include "service/ModuleTypes.h"
