// Labels of the page controls, as the window shows them beside each control.
#include "field/ControlLabels.h"

#include <QHash>

namespace {
const QHash<QString, QString> &labels()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("_edCfg_ZEBUS_gate_f_send"), QStringLiteral("Передача принятых пакетов")},
        {QStringLiteral("cxGridColumn109"), QStringLiteral("Постоянная времени фильтра, мс")},
        {QStringLiteral("edAutoSn"), QStringLiteral("Серийный номер")},
        {QStringLiteral("edCfg_42_Unit_ID"), QStringLiteral("Адрес в сети Modbus (Unit Id)")},
        {QStringLiteral("edCfg_42_tnp"), QStringLiteral("Таймаут неактивности порта, мс")},
        {QStringLiteral("edCfg_COM_Dis_Retrans"), QStringLiteral("Ретрансляция включена")},
        {QStringLiteral("edCfg_PowerTimeout"), QStringLiteral("Задержка старта устройства при подаче питания, мс")},
        {QStringLiteral("edCfg_RM_CD_used"), QStringLiteral("Использовать сигнал \"Carrier Detect\" (CD)")},
        {QStringLiteral("edCfg_RM_Dis_Retrans"), QStringLiteral("Ретрансляция (v.1)")},
        {QStringLiteral("edCfg_RM_ExtendedRetON"), QStringLiteral("Ретрансляция расширенная (v.2)")},
        {QStringLiteral("edCfg_RM_Pre_Carrier"), QStringLiteral("Предустановка несущей, симв.")},
        {QStringLiteral("edCfg_RM_RX_Inv"), QStringLiteral("Инвертировать принимаемый сигнал")},
        {QStringLiteral("edCfg_RM_RX_Level"), QStringLiteral("Уровень входного сигнала, 0..255")},
        {QStringLiteral("edCfg_RM_TX_Inv"), QStringLiteral("Инвертировать передаваемый сигнал")},
        {QStringLiteral("edCfg_RM_TX_Level"), QStringLiteral("Уровень выходного сигнала, 0..255")},
        {QStringLiteral("edCfg_RM_trm"), QStringLiteral("Таймаут в режиме Master, симв.")},
        {QStringLiteral("edCfg_RModem_HWCD_Delay_Time"), QStringLiteral("Время стабилизации несущей (при апп. обнаружении), симв.")},
        {QStringLiteral("edCfg_RModem_SoftCD_Nbr_Symb"), QStringLiteral("Количество синхросимволов при программном обнаружении несущей")},
        {QStringLiteral("edCfg_WDT_Period"), QStringLiteral("Период сторожевого таймера для приложения, мс")},
        {QStringLiteral("edCfg_ZEBUS_Protocol"), QStringLiteral("Протокол")},
        {QStringLiteral("edCfg_ZEBUS_RTU"), QStringLiteral("Адрес в сети Modbus (RTU)")},
        {QStringLiteral("edCfg_ZEBUS_com_baudrate"), QStringLiteral("Скорость, бит/сек")},
        {QStringLiteral("edCfg_ZEBUS_com_parity"), QStringLiteral("Четность")},
        {QStringLiteral("edCfg_ZEBUS_com_preRTS"), QStringLiteral("Предустановка RTS, симв.")},
        {QStringLiteral("edCfg_ZEBUS_com_udRTS"), QStringLiteral("Удержание RTS, симв.")},
        {QStringLiteral("edCfg_ZEBUS_gate_from"), QStringLiteral("Шлюз: диапазон адресов c")},
        {QStringLiteral("edCfg_ZEBUS_gate_to"), QStringLiteral("Шлюз: диапазон адресов по")},
        {QStringLiteral("edCfg_ZEBUS_mm_RTU"), QStringLiteral("Номер мастера в сети")},
        {QStringLiteral("edCfg_ZEBUS_mm_count"), QStringLiteral("Количество мастеров в сети")},
        {QStringLiteral("edCfg_ZEBUS_mm_width"), QStringLiteral("Ширина окна, симв.")},
        {QStringLiteral("edCfg_ZEBUS_tnp"), QStringLiteral("Таймаут неактивности порта, мс")},
        {QStringLiteral("edCfg_ZEBUS_trm"), QStringLiteral("Таймаут в режиме Master, симв")},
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
    const auto &t = labels();
    if (const auto it = t.find(name); it != t.end())
        return it.value();
    // The COM port and radio-modem blocks repeat the system-bus controls under their own prefix.
    for (const QString &area : {QStringLiteral("edCfg_COM_"), QStringLiteral("edCfg_RM_"), QStringLiteral("_edCfg_COM_"),
                                QStringLiteral("_edCfg_RM_")}) {
        if (name.startsWith(area)) {
            const QString twin = (area.startsWith(QLatin1Char('_')) ? QStringLiteral("_edCfg_ZEBUS_") : QStringLiteral("edCfg_ZEBUS_"))
                                 + name.mid(area.size());
            if (const auto it = t.find(twin); it != t.end())
                return it.value();
        }
    }
    return name;
}
