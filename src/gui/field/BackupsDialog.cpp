/*
 * Lists the backup files of the module currently on the line, or of all modules, and acts on the
 * selected one through FieldTools. reload takes a snapshot from the exchange thread to learn the
 * connected product, fills m_shown with the matching BackupInfo records and rebuilds the table
 * from it in the same order, so a table row is also an index into m_shown. Every action resolves
 * the selection through selected(). The two module actions are enabled only when the last reload
 * found a module on the line, and compareWithModule checks a fresh snapshot before reading.
 */
#include "field/BackupsDialog.h"

#include "common/Prompter.h"
#include "config/ConfigText.h"
#include "exchange/TReadThread.h"
#include "field/FieldTools.h"
#include "session/ConfigSession.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column order of the table; ColumnCount sizes both the header and the per-row cell array.
enum Column { ColTime, ColProduct, ColSerial, ColFile, ColumnCount };
}

BackupsDialog::BackupsDialog(FieldTools &tools, QWidget *parent) : QDialog(parent), m_tools(tools)
{
    setObjectName(QStringLiteral("frmBackups"));
    setWindowTitle(tr("Резервные копии"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_module = new QLabel;
    m_module->setObjectName(QStringLiteral("lbBackupsModule"));
    m_module->setWordWrap(true);
    m_all = new QCheckBox(tr("&Все модули"));
    m_all->setObjectName(QStringLiteral("cbBackupsAll"));
    top->addWidget(m_module, 1);
    top->addWidget(m_all);
    v->addLayout(top);

    m_table = new QTableWidget(0, ColumnCount);
    m_table->setObjectName(QStringLiteral("TV_Backups"));
    m_table->setHorizontalHeaderLabels({tr("Время"), tr("Изделие"), tr("Серийный номер"), tr("Файл")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(ColFile, QHeaderView::Stretch);
    v->addWidget(m_table, 1);

    auto *row = new QHBoxLayout;
    // Auto-default is switched off, so a focused action button does not become the default button
    // that Enter presses.
    auto button = [&](const QString &text, const char *name, const QString &hint) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_open = button(tr("&Открыть"), "btnBackupOpen", tr("Открыть копию как конфигурацию окна"));
    m_compareModule = button(tr("Сравнить с &модулем"), "btnBackupCompareModule", tr("Копия против конфигурации модуля на связи"));
    m_compareConfig = button(tr("Сравнить с &конфигурацией"), "btnBackupCompareConfig", tr("Конфигурация окна против копии"));
    m_write = button(tr("&Записать в контроллер"), "btnBackupWrite", tr("Записать копию в модуль на связи (после вопроса и новой копии)"));
    row->addStretch();
    v->addLayout(row);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnBackupsClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

    // Toggling "all modules" rebuilds the list at once.
    connect(m_all, &QCheckBox::toggled, this, &BackupsDialog::reload);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &BackupsDialog::updateButtons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openSelected(); });
    connect(m_open, &QPushButton::clicked, this, &BackupsDialog::openSelected);
    connect(m_compareModule, &QPushButton::clicked, this, &BackupsDialog::compareWithModule);
    connect(m_compareConfig, &QPushButton::clicked, this, &BackupsDialog::compareWithConfiguration);
    connect(m_write, &QPushButton::clicked, this, &BackupsDialog::writeSelected);
    resize(820, 420);
}

void BackupsDialog::reload()
{
    const auto snap = m_tools.host().thread->snapshot();
    // deviceId[1] is used as the product. A module that is offline or not identified leaves
    // m_product empty, which the rest of the class reads as no module on the line.
    m_product = snap->online && snap->identified ? snap->deviceId[1] : QString();
    m_module->setText(m_product.isEmpty() ? tr("Модуль не на связи: показаны копии всех модулей (%1)").arg(QDir::toNativeSeparators(BackupDir()))
                                          : tr("Модуль на связи: %1").arg(m_product));
    // Without a module on the line the checkbox is ignored and every backup is listed.
    const bool all = m_product.isEmpty() || m_all->isChecked();
    m_shown.clear();
    for (const BackupInfo &b : ListBackups())
        if (all || BackupIsOf(b, m_product))
            m_shown.append(b);
    // Rows are rebuilt from m_shown in the same order, so row r always describes m_shown[r].
    m_table->setRowCount(int(m_shown.size()));
    for (int r = 0; r < int(m_shown.size()); ++r) {
        const BackupInfo &b = m_shown[r];
        const QString cells[ColumnCount] = {b.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), b.productCode, b.serial,
                                            QFileInfo(b.path).fileName()};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *it = new QTableWidgetItem(cells[c]);
            // Every cell in a row carries the full native path as its tooltip.
            it->setToolTip(QDir::toNativeSeparators(b.path));
            m_table->setItem(r, c, it);
        }
    }
    // Selecting the first row makes the actions usable at once; with an empty list, updateButtons
    // leaves them all disabled.
    if (!m_shown.isEmpty())
        m_table->selectRow(0);
    updateButtons();
}

