#include "pages/InputRules.h"

#include "pages/ComPortPage.h"
#include "pages/IoModulePages.h"
#include "pages/PageValues.h"
#include "pages/PvxIoPage.h"
#include "pages/RadioModemPage.h"
#include "pages/SystemBusPage.h"

namespace {
QString padTo2(const QString &entry) { return pagevalues::padZeros(entry, 2); }
} // namespace

namespace inputrules {

const std::map<QString, ControlRule> &controls()
{
    const Validator to255 = PropertiesValidate_255;
    const Validator to65535 = PropertiesValidate_65535;
    const Validator to655350 = edCfg_WDT_PeriodPropertiesValidate;
    static const std::map<QString, ControlRule> rules = {
        // system page and system bus
        {"edCfg_PowerTimeout", {edCfg_PowerTimeoutPropertiesValidate}},
        {"edCfg_WDT_Period", {to655350}},
        {"edCfg_ZEBUS_Protocol", {nullptr, systembus::protocolChanged}},
        {"edCfg_ZEBUS_com_baudrate", {nullptr, systembus::charTimesChanged}},
        {"edCfg_ZEBUS_tnp", {to655350}},
        {"edCfg_ZEBUS_RTU", {padTo2}},
        {"edCfg_ZEBUS_gate_from", {to255}},
        {"edCfg_ZEBUS_gate_to", {to255}},
        {"edCfg_ZEBUS_trm", {to65535, systembus::charTimesChanged}},
        {"edCfg_ZEBUS_mm_RTU", {to255}},
        {"edCfg_ZEBUS_mm_count", {to255}},
        {"edCfg_ZEBUS_mm_width", {to65535}},
        {"edCfg_ZEBUS_com_preRTS", {to65535, systembus::charTimesChanged}},
        {"edCfg_ZEBUS_com_udRTS", {to65535, systembus::charTimesChanged}},
        // COM port
        {"edCfg_COM_Protocol", {nullptr, comport::protocolChanged}},
        {"edCfg_COM_Dis_Retrans", {nullptr, comport::retransChanged}},
        {"edCfg_COM_tnp", {to655350}},
        {"edCfg_COM_RTU", {padTo2}},
        {"edCfg_COM_gate_from", {to255}},
        {"edCfg_COM_gate_to", {to255}},
        {"edCfg_COM_trm", {to65535}},
        {"edCfg_COM_mm_RTU", {to255}},
        {"edCfg_COM_mm_count", {to255}},
        {"edCfg_COM_mm_width", {to65535}},
        {"edCfg_COM_com_preRTS", {to65535}},
        {"edCfg_COM_com_udRTS", {to65535}},
        // WG-42
        {"edCfg_42_tnp", {to655350}},
        {"edCfg_42_Unit_ID", {padTo2}},
        {"edCfg_42_IP_Addr_0", {padTo2, nullptr, 255}},
        {"edCfg_42_IP_Addr_1", {padTo2, nullptr, 255}},
        {"edCfg_42_IP_Addr_2", {padTo2, nullptr, 255}},
        {"edCfg_42_IP_Addr_3", {padTo2, nullptr, 255}},
        // radio modem
        {"edCfg_RM_Protocol", {nullptr, radiomodem::protocolChanged}},
        {"edCfg_RM_baudrate", {nullptr, radiomodem::rateChanged}},
        {"edCfg_RM_tnp", {to655350}},
        {"edCfg_RM_RTU", {padTo2}},
        {"edCfg_RM_gate_from", {to255}},
        {"edCfg_RM_gate_to", {to255}},
        {"edCfg_RM_trm", {to65535, radiomodem::trmChanged}},
        {"edCfg_RM_Pre_Carrier", {to65535, radiomodem::preCarrierChanged}},
        {"edCfg_RM_RX_Level", {to255, radiomodem::rxLevelChanged}},
        {"edCfg_RM_TX_Level", {to255, radiomodem::txLevelChanged}},
        {"edCfg_RModem_HWCD_Delay_Time", {to255, radiomodem::hwcdDelayChanged}},
        {"edCfg_RModem_SoftCD_Nbr_Symb", {to255}},
        {"edCfg_RM_CD_used", {nullptr, radiomodem::carrierDetectChanged}},
        {"edCfg_RM_Dis_Retrans", {nullptr, radiomodem::retransChanged}},
        {"edCfg_RM_ExtendedRetON", {nullptr, radiomodem::retransChanged}},
    };
    return rules;
}

const ControlRule *control(const QString &name)
{
    const auto &rules = controls();
    const auto it = rules.find(name);
    return it == rules.end() ? nullptr : &it->second;
}

const std::map<QString, CellRule> &cells()
{
    static const std::map<QString, CellRule> rules = {
        // WG-01 and WG-03 filters and pulse widths
        {"cxGridColumn20", {PropertiesValidate_65535}},
        {"cxGridColumn21", {PropertiesValidate_65535}},
        {"cxGridColumn22", {PropertiesValidate_255}},
        {"cxGridColumn28", {PropertiesValidate_65535}},
        // WG-05 and WG-Х AI filter choices reach the image at once
        {"cxGridColumn30", {nullptr, [](PageStore &s, TDataw &image, int row, int, const QString &text, const retrans::Warning &) {
             iomodules::filterEntered(s, image, row, text);
         }}},
        {"cxGridColumn109", {nullptr, [](PageStore &s, TDataw &image, int row, int, const QString &text, const retrans::Warning &) {
             pvx::filterEntered(s, image, row, text);
         }}},
        // WG-Х DI filters and DO pulse widths
        {"MinLog1_22", {PropertiesValidate_65535}},
        {"MinLog0_22", {PropertiesValidate_65535}},
        {"MinLog1_10", {PropertiesValidate_65535}},
        {"MinLog0_10", {PropertiesValidate_65535}},
        {"cxGridColumn107", {PropertiesValidate_65535}},
        // retransmission: partner cells pair up; station numbers stay
        {"TV_WG_43_Ret", {nullptr, [](PageStore &s, TDataw &, int row, int column, const QString &text, const retrans::Warning &warning) {
             if (column % 2 == 1)
                 retrans::confirmPartner(s, row + 26 * (column / 2), text, warning);
         }}},
        // node cells recount the route; the row's number and "Длина" stay
        {"TV_WG_43_ExtendedRet", {nullptr, [](PageStore &s, TDataw &, int row, int column, const QString &text, const retrans::Warning &warning) {
             if (column >= 2)
                 retrans::confirmNode(s, row, column - 1, text, warning);
         }}},
    };
    return rules;
}

const CellRule *cell(const QString &gridName, const QString &column)
{
    const auto &rules = cells();
    auto it = rules.find(column);
    if (it == rules.end())
        it = rules.find(gridName);
    return it == rules.end() ? nullptr : &it->second;
}

} // namespace inputrules
