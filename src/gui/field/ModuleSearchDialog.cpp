/*
 * Scans a serial line for answering modules while the window's exchange is paused, and can take a
 * found module's settings back into the window. showEvent fills the fields from the host's port
 * settings. start turns the fields into a ScanPlan through plan(), and the pause's take callback
 * then runs runScan. runScan runs a ModuleScanner on a worker thread, and the scanner's found and
 * progress callbacks are posted back to this dialog. When the worker ends, finished() clears
 * m_worker so running() turns false, then either goes online with a module chosen mid-run or gives
 * the line back.
 */
#include "field/ModuleSearchDialog.h"

#include "common/Prompter.h"
#include "live/WindowRules.h"
#include "service/Log.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Column indexes of the found-modules table. ColumnCount sizes both the table and the cell array
// in addModule, and the order matters there because columns up to ColBaud are right-aligned.
enum Column { ColAddress, ColBaud, ColParity, ColProduct, ColApp, ColumnCount };

// Sets the object name and hands back the same pointer, so a widget is made and named in one
// expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The parities offered: none, even, odd (the port settings' indexes 0, 2, 1).
constexpr SerialParity kOfferedParity[3] = {SerialParity::None, SerialParity::Even, SerialParity::Odd};
} // namespace

// Parity values 0 to 4 pick a name from the table; a larger value is shown as its number. The
// names are only marked for extraction here and are translated at each call, so the current
// interface language is used.
QString parityText(SerialParity parity)
{
    static const char *names[] = {QT_TRANSLATE_NOOP("ModuleSearchDialog", "Не проверяется"), QT_TRANSLATE_NOOP("ModuleSearchDialog", "Нечет"),
                                  QT_TRANSLATE_NOOP("ModuleSearchDialog", "Чет"), QT_TRANSLATE_NOOP("ModuleSearchDialog", "Метк (1)"),
                                  QT_TRANSLATE_NOOP("ModuleSearchDialog", "Пробел (0)")};
    return int(parity) < 5 ? QCoreApplication::translate("ModuleSearchDialog", names[int(parity)]) : QString::number(int(parity));
}

ModuleSearchDialog::ModuleSearchDialog(const FieldHost &host, QWidget *parent)
    : QDialog(parent), m_host(host), m_pause(new ExchangePause(host, this))
{
    setObjectName(QStringLiteral("frmFindModule"));
    setWindowTitle(tr("Найти модуль"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_port = named(new QComboBox, "cbScanPort");
    // The port can be typed by hand. NoInsert keeps typed text out of the item list, and plan()
    // reads currentText rather than an item.
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setMinimumContentsLength(16);
    m_bauds = named(new QLineEdit, "edScanBauds");
    m_bauds->setToolTip(tr("Скорости через запятую, первая пробуется первой"));
    auto *parities = new QHBoxLayout;
    const char *parityNames[3] = {"cbScanParityNone", "cbScanParityEven", "cbScanParityOdd"};
    for (int i = 0; i < 3; ++i) {
        m_parity[i] = named(new QCheckBox(parityText(kOfferedParity[i])), parityNames[i]);
        parities->addWidget(m_parity[i]);
    }
    parities->addStretch();
    m_addresses = named(new QLineEdit(QStringLiteral("1-247")), "edScanAddresses");
    m_addresses->setToolTip(tr("Адреса и диапазоны через запятую, например 1-32,247"));
    m_wait = named(new QSpinBox, "edScanWait");
    m_wait->setRange(0, 10000);
    m_wait->setSingleStep(50);
    m_wait->setSuffix(tr(" мс"));
    // The value 0 is shown as this text instead of "0 мс" and goes into the plan as an answer wait
    // of 0.
    m_wait->setSpecialValueText(tr("по скорости"));
    m_wait->setToolTip(tr("Ожидание ответа на каждый запрос; «по скорости»: время самого длинного ответа на этой скорости"));
    m_first = named(new QCheckBox(tr("Остановиться на первом найденном модуле")), "cbScanFirst");
    auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(tr("&Порт"), m_port), m_port);
    form->addRow(label(tr("&Скорости"), m_bauds), m_bauds);
    form->addRow(tr("Четность"), parities);
    form->addRow(label(tr("&Адреса"), m_addresses), m_addresses);
    form->addRow(label(tr("&Ожидание ответа"), m_wait), m_wait);
    form->addRow(QString(), m_first);
    v->addLayout(form);

    auto *run = new QHBoxLayout;
    m_start = named(new QPushButton(tr("&Найти")), "btnScanStart");
    m_stop = named(new QPushButton(tr("Ос&тановить")), "btnScanStop");
    // Enabled only while a run is set up; reject also reads it as that sign.
    m_stop->setEnabled(false);
    m_progress = named(new QProgressBar, "pbScan");
    // A per-mille range lets showProgress move in steps finer than a percent, while %p% still
    // shows percent. The empty format hides the text until a run starts.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    run->addWidget(m_start);
    run->addWidget(m_stop);
    run->addWidget(m_progress, 1);
    v->addLayout(run);
    m_state = named(new QLabel(tr("Двойной щелчок по найденному модулю: его настройки и адрес в окно, затем обмен")), "lbScanState");
    m_state->setWordWrap(true);
    v->addWidget(m_state);

    m_table = named(new QTableWidget(0, ColumnCount), "TV_ScanFound");
    m_table->setHorizontalHeaderLabels({tr("Адрес"), tr("Скорость"), tr("Четность"), tr("Код изделия"), tr("Приложение")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(ColApp, QHeaderView::Stretch);
    v->addWidget(m_table, 1);

    auto *buttons = new QDialogButtonBox;
    auto *close = named(buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole), "btnScanClose");
    // Not an auto-default button, so it does not become the dialog's default button when it has
    // focus.
    close->setAutoDefault(false);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_start, &QPushButton::clicked, this, &ModuleSearchDialog::start);
    connect(m_stop, &QPushButton::clicked, this, &ModuleSearchDialog::stop);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { goOnline(row); });
    // Enter on a found module goes online as the double-click does.
    auto *enter = new QAction(m_table);
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // WidgetShortcut makes these keys act only while the table has focus, so Enter in the edit
    // fields is not taken.
    enter->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(enter);
    // currentRow is -1 when no row is current, and goOnline ignores it.
    connect(enter, &QAction::triggered, this, [this] { goOnline(m_table->currentRow()); });
    resize(640, 480);
}

