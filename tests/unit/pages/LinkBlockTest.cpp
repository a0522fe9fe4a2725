/*
 * Checks the link settings pages of ConfigPages: the system, bus, COM, radio and WG-42 blocks. The
 * main test is table driven. Each case stores one register, shows it with RefreshControls,
 * compares the named controls and writes back with Apply_Cfg and no edits, then compares the
 * register. The remaining tests drive single controls through enter, select and check on the
 * fixture's pages. They look at clamping, enabled and visible state, readout text, which
 * retransmission grid is chosen, and the logged failure path of Apply_Cfg.
 */
#include "PagesFixture.h"

namespace {

// One register shown on its control and written back with the controls left as shown.
struct RegisterCase {
    // Printed with every failed expectation so the case can be told apart.
    const char *label;
    ModuleType moduleType;
    std::uint32_t address;
    std::uint16_t stored;
    // Each entry is split at its first '='. The value part keeps any later '=' characters.
    QStringList controls;   // "name=shown"
    // The register value expected after Apply_Cfg with the controls left as RefreshControls set
    // them. It can differ from stored when the write-back drops bits.
    std::uint16_t written;
};

// Worked pairs: bus protocol 0x0012 shows Slave Modbus and is written back as 0x0002, with bit 4
// dropped, while the COM block keeps the same bit. A start delay of 123 shows as 1230 and returns
// 123. 0xC048 on WG-43 is written as 128 whatever it held. v.2 at 0x0103 shows checked and returns
// 3, dropping the high byte. 0xC0A8 splits into octets 192 and 168.
const RegisterCase kCases[] = {
    {"bus protocol drops bit 4", ModuleType::WG01, 0xC020, 0x0012, {"edCfg_ZEBUS_Protocol=Slave Modbus"}, 0x0002},
    {"bus baud/parity", ModuleType::WG01, 0xC02B, 0x0027, {"edCfg_ZEBUS_com_baudrate=9600", "edCfg_ZEBUS_com_parity=Чет"}, 0x0027},
    {"start delay x10", ModuleType::WG01, 0xC001, 123, {"edCfg_PowerTimeout=1230"}, 123},
    {"bus address padded", ModuleType::WG01, 0xC022, 5, {"edCfg_ZEBUS_RTU=05"}, 5},
    {"COM protocol keeps retransmission bit", ModuleType::WG41, 0xC040, 0x0012,
     {"edCfg_COM_Protocol=Slave Modbus", "edCfg_COM_Dis_Retrans=false"}, 0x0012},
    {"COM protocol retransmission on", ModuleType::WGXU, 0xC040, 0x0003,
     {"edCfg_COM_Protocol=Master Modbus", "edCfg_COM_Dis_Retrans=true"}, 0x0003},
    {"COM baud/parity", ModuleType::WG41, 0xC04B, 0x0027, {"edCfg_COM_com_baudrate=9600", "edCfg_COM_com_parity=Чет"}, 0x0027},
    {"COM window width", ModuleType::WG41, 0xC048, 77, {"edCfg_COM_mm_width=77"}, 77},
    {"radio baud and boxes", ModuleType::WG43, 0xC04B, 0x0057,
     {"edCfg_RM_baudrate=9600", "edCfg_RM_TX_Inv=true", "edCfg_RM_RX_Inv=false", "edCfg_RM_CD_used=true"}, 0x0057},
    {"radio 0xC048 always 128", ModuleType::WG43, 0xC048, 0x1234, {}, 128},
    {"radio carrier bytes", ModuleType::WG43, 0xC04A, 0x0A05,
     {"edCfg_RModem_HWCD_Delay_Time=5", "edCfg_RModem_SoftCD_Nbr_Symb=10"}, 0x0A05},
    {"radio v.2 on by low byte 3", ModuleType::WG43, 0xC04C, 0x0103, {"edCfg_RM_ExtendedRetON=true"}, 3},
    {"radio v.2 off", ModuleType::WG43, 0xC04C, 0x0002, {"edCfg_RM_ExtendedRetON=false"}, 0},
    {"radio protocol, v.1 on", ModuleType::WG43, 0xC040, 0x0002, {"edCfg_RM_Protocol=Slave Modbus", "edCfg_RM_Dis_Retrans=true"}, 0x0002},
    {"radio inactivity x10", ModuleType::WGXR, 0xC041, 50, {"edCfg_RM_tnp=500"}, 50},
    {"WG-42 unit id", ModuleType::WG42, 0xC042, 7, {"edCfg_42_Unit_ID=7"}, 7},
    {"WG-42 first octets", ModuleType::WG42, 0xC044, 0xC0A8, {"edCfg_42_IP_Addr_3=192", "edCfg_42_IP_Addr_2=168"}, 0xC0A8},
};

// PagesTest supplies the pages and register helpers. WithParamInterface feeds one RegisterCase to
// each instance.
class RegisterCases : public PagesTest, public ::testing::WithParamInterface<RegisterCase> {};

} // namespace

