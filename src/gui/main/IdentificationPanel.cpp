#include "main/IdentificationPanel.h"

#include "main/WindowText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The box is never narrower than this, and no wider than the larger of kWidest and its contents.
constexpr int kNarrowest = 240;
constexpr int kWidest = 460;

const QStringList kIdentCaptions = {"Vendor Name",  "Product Code", "Major Minor Revision",
                                    "Vendor Url",   "Product Name", "Model Name",
                                    "User Application Name", "CRC Config", "CRC OS"};
const QStringList kFileCaptions = {"Filename", "Firmware Revision", "User Application Name"};

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QTableWidget *captionTable(const char *name, const QStringList &captions, const QStringList &values)
{
    auto *t = new QTableWidget(int(captions.size()), 2);
    t->setObjectName(QString::fromLatin1(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Shown whole: the panel is as wide as its values need, and a value longer than the widest
    // panel is elided rather than hidden behind a scroll bar.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    for (int r = 0; r < captions.size(); ++r) {
        t->setItem(r, 0, new QTableWidgetItem(captions[r]));
        t->setItem(r, 1, new QTableWidgetItem(values.value(r)));
    }
    // After the rows are in: set before, every item would measure the column again.
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);   // the rest, however little
    const int h = t->verticalHeader()->defaultSectionSize() * int(captions.size()) + 2 * t->frameWidth();
    t->setFixedHeight(h);
    return t;
}
} // namespace

IdentificationPanel::IdentificationPanel(QWidget *parent)
    : QWidget(parent), m_identValues(kIdentCaptions.size(), QStringLiteral("-")),
      m_fileValues(kFileCaptions.size(), QStringLiteral("-"))
{
    setObjectName(QStringLiteral("IdentificationPanel"));
    // Narrow enough that the diagnostics keep their own minimum beside it at 800 x 600; the
    // splitter gives it more room.
    setMinimumWidth(kNarrowest);
    setMaximumWidth(kWidest);
}

QSize IdentificationPanel::sizeHint() const
{
    // Valid before the tables are made too: an invalid hint would have the splitter take the
    // widget's default size for it.
    return {minimumWidth(), std::max(0, QWidget::sizeHint().height())};
}

void IdentificationPanel::showEvent(QShowEvent *e)
{
    ensureBuilt();
    QWidget::showEvent(e);
}

void IdentificationPanel::ensureBuilt()
{
    if (m_ident)
        return;
    auto *left = new QVBoxLayout(this);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(caption(WindowText::tr("Информация о контроллере")));
    m_ident = captionTable("tcCaptionTableView", kIdentCaptions, m_identValues);
    left->addWidget(m_ident);
    left->addWidget(caption(WindowText::tr("Загруженные файлы ПО")));
    m_files = captionTable("TV_loaded_files", kFileCaptions, m_fileValues);
    left->addWidget(m_files);
    left->addStretch();
    fitWidth();
}

void IdentificationPanel::setValue(QStringList &values, QTableWidget *table, int row, const QString &text)
{
    if (values[row] == text)
        return;
    values[row] = text;
    if (table)
        table->item(row, 1)->setText(text);
}

void IdentificationPanel::showIdentity(const std::array<QString, 7> &deviceId)
{
    const QStringList before = m_identValues;
    if (m_ident)
        m_ident->setUpdatesEnabled(false);
    for (int row = 0; row < 7; ++row)
        setValue(m_identValues, m_ident, row, deviceId[std::size_t(row)]);
    if (m_ident)
        m_ident->setUpdatesEnabled(true);
    if (m_identValues != before)
        fitWidth();
}

void IdentificationPanel::showOffline()
{
    for (int row = 0; row < m_identValues.size(); ++row)
        setValue(m_identValues, m_ident, row, QStringLiteral("-"));
}

void IdentificationPanel::showCrc(const std::optional<QString> &config, const QString &os)
{
    setValue(m_identValues, m_ident, 8, os);
    if (config)
        setValue(m_identValues, m_ident, 7, *config);
}

void IdentificationPanel::showLoadedFiles(const LoadedFilesTable &files)
{
    setValue(m_fileValues, m_files, 0, files.filename);
    setValue(m_fileValues, m_files, 1, files.firmwareRevision);
    setValue(m_fileValues, m_files, 2, files.userApplicationName);
    fitWidth();
}

// As wide as the captions and the longest value need, so a product name such as "WG-43 (wgsim)"
// is shown whole at any scale; the splitter may give more.
void IdentificationPanel::fitWidth()
{
    if (!m_ident)
        return;
    int need = kNarrowest;
    for (QTableWidget *t : {m_ident, m_files}) {
        const QFontMetrics fm = t->fontMetrics();
        int captions = 0, values = 0;
        for (int r = 0; r < t->rowCount(); ++r) {
            captions = std::max(captions, fm.horizontalAdvance(t->item(r, 0)->text()));
            values = std::max(values, fm.horizontalAdvance(t->item(r, 1)->text()));
        }
        // A cell has the style's text margin on both sides and a grid line.
        const int cell = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
        // Some slack: at a fractional scale the glyphs are drawn a little wider than measured.
        const int slack = 2 * fm.averageCharWidth();
        need = std::max(need, captions + values + 2 * cell + 2 * t->frameWidth() + slack);
    }
    setMinimumWidth(std::min(need, kWidest));
}
