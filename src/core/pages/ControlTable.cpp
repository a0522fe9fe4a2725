/*
 * Moves registers between the image and the plain-number controls of a block's table, found by
 * register address, and names controls for reports, using reportLabel when set and the form label
 * otherwise.
 */
#include "pages/ControlTable.h"

#include "pages/PageStore.h"
#include "pages/PageValues.h"

namespace controltable {

namespace {
// Returns the first control, in table order, that is a plain number and shows exactly this
// register; kNoRegister (-1) never matches an address.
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
