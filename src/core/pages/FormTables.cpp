/*
 * Lists the four page blocks that have a form, each with its tab, register areas and control
 * table, built once on first use, and finds a control's spec by name across all of them.
 */
#include "pages/FormTables.h"

#include "pages/ComPortPage.h"
#include "pages/RadioModemPage.h"
#include "pages/SystemBusPage.h"
#include "pages/Wg42Page.h"

#include <QHash>

namespace controltable {

const std::vector<BlockTable> &blocks()
{
    static const std::vector<BlockTable> tables = {
        {"TS_System", {regmap::kSystem, regmap::kSystemBus}, systembus::controlTable()},
        {"cxTS_Cfg_41", {regmap::kPortLink}, comport::controlTable()},
        {"cxTS_Cfg_43", {regmap::kPortLink}, radiomodem::controlTable()},
        {"cxTS_Cfg_42", {regmap::kPortLink}, wg42::controlTable()},
    };
    return tables;
}

const ControlSpec *find(const QString &name)
{
    static const QHash<QString, const ControlSpec *> byName = [] {
        QHash<QString, const ControlSpec *> h;
        for (const BlockTable &b : blocks())
            for (const ControlSpec &c : b.controls)
                h.insert(QString::fromUtf8(c.name), &c);
        return h;
    }();
    return byName.value(name, nullptr);
}

} // namespace controltable
