/*
 * Exposes the IO Scanner descriptor editor as named page controls driven by one static field
 * table. Each Field ties a control name and kind to a member pointer of IoScannerEditor. Reading a
 * control copies that member into a cached PageControl, and entering, selecting or checking writes
 * back into it. The constructor creates one cached control per table entry, all on the same tab,
 * and control() and controls() refresh the cache from the model's editor on every read. Each
 * accepted write ends in applied(), which has the model rewrite its record from the editor.
 */
#include "pages/IoScannerControls.h"

#include "dataexchange/DataExchangeImage.h"
#include "dataexchange/DataLogTable.h"
#include "dataexchange/IoScannerModel.h"
#include "service/WgError.h"

#include <QRegularExpression>

using Kind = PageControl::Kind;

namespace {

// The editor's list texts keep the translation context the window has always given them.
const char *const kDeviceTypes[] = {QT_TRANSLATE_NOOP("IoScannerPage", "ModBus-устройство(0)")};
const char *const kPriorities[] = {QT_TRANSLATE_NOOP("IoScannerPage", "Низкий"), QT_TRANSLATE_NOOP("IoScannerPage", "Высокий")};
// The position in each list is the stored code: update() shows the item at the editor's index, so
// reordering a list changes what a stored code means.
const char *const kActions[] = {QT_TRANSLATE_NOOP("IoScannerPage", "Нет"), QT_TRANSLATE_NOOP("IoScannerPage", "Чтение"),
                                QT_TRANSLATE_NOOP("IoScannerPage", "Запись"), QT_TRANSLATE_NOOP("IoScannerPage", "Чтение\\Запись")};
const char *const kLogModes[] = {QT_TRANSLATE_NOOP("IoScannerPage", "Не регистрировать"), QT_TRANSLATE_NOOP("IoScannerPage", "По времени"),
                                 QT_TRANSLATE_NOOP("IoScannerPage", "По изменению"),
                                 QT_TRANSLATE_NOOP("IoScannerPage", "По времени и изменению")};

// Converts the source texts from UTF-8 as written; no translation happens here.
template <std::size_t N>
QStringList texts(const char *const (&list)[N])
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromUtf8(t);
    return out;
}

// One entry for each data-type code from 0 through ioscanner::Struct inclusive, so a list index is
// the type code itself, as update() and select() rely on.
QStringList dataTypes()
{
    QStringList out;
    for (int t = 0; t <= ioscanner::Struct; ++t)
        out << ioscanner::dataTypeName(t);
    return out;
}

// The page every control of this source reports, set once per control in the constructor.
const QString kTab = QStringLiteral("TS_Cfg_IO_Scanner");

} // namespace

// One control of the editor, its label and the IoScannerEditor member it shows.
struct IoScannerControls::Field {
    // Picks how enter() parses text for an Edit field; None makes enter() return the held text
    // without writing.
    enum Entry { None, Number, Hex, Text };
    QString name;
    Kind kind;
    QString label = {};                            // as written; none for the label and the tree
    Entry entry = None;
    int max = 0;                                   // Number: the range 0..max; Text: the length
    // Only the pointer matching kind is set; Label and View entries set none of flag, text and
    // index.
    bool IoScannerEditor::*flag = nullptr;         // Check
    QString IoScannerEditor::*text = nullptr;      // Edit, Readout
    int IoScannerEditor::*index = nullptr;         // List
    QStringList items = {};
};

