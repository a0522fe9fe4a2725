// The commands that act on the module, and what the exchange thread reports back about them.
#include "main/ModuleCommands.h"

#include "common/ErrorBox.h"
#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "dialogs/TfrmInputStr.h"
#include "dialogs/TfrmInputTime.h"
#include "exchange/ServiceCommands.h"
#include "live/ControllerClock.h"
#include "live/SerialNumber.h"
#include "live/StatusReport.h"
#include "main/WindowActions.h"
#include "main/WindowText.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The module keeps exactly eight digits; anything else would be refused without a word.
bool serialNumberFits(QWidget *parent, const QString &sn)
{
    // Compiled once and anchored at both ends, so "1234567", "123456789" and "1234567a" are all
    // refused and shown in the warning.
    static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
    if (eight.match(sn).hasMatch())
        return true;
    Prompter::instance().warning(parent, WindowText::tr("Запись серийного номера"),
                                 WindowText::tr("Серийный номер должен состоять из 8 цифр: ") + sn);
    return false;
}
} // namespace

// A child of the window; the exchange thread is held by reference and must outlive this object.
ModuleCommands::ModuleCommands(TReadThread &thread, QWidget *window)
    : QObject(window), m_thread(thread), m_window(window)
{
    setObjectName(QStringLiteral("ModuleCommands"));
    actOpenPO = makeAction(this, "actOpenPO", WindowText::tr("&Открыть файл ПО"), WindowText::tr("Открыть файл ПО"), "document-open");
    actWritePO = makeAction(this, "actWritePO", WindowText::tr("&Запись ПО в контроллер"), WindowText::tr("Запись ПО в контроллер"),
                            "system-software-install");
    actDeletePO = makeAction(this, "actDeletePO", WindowText::tr("&Удаление пользовательской задачи"),
                             WindowText::tr("Удаление ПО из контроллера"), "edit-delete");
    actStartDevice = makeAction(this, "actStartDevice", WindowText::tr("З&апустить модуль"), WindowText::tr("Запустить модуль"),
                                "media-playback-start");
    actResetDevice = makeAction(this, "actResetDevice", WindowText::tr("&Перезагрузить модуль"), WindowText::tr("Перезагрузить модуль"),
                                "view-refresh");
    actStopDevice = makeAction(this, "actStopDevice", WindowText::tr("О&становить модуль"), WindowText::tr("Остановить модуль"),
                               "media-playback-stop");
    actSetSN = makeAction(this, "actSetSN", WindowText::tr("Замена серийного номера"), WindowText::tr("Замена серийного номера"));
    actZeroCounters = makeAction(this, "actZeroCounters", WindowText::tr("Сброс с&четчиков"), WindowText::tr("Сброс счетчиков"));
    actTestDataFRAM = makeAction(this, "actTestDataFRAM", WindowText::tr("&Тестирование DataFRAM"),
                                 WindowText::tr("Тестирование DataFRAM"));
    actGetStackTop = makeAction(this, "actGetStackTop", WindowText::tr("Получить &вершину стека"),
                                WindowText::tr("Получить вершину стека"));
    actEditRealTime = makeAction(this, "actEditRealTime", WindowText::tr("Установить текущее системное вр&емя"));
    // Only these six commands get keys; the rest are reached through the menus.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {actOpenPO, QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
        {actWritePO, QKeySequence(QStringLiteral("Ctrl+Shift+F"))},
        {actDeletePO, QKeySequence(QStringLiteral("Ctrl+Shift+Del"))},
        {actStartDevice, QKeySequence(Qt::Key_F9)},
        {actStopDevice, QKeySequence(QStringLiteral("Shift+F9"))},
        {actResetDevice, QKeySequence(QStringLiteral("Ctrl+F9"))},
    };
    for (const auto &[action, key] : keys)
        action->setShortcut(key);   // shown beside the item in the menus

    connect(actOpenPO, &QAction::triggered, this, &ModuleCommands::But_OpenPOClick);
    connect(actWritePO, &QAction::triggered, this, &ModuleCommands::actWritePOExecute);
    connect(actDeletePO, &QAction::triggered, this, &ModuleCommands::actDeletePOExecute);
    // The run, stop, reset and stack commands are sent without a question; only the DataFRAM test
    // and the delete ask first.
    connect(actResetDevice, &QAction::triggered, this, [this] { send(ServiceCommand::ResetDevice); });
    connect(actStopDevice, &QAction::triggered, this, [this] { send(ServiceCommand::StopDevice); });
    connect(actStartDevice, &QAction::triggered, this, [this] { send(ServiceCommand::RunDevice); });
    connect(actGetStackTop, &QAction::triggered, this, [this] { send(ServiceCommand::GetProgramStack); });
    connect(actTestDataFRAM, &QAction::triggered, this, &ModuleCommands::actTestDataFRAMExecute);
    connect(actZeroCounters, &QAction::triggered, this, &ModuleCommands::actZeroCountersExecute);
    connect(actSetSN, &QAction::triggered, this, &ModuleCommands::actSetSNExecute);
    connect(actEditRealTime, &QAction::triggered, this, &ModuleCommands::EditRealTime);

    // The serial-number dialog follows the module on every tick; the clock dialog is made when
    // first opened.
    m_inputStr = new TfrmInputStr(window);
    // Emitted on the exchange thread; the receiver lives here, so the outcome arrives queued.
    connect(&m_thread.events(), &ExchangeEvents::requestFinished, this, &ModuleCommands::requestFinished);
}