void BackupsDialog::select(int row) { m_table->selectRow(row); }

const BackupInfo *BackupsDialog::selected() const
{
    // Both a current row and a non-empty selection are required, so a row that is current but no
    // longer selected does not count. The returned pointer points into m_shown and stays valid
    // only until the next reload.
    const int r = m_table->currentRow();
    const auto rows = m_table->selectionModel() ? m_table->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || r < 0 || r >= int(m_shown.size()))
        return nullptr;
    return &m_shown[r];
}

void BackupsDialog::updateButtons()
{
    const bool any = selected() != nullptr;
    // Uses the product found by the last reload, not a new snapshot.
    const bool online = !m_product.isEmpty();
    m_open->setEnabled(any);
    m_compareConfig->setEnabled(any);
    m_compareModule->setEnabled(any && online);
    m_write->setEnabled(any && online);
}

void BackupsDialog::openSelected()
{
    const BackupInfo *b = selected();
    if (!b)
        return;
    // The field marks are cleared only when the open succeeds; a failed open leaves them with the
    // configuration that is still shown.
    if (m_tools.host().openConfiguration(b->path))
        m_tools.marks().clear();
}

void BackupsDialog::compareWithConfiguration()
{
    const BackupInfo *b = selected();
    if (!b)
        return;
    // The copy is read into a local TDataw, so the open configuration is left untouched.
    TDataw copy;
    const ConfigReadResult r = ReadConfigFile(b->path, copy);
    if (!r.ok) {
        Prompter::instance().error(this, windowTitle(), r.error);
        return;
    }
    const FieldHost &h = m_tools.host();
    // The window's configuration is side a and the copy is side b, compared under the session's
    // current type and application name.
    m_tools.showDiff(h.configuration(), copy, h.session->curType(), h.session->CurAppName,
                     tr("Конфигурация окна и резервная копия %1").arg(QFileInfo(b->path).fileName()), tr("Здесь"), tr("В копии"), true);
}

void BackupsDialog::compareWithModule()
{
    const BackupInfo *b = selected();
    if (!b)
        return;
    // A fresh snapshot is taken because the module may have gone off line since the list was
    // built.
    const auto snap = m_tools.host().thread->snapshot();
    if (!snap->online || !snap->identified) {
        Prompter::instance().warning(this, windowTitle(), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Контроллер не на связи!")));
        return;
    }
    TDataw copy;
    const ConfigReadResult r = ReadConfigFile(b->path, copy);
    // An empty copy is refused as well, with its own message.
    if (!r.ok || copy.empty()) {
        Prompter::instance().error(this, windowTitle(), r.ok ? tr("Резервная копия пуста: %1").arg(b->path) : r.error);
        return;
    }
    const QString name = QFileInfo(b->path).fileName();
    const QString product = snap->deviceId[1];
    const ModuleType type = snap->moduleType;
    const QString app = snap->deviceId[6];
    // Everything the callback needs is captured by value now, so the diff names the module that
    // was on the line when the read was requested. A null image means the read failed.
    m_tools.readModule(copy, [this, copy, name, product, type, app](std::shared_ptr<const TDataw> image) {
        if (!image) {
            Prompter::instance().warning(this, windowTitle(), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Ошибка при чтении конфигурации из контроллера")));
            return;
        }
        // The pages show the window's configuration: nothing is marked on them for this pair.
        m_tools.showDiff(copy, OverlayValues(copy, *image), type, app, tr("Резервная копия %1 и модуль %2").arg(name, product),
                         tr("В копии"), tr("В модуле"), false);
    });
}

void BackupsDialog::writeSelected()
{
    // Writing, and any confirmation it needs, is left to FieldTools::writeBack.
    if (const BackupInfo *b = selected())
        m_tools.writeBack(*b, this);
}
