#pragma once
#include "config/TDataw.h"
#include "firmware/TDataToWrite.h"
#include "service/ModuleTypes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class TReadThread;

// A production pass over one unit after another: identify (and check the type), write the OS and
// the user task, write the configuration, set the serial number from a counter file, verify, and
// append one JSON line per unit to a report. The counter advances only for a unit that passed.
//
// The job file (JSON; relative paths are taken beside it):
//   {"type": "WG-43", "os": "os.hex", "user_task": "app.hex", "config": "plant.cfg",
//    "serial_counter": "counter.txt", "report": "report.jsonl", "force": false}
// Only "serial_counter" and "report" are required; the counter file holds the next serial number.
// A HEX file without the WG name markers is refused unless "force" is true (as flash --force).
struct JobSpec {
    std::optional<ModuleType> moduleType;   // none: any type
    bool force = false;
    QString osHex, userTaskHex, configFile, counterFile, reportFile;
};
bool LoadJobFile(const QString &path, JobSpec *spec, QString *error);

struct JobStep {
    QString step;      // identify, os, user_task, config, serial, verify
    bool ok = false;
    qint64 ms = 0;
    QString detail;
};

struct UnitReport {
    QDateTime time;
    bool passed = false;
    QString serial;
    QString productCode;
    ModuleType moduleType = ModuleType::Undefined;
    std::vector<JobStep> steps;
    QString failure;   // the failed step's reason
    QJsonObject toJson() const;
};

class ProductionJob {
public:
    ProductionJob(JobSpec spec, TReadThread &thread);
    // Reads the firmware and configuration files and the counter; false (and *error) on bad input.
    bool prepare(QString *error);
    // One unit through every step; the report line is appended and the counter advanced when it passed.
    UnitReport runUnit();
    // Waits for the next unit: the module goes away and a module answers again, or another module
    // (another product code) answers. False when `stop` was set first.
    bool waitForNextUnit(const QString &lastProductCode, const std::atomic<bool> &stop);

    std::function<void(const QString &step)> stepStarted;
    std::function<void(double progress)> tick;   // while a transfer runs
    QString reportError() const { return m_reportError; }

private:
    bool waitRequest(quint64 id);
    bool verify(QString *detail);
    bool appendReport(const UnitReport &r);

    JobSpec m_spec;
    TReadThread &m_thread;
    TDataToWrite m_os, m_userTask;
    TDataw m_config;
    QString m_reportError;
};

// The counter as a serial number: eight digits, zero-filled.
QString SerialFromCounter(qint64 counter);