QList<QAction *> ModuleCommands::deviceActions() const
{
    // These five are enabled by showSnapshot and disabled by showOffline together; actZeroCounters
    // and actEditRealTime are handled separately.
    return {actWritePO, actDeletePO, actResetDevice, actStopDevice, actStartDevice};
}

// --- firmware --------------------------------------------------------------------------------

void ModuleCommands::But_OpenPOClick()
{
    const QString path = FilePrompter::instance().openFile(m_window, WindowText::tr("Открыть файл ПО"),
                                                           QStringLiteral("*.hex|*.hex"));
    // An empty path means the dialog was cancelled, and the firmware already opened is kept.
    if (path.isEmpty())
        return;
    const HexLoadResult r = OpenPO(path);
    // A file with a bad line is not kept: a later write must never send half of it.
    m_firmware = r.ok() ? r.pieces : TDataToWrite{};
    const QString none = QStringLiteral("-");
    // Example: "a.hex" with no table of its own shows {"a.hex","-","-"}; a failed load shows three
    // dashes.
    emit firmwareOpened(r.ok() ? r.table.value_or(LoadedFilesTable{QFileInfo(path).fileName(), none, none})
                               : LoadedFilesTable{none, none, none});
    // Reported after the emit, so the table already shows dashes when the error box appears.
    if (!r.ok())
        Prompter::instance().error(m_window, m_window->windowTitle(), ReportHexError(*r.error));
}

