/*
 * Builds the IOSSD tab: a protocol box with spin boxes for four header values, two bold stop
 * notices, and a grid over IossdTableModel. A spin-box change goes to IossdModel at once, together
 * with the session's config image. Grid edits go to the config image only when the pointer leaves
 * the grid or the focus leaves it, through writeBack. refresh reloads the grid and pushes the
 * header values with signals blocked, so those pushes are not written back. WgError exceptions
 * from the model are shown through the Prompter, and imageChanged is emitted after every write
 * attempt, whether it failed or not.
 */
#include "pageviews/IossdPage.h"

#include "common/RangeSpinBox.h"

#include "common/Prompter.h"
#include "session/ConfigSession.h"
#include "dataexchange/IossdModel.h"
#include "dataexchange/IossdTableModel.h"
#include "service/WgError.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using C = IossdModel::Column;

namespace {

// One protocol row: which header value it edits, its label and tooltip, and the spin box's upper
// limit; the lower limit is always 0.
struct HeaderBox {
    IossdModel::Header header;
    const char *label;
    const char *hint;
    int max;
};

// The rows appear in the form in this order.
const HeaderBox kHeader[] = {
    {IossdModel::IOSSD_count_deskr, "Количество опрашиваемых дескрипторов", "Количество опрашиваемых дискрипторов (1…63)", 63},
    {IossdModel::CountRetries, "Количество повторов", "Количество повторов при неудачной транзакции", 255},
    {IossdModel::ReadingInterval, "Интервал опроса, сек.", "Интервал отпроса, сек", 65535},
    {IossdModel::DelayBeforeReading, "Задержка перед началом опроса, 10 мс", "Задержка перед началом опроса в 10 мСек", 65535},
};

// Lists edit their item index, texts go through their masks; the model pads and clamps.
class IossdDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The masks allow up to three decimal digits for RTU, two hex digits for the number, four hex
    // digits for either address and five decimal digits for the timeout. Any other column gets an
    // empty mask and so the default editor.
    static QString mask(int column)
    {
        switch (column) {
        case C::clmn_IOSSD_RTU: return QStringLiteral("\\d{0,3}");
        case C::clmn_IOSSD_Number: return QStringLiteral("[0-9A-Fa-f]{0,2}");
        case C::clmn_IOSSD_Slave_Address:
        case C::clmn_IOSSD_Master_Address: return QStringLiteral("[0-9A-Fa-f]{0,4}");
        case C::clmn_IOSSD_Timeout: return QStringLiteral("\\d{0,5}");
        default: return {};
        }
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // List columns get a combo box that stores the item index, not the text. activated commits
        // the value at once; the const_cast is needed because createEditor is const but commitData
        // is a signal emitted on the delegate.
        const QStringList items = IossdModel::listItems(C(index.column()));
        if (!items.isEmpty()) {
            auto *b = new QComboBox(parent);
            b->addItems(items);
            auto *self = const_cast<IossdDelegate *>(this);
            connect(b, &QComboBox::activated, self, [self, b] { emit self->commitData(b); });
            return b;
        }
        const QString m = mask(index.column());
        if (m.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(m), e));
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A combo box is set from the EditRole index; a line edit shows the DisplayRole text.
        if (auto *b = qobject_cast<QComboBox *>(editor))
            b->setCurrentIndex(index.data(Qt::EditRole).toInt());
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *b = qobject_cast<QComboBox *>(editor))
            model->setData(index, b->currentIndex(), Qt::EditRole);
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            model->setData(index, e->text(), Qt::EditRole);
    }
};

// The spin boxes are named after the model's header names, so pushHeader can find them again with
// findChild.
QString headerObjectName(IossdModel::Header h) { return IossdModel::headerName(h); }

} // namespace

