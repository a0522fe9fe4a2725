#include "pageviews/PageForms.h"

#include "common/RangeSpinBox.h"
#include "pages/ComPortPage.h"
#include "pages/RadioModemPage.h"
#include "pages/SystemBusPage.h"
#include "pages/Wg42Page.h"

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
#include <map>

namespace pageforms {

namespace {

using controltable::ControlSpec;
using controltable::Table;
using F = controltable::Field;

// Vertical margins inside the group boxes and spacing between rows of a two-column form.
constexpr int kDenseMargin = 4;
constexpr int kDenseSpacing = 4;

QString u(const char *s) { return QString::fromUtf8(s); }
// A label or group title of the tables, in the interface language.
QString tu(const char *s) { return QCoreApplication::translate("pageforms", s); }

QSpinBox *spinBox(const ControlSpec &r)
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

QLabel *label(const ControlSpec &r, QWidget *buddy)
{
    auto *l = new QLabel(tu(r.label));
    l->setObjectName(*r.labelName ? u(r.labelName) : QStringLiteral("lbl_") + u(r.name));
    l->setBuddy(buddy);
    return l;
}

QHBoxLayout *inlineRow(const QFormLayout *form)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    // A form with its own row spacing has no common one to pass on: space the row's boxes as its columns.
    h->setSpacing(form->horizontalSpacing());
    return h;
}

// Lays out the control at `at` with those that share its row; returns how many it took.
std::size_t addRow(QFormLayout *form, Table controls, std::size_t at)
{
    const ControlSpec &r = controls[at];
    // The rows that join the one before them: a readout, the range's upper box, the next octets.
    auto joining = [&](std::size_t i, F kind) { return i < controls.size() && controls[i].kind == kind; };
    switch (r.kind) {
    case F::Spin: {
        QSpinBox *s = spinBox(r);
        if (joining(at + 1, F::Readout)) {
            auto *h = inlineRow(form);
            h->addWidget(s);
            h->addWidget(readout(u(controls[at + 1].name)));
            h->addStretch();
            form->addRow(label(r, s), h);
            return 2;
        }
        form->addRow(label(r, s), s);
        return 1;
    }
    case F::Digits: {
        QLineEdit *e = digitsBox(u(r.name), r.max);
        form->addRow(label(r, e), e);
        return 1;
    }
    case F::List: {
        auto *c = new QComboBox;
        c->setObjectName(u(r.name));
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        form->addRow(label(r, c), c);
        return 1;
    }
    case F::Check: {
        auto *c = new QCheckBox(tu(r.label));
        c->setObjectName(u(r.name));
        form->addRow(c);
        return 1;
    }
    case F::RangeFrom: {
        QSpinBox *from = spinBox(r);
        if (!joining(at + 1, F::RangeTo)) {
            form->addRow(label(r, from), from);
            return 1;
        }
        const ControlSpec &upper = controls[at + 1];
        QSpinBox *to = spinBox(upper);
        const bool zebus = QByteArray(r.name).contains("ZEBUS");
        auto *h = inlineRow(form);
        // (The system bus writes a Latin "c", the other pages a Cyrillic "с"; both read "from".)
        auto *c = new QLabel(zebus ? QCoreApplication::translate("pageforms", "c") : QCoreApplication::translate("pageforms", "с"));
        c->setObjectName(QStringLiteral("lbl_") + u(r.name));
        c->setBuddy(from);
        auto *po = new QLabel(QCoreApplication::translate("pageforms", "по"));
        po->setObjectName(QStringLiteral("lbl_") + u(upper.name));
        po->setBuddy(to);
        h->addWidget(c);
        h->addWidget(from);
        h->addWidget(po);
        h->addWidget(to);
        h->addStretch();
        form->addRow(label(r, from), h);
        return 2;
    }
    case F::Octet: {
        auto *h = inlineRow(form);
        QLineEdit *first = nullptr;
        std::size_t n = 0;
        for (; joining(at + n, F::Octet); ++n) {
            QLineEdit *e = digitsBox(u(controls[at + n].name), controls[at + n].max);
            e->setAccessibleName(QCoreApplication::translate("pageforms", "IP адрес, октет %1").arg(n + 1));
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
        return n;
    }
    case F::Clock: {
        auto *b = new QPushButton(clockButtonText());
        b->setObjectName(u(r.name));
        b->setEnabled(false);
        b->setToolTip(QCoreApplication::translate("pageforms", "Доступно при связи с модулем"));
        form->addRow(b);
        return 1;
    }
    case F::Readout:   // a readout with no number box before it
        form->addRow(readout(u(r.name)));
        return 1;
    case F::RangeTo: {   // an upper box with no lower one before it
        QSpinBox *s = spinBox(r);
        form->addRow(label(r, s), s);
        return 1;
    }
    }
    return 1;
}

QWidget *page(Table controls)
{
    auto *w = new QWidget;
    build(w, controls);
    return w;
}

} // namespace

QString clockButtonText() { return QCoreApplication::translate("pageforms", "Установка времени контроллера"); }

void build(QWidget *page, Table controls, std::initializer_list<const char *> secondColumn)
{
    auto *columns = secondColumn.size() == 0 ? nullptr : dynamic_cast<ColumnsForm *>(page);
    QVBoxLayout *v = columns ? nullptr : new QVBoxLayout(page);
    std::map<QString, QFormLayout *> forms;
    for (std::size_t i = 0; i < controls.size();) {
        const ControlSpec &r = controls[i];
        QFormLayout *&form = forms[u(r.group)];
        if (!form) {
            auto *box = new QGroupBox(tu(r.groupTitle).trimmed());
            box->setObjectName(u(r.group));
            form = new QFormLayout(box);
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (columns) {
                // The two-column form shares its page with a table: rows closer together, so
                // every group shows above the table at the window's usual size.
                const QMargins m = form->contentsMargins();
                form->setContentsMargins(m.left(), kDenseMargin, m.right(), kDenseMargin);
                form->setVerticalSpacing(kDenseSpacing);
                const bool second = std::any_of(secondColumn.begin(), secondColumn.end(),
                                                [&r](const char *g) { return qstrcmp(g, r.group) == 0; });
                columns->addBox(box, second ? 1 : 0);
            } else {
                v->addWidget(box);
            }
        }
        i += addRow(form, controls, i);
    }
    if (v)
        v->addStretch();
}

ColumnsForm::ColumnsForm(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    const QMargins m = h->contentsMargins();
    h->setContentsMargins(m.left(), kDenseMargin, m.right(), 0);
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
    // The rows wrap by width: at the present width the form needs no more height than that
    // width asks (the layout's own minimum is the height at the narrowest).
    int height = layout()->minimumSize().height();
    if (this->width() > 0 && layout()->hasHeightForWidth())
        height = std::min(height, layout()->totalHeightForWidth(this->width()));
    return {width, height};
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
    const bool two = width() >= twoColumnWidth();
    arrange(two);
    shareWidth(two);
}

int ColumnsForm::preferredWidth(int column) const
{
    int w = 0;
    for (QWidget *b : m_boxes[column])
        w = std::max(w, b->sizeHint().width());
    return w;
}

void ColumnsForm::shareWidth(bool two)
{
    // The first column gets what its groups ask (as far as the second keeps its minimum) and
    // the second the rest: the wider groups then wrap fewer rows, and the form grows less in
    // height. The bottom spacer of a column holds its width.
    int widths[2] = {0, 0};
    if (two) {
        const QMargins m = layout()->contentsMargins();
        const int room = width() - m.left() - m.right() - layout()->spacing();
        // Width to spare is shared evenly; the share changes smoothly with the width, so a
        // scroll bar coming or going does not flip the form between two layouts.
        const int spare = std::max(0, room - preferredWidth(0) - preferredWidth(1));
        const int most = std::max(columnWidth(0), room - columnWidth(1));
        widths[0] = std::clamp(preferredWidth(0) + spare / 2, columnWidth(0), most);
        widths[1] = room - widths[0];
    }
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        QSpacerItem *floor = m_columns[c]->itemAt(m_columns[c]->count() - 1)->spacerItem();
        if (!floor || floor->sizeHint().width() == widths[c])
            continue;
        floor->changeSize(widths[c], 0, widths[c] ? QSizePolicy::Fixed : QSizePolicy::Minimum, QSizePolicy::Expanding);
        changed = true;
    }
    if (changed)
        layout()->invalidate();
}

QWidget *systemBusPage() { return page(systembus::controlTable()); }
QWidget *comPortPage() { return page(comport::controlTable()); }
QWidget *radioModemPage()
{
    // Two columns, so the whole form shows above the retransmission table; the retransmission
    // switches that choose the table come right after the protocol.
    auto *w = new ColumnsForm;
    w->setObjectName(QStringLiteral("cxTS_Cfg_43_form"));
    build(w, radiomodem::controlTable(), {"gbCfg_RM_modem", "gbCfg_RM_clock"});
    return w;
}
QWidget *networkPage() { return page(wg42::controlTable()); }

} // namespace pageforms