// The worker's callbacks point at this dialog, so the run is cancelled and waited for before the
// members go.
ModuleSearchDialog::~ModuleSearchDialog()
{
    if (m_scanner)
        m_scanner->cancel();
    if (m_worker)
        m_worker->wait();
}

void ModuleSearchDialog::showEvent(QShowEvent *e)
{
    // Refills the fields only when no run is going, so reopening during a scan keeps what the run
    // was started with.
    if (!running()) {
        // The window's settings as they are now: its port, its rate and parity first.
        const TPortProperties p = m_host.portProperties();
        m_port->clear();
        // ports is optional on the host; without it the list holds only the saved port, which is
        // added below.
        m_port->addItems(m_host.ports ? m_host.ports() : QStringList());
        if (m_port->findText(p.ComPort) < 0)
            m_port->addItem(p.ComPort);
        m_port->setCurrentText(p.ComPort);
        // The saved rate comes first, then each common rate not already listed. With a saved 19200
        // and common rates 9600 and 19200, the text is "19200, 9600".
        QStringList rates{QString::number(p.Dcb.BaudRate)};
        for (quint32 r : kCommonBauds)
            if (!rates.contains(QString::number(r)))
                rates << QString::number(r);
        m_bauds->setText(rates.join(QStringLiteral(", ")));
        // None and Even are always checked; Odd is checked only when it is the saved parity.
        for (int i = 0; i < 3; ++i)
            m_parity[i]->setChecked(kOfferedParity[i] == SerialParity::None || kOfferedParity[i] == SerialParity::Even || kOfferedParity[i] == p.Dcb.Parity);
    }
    QDialog::showEvent(e);
}