IossdPage::IossdPage(ConfigSession &session, IossdModel &model, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("tsIOSSD"));
    auto *v = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Протокол"));
    box->setObjectName(QStringLiteral("gbIOSSD_Protocol"));
    auto *form = new QFormLayout(box);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const HeaderBox &h : kHeader) {
        auto *s = new RangeSpinBox;
        s->setObjectName(headerObjectName(h.header));
        s->setRange(0, h.max);
        s->setKeyboardTracking(false);
        s->setToolTip(QString::fromUtf8(h.hint));
        auto *l = new QLabel(QString::fromUtf8(h.label));
        l->setObjectName(QStringLiteral("lbl_") + s->objectName());
        l->setBuddy(s);
        form->addRow(l, s);
        const IossdModel::Header header = h.header;
        // A change to the descriptor count goes through its own model handler and then refreshes
        // the whole page from the model. Any other header is stored as decimal text and written
        // back with the config image.
        connect(s, &QSpinBox::valueChanged, this, [this, header](int value) {
            if (m_pushing)
                return;
            try {
                if (header == IossdModel::IOSSD_count_deskr) {
                    m_model.IOSSD_count_deskrPropertiesEditValueChanged(m_session.ConfigImage, value);
                    refresh();
                } else {
                    m_model.setHeader(header, QString::number(value));
                    m_model.grd_IOSSDMouseLeave(m_session.ConfigImage);
                }
            } catch (const WgError &e) {
                Prompter::instance().error(this, QString(), e.message());
            }
            emit imageChanged();
        });
    }
    v->addWidget(box);

    // The notices get fixed object names so pushHeader can find them and show or hide them.
    for (const char *name : {"InfoStopIOSSD1", "InfoStopIOSSD2"}) {
        auto *l = new QLabel(QString::fromLatin1(name) == QLatin1String("InfoStopIOSSD1") ? IossdModel::kStopText1
                                                                                           : IossdModel::kStopText2);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
    }

    m_tableModel = new IossdTableModel(m_model, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("TV_IOSSD"));
    m_grid->setModel(m_tableModel);
    m_grid->setItemDelegate(new IossdDelegate(m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setTabKeyNavigation(false);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QHeaderView *hh = m_grid->horizontalHeader();
    hh->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    hh->setMinimumHeight(m_grid->fontMetrics().height() * 3 + 10);
    // The widths suit a 15-pixel font and are scaled to the actual one, multiplying before
    // dividing. For example, at 20 pixels 34 becomes 34 × 20 / 15 = 45. The array holds one width
    // per column, ColumnCount in all.
    const int widths[C::ColumnCount] = {34, 44, 80, 44, 80, 72, 86, 62, 80, 80, 80, 84, 84, 70};
    for (int c = 0; c < C::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c] * m_grid->fontMetrics().height() / 15);
    // The filter writes the grid back when the pointer leaves it or the focus moves away from it.
    m_grid->installEventFilter(this);
    v->addWidget(m_grid, 1);
    refresh();
}

void IossdPage::pushHeader()
{
    // QSignalBlocker already silences each box; m_pushing also covers any change that arrives
    // while the values are pushed. The stop notices follow the model's stopLabelsVisible.
    m_pushing = true;
    for (const HeaderBox &h : kHeader)
        if (auto *s = findChild<QSpinBox *>(headerObjectName(h.header))) {
            const QSignalBlocker block(s);
            s->setValue(m_model.header(h.header).toInt());
        }
    const bool stopped = m_model.stopLabelsVisible();
    for (const char *name : {"InfoStopIOSSD1", "InfoStopIOSSD2"})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setVisible(stopped);
    m_pushing = false;
}

void IossdPage::refresh()
{
    m_tableModel->reload();
    pushHeader();
}

void IossdPage::writeBack()
{
    // The model's errors are reported, and imageChanged is emitted even after one.
    try {
        m_model.grd_IOSSDMouseLeave(m_session.ConfigImage);
    } catch (const WgError &e) {
        Prompter::instance().error(this, QString(), e.message());
    }
    emit imageChanged();
}

bool IossdPage::eventFilter(QObject *watched, QEvent *event)
{
    // Keyboard users leave the grid without a pointer: losing the focus writes back too.
    if (watched == m_grid && (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut)) {
        // Focus moving into the grid's own cell editor is not leaving it.
        const QWidget *f = QApplication::focusWidget();
        // Leave always writes back. FocusOut writes back only when no widget has focus or the
        // focus is outside the grid. The event itself is passed on, not consumed.
        if (event->type() == QEvent::Leave || !f || !m_grid->isAncestorOf(f))
            writeBack();
    }
    return QWidget::eventFilter(watched, event);
}
