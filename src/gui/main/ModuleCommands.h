#pragma once
#include "exchange/ServiceCommand.h"
#include "exchange/TReadThread.h"
#include "firmware/HexFile.h"
#include "firmware/TDataToWrite.h"

#include <QObject>

class QAction;
class QWidget;
class TfrmInputStr;
class TfrmInputTime;

// The commands that act on the module itself: its firmware (open, write, delete the user task),
// serial number, clock, memory test, input counters, and start / stop / reset / stack top. The
// menu, the tool bar, the navigation bar, the diagnostics pages and the test tool bar all post
// them here, so each question to the operator and each request is written once. The boxes and
// dialogs belong to `window`.
class ModuleCommands : public QObject {
    Q_OBJECT
public:
    ModuleCommands(TReadThread &thread, QWidget *window);

    QAction *actOpenPO, *actWritePO, *actDeletePO;
    QAction *actStartDevice, *actResetDevice, *actStopDevice, *actGetStackTop;
    QAction *actSetSN, *actZeroCounters, *actTestDataFRAM, *actEditRealTime;

    // The firmware, run and reset actions: enabled while a recognised module answers.
    QList<QAction *> deviceActions() const;
    const TDataToWrite &firmware() const { return m_firmware; }
    TfrmInputStr *serialNumberDialog() const { return m_inputStr; }

    void But_OpenPOClick();
    void actWritePOExecute();
    void actDeletePOExecute();
    void writeFirmwareFile(const QString &path);   // loads a hex file and writes it; a bad file in a box
    void send(ServiceCommand command);
    void actTestDataFRAMExecute();
    void actZeroCountersExecute();
    void actSetSNExecute();
    void writeSerialNumber(const QString &sn);   // shown in the serial-number dialog; sent when it has 8 digits
    void EditRealTime();                        // the module's clock set to the PC's
    void openClockDialog();                     // the clock buttons of the pages and the status table's clock row

    void setModuleType(ModuleType type);   // the selected or recognised type
    void showSnapshot(const Snapshot &s);  // every tick while a recognised module answers
    void showOffline();

signals:
    // A firmware file was opened: what the loaded-files table shows ("-" when it was refused).
    void firmwareOpened(const LoadedFilesTable &shown);

private:
    void requestFinished(const RequestOutcome &outcome);
    TfrmInputTime *inputTime();

    TReadThread &m_thread;
    QWidget *m_window;
    ModuleType m_type = ModuleType::Undefined;
    bool m_online = false;
    TDataToWrite m_firmware;
    RequestId m_firmwareRequest = 0;   // the flash in progress (a failure ends with a box)
    QString m_statusClock;             // the clock row as last decoded (clock dialog)
    TfrmInputStr *m_inputStr = nullptr;
    TfrmInputTime *m_inputTime = nullptr;
};