void ModuleCommands::actWritePOExecute()
{
    try {
        if (m_firmware.empty()) {
            // An empty list is how the user task is deleted: never send it by accident.
            Prompter::instance().warning(m_window, WindowText::tr("Запись ПО"), WindowText::tr("Файл ПО не открыт"));
            return;
        }
        AddLog(QStringLiteral("Запись ПО в контроллер"));
        DumpPieces(m_firmware);
        // The request id is kept so that requestFinished reports only on this write; exceptions
        // from DumpPieces or the thread go to the error box.
        m_firmwareRequest = m_thread.SetDataToWrite(m_firmware);
    } catch (const std::exception &e) {
        ReportErrorBox(m_window, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.actWritePOExecute"));
    }
}

void ModuleCommands::actDeletePOExecute()
{
    // Logged before the question, so a cancelled delete is logged too.
    AddLog(QStringLiteral("Удаление пользовательской задачи в контроллере"));
    if (Prompter::instance().question(m_window, WindowText::tr("Удаление пользовательской задачи"),
                                      WindowText::tr("Вы действительно хотите удалить пользовательскую задачу?"))
        != QMessageBox::Yes)
        return;
    // The empty list is the delete request, and it is tracked by the same id as a write.
    m_firmwareRequest = m_thread.SetDataToWrite(TDataToWrite{});
}

void ModuleCommands::writeFirmwareFile(const QString &path)
{
    // The callback records the request id, while m_firmware is left alone, so actWritePO still
    // writes the file opened by hand.
    const HexLoadResult r = LoadAndWritePO(path, [this](const TDataToWrite &d) {
        m_firmwareRequest = m_thread.SetDataToWrite(d);
    });
    if (!r.ok())
        Prompter::instance().error(m_window, m_window->windowTitle(), r.error->message);
}

// --- device actions --------------------------------------------------------------------------

void ModuleCommands::send(ServiceCommand command)
{
    m_thread.SetCmd(command);
}

void ModuleCommands::actTestDataFRAMExecute()
{
    // The lines are joined with "\r" into one question.
    const QString text = WindowText::tr("Вы действительно хотите протестировать DataFRAM?") + QStringLiteral("\r")
        + WindowText::tr("Архив контроллера будет удален.") + QStringLiteral("\r")
        + WindowText::tr("Время выполнения операции 45..60 секунд.") + QStringLiteral("\r")
        + WindowText::tr("Просим воздержаться от других операций");
    // Anything but Yes, including closing the box, sends nothing.
    if (Prompter::instance().question(m_window, WindowText::tr("Тестирование DataFRAM"), text,
                                      QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    AddLog(QStringLiteral("Тест DataFRAM выполняется..."));
    send(ServiceCommand::TestExternalRam);
}

void ModuleCommands::actZeroCountersExecute()
{
    // The same test that enables the action, checked again at the moment the command is sent.
    if (svc::zeroCountersOffered(m_type))
        m_thread.ZeroCounters();
}

void ModuleCommands::actSetSNExecute()
{
    // After acceptance, a number that is not 8 digits gives a warning and nothing is sent; the
    // dialog keeps the text that was typed.
    if (m_inputStr->exec() == QDialog::Accepted && serialNumberFits(m_window, m_inputStr->serialNumber()))
        m_thread.SetSN(m_inputStr->serialNumber());
}

void ModuleCommands::writeSerialNumber(const QString &sn)
{
    // Written into the dialog even when the check fails, so the dialog next opens showing it.
    m_inputStr->edtSN()->setText(sn);
    if (serialNumberFits(m_window, sn))
        m_thread.SetSN(sn);
}

void ModuleCommands::EditRealTime()
{
    try {
        // The local time taken now; only WgError is caught here, and any other exception goes on
        // to the caller.
        m_thread.SetRealTime(ClockBytesForEditRealTime(QDateTime::currentDateTime()));
    } catch (const WgError &e) {
        // ClockBytesForEditRealTime has logged it with its location already.
        Prompter::instance().error(m_window, m_window->windowTitle(), e.message());
    }
}

void ModuleCommands::openClockDialog()
{
    // Offline it does nothing; online it shows the same non-modal dialog each time.
    if (m_online)
        inputTime()->show();
}

TfrmInputTime *ModuleCommands::inputTime()
{
    if (!m_inputTime) {
        m_inputTime = new TfrmInputTime(m_window);
        // Both callbacks read m_statusClock and the thread at the moment they are called, so the
        // dialog sees the latest clock.
        m_inputTime->statusClockText = [this] { return m_statusClock; };
        m_inputTime->setRealTime = [this](const ControllerClockBytes &b) { m_thread.SetRealTime(b); };
    }
    return m_inputTime;
}

// --- what the module shows -------------------------------------------------------------------

void ModuleCommands::setModuleType(ModuleType type)
{
    m_type = type;
    actZeroCounters->setEnabled(svc::zeroCountersOffered(type));
}

void ModuleCommands::showSnapshot(const Snapshot &s)
{
    // Recorded first, so openClockDialog follows even an unidentified online snapshot.
    m_online = s.online;
    if (!s.online) {
        showOffline();
        return;
    }
    // Online but not yet identified: the actions keep whatever state they had.
    if (!s.identified)
        return;
    // Uses m_type from setModuleType, while the clock below uses the snapshot's own type.
    actEditRealTime->setEnabled(isController(m_type));
    if (!s.busy) {
        // While the thread is busy the status block is not refreshed: the last clock stays.
        const StatusReport r = DecodeStatus(s.moduleType, s.status);
        // Row 4 of the decoded status holds the clock; for example, a report of only 4 rows or an
        // invalid status gives an empty clock.
        m_statusClock = isController(s.moduleType) && r.rows.size() > 4 && s.statusValid ? r.rows[4].value : QString();
    }
    for (QAction *a : deviceActions())
        a->setEnabled(true);
    // Not overwritten while the dialog is open, so the number being typed stays.
    if (!m_inputStr->isVisible())
        m_inputStr->edtSN()->setText(SerialNumberFromProductCode(s.deviceId[1]));
}

void ModuleCommands::showOffline()
{
    m_online = false;
    for (QAction *a : deviceActions())
        a->setEnabled(false);
    // Emptied so that the clock dialog does not show an old time while offline.
    m_statusClock.clear();
}

void ModuleCommands::requestFinished(const RequestOutcome &o)
{
    // A command's outcome is shown only when it carries a DataFRAM test report.
    if (o.kind == RequestKind::Command && !o.memoryTestReport.isEmpty())
        Prompter::instance().information(m_window, WindowText::tr("Тест DataFRAM"), o.memoryTestReport);
    // Only the latest firmware request counts; an older id is ignored, and resetting to 0 stops a
    // repeat outcome from warning twice.
    if (o.kind == RequestKind::Firmware && o.id == m_firmwareRequest) {
        m_firmwareRequest = 0;
        // Only Failed warns; any other result passes without a message.
        if (o.result == RequestResult::Failed)
            Prompter::instance().warning(m_window, WindowText::tr("Запись ПО"),
                                         WindowText::tr("Ошибка при записи в контроллер. Запись ПО не выполнена"));
    }
}