// Reads the fields into a ScanPlan built on the host's port settings, checking port, rates,
// parities and addresses in that order. The first bad field gets a warning box and the result is
// empty.
std::optional<ScanPlan> ModuleSearchDialog::plan()
{
    ScanPlan plan;
    plan.base = m_host.portProperties();
    plan.base.ComPort = m_port->currentText().trimmed();
    auto refuse = [this](const QString &text) {
        Prompter::instance().warning(this, windowTitle(), text);
        return std::nullopt;
    };
    if (plan.base.ComPort.isEmpty())
        return refuse(tr("Не выбран порт"));
    // SkipEmptyParts drops only empty pieces, so "9600, ,19200" leaves " ", which trims to
    // nothing, fails toUInt and refuses the whole list. Each rate must lie in 1..4000000, and a
    // repeat is dropped: "9600,19200,9600" gives 9600 then 19200.
    for (const QString &part : m_bauds->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint rate = part.trimmed().toUInt(&ok);
        if (!ok || rate == 0 || rate > 4000000)
            return refuse(tr("Скорость «%1» не число бит/с").arg(part.trimmed()));
        if (std::find(plan.bauds.begin(), plan.bauds.end(), rate) == plan.bauds.end())
            plan.bauds.push_back(rate);
    }
    if (plan.bauds.empty())
        return refuse(tr("Не задано ни одной скорости"));
    for (int i = 0; i < 3; ++i)
        if (m_parity[i]->isChecked())
            plan.parities.push_back(kOfferedParity[i]);
    // The saved parity first, as the saved rate.
    std::stable_partition(plan.parities.begin(), plan.parities.end(), [&](SerialParity p) { return p == plan.base.Dcb.Parity; });
    if (plan.parities.empty())
        return refuse(tr("Не выбрана ни одна четность"));
    if (!parseAddressList(m_addresses->text(), &plan.addresses))
        return refuse(tr("Адреса: список адресов 0..255 и диапазонов, например 1-32,247"));
    // The saved address moves to the front in the same way; the other addresses keep the order
    // parseAddressList gave them.
    std::stable_partition(plan.addresses.begin(), plan.addresses.end(), [&](quint8 a) { return a == plan.base.RTU; });
    plan.firstOnly = m_first->isChecked();
    plan.answerWaitMs = m_wait->value();
    return plan;
}

void ModuleSearchDialog::start()
{
    // Does nothing during a run or when plan() refuses.
    if (running())
        return;
    const std::optional<ScanPlan> p = plan();
    if (!p)
        return;
    // Earlier results and any pending go-online choice are cleared, and the UI is set running
    // before the pause's take. runScan only runs from the take callback, which holds its own copy
    // of the plan.
    m_found.clear();
    m_goOnline.reset();
    m_table->setRowCount(0);
    setRunningUi(true);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_state->setText(tr("Обмен остановлен на время поиска"));
    m_pause->take([this, plan = *p] { runScan(plan); });
}

void ModuleSearchDialog::runScan(const ScanPlan &plan)
{
    m_scanner = std::make_shared<ModuleScanner>(plan);
    m_probes = int(m_scanner->probes().size());
    AddLog(QStringLiteral("Поиск модулей: %1, %2 запросов").arg(plan.base.ComPort).arg(m_probes));
    m_state->setText(tr("Поиск на %1: %2 запросов").arg(plan.base.ComPort).arg(m_probes));
    // The scanner calls these on the worker thread. Each call is posted to this dialog, and the
    // found module is copied into the posted call.
    m_scanner->found = [this](const FoundModule &m) { postTo(this, [this, m] { addModule(m); }); };
    m_scanner->progress = [this](int done, int total) { postTo(this, [this, done, total] { showProgress(done, total); }); };
    // Local copies of the scanner and the error text are held by both thread lambdas, so they
    // outlive finished() resetting m_scanner.
    auto scanner = m_scanner;
    auto error = std::make_shared<QString>();
    // The clock for showProgress's time-left estimate starts with the run.
    m_elapsed.start();
    m_worker = runOffThread(
        this, [scanner, error] { scanner->run(error.get()); },
        [this, error] {
            // Runs on the dialog's side after the worker ends: a non-empty error text shows as a
            // warning, then finished() runs.
            if (!error->isEmpty())
                Prompter::instance().warning(this, windowTitle(), *error);
            finished();
        });
}

void ModuleSearchDialog::addModule(const FoundModule &m)
{
    AddLog(QStringLiteral("Поиск: адрес %1, %2 бит/с, %3: %4").arg(m.address).arg(m.baud).arg(parityName(m.parity), m.productCode));
    m_found.push_back(m);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QString cells[ColumnCount] = {QString::number(m.address), QString::number(m.baud), parityText(m.parity),
                                        m.productCode, m.appName};
    for (int c = 0; c < ColumnCount; ++c) {
        auto *it = new QTableWidgetItem(cells[c]);
        // The tooltip is the module type's selector text and the model name, trimmed so that a
        // missing part leaves no stray space.
        it->setToolTip(QStringLiteral("%1 %2").arg(ModuleInfo(m.moduleType).selectorText, m.modelName).trimmed());
        if (c <= ColBaud)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, c, it);
    }
    // The first find is selected at once, so Enter can go online with it.
    if (row == 0)
        m_table->selectRow(0);
}

