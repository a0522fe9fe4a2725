#include "pages/ControlTable.h"

#include "pages/ComPortPage.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"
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

namespace {
const ControlSpec *numberAt(Table table, std::uint32_t address)
{
    for (const ControlSpec &c : table)
        if (c.plainNumber && c.reg >= 0 && std::uint32_t(c.reg) == address)
            return &c;
    return nullptr;
}
} // namespace

bool showNumber(PageStore &s, Table table, std::uint32_t address, std::uint16_t v)
{
    const ControlSpec *c = numberAt(table, address);
    if (c)
        s.setText(QString::fromUtf8(c->name), QString::number(v));
    return c != nullptr;
}

bool applyNumber(const PageStore &s, Table table, std::uint32_t address, std::uint16_t &v)
{
    const ControlSpec *c = numberAt(table, address);
    if (c)
        v = std::uint16_t(s.intOf(QString::fromUtf8(c->name)));
    return c != nullptr;
}

QString reportLabel(const ControlSpec &spec)
{
    return QString::fromUtf8(spec.reportLabel ? spec.reportLabel : spec.label);
}

QString padTo2(const QString &entry) { return pagevalues::padZeros(entry, 2); }

} // namespace controltable
