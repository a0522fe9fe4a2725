#include "pageviews/PageForms.h"

#include "common/RangeSpinBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <map>

namespace pageforms {

namespace {

using F = Field;

// clang-format off
const Row kSystemBus[] = {
    {"gbCfg_System", QT_TRANSLATE_NOOP("pageforms", " Система "), F::Spin, "edCfg_PowerTimeout", QT_TRANSLATE_NOOP("pageforms", "Задержка старта устройства при подаче питания, мс"), "", 2550, 10},
    {"gbCfg_System", QT_TRANSLATE_NOOP("pageforms", " Система "), F::Spin, "edCfg_WDT_Period", QT_TRANSLATE_NOOP("pageforms", "Период сторожевого таймера для приложения, мс"), "", 655350, 10},
    {"gbCfg_ZEBUS_link", QT_TRANSLATE_NOOP("pageforms", " Системная шина "), F::List, "edCfg_ZEBUS_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), ""},
    {"gbCfg_ZEBUS_link", QT_TRANSLATE_NOOP("pageforms", " Системная шина "), F::Spin, "edCfg_ZEBUS_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_ZEBUS_tnp", 655350, 10},
    {"gbCfg_ZEBUS_link", QT_TRANSLATE_NOOP("pageforms", " Системная шина "), F::Digits, "edCfg_ZEBUS_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_ZEBUS_RTU", 5},
    {"gbCfg_ZEBUS_link", QT_TRANSLATE_NOOP("pageforms", " Системная шина "), F::Spin, "edCfg_ZEBUS_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв"), "", 65535, 1, "edCfg_ZEBUS_trm_ms"},
    {"gbCfg_ZEBUS_gate", QT_TRANSLATE_NOOP("pageforms", "Шлюз"), F::Range, "edCfg_ZEBUS_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_ZEBUS_gate_range", 255, 1, "edCfg_ZEBUS_gate_to"},
    {"gbCfg_ZEBUS_gate", QT_TRANSLATE_NOOP("pageforms", "Шлюз"), F::Check, "_edCfg_ZEBUS_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов"), ""},
    {"gbCfg_ZEBUS_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_ZEBUS_mm_RTU", QT_TRANSLATE_NOOP("pageforms", "Номер мастера в сети"), "", 255},
    {"gbCfg_ZEBUS_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_ZEBUS_mm_count", QT_TRANSLATE_NOOP("pageforms", "Количество мастеров в сети"), "", 255},
    {"gbCfg_ZEBUS_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_ZEBUS_mm_width", QT_TRANSLATE_NOOP("pageforms", "Ширина окна, симв."), "", 65535},
    {"gbCfg_ZEBUS_com", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::List, "edCfg_ZEBUS_com_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), ""},
    {"gbCfg_ZEBUS_com", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::List, "edCfg_ZEBUS_com_parity", QT_TRANSLATE_NOOP("pageforms", "Четность"), ""},
    {"gbCfg_ZEBUS_com", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::Spin, "edCfg_ZEBUS_com_preRTS", QT_TRANSLATE_NOOP("pageforms", "Предустановка RTS, симв."), "", 65535, 1, "edCfg_ZEBUS_com_preRTS_ms"},
    {"gbCfg_ZEBUS_com", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::Spin, "edCfg_ZEBUS_com_udRTS", QT_TRANSLATE_NOOP("pageforms", "Удержание RTS, симв."), "", 65535, 1, "edCfg_ZEBUS_com_udRTS_ms"},
};

const Row kComPort[] = {
    {"gbCfg_COM_link", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::List, "edCfg_COM_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), ""},
    {"gbCfg_COM_link", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::Spin, "edCfg_COM_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_COM_tnp", 655350, 10},
    {"gbCfg_COM_link", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::Digits, "edCfg_COM_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_COM_RTU", 5},
    {"gbCfg_COM_link", QT_TRANSLATE_NOOP("pageforms", " COM порт "), F::Spin, "edCfg_COM_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв."), "", 65535},
    {"gbCfg_COM_gate", QT_TRANSLATE_NOOP("pageforms", " Шлюз "), F::Range, "edCfg_COM_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_COM_gate_range", 255, 1, "edCfg_COM_gate_to"},
    {"gbCfg_COM_gate", QT_TRANSLATE_NOOP("pageforms", " Шлюз "), F::Check, "_edCfg_COM_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов"), ""},
    {"gbCfg_COM_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_COM_mm_RTU", QT_TRANSLATE_NOOP("pageforms", "Номер мастера в сети"), "", 255},
    {"gbCfg_COM_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_COM_mm_count", QT_TRANSLATE_NOOP("pageforms", "Количество мастеров в сети"), "", 255},
    {"gbCfg_COM_mm", QT_TRANSLATE_NOOP("pageforms", " Мультимастер "), F::Spin, "edCfg_COM_mm_width", QT_TRANSLATE_NOOP("pageforms", "Ширина окна, симв."), "", 65535},
    {"gbCfg_COM_port", QT_TRANSLATE_NOOP("pageforms", " Параметры порта "), F::List, "edCfg_COM_com_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), ""},
    {"gbCfg_COM_port", QT_TRANSLATE_NOOP("pageforms", " Параметры порта "), F::List, "edCfg_COM_com_parity", QT_TRANSLATE_NOOP("pageforms", "Четность"), ""},
    {"gbCfg_COM_port", QT_TRANSLATE_NOOP("pageforms", " Параметры порта "), F::Spin, "edCfg_COM_com_preRTS", QT_TRANSLATE_NOOP("pageforms", "Предустановка RTS, симв."), "", 65535},
    {"gbCfg_COM_port", QT_TRANSLATE_NOOP("pageforms", " Параметры порта "), F::Spin, "edCfg_COM_com_udRTS", QT_TRANSLATE_NOOP("pageforms", "Удержание RTS, симв."), "", 65535},
    {"gbCfg_COM_retr", QT_TRANSLATE_NOOP("pageforms", " Ретрансляция "), F::Check, "edCfg_COM_Dis_Retrans", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция включена"), ""},
    {"gbCfg_COM_clock", QT_TRANSLATE_NOOP("pageforms", "Часы реального времени"), F::Clock, "btnClock_41", "", ""},
};

const Row kRadioModem[] = {
    {"gbCfg_RM_link", QT_TRANSLATE_NOOP("pageforms", " Протокол "), F::List, "edCfg_RM_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), ""},
    {"gbCfg_RM_link", QT_TRANSLATE_NOOP("pageforms", " Протокол "), F::Spin, "edCfg_RM_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_RM_tnp", 655350, 10},
    {"gbCfg_RM_link", QT_TRANSLATE_NOOP("pageforms", " Протокол "), F::Digits, "edCfg_RM_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_RM_RTU", 5},
    {"gbCfg_RM_link", QT_TRANSLATE_NOOP("pageforms", " Протокол "), F::Spin, "edCfg_RM_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв."), "", 65535, 1, "edCfg_RM_trm_"},
    {"gbCfg_RM_retr", QT_TRANSLATE_NOOP("pageforms", " Ретрансляция "), F::Check, "edCfg_RM_Dis_Retrans", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция (v.1)"), ""},
    {"gbCfg_RM_retr", QT_TRANSLATE_NOOP("pageforms", " Ретрансляция "), F::Check, "edCfg_RM_ExtendedRetON", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция расширенная (v.2)"), ""},
    {"gbCfg_RM_gate", QT_TRANSLATE_NOOP("pageforms", " Шлюз "), F::Range, "edCfg_RM_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_RM_gate_range", 255, 1, "edCfg_RM_gate_to"},
    {"gbCfg_RM_gate", QT_TRANSLATE_NOOP("pageforms", " Шлюз "), F::Check, "_edCfg_RM_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов"), ""},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::List, "edCfg_RM_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), ""},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Spin, "edCfg_RM_RX_Level", QT_TRANSLATE_NOOP("pageforms", "Уровень входного сигнала, 0..255"), "", 255, 1, "edCfg_RM_RX_Level_"},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Spin, "edCfg_RM_TX_Level", QT_TRANSLATE_NOOP("pageforms", "Уровень выходного сигнала, 0..255"), "", 255, 1, "edCfg_RM_TX_Level_"},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Spin, "edCfg_RM_Pre_Carrier", QT_TRANSLATE_NOOP("pageforms", "Предустановка несущей, симв."), "", 65535, 1, "edCfg_RM_Pre_Carrier_"},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Check, "edCfg_RM_TX_Inv", QT_TRANSLATE_NOOP("pageforms", "Инвертировать передаваемый сигнал"), ""},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Check, "edCfg_RM_RX_Inv", QT_TRANSLATE_NOOP("pageforms", "Инвертировать принимаемый сигнал"), ""},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Check, "edCfg_RM_CD_used", QT_TRANSLATE_NOOP("pageforms", "Использовать сигнал \"Carrier Detect\" (CD)"), ""},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Spin, "edCfg_RModem_HWCD_Delay_Time", QT_TRANSLATE_NOOP("pageforms", "Время стабилизации несущей (при апп. обнаружении), симв."), "lblCfg_RModem_HWCD_Delay_Time", 255, 1, "edCfg_RModem_HWCD_Delay_Time_"},
    {"gbCfg_RM_modem", QT_TRANSLATE_NOOP("pageforms", " Радиомодем "), F::Spin, "edCfg_RModem_SoftCD_Nbr_Symb", QT_TRANSLATE_NOOP("pageforms", "Количество синхросимволов при программном обнаружении несущей"), "lblCfg_RModem_SoftCD_Nbr_Symb", 255},
    {"gbCfg_RM_clock", QT_TRANSLATE_NOOP("pageforms", "Часы реального времени"), F::Clock, "btnClock_43", "", ""},
};

const Row kNetwork[] = {
    {"gbCfg_42_proto", QT_TRANSLATE_NOOP("pageforms", "Протокол"), F::Spin, "edCfg_42_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "", 655350, 10},
    {"gbCfg_42_proto", QT_TRANSLATE_NOOP("pageforms", "Протокол"), F::Digits, "edCfg_42_Unit_ID", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (Unit Id)"), "", 5},
    {"gbCfg_42_port", QT_TRANSLATE_NOOP("pageforms", "Порт"), F::Ip, "edCfg_42_IP_Addr_", QT_TRANSLATE_NOOP("pageforms", "IP адрес:"), ""},
};
// clang-format on

QString u(const char *s) { return QString::fromUtf8(s); }
// A label or group title of the tables, in the interface language.
QString tu(const char *s) { return QCoreApplication::translate("pageforms", s); }

QSpinBox *spinBox(const Row &r)
{
    auto *s = new RangeSpinBox;
    s->setObjectName(u(r.name));
    s->setRange(0, r.max);
    s->setSingleStep(r.step);
    s->setAccelerated(true);
    s->setToolTip(r.step > 1 ? QCoreApplication::translate("pageforms", "0…%1, шаг %2 (PgUp/PgDn: %3)").arg(r.max).arg(r.step).arg(r.step * 10)
                             : QStringLiteral("0…%1").arg(r.max));
    return s;
}

QLineEdit *digitsBox(const QString &name, int digits)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), e));
    e->setMaxLength(digits);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 12);
    e->setToolTip(QCoreApplication::translate("pageforms", "До %1 цифр").arg(digits));
    return e;
}