TEST_P(RegisterCases, ShowThenWriteBack)
{
    const RegisterCase &c = GetParam();
    // The blocks cover 0xC001–0xC002, 0xC020–0xC02B and 0xC040–0xC04C, so every address in kCases
    // exists in the image.
    TDataw image{{0xC001, std::vector<std::uint16_t>(2, 0)},
                 {0xC020, std::vector<std::uint16_t>(12, 0)},
                 {0xC040, std::vector<std::uint16_t>(13, 0)}};
    // Both baud/parity registers are preset to 0x0007, so the rate lists do not fall into the
    // no-selection state a zero gives. The case's own register is set next, so a baud/parity case
    // overrides this preset.
    setReg(image, 0xC04B, 0x0007);
    setReg(image, 0xC02B, 0x0007);
    setReg(image, c.address, c.stored);
    ASSERT_TRUE(pages.RefreshControls(image, c.moduleType));
    for (const QString &pair : c.controls) {
        const QString name = pair.section('=', 0, 0);
        EXPECT_EQ(shown(name), pair.section('=', 1)) << c.label << ": " << name.toStdString();
    }
    // The empty last argument is the same as in every Apply_Cfg call in these tests.
    ASSERT_TRUE(pages.Apply_Cfg(image, c.moduleType, {}));
    EXPECT_EQ(reg(image, c.address), c.written) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Pages, RegisterCases, ::testing::ValuesIn(kCases));

// Millisecond boxes store tens and truncate. "1234" stays shown but is stored as 123 and shows as
// 1230 after the next refresh. The power timeout tops out at 2550 ms, stored as 255.
TEST_F(PagesTest, MillisecondBoxesStoreTensAndDropTheRemainder)
{
    TDataw image{{0xC001, {0, 0}}, {0xC020, std::vector<std::uint16_t>(12, 0)}};
    pages.RefreshControls(image, ModuleType::WG01);
    EXPECT_EQ(pages.enter("edCfg_ZEBUS_tnp", "1234"), "1234");
    EXPECT_EQ(pages.enter("edCfg_PowerTimeout", "9999"), "2550");
    pages.Apply_Cfg(image, ModuleType::WG01, {});
    EXPECT_EQ(reg(image, 0xC021), 123);
    EXPECT_EQ(reg(image, 0xC001), 255);
    pages.RefreshControls(image, ModuleType::WG01);
    EXPECT_EQ(shown("edCfg_ZEBUS_tnp"), "1230");
}

// The image lacks the 0xC001 block and the WG-46 pages do not need it. Refresh therefore neither
// appends it nor overwrites the box, and Apply_Cfg leaves the image at one block.
TEST_F(PagesTest, AbsentRegistersAreNeitherShownNorCreated)
{
    TDataw image{{0xC020, std::vector<std::uint16_t>(12, 0)}};
    pages.enter("edCfg_PowerTimeout", "500");
    pages.RefreshControls(image, ModuleType::WG46);   // WG-46: no page requires 0xC001
    EXPECT_EQ(shown("edCfg_PowerTimeout"), "500");
    pages.Apply_Cfg(image, ModuleType::WG46, {});
    EXPECT_FALSE(holds(image, 0xC001));
    EXPECT_EQ(image.size(), 1u);
}

