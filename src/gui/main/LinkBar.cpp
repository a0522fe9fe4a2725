// The port, the module address, the default test link and the exchange button.
#include "main/LinkBar.h"

#include "common/Prompter.h"
#include "dialogs/TfrmComSetup.h"
#include "exchange/Transport.h"
#include "live/WindowRules.h"
#include "main/FirstPaint.h"
#include "main/PortComboBox.h"
#include "main/WindowActions.h"
#include "main/WindowText.h"
#include "service/Log.h"
#include "service/RegStore.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QThread>
#include <QToolBar>
#include <QWidget>

// The object is a child of the window and is deleted with it; it holds the thread by reference, so
// the thread must outlive it.
LinkBar::LinkBar(TReadThread &thread, QWidget *window) : QObject(window), m_thread(thread), m_window(window)
{
    setObjectName(QStringLiteral("LinkBar"));
    // Checkable: its toggled(bool) drives ActRefreshEnableExecute, so F5 and the button both start
    // and stop the exchange.
    ActRefreshEnable = makeAction(this, "ActRefreshEnable", WindowText::tr("&Поиск контроллера"), WindowText::tr("Обмен с контроллером"),
                                  "network-transmit-receive");
    ActRefreshEnable->setCheckable(true);
    ActRefreshEnable->setShortcut(QKeySequence(Qt::Key_F5));
    // Also checkable; its pressed or released state is what but_PortOptionsforTestClick receives.
    actPortOptionsforTest = makeAction(this, "actPortOptionsforTest", WindowText::tr("Настройки связи по &умолчанию"),
                                       WindowText::tr("Настройки связи по умолчанию"), "network-idle");
    actPortOptionsforTest->setCheckable(true);
    actPortOptionsforTest->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    actSettings = makeAction(this, "actSettings", WindowText::tr("&Настройки соединения"), WindowText::tr("Настройки соединения"),
                             "preferences-system");
    actSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));

    m_port = new PortComboBox;
    m_port->setObjectName(QStringLiteral("cbSelectPort"));
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(WindowText::tr("Номер последовательного порта"));
    m_port->setMinimumContentsLength(12);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_rtu = new QSpinBox;
    m_rtu->setObjectName(QStringLiteral("edRTU"));
    m_rtu->setRange(0, 999);   // a typed value above 255 is brought back to 255
    // 247 is also the address the default test link forces.
    m_rtu->setValue(247);
    m_rtu->setToolTip(WindowText::tr("Адрес RTU контроллера"));

    connect(ActRefreshEnable, &QAction::toggled, this, &LinkBar::ActRefreshEnableExecute);
    connect(actPortOptionsforTest, &QAction::toggled, this, &LinkBar::but_PortOptionsforTestClick);
    connect(actSettings, &QAction::triggered, this, &LinkBar::actSettingsExecute);
    // Any change of the text, typed or picked, marks the port as chosen, so the first fillPortList
    // keeps it instead of the stored port.
    connect(m_port, &QComboBox::currentTextChanged, this, [this] {
        m_portChosen = true;
        actPortPropertyEditExecute();
    });
    connect(m_rtu, &QSpinBox::valueChanged, this, [this] { actPortPropertyEditExecute(); });
    // Each time the list is about to pop up, a new enumeration starts; refreshPorts keeps the text
    // shown unless it has gone from the list.
    m_port->beforePopup = [this] { enumeratePorts([this](const QStringList &ports) { refreshPorts(ports); }); };

    // Emitted on the exchange thread; the receiver lives here, so every effect arrives queued.
    ExchangeEvents &ev = m_thread.events();
    // Only the success flag is used; the message text is dropped.
    connect(&ev, &ExchangeEvents::portOpened, this, [this](bool ok, const QString &) { opened(ok); });
    connect(&ev, &ExchangeEvents::loopStopped, this, &LinkBar::switchedOff);
}

LinkBar::~LinkBar()
{
    // Waits for each enumeration still listed, so no running QThread child is destroyed along with
    // this object.
    for (QThread *scan : std::as_const(m_portScans))
        scan->wait();
}

void LinkBar::addTo(QToolBar *bar)
{
    // The label's buddy lets the Alt mnemonic in its text move the focus to the box beside it.
    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        bar->addWidget(l);
    };
    label(WindowText::tr(" &Порт "), m_port);
    bar->addWidget(m_port);
    label(WindowText::tr(" &Адрес "), m_rtu);
    bar->addWidget(m_rtu);
    bar->addAction(actPortOptionsforTest);
    // Names the tool button Qt made for the action, so it can be found by name.
    bar->widgetForAction(actPortOptionsforTest)->setObjectName(QStringLiteral("but_PortOptionsforTest"));
}