QLineEdit *readout(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("16500,00 В")) + 16);
    e->setToolTip(QCoreApplication::translate("pageforms", "Расчётное значение"));
    return e;
}

QLabel *label(const Row &r, QWidget *buddy)
{
    auto *l = new QLabel(tu(r.label));
    l->setObjectName(*r.labelName ? u(r.labelName) : QStringLiteral("lbl_") + u(r.name));
    l->setBuddy(buddy);
    return l;
}

QHBoxLayout *inlineRow()
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    return h;
}

void addRow(QFormLayout *form, const Row &r)
{
    switch (r.kind) {
    case F::Spin: {
        QSpinBox *s = spinBox(r);
        if (*r.second) {
            auto *h = inlineRow();
            h->addWidget(s);
            h->addWidget(readout(u(r.second)));
            h->addStretch();
            form->addRow(label(r, s), h);
        } else {
            form->addRow(label(r, s), s);
        }
        break;
    }
    case F::Digits: {
        QLineEdit *e = digitsBox(u(r.name), r.max);
        form->addRow(label(r, e), e);
        break;
    }
    case F::List: {
        auto *c = new QComboBox;
        c->setObjectName(u(r.name));
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        form->addRow(label(r, c), c);
        break;
    }
    case F::Check: {
        auto *c = new QCheckBox(tu(r.label));
        c->setObjectName(u(r.name));
        form->addRow(c);
        break;
    }
    case F::Range: {
        QSpinBox *from = spinBox(r);
        Row second = r;
        second.name = r.second;
        QSpinBox *to = spinBox(second);
        const bool zebus = QByteArray(r.name).contains("ZEBUS");
        auto *h = inlineRow();
        // (The system bus writes a Latin "c", the other pages a Cyrillic "с"; both read "from".)
        auto *c = new QLabel(zebus ? QCoreApplication::translate("pageforms", "c") : QCoreApplication::translate("pageforms", "с"));
        c->setObjectName(QStringLiteral("lbl_") + u(r.name));
        c->setBuddy(from);
        auto *po = new QLabel(QCoreApplication::translate("pageforms", "по"));
        po->setObjectName(QStringLiteral("lbl_") + u(r.second));
        po->setBuddy(to);
        h->addWidget(c);
        h->addWidget(from);
        h->addWidget(po);
        h->addWidget(to);
        h->addStretch();
        form->addRow(label(r, from), h);
        break;
    }
    case F::Ip: {
        auto *h = inlineRow();
        QLineEdit *first = nullptr;
        for (int octet = 3; octet >= 0; --octet) {
            QLineEdit *e = digitsBox(u(r.name) + QString::number(octet), 3);
            e->setAccessibleName(QCoreApplication::translate("pageforms", "IP адрес, октет %1").arg(4 - octet));
            if (!first) {
                first = e;
            } else {
                // The dot before an octet names it for keyboard and screen-reader users.
                auto *dot = new QLabel(QStringLiteral("."));
                dot->setObjectName(QStringLiteral("lbl_") + e->objectName());
                dot->setBuddy(e);
                h->addWidget(dot);
            }
            h->addWidget(e);
        }
        h->addStretch();
        form->addRow(label(r, first), h);
        break;
    }
    case F::Clock: {
        auto *b = new QPushButton(clockButtonText());
        b->setObjectName(u(r.name));
        b->setEnabled(false);
        b->setToolTip(QCoreApplication::translate("pageforms", "Доступно при связи с модулем"));
        form->addRow(b);
        break;
    }
    }
}