namespace {
// The editor's labels keep the translation context the window has always given them.
QString written(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

const std::vector<IoScannerControls::Field> &IoScannerControls::fields()
{
    using E = IoScannerEditor;
    // Built once on first use. Entries are aggregate-initialised by position (name, kind, label,
    // entry, max, flag, text, index, items), which is why List entries pass two nullptrs before
    // their index member.
    static const std::vector<Field> fields = {
        {QStringLiteral("edIONbrScanner_En"), Kind::Check, written(QT_TRANSLATE_NOOP("IoScannerPage", "IO Scanner включен")),
         Field::None, 0, &E::scannerEn},
        {QStringLiteral("edIONbrDescripts"), Kind::Readout, written(QT_TRANSLATE_NOOP("IoScannerPage", "Количество дескрипторов")),
         Field::None, 0, nullptr, &E::descripts},
        {QStringLiteral("edIONbrRepeatOnErr"), Kind::Edit,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Количество повторов на чтение-запись, 0..255")), Field::Number, 255, nullptr,
         &E::repeatOnErr},
        {QStringLiteral("edIONbrComment"), Kind::Edit, written(QT_TRANSLATE_NOOP("IoScannerPage", "Комментарий")), Field::Text,
         ioscanner::kCommentBytes, nullptr, &E::comment},
        {QStringLiteral("edIONbrDeviceID"), Kind::List, written(QT_TRANSLATE_NOOP("IoScannerPage", "Тип устройства")), Field::None, 0,
         nullptr, nullptr, &E::deviceId, texts(kDeviceTypes)},
        {QStringLiteral("edIONbrSlaveAdr"), Kind::Edit, written(QT_TRANSLATE_NOOP("IoScannerPage", "Адрес устройства:")), Field::Number,
         255, nullptr, &E::slaveAdr},
        {QStringLiteral("edIONbrTimeOut"), Kind::Edit, written(QT_TRANSLATE_NOOP("IoScannerPage", "Таймаут ответа, символов:")),
         Field::Number, 65535, nullptr, &E::timeOut},
        {QStringLiteral("edIONbrDataType"), Kind::List, written(QT_TRANSLATE_NOOP("IoScannerPage", "Тип данных:")), Field::None, 0,
         nullptr, nullptr, &E::dataType, dataTypes()},
        {QStringLiteral("edIONbrMasterRef"), Kind::Edit,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Адрес данных в Master-устройстве (hex)")), Field::Hex, 0xFFFF, nullptr,
         &E::masterRef},
        {QStringLiteral("edIONbrSlaveRef"), Kind::Edit,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Адрес данных в Slave-устройстве (hex)")), Field::Hex, 0xFFFF, nullptr,
         &E::slaveRef},
        // Named by its count's unit, which follows the data type (lbl_edIONbrDataLength below);
        // the label of any type but Bit names it where no type is at hand.
        {QStringLiteral("edIONbrDataLength"), Kind::Edit, DataLogTable::lengthLabel(ioscanner::Word), Field::Number, 255, nullptr,
         &E::dataLength},
        {QStringLiteral("edIONbrDescript_Dis"), Kind::Check,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Разрешить обработку дескриптора")), Field::None, 0, &E::descriptDis},
        {QStringLiteral("edIONbrPriory"), Kind::List, written(QT_TRANSLATE_NOOP("IoScannerPage", "Приоритет обслуживания")),
         Field::None, 0, nullptr, nullptr, &E::priory, texts(kPriorities)},
        {QStringLiteral("edIONbrEn"), Kind::List, written(QT_TRANSLATE_NOOP("IoScannerPage", "Действие с данными")), Field::None, 0,
         nullptr, nullptr, &E::en, texts(kActions)},
        {QStringLiteral("edIONbrAlternative"), Kind::Check,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Альтернативная функция получения данных")), Field::None, 0, &E::alternative},
        {QStringLiteral("edIONbrHoldLast"), Kind::Check,
         written(QT_TRANSLATE_NOOP("IoScannerPage", "Обнулять значение при отказе источника")), Field::None, 0, &E::holdLast},
        {QStringLiteral("edIONbrLog"), Kind::List, written(QT_TRANSLATE_NOOP("IoScannerPage", "Регистрация данных")), Field::None, 0,
         nullptr, nullptr, &E::log, texts(kLogModes)},
        {QStringLiteral("lbl_edIONbrDataLength"), Kind::Label},
        {QStringLiteral("TV_IO_Scanner"), Kind::View},
    };
    return fields;
}

// Linear search returning a pointer into the static vector, which lives as long as the program.
const IoScannerControls::Field *IoScannerControls::find(const QString &name)
{
    for (const Field &f : fields())
        if (f.name == name)
            return &f;
    return nullptr;
}

// Every control path reaches the table through here, so an unknown name surfaces as WgError.
const IoScannerControls::Field &IoScannerControls::field(const QString &name)
{
    if (const Field *f = find(name))
        return *f;
    throw WgError(QStringLiteral("Нет элемента ") + name);
}

// One cached PageControl for each table entry, keyed by name, so hasControl() and the field table
// know the same names; values are filled in by update() when read.
IoScannerControls::IoScannerControls(IoScannerModel &model)
    : m_model(model)
{
    for (const Field &f : fields()) {
        PageControl c;
        c.kind = f.kind;
        c.page = kTab;
        c.items = f.items;
        m_controls.emplace(f.name, c);
    }
}

QString IoScannerControls::label(const QString &name)
{
    const Field *f = find(name);
    return f ? f->label : QString();
}

int IoScannerControls::maximum(const QString &name)
{
    const Field *f = find(name);
    // Text fields also store a maximum, their length, but it is not reported: edIONbrTimeOut gives
    // 65535 while edIONbrComment gives 0.
    return f && (f->entry == Field::Number || f->entry == Field::Hex) ? f->max : 0;
}

// Reads through m_model on every call, so the cached control always reflects the editor at the
// moment of the read.
void IoScannerControls::update(const Field &f, PageControl &c) const
{
    const IoScannerEditor &ed = m_model.editor();
    switch (f.kind) {
    case Kind::Check:
        c.checked = ed.*(f.flag);
        break;
    case Kind::Edit:
    case Kind::Readout:
        c.text = ed.*(f.text);
        break;
    case Kind::List:
        // Shown as the editor holds it: a code without an item selects nothing.
        c.index = ed.*(f.index);
        // QStringList::value gives an empty string for an index outside the list, so -1 or a code
        // past the end shows as that index with no text.
        c.text = c.items.value(c.index);
        break;
    case Kind::Label:
        // This label follows the current data type, whereas the edit field's own label was fixed
        // in the table with the Word type.
        c.text = DataLogTable::lengthLabel(ed.dataType);
        break;
    case Kind::View:
        // The tree's visibility comes from the model, not from the editor.
        c.visible = m_model.treeVisible();
        break;
    case Kind::Group:
    case Kind::Page:
        break;
    }
}

// The reference stays valid because std::map never moves its nodes, but its contents change at the
// next read.
const PageControl &IoScannerControls::control(const QString &name) const
{
    const Field &f = field(name);
    PageControl &c = m_controls.at(name);
    update(f, c);
    return c;
}

bool IoScannerControls::hasControl(const QString &name) const
{
    return m_controls.count(name) > 0;
}

const std::map<QString, PageControl> &IoScannerControls::controls() const
{
    // Refreshes every cached control, looking each one up again by name in the table.
    for (auto &[name, c] : m_controls)
        update(field(name), c);
    return m_controls;
}

void IoScannerControls::applied()
{
    // The record under the editor takes what it now shows (data length within its type).
    m_model.Event_Apply_Descriptor();
}

// Only Edit fields take text; other kinds return their shown text and write nothing. Refused input
// returns the held text and skips applied(), so the record is rewritten only after an accepted
// entry.
QString IoScannerControls::enter(const QString &name, const QString &text)
{
    const Field &f = field(name);
    if (f.kind != Kind::Edit)
        return control(name).text;
    QString &held = m_model.editor().*(f.text);
    const QString t = text.trimmed();
    switch (f.entry) {
    case Field::Number: {
        // An optional minus and digits only: "-5" goes to clampText with f.max as its bound, while
        // "12a" or "1.5" is refused.
        static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
        if (!number.match(t).hasMatch())
            return held;
        held = QString::number(dximage::clampText(t, std::uint64_t(f.max)));
        break;
    }
    case Field::Hex: {
        // Up to four hex digits of either case, or none: "a1" is stored as "00A1", "12345" is
        // refused.
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{0,4}$"));
        if (!hex.match(t).hasMatch())
            return held;
        // Four upper-case digits, shorter entries padded; an empty entry keeps the record's address.
        held = t.isEmpty() ? QString() : t.toUpper().rightJustified(4, QLatin1Char('0'));
        break;
    }
    case Field::Text:
        // The untrimmed input is cut to f.max characters, so a comment three characters over
        // kCommentBytes loses its last three.
        held = text.left(f.max);
        break;
    // Every Edit entry in the table carries Number, Hex or Text, so this case only completes the
    // switch.
    case Field::None:
        return held;
    }
    applied();
    return held;
}

void IoScannerControls::select(const QString &name, int index)
{
    const Field &f = field(name);
    // Index -1 is accepted and clears the choice; anything below -1, or at or past the item count
    // (2 for edIONbrPriory's two items), is ignored.
    if (f.kind != Kind::List || index < -1 || index >= f.items.size())
        return;
    m_model.editor().*(f.index) = index;
    applied();
}

void IoScannerControls::check(const QString &name, bool on)
{
    const Field &f = field(name);
    if (f.kind != Kind::Check)
        return;
    // The scanner switch is handed to the model's own handler; every other check box writes its
    // editor member directly.
    if (f.flag == &IoScannerEditor::scannerEn)
        m_model.edIONbrScanner_EnPropertiesChange(on);
    else
        m_model.editor().*(f.flag) = on;
    applied();
}
