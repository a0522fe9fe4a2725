/*
 * Collects what operator input runs on the parameter pages. The control rules come from the form
 * tables and keep only controls that have a validator, a change handler or a refusal limit; the
 * cell rules come from one fixed table. Both maps are built once, and the lookups return null for
 * a name with no rule.
 */
#include "pages/InputRules.h"

#include "pages/FormTables.h"
#include "pages/IoModulePages.h"
#include "pages/PageValues.h"
#include "pages/PvxIoPage.h"

namespace inputrules {

const std::map<QString, ControlRule> &controls()
{
    static const std::map<QString, ControlRule> rules = [] {
        std::map<QString, ControlRule> m;
        for (const controltable::BlockTable &b : controltable::blocks())
            for (const controltable::ControlSpec &c : b.controls)
                if (c.validate || c.changed || c.refuseAbove >= 0)
                    m.emplace(QString::fromUtf8(c.name), ControlRule{c.validate, c.changed, c.refuseAbove});
        return m;
    }();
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
             // The partner cells are the odd columns, and each pair of columns holds 26 stations.
             // Example: row 3, column 5 is station 3 + 26 × 2 = 55; even columns change nothing.
             if (column % 2 == 1)
                 retrans::confirmPartner(s, row + 26 * (column / 2), text, warning);
         }}},
        // node cells recount the route; the row's number and "Длина" stay
        {"TV_WG_43_ExtendedRet", {nullptr, [](PageStore &s, TDataw &, int row, int column, const QString &text, const retrans::Warning &warning) {
             // Columns 0 and 1 are left alone; column 2 is node 1 and column 7 is node 6.
             if (column >= 2)
                 retrans::confirmNode(s, row, column - 1, text, warning);
         }}},
    };
    return rules;
}

const CellRule *cell(const QString &gridName, const QString &column)
{
    const auto &rules = cells();
    // A rule for the column wins over a rule for the whole grid.
    auto it = rules.find(column);
    if (it == rules.end())
        it = rules.find(gridName);
    return it == rules.end() ? nullptr : &it->second;
}

} // namespace inputrules
