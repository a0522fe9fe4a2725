// Labels of the page controls, as the window shows them beside each control.
#include "field/ControlLabels.h"

#include "pages/FormTables.h"

#include <QHash>

namespace {
// Controls outside the parameter-page forms: the test tool bar's serial number, the IO Scanner
// editor, and the WG-Х AI filter column.
const QHash<QString, QString> &otherLabels()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("cxGridColumn109"), QStringLiteral("Постоянная времени фильтра, мс")},
        {QStringLiteral("edAutoSn"), QStringLiteral("Серийный номер")},
        {QStringLiteral("edIONbrAlternative"), QStringLiteral("Альтернативная функция получения данных")},
        {QStringLiteral("edIONbrComment"), QStringLiteral("Комментарий")},
        {QStringLiteral("edIONbrDataLength"), QStringLiteral("Длина данных, в ед.адресации")},
        {QStringLiteral("edIONbrDataType"), QStringLiteral("Тип данных:")},
        {QStringLiteral("edIONbrDescript_Dis"), QStringLiteral("Разрешить обработку дескриптора")},
        {QStringLiteral("edIONbrDescripts"), QStringLiteral("Количество дескрипторов")},
        {QStringLiteral("edIONbrDeviceID"), QStringLiteral("Тип устройства")},
        {QStringLiteral("edIONbrEn"), QStringLiteral("Действие с данными")},
        {QStringLiteral("edIONbrHoldLast"), QStringLiteral("Обнулять значение при отказе источника")},
        {QStringLiteral("edIONbrLog"), QStringLiteral("Регистрация данных")},
        {QStringLiteral("edIONbrMasterRef"), QStringLiteral("Адрес данных в Master-устройстве (hex)")},
        {QStringLiteral("edIONbrPriory"), QStringLiteral("Приоритет обслуживания")},
        {QStringLiteral("edIONbrRepeatOnErr"), QStringLiteral("Количество повторов на чтение-запись, 0..255")},
        {QStringLiteral("edIONbrScanner_En"), QStringLiteral("IO Scanner включен")},
        {QStringLiteral("edIONbrSlaveAdr"), QStringLiteral("Адрес устройства:")},
        {QStringLiteral("edIONbrSlaveRef"), QStringLiteral("Адрес данных в Slave-устройстве (hex)")},
        {QStringLiteral("edIONbrTimeOut"), QStringLiteral("Таймаут ответа, символов:")},
    };
    return table;
}
} // namespace

QString ControlLabel(const QString &name)
{
    // The parameter-page forms: the label their control table gives.
    if (const controltable::ControlSpec *spec = controltable::find(name)) {
        const QString label = controltable::reportLabel(*spec);
        return label.isEmpty() ? name : label;
    }
    return otherLabels().value(name, name);
}