void ModuleSearchDialog::showProgress(int done, int total)
{
    // With no probes the bar shows full. For 30 done of 120 the part is 0.25, the value 250, shown
    // as 25%.
    const double part = total > 0 ? double(done) / double(total) : 1.0;
    m_progress->setValue(int(part * 1000));
    const QString left = TimeLeftText(part, m_elapsed.elapsed());
    // The time-left text follows the percent only when TimeLeftText gives one.
    m_progress->setFormat(left.isEmpty() ? QStringLiteral("%p%") : QStringLiteral("%p%  ") + left);
}

void ModuleSearchDialog::setRunningUi(bool on)
{
    // During a run every input and Найти are locked, and Остановить is enabled.
    for (QWidget *w : std::initializer_list<QWidget *>{m_port, m_bauds, m_addresses, m_wait, m_first, m_start})
        w->setEnabled(!on);
    for (QCheckBox *c : m_parity)
        c->setEnabled(!on);
    m_stop->setEnabled(on);
}

void ModuleSearchDialog::stop()
{
    // Only asks the scanner to end; the worker's end then brings finished().
    if (m_scanner)
        m_scanner->cancel();
}

void ModuleSearchDialog::finished()
{
    // Cleared first so running() is false, and goOnline below acts instead of deferring again.
    m_worker = nullptr;
    // The count is read before the scanner is dropped; with no scanner it is 0.
    const int sent = m_scanner ? m_scanner->probesSent() : 0;
    m_scanner.reset();
    setRunningUi(false);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_state->setText(m_found.empty() ? tr("Ни один модуль не ответил (%1 запросов)").arg(sent)
                                     : tr("Найдено модулей: %1 (%2 запросов). Двойной щелчок: выйти на связь")
                                           .arg(m_found.size())
                                           .arg(sent));
    if (m_goOnline) {
        const FoundModule m = *m_goOnline;
        m_goOnline.reset();
        // The exchange comes back with the chosen module's settings, not the old ones.
        const auto it = std::find_if(m_found.begin(), m_found.end(), [&](const FoundModule &f) {
            return f.address == m.address && f.baud == m.baud && f.parity == m.parity;
        });
        // goOnline gives the line back itself, so this return keeps the line from being given back
        // twice.
        if (it != m_found.end()) {
            goOnline(int(it - m_found.begin()));
            return;
        }
    }
    // Reached when nothing was chosen or the choice is not among the found modules.
    m_pause->giveBack();
}

void ModuleSearchDialog::goOnline(int row)
{
    if (row < 0 || row >= int(m_found.size()))
        return;
    const FoundModule m = m_found[std::size_t(row)];
    // During a run the choice is kept and the run stopped; finished() calls back here once the
    // worker is gone.
    if (running()) {
        m_goOnline = m;
        stop();
        return;
    }
    // The host's settings with the dialog's port and the module's rate, parity and address.
    TPortProperties p = m_host.portProperties();
    p.ComPort = m_port->currentText().trimmed();
    p.Dcb.BaudRate = m.baud;
    p.Dcb.Parity = m.parity;
    p.RTU = m.address;
    AddLog(QStringLiteral("Связь с модулем %1: %2, адрес %3, %4 бит/с, %5")
               .arg(m.productCode, p.ComPort)
               .arg(m.address)
               .arg(m.baud)
               .arg(parityName(m.parity)));
    // The settings go in before the line is given back, so the exchange resumes on them.
    m_host.usePortProperties(p);
    m_pause->giveBack();
    // Exchange is switched on if it was off, then the dialog is accepted.
    if (!m_host.exchangeOn())
        m_host.setExchange(true);
    accept();
}

void ModuleSearchDialog::closeEvent(QCloseEvent *e)
{
    // The window's close button takes the same path as Закрыть.
    reject();
    e->accept();
}

void ModuleSearchDialog::reject()
{
    // The scan ends with the dialog; the exchange comes back as it was.
    m_goOnline.reset();
    if (m_scanner)
        m_scanner->cancel();
    if (m_worker) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);   // finished() gives the line back
    } else if (m_stop->isEnabled()) {
        // Still waiting for the exchange to let go of the port.
        m_pause->giveBack();
        setRunningUi(false);
    }
    QDialog::reject();
}
