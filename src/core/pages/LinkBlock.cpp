/*
 * Shared helpers for the link blocks: controls are named edCfg_<area>_<field> plus a few
 * fixed-pattern labels and groups, so one set of functions serves the system bus, COM port and
 * radio modem pages. showRegister and applyRegister move the non-plain registers to and from those
 * controls. selectProtocol sets the protocol list and re-runs protocolRule, which enables or hides
 * the dependent fields. charTimeReadout turns a character count and a baud text into a millisecond
 * readout. The named controls must already exist before any of these run.
 */
#include "pages/LinkBlock.h"

#include "pages/PageStore.h"
#include "pages/PageValues.h"

using Kind = PageControl::Kind;

namespace {

// List position plus 4 is the rate code in offset 11: code 7 is index 3, "9600".
const QStringList kBauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};
// List position equals the two-bit parity code in bits 4–5 of offset 11.
const QStringList kParities = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Нет")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Маркер")),
                               QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Чет")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Нечет"))};

// The edits of a link block, by register offset from its base (the plain numbers among them,
// offsets 3..10, are moved by the blocks' control tables).
const char *const kLinkEdits[] = {nullptr,    "tnp",      "RTU",      "gate_from",  "gate_to",    "trm",
                                  "mm_RTU",   "mm_count", "mm_width", "com_preRTS", "com_udRTS"};

} // namespace

namespace linkblock {

const QStringList &protocolItems()
{
    static const QStringList items = {"Slave Packet", "Master Packet", "Slave Modbus", "Master Modbus",
                                      "Multimaster Modbus"};
    return items;
}

QString name(const QString &area, const char *field)
{
    return QStringLiteral("edCfg_") + area + QLatin1Char('_') + QLatin1String(field);
}

void addControls(PageStore &s, const QString &area, const QString &page)
{
    // Starts at 1 because offset 0 is the protocol list, which has no edit in kLinkEdits.
    for (int i = 1; i <= 10; ++i)
        s.addControl(name(area, kLinkEdits[i]), Kind::Edit, page);
    s.addControl(name(area, "Protocol"), Kind::List, page, protocolItems());
    s.addControl(name(area, "com_baudrate"), Kind::List, page, kBauds);
    s.addControl(name(area, "com_parity"), Kind::List, page, kParities);
    s.addControl("_edCfg_" + area + "_gate_f_send", Kind::Check, page);
    s.addControl("gbCfg_" + area + "_gate", Kind::Group, page);
    s.addControl("gbCfg_" + area + "_mm", Kind::Group, page);
    s.addControl("lblCfg_" + area + "_gate_range", Kind::Label, page);
    s.addControl("lblCfg_" + area + "_RTU", Kind::Label, page);
    s.addControl("lblCfg_" + area + "_tnp", Kind::Label, page);
}

void selectProtocol(PageStore &s, const QString &area, int index)
{
    s.control(name(area, "Protocol")).setIndex(index);
    protocolRule(s, area);
}

void showRegister(PageStore &s, const QString &area, int offset, std::uint16_t v)
{
    switch (offset) {
    // Only the low three bits are the protocol; codes 5–7 reach protocolRule, which ignores them.
    case 0: selectProtocol(s, area, v & 7); break;
    // Stored in tens: a register value of 5 shows as "50", and applyRegister divides back.
    case 1: s.setText(name(area, "tnp"), QString::number(quint32(v) * 10)); break;
    case 2: s.setText(name(area, "RTU"), pagevalues::padZeros(QString::number(v), 2)); break;
    case 11:
        // Code 4 is "1200" (index 0) and code 12 is "230400" (index 8).
        s.control(name(area, "com_baudrate")).setIndex(int(v & 0xF) - 4);
        s.control(name(area, "com_parity")).setIndex((v >> 4) & 3);
        break;
    default: break;
    }
}

void applyRegister(const PageStore &s, const QString &area, int offset, std::uint16_t &v)
{
    switch (offset) {
    case 0: {
        const int index = s.control(name(area, "Protocol")).index;
        // The register gets the index alone, so bits above the protocol's three are cleared; no
        // choice writes 0.
        v = std::uint16_t(index < 0 ? 0 : index);
        break;
    }
    // Integer division drops the units: "55" writes 5, which shows back as "50".
    case 1: v = std::uint16_t(s.intOf(name(area, "tnp")) / 10); break;
    case 11: {
        // A code outside the list keeps its bits rather than writing a made-up rate.
        const int baud = s.control(name(area, "com_baudrate")).index;
        const int parity = s.control(name(area, "com_parity")).index;
        const int baudCode = baud < 0 ? (v & 0xF) : baud + 4;
        const int parityCode = parity < 0 ? ((v >> 4) & 3) : parity;
        // Baud index 3 and parity index 2 give 7 | 2<<4 = 0x27; bits above bit 5 are not kept.
        v = std::uint16_t(baudCode | (parityCode << 4));
        break;
    }
    case 2: v = std::uint16_t(s.intOf(name(area, "RTU"))); break;
    default: break;
    }
}

void protocolRule(PageStore &s, const QString &area)
{
    const int index = s.control(name(area, "Protocol")).index;
    // Indexes outside 0..4 leave every dependent control as it was.
    if (index < 0 || index > 4)
        return;
    // Slave Packet, Slave Modbus and Multimaster Modbus show the gate group; of these only Slave
    // Packet disables the range and enables the gate send box.
    const bool gateShown = index == 0 || index == 2 || index == 4;
    s.setVisible("gbCfg_" + area + "_gate", gateShown);
    if (gateShown) {
        const bool range = index != 0;
        for (const QString &n : {"lblCfg_" + area + "_gate_range", name(area, "gate_from"), name(area, "gate_to")})
            s.setEnabled(n, range);
        s.setEnabled("_edCfg_" + area + "_gate_f_send", index == 0);
    }
    const bool addr = index == 2 || index == 4;
    s.setEnabled("lblCfg_" + area + "_RTU", addr);
    s.setEnabled(name(area, "RTU"), addr);
    // The poll period is editable exactly when the gate group is shown.
    const bool tnp = gateShown;
    s.setEnabled("lblCfg_" + area + "_tnp", tnp);
    s.setEnabled(name(area, "tnp"), tnp);
    // Only the system bus has its trm field tied to the protocol, enabled for the master and
    // multimaster choices 1, 3 and 4.
    if (area == QLatin1String("ZEBUS"))
        s.setEnabled("edCfg_ZEBUS_trm", index == 1 || index == 3 || index == 4);
    // Areas that never added a multimaster group, such as the radio modem page, skip it; where
    // present it shows only for Multimaster Modbus.
    if (s.hasControl("gbCfg_" + area + "_mm"))
        s.setVisible("gbCfg_" + area + "_mm", index == 4);
}

void charTimeReadout(PageStore &s, const QString &valueBox, const QString &baudList, const QString &readout,
                     bool guardText)
{
    const QString baudText = s.control(baudList).text;
    // No rate chosen leaves the readout untouched.
    if (baudText.isEmpty())
        return;
    const QString valueText = s.control(valueBox).text;
    if (guardText && valueText.isEmpty())
        return;
    qint64 value = 0;
    qint64 baud = 0;
    if (!pagevalues::parseInt(valueText, value) || !pagevalues::parseInt(baudText, baud) || baud == 0) {
        s.setText(readout, QString());
        return;
    }
    // 10 characters at "9600" give 10 × 16000 / 9600 = 16.666…, formatted by fixed2 and followed
    // by the unit.
    s.setText(readout, pagevalues::fixed2(double(value) * 16000.0 / double(baud)) + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " мс")));
}

} // namespace linkblock