void LinkBar::readStored()
{
    // The stored settings now; the port list when a worker has enumerated the serial devices.
    // The worker starts once the window has painted: scanning the devices is a good part of
    // the start-up's processor time, and the first picture need not share a core with it.
    TPortProperties stored;
    // Only a successful read replaces m_props, but the stored port name is kept either way and
    // fillPortList checks the flag before using it.
    m_storedPortRead = ReadPortFromReg(stored);
    if (m_storedPortRead)
        m_props = stored;
    m_storedPort = stored.ComPort;
    // Blocked so that showing the stored values neither runs actPortPropertyEditExecute nor sets
    // m_portChosen.
    const QSignalBlocker blockPort(m_port);
    const QSignalBlocker blockRtu(m_rtu);
    m_port->setCurrentText(m_props.ComPort);
    m_rtu->setValue(m_props.RTU);
    // The first list goes to fillPortList, which picks between the stored port and the first one
    // found; later lists go to refreshPorts.
    afterFirstPaint(m_window, [this] { enumeratePorts([this](const QStringList &ports) { fillPortList(ports); }); });
}

TPortProperties LinkBar::current() const
{
    // A copy: m_props itself is left as it is.
    TPortProperties p = m_props;
    p.ComPort = m_port->currentText();
    p.RTU = quint8(m_rtu->value());
    return p;
}

TPortProperties LinkBar::propertiesToStore() const
{
    TPortProperties p = m_props;
    p.ComPort = m_port->currentText();
    // Example: stored "COM3", temporary "COM7" still chosen, so "COM3" is saved; if the operator
    // has moved on to "COM5", "COM5" is saved.
    if (!m_temporaryPort.isEmpty() && p.ComPort == m_temporaryPort)
        p.ComPort = m_savedPort;
    return p;
}

int LinkBar::address() const
{
    return m_rtu->value();
}

QStringList LinkBar::ports() const
{
    QStringList out;
    for (int i = 0; i < m_port->count(); ++i)
        out << m_port->itemText(i);
    return out;
}

bool LinkBar::exchangeOn() const
{
    return ActRefreshEnable->isChecked();
}

void LinkBar::setExchange(bool on)
{
    ActRefreshEnable->setChecked(on);
}

void LinkBar::enumeratePorts(std::function<void(const QStringList &)> then)
{
    // Shared so that the list outlives both the worker's lambda and the finished handler that
    // reads it.
    auto ports = std::make_shared<QStringList>();
    QThread *scan = QThread::create([ports] { EnumComPorts(*ports); });
    scan->setParent(this);
    m_portScans.append(scan);
    // With this as the context, the handler runs on this object's thread; the scan leaves
    // m_portScans before deleteLater, so the destructor never waits on a deleted thread.
    connect(scan, &QThread::finished, this, [this, scan, ports, then = std::move(then)] {
        m_portScans.removeOne(scan);
        scan->deleteLater();
        then(*ports);
    });
    // Each call starts its own worker, so several enumerations can run at once, each calling its
    // own `then` as it finishes.
    scan->start();
}

void LinkBar::fillPortList(const QStringList &ports)
{
    // Signals stay blocked for the whole fill, so m_portChosen is untouched and m_props.ComPort is
    // set by hand at the end.
    const QSignalBlocker block(m_port);
    const QString shown = m_port->currentText();
    m_port->clear();
    m_port->addItems(ports);
    if (m_portChosen) {
        // Chosen before the list was there (a simulated module, a typed path): it stays.
        m_port->setCurrentText(shown);
        return;
    }
    // Example: stored "COM3" and found {"COM1","COM4"} gives a log line and "COM1"; nothing found
    // gives index -1 and an empty port.
    if (m_storedPortRead && ports.contains(m_storedPort)) {
        m_port->setCurrentText(m_storedPort);
    } else {
        AddLog(QStringLiteral("Ошибка при считывании настроек порта"));
        m_port->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    }
    m_props.ComPort = m_port->currentText();
}

void LinkBar::refreshPorts(const QStringList &ports)
{
    const QString shown = m_port->currentText();
    const QSignalBlocker block(m_port);
    m_port->clear();
    m_port->addItems(ports);
    // A typed device path or "tcp://" endpoint is the operator's choice: it stays.
    const bool typed = !shown.isEmpty() && !ports.contains(shown)
                       && (shown.startsWith(QLatin1String("tcp://")) || shown.startsWith(QLatin1Char('/')));
    if (typed || ports.contains(shown))
        m_port->setCurrentText(shown);
    else
        m_port->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    // Signals were blocked, so the thread is not told; a running exchange keeps its port until a
    // later edit or start.
    m_props.ComPort = m_port->currentText();
}

void LinkBar::selectPort(const QString &port)
{
    m_portChosen = true;
    // Added when missing, so setCurrentText selects a real item.
    if (m_port->findText(port) < 0)
        m_port->addItem(port);
    m_port->setCurrentText(port);
    // The signal above has already applied a changed text; this call covers a port that was
    // already shown, where no signal comes.
    actPortPropertyEditExecute();
}

void LinkBar::selectTemporaryPort(const QString &port)
{
    TPortProperties stored;
    // The stored port is read at this moment; a failed read leaves an empty saved port.
    m_savedPort = ReadPortFromReg(stored) ? stored.ComPort : QString();
    m_temporaryPort = port;
    selectPort(port);
}