QWidget *page(const Row *rows, int count)
{
    auto *w = new QWidget;
    build(w, rows, count);
    return w;
}

} // namespace

QString clockButtonText() { return QCoreApplication::translate("pageforms", "Установка времени контроллера"); }

void build(QWidget *page, const Row *rows, int count, std::initializer_list<const char *> secondColumn)
{
    auto *columns = secondColumn.size() == 0 ? nullptr : dynamic_cast<ColumnsForm *>(page);
    QVBoxLayout *v = columns ? nullptr : new QVBoxLayout(page);
    std::map<QString, QFormLayout *> forms;
    for (int i = 0; i < count; ++i) {
        const Row &r = rows[i];
        QFormLayout *&form = forms[u(r.group)];
        if (!form) {
            auto *box = new QGroupBox(tu(r.groupTitle).trimmed());
            box->setObjectName(u(r.group));
            form = new QFormLayout(box);
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (columns) {
                const bool second = std::any_of(secondColumn.begin(), secondColumn.end(),
                                                [&r](const char *g) { return qstrcmp(g, r.group) == 0; });
                columns->addBox(box, second ? 1 : 0);
            } else {
                v->addWidget(box);
            }
        }
        addRow(form, r);
    }
    if (v)
        v->addStretch();
}

ColumnsForm::ColumnsForm(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    // The form sets its own minimum (one column's): the layout must not raise it to two.
    h->setSizeConstraint(QLayout::SetNoConstraint);
    for (QVBoxLayout *&c : m_columns) {
        c = new QVBoxLayout;
        c->addStretch();
        h->addLayout(c, 1);
    }
}