TEST_F(PagesTest, EnteredValuesAreClampedPerControl)
{
    // Each entry is the name, the text typed and the text kept. Ranges clamp at both ends, text
    // that is not a number and empty text become 0, the WDT period tops out at ten times 65535,
    // and address boxes pad to two digits.
    struct { const char *name, *entry, *kept; } cases[] = {
        {"edCfg_ZEBUS_gate_from", "300", "255"}, {"edCfg_ZEBUS_gate_to", "-3", "0"},
        {"edCfg_COM_mm_count", "x", "0"},         {"edCfg_ZEBUS_trm", "70000", "65535"},
        {"edCfg_WDT_Period", "700000", "655350"},  {"edCfg_RM_RX_Level", "", "0"},
        {"edCfg_COM_RTU", "7", "07"},              {"edCfg_42_IP_Addr_1", "1", "01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pages.enter(c.name, c.entry), c.kept) << c.name;
    // Scanner addresses pad to four digits. Longer text is returned unchanged.
    EXPECT_EQ(padScannerAddress("12"), "0012");
    EXPECT_EQ(padScannerAddress("12345"), "12345");
}

TEST_F(PagesTest, ProtocolRulesSetGatewayAddressAndMultimasterControls)
{
    // prior index, index -> gate shown, range enabled, f_send enabled, address, inactivity, trm, multimaster
    struct { int prior, index; bool gate, range, fsend, addr, tnp, trm, mm; } rows[] = {
        {2, 0, true, false, true, false, true, false, false},
        {2, 1, false, true, false, false, false, true, false},   // range and f_send unchanged from index 2
        {0, 1, false, false, true, false, false, true, false},   // ... and from index 0
        {0, 2, true, true, false, true, true, false, false},
        {0, 3, false, false, true, false, false, true, false},
        {0, 4, true, true, false, true, true, true, true},
    };
    for (const auto &r : rows) {
        pages.select("edCfg_ZEBUS_Protocol", r.prior);
        pages.select("edCfg_ZEBUS_Protocol", r.index);
        const QString at = QStringLiteral("%1->%2").arg(r.prior).arg(r.index);
        EXPECT_EQ(pages.control("gbCfg_ZEBUS_gate").visible, r.gate) << at.toStdString();
        EXPECT_EQ(pages.control("edCfg_ZEBUS_gate_from").enabled, r.range) << at.toStdString();
        EXPECT_EQ(pages.control("lblCfg_ZEBUS_gate_range").enabled, r.range) << at.toStdString();
        EXPECT_EQ(pages.control("_edCfg_ZEBUS_gate_f_send").enabled, r.fsend) << at.toStdString();
        EXPECT_EQ(pages.control("edCfg_ZEBUS_RTU").enabled, r.addr) << at.toStdString();
        EXPECT_EQ(pages.control("edCfg_ZEBUS_tnp").enabled, r.tnp) << at.toStdString();
        EXPECT_EQ(pages.control("edCfg_ZEBUS_trm").enabled, r.trm) << at.toStdString();
        EXPECT_EQ(pages.control("gbCfg_ZEBUS_mm").visible, r.mm) << at.toStdString();
    }
    // COM and radio: the master time-out box is never touched.
    pages.select("edCfg_COM_Protocol", 0);
    pages.select("edCfg_RM_Protocol", 0);
    EXPECT_TRUE(pages.control("edCfg_COM_trm").enabled);
    EXPECT_TRUE(pages.control("edCfg_RM_trm").enabled);
    // A code outside the list selects nothing and changes no state.
    pages.select("edCfg_COM_Protocol", 4);
    // Index 4 made the multimaster group visible. Code 6 empties the list text and leaves the
    // group visible.
    pages.select("edCfg_COM_Protocol", 6);
    EXPECT_EQ(shown("edCfg_COM_Protocol"), "");
    EXPECT_TRUE(pages.control("gbCfg_COM_mm").visible);
}

// Every readout is formatted with the ',' separator set by the fixture.
TEST_F(PagesTest, TimeAndLevelReadoutsUseTheDecimalSeparator)
{
    pages.select("edCfg_ZEBUS_com_baudrate", 3);   // 9600
    pages.enter("edCfg_ZEBUS_trm", "10");
    EXPECT_EQ(shown("edCfg_ZEBUS_trm_ms"), "16,67 мс");
    pages.select("edCfg_ZEBUS_com_baudrate", -1);   // list shows no text: readout keeps its text
    // With no rate selected, the entry of 20 leaves the readout at the value computed for 10.
    pages.enter("edCfg_ZEBUS_trm", "20");
    EXPECT_EQ(shown("edCfg_ZEBUS_trm_ms"), "16,67 мс");

    pages.enter("edCfg_RM_RX_Level", "0");
    pages.enter("edCfg_RM_TX_Level", "0");
    EXPECT_EQ(shown("edCfg_RM_RX_Level_"), "0,15 В");
    EXPECT_EQ(shown("edCfg_RM_TX_Level_"), "16500,00 В");

    pages.select("edCfg_RM_baudrate", 2);   // 19200
    pages.enter("edCfg_RM_Pre_Carrier", "12");
    EXPECT_EQ(shown("edCfg_RM_Pre_Carrier_"), "10,00 мс");
}

// The carrier detect box decides which carrier control is editable. With it checked, the hardware
// delay is enabled and its readout is drawn in clBtnText. With it unchecked, the soft symbol count
// takes over and the readout turns clBtnShadow.
TEST_F(PagesTest, CarrierDetectSwapsTheTwoCarrierControls)
{
    pages.check("edCfg_RM_CD_used", true);
    EXPECT_FALSE(pages.control("edCfg_RModem_SoftCD_Nbr_Symb").enabled);
    EXPECT_TRUE(pages.control("edCfg_RModem_HWCD_Delay_Time").enabled);
    EXPECT_EQ(pages.control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor, "clBtnText");
    pages.check("edCfg_RM_CD_used", false);
    EXPECT_TRUE(pages.control("edCfg_RModem_SoftCD_Nbr_Symb").enabled);
    EXPECT_FALSE(pages.control("lblCfg_RModem_HWCD_Delay_Time").enabled);
    EXPECT_EQ(pages.control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor, "clBtnShadow");
}

// With both retransmission bits on, the grid shows the extended table and only the v.2 box can be
// edited. Clearing v.2 switches the grid to the v.1 table and frees the v.1 box. Clearing v.1 as
// well hides the grid. The COM box alone shows or hides Grid_Retr_41.
TEST_F(PagesTest, RetransmissionBoxesChooseTheGridView)
{
    TDataw image{{0xC040, std::vector<std::uint16_t>(13, 0)}};
    setReg(image, 0xC04C, 3);   // both on (bit 4 of 0xC040 is 0)
    pages.RefreshControls(image, ModuleType::WG43);
    EXPECT_TRUE(pages.control("Grid_Retr_43").visible);
    EXPECT_EQ(pages.control("Grid_Retr_43").text, "TV_WG_43_ExtendedRet");
    EXPECT_FALSE(pages.control("edCfg_RM_Dis_Retrans").enabled);
    EXPECT_TRUE(pages.control("edCfg_RM_ExtendedRetON").enabled);

    pages.check("edCfg_RM_ExtendedRetON", false);
    EXPECT_EQ(pages.control("Grid_Retr_43").text, "TV_WG_43_Ret");
    EXPECT_FALSE(pages.control("edCfg_RM_ExtendedRetON").enabled);
    EXPECT_TRUE(pages.control("edCfg_RM_Dis_Retrans").enabled);

    pages.check("edCfg_RM_Dis_Retrans", false);
    EXPECT_FALSE(pages.control("Grid_Retr_43").visible);
    EXPECT_TRUE(pages.control("edCfg_RM_ExtendedRetON").enabled);

    pages.check("edCfg_COM_Dis_Retrans", true);
    EXPECT_TRUE(pages.control("Grid_Retr_41").visible);
    pages.check("edCfg_COM_Dis_Retrans", false);
    EXPECT_FALSE(pages.control("Grid_Retr_41").visible);
}

// WG-Х.R ignores the image's v.1 bit. The box is shown cleared and disabled, the grid stays
// hidden, and Apply_Cfg sets bit 4 (0x10) of 0xC040.
TEST_F(PagesTest, WgXrClearsTheV1BoxAndStoresItOff)
{
    TDataw image{{0xC040, std::vector<std::uint16_t>(13, 0)}};   // bit 4 = 0: v.1 on in the image
    pages.RefreshControls(image, ModuleType::WGXR);
    EXPECT_EQ(shown("edCfg_RM_Dis_Retrans"), "false");
    EXPECT_FALSE(pages.control("edCfg_RM_Dis_Retrans").enabled);
    EXPECT_FALSE(pages.control("Grid_Retr_43").visible);
    EXPECT_EQ(pages.control("cxTS_Cfg_43").text, QStringLiteral("WG-Х.R"));
    pages.Apply_Cfg(image, ModuleType::WGXR, {});
    EXPECT_EQ(reg(image, 0xC040) & 0x10, 0x10);
}

// A WG-41 image without the 0xC040 block gets a zero block on refresh. Zeros show as Slave Packet
// with the retransmission box checked. The rate list has no selection, and 0 is written back.
TEST_F(PagesTest, Wg41WithoutComBlockGetsZeroBlock)
{
    TDataw image{{0xC001, {0, 0}}, {0xC020, std::vector<std::uint16_t>(12, 0)}};
    pages.RefreshControls(image, ModuleType::WG41);
    ASSERT_TRUE(holds(image, 0xC04B));
    EXPECT_EQ(shown("edCfg_COM_Protocol"), "Slave Packet");
    EXPECT_EQ(shown("edCfg_COM_Dis_Retrans"), "true");
    EXPECT_EQ(pages.control("edCfg_COM_com_baudrate").index, -1);
    EXPECT_EQ(shown("edCfg_COM_com_baudrate"), "");
    // The code outside the list is kept rather than replaced by a made-up rate.
    pages.Apply_Cfg(image, ModuleType::WG41, {});
    EXPECT_EQ(reg(image, 0xC04B), 0);
}

// templateSave counts calls. Text that cannot be parsed in a COM box makes Apply_Cfg return false,
// log with the Apply_Cfg context and skip the template save. After the text is corrected, one save
// follows. An empty image with an undefined type succeeds but saves nothing.
TEST_F(PagesTest, ApplyFailureIsReportedWithApplyCfgContextAndSkipsTemplate)
{
    TDataw image{{0xC001, {0, 0}}, {0xC020, std::vector<std::uint16_t>(12, 0)}, {0xC040, std::vector<std::uint16_t>(12, 0)}};
    int saves = 0;
    pages.templateSave = [&](std::optional<ModuleType>, const QString &, const TDataw &) { ++saves; };
    pages.RefreshControls(image, ModuleType::WG41);
    pages.control("edCfg_COM_trm").text = "abc";
    EXPECT_FALSE(pages.Apply_Cfg(image, ModuleType::WG41, {}));
    EXPECT_TRUE(logged("[TfrmMain.Apply_Cfg]"));
    EXPECT_EQ(saves, 0);
    pages.control("edCfg_COM_trm").text = "1";
    EXPECT_TRUE(pages.Apply_Cfg(image, ModuleType::WG41, {}));
    EXPECT_EQ(saves, 1);
    TDataw empty;
    EXPECT_TRUE(pages.Apply_Cfg(empty, ModuleType::Undefined, {}));
    EXPECT_EQ(saves, 1);   // no template save for an empty image
}