void LinkBar::usePortProperties(const TPortProperties &p)
{
    m_props = p;
    {
        const QSignalBlocker blockPort(m_port);
        const QSignalBlocker blockRtu(m_rtu);
        // Signals are blocked here, so m_portChosen is set by hand below and the thread is updated
        // directly.
        if (m_port->findText(p.ComPort) < 0)
            m_port->addItem(p.ComPort);
        m_port->setCurrentText(p.ComPort);
        m_rtu->setValue(p.RTU);
    }
    m_portChosen = true;
    // Attempt counts always go to the thread; the port settings only while the exchange runs,
    // since startExchange sends m_props otherwise.
    m_thread.setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
    if (ActRefreshEnable->isChecked())
        m_thread.SetPortProperties(m_props);
}

void LinkBar::actPortPropertyEditExecute()
{
    if (m_rtu->value() > 255) {
        // Blocked so that clamping does not re-enter this method through valueChanged.
        const QSignalBlocker block(m_rtu);
        m_rtu->setValue(ClampModuleAddress(m_rtu->value()));
    }
    // Taken before m_props.ComPort is overwritten; afterwards the two would always match.
    const bool portChanged = m_props.ComPort != m_port->currentText();
    m_props.ComPort = m_port->currentText();
    m_props.RTU = quint8(m_rtu->value());
    if (!ActRefreshEnable->isChecked())
        return;
    // Another address only changes whom the next request goes to: the port is left alone.
    if (portChanged)
        m_thread.SetPortProperties(m_props);
    else
        m_thread.setModuleAddress(m_props.RTU);
}

void LinkBar::but_PortOptionsforTestClick(bool down)
{
    // Blocked so that the forced address does not go through actPortPropertyEditExecute; m_props
    // is set directly.
    const QSignalBlocker block(m_rtu);
    if (down) {
        m_rtu->setEnabled(false);
        // Saved only on press; toggled fires only on a change, so each release follows a press and
        // restores these settings.
        m_savedProps = m_props;
        m_props.RTU = 247;
        m_rtu->setValue(247);
        m_props.Dcb.BaudRate = 115200;
        m_props.Dcb.ByteSize = 8;
        m_props.Dcb.Parity = SerialParity::None;
        m_props.Dcb.StopBits = SerialStopBits::One;
    } else {
        m_rtu->setEnabled(true);
        // Example: press on COM3, choose COM5, release: the old address and line settings return,
        // but the port stays COM5.
        m_savedProps.ComPort = m_props.ComPort;   // the port box is not part of the defaults
        m_props = m_savedProps;
        m_rtu->setValue(m_props.RTU);
    }
    emit defaultLinkChanged(down);
    if (ActRefreshEnable->isChecked())
        m_thread.SetPortProperties(m_props);
}

void LinkBar::actSettingsExecute()
{
    // On acceptance, the settings go to the thread whether the exchange button is pressed or not.
    if (comSetup()->exec() == QDialog::Accepted) {
        m_thread.setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
        m_thread.SetPortProperties(m_props);
    }
}

TfrmComSetup *LinkBar::comSetup()
{
    // Made once, on first use, as a child of the window; later calls reuse the same dialog.
    if (!m_comSetup)
        m_comSetup = new TfrmComSetup(m_props, m_window);
    return m_comSetup;
}

// Nothing here waits: the ports are enumerated on a worker, the port opens on the exchange thread,
// and opened() finishes the job when the thread reports.
void LinkBar::ActRefreshEnableExecute(bool down)
{
    // Emitted before anything else, so listeners learn of the switch before the port is opened or
    // stopped.
    emit exchangeSwitched(down);
    if (!down) {
        m_thread.Stop();
        enumeratePorts([this](const QStringList &ports) { refreshPorts(ports); });
        return;
    }
    enumeratePorts([this](const QStringList &ports) {
        refreshPorts(ports);
        // Released again while the scan ran: the exchange does not start.
        if (ActRefreshEnable->isChecked())
            startExchange();
    });
}

void LinkBar::startExchange()
{
    // The boxes are read again so that the start uses exactly what they show.
    m_props.RTU = quint8(m_rtu->value());
    m_props.ComPort = m_port->currentText();
    m_thread.setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
    m_thread.Start(m_props);
}

void LinkBar::opened(bool ok)
{
    if (!ActRefreshEnable->isChecked())
        return;   // switched off again while the port was opening
    if (ok) {
        emit portOpened();
        return;
    }
    Prompter::instance().warning(m_window, WindowText::tr("Включение опроса"), PortOpenFailureText(m_props.ComPort));
    {
        // Unchecked with signals blocked so that ActRefreshEnableExecute does not run again;
        // exchangeSwitched(false) is then emitted by hand.
        const QSignalBlocker block(ActRefreshEnable);
        ActRefreshEnable->setChecked(false);
    }
    emit exchangeSwitched(false);
}

void LinkBar::switchedOff()
{
    // The loop stopped on its own: the button goes up silently, and listeners still hear that the
    // exchange is off.
    if (ActRefreshEnable->isChecked()) {
        const QSignalBlocker block(ActRefreshEnable);
        ActRefreshEnable->setChecked(false);
    }
    emit exchangeSwitched(false);
}