void ColumnsForm::addBox(QWidget *box, int column)
{
    m_boxes[column].push_back(box);
    QVBoxLayout *c = m_columns[m_twoColumns ? column : 0];
    c->insertWidget(c->count() - 1, box);
}

int ColumnsForm::columnWidth(int column) const
{
    int w = 0;
    for (QWidget *b : m_boxes[column])
        w = std::max(w, b->minimumSizeHint().width());
    return w;
}

int ColumnsForm::twoColumnWidth() const
{
    const QMargins m = layout()->contentsMargins();
    return columnWidth(0) + layout()->spacing() + columnWidth(1) + m.left() + m.right();
}

QSize ColumnsForm::minimumSizeHint() const
{
    const QMargins m = layout()->contentsMargins();
    const int width = std::max(columnWidth(0), columnWidth(1)) + m.left() + m.right();
    return {width, layout()->minimumSize().height()};
}

void ColumnsForm::arrange(bool two)
{
    if (two == m_twoColumns)
        return;
    m_twoColumns = two;
    for (QWidget *b : m_boxes[1])
        for (QVBoxLayout *c : m_columns)
            c->removeWidget(b);
    QVBoxLayout *target = m_columns[two ? 1 : 0];
    for (QWidget *b : m_boxes[1])
        target->insertWidget(target->count() - 1, b);
    updateGeometry();
}

void ColumnsForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Two columns where they fit, one (scrolled) where they would be squeezed.
    arrange(width() >= twoColumnWidth());
}

QWidget *systemBusPage() { return page(kSystemBus, int(std::size(kSystemBus))); }
QWidget *comPortPage() { return page(kComPort, int(std::size(kComPort))); }
QWidget *radioModemPage()
{
    // Two columns, so the whole form shows above the retransmission table; the retransmission
    // switches that choose the table come right after the protocol.
    auto *w = new ColumnsForm;
    w->setObjectName(QStringLiteral("cxTS_Cfg_43_form"));
    build(w, kRadioModem, int(std::size(kRadioModem)), {"gbCfg_RM_modem", "gbCfg_RM_clock"});
    return w;
}
QWidget *networkPage() { return page(kNetwork, int(std::size(kNetwork))); }

} // namespace pageforms
