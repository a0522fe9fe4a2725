#pragma once
#include "config/TDataw.h"
#include "firmware/TDataToWrite.h"
#include "production/ProductionStore.h"
#include "service/ModuleTypes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TReadThread;

// A production pass over one unit after another: identify (and check the type), write the OS and
// the user task, write the configuration, give the unit its serial number, verify. Every unit, its
// steps and its configuration are recorded in the production database (ProductionStore); a serial
// number is taken and recorded as issued to the unit before it is written to the module, so it
// goes to one module only, and a unit that failed after that keeps it.
//
// The job file (JSON; relative paths are taken beside it), every key optional:
//   {"type": "WG-43", "os": "os.hex", "user_task": "app.hex", "config": "plant.cfg", "force": false,
//    "database": "postgresql://bench@/production?host=/run/postgresql", "bench": "bench-2",
//    "operator": "Иванов", "serial_range": [3000, 3999], "unit_gap_s": 3,
//    "serial_counter": "counter.txt", "report": "report.jsonl"}
// "serial_counter" (a file holding the next number) seeds the serial range on first use and is
// never written; "report" is a JSON-lines export, one line per unit after its record is committed.
// A HEX file without the WG name markers is refused unless "force" is true (as flash --force).
struct JobSpec {
    QString path;
    std::optional<ModuleType> moduleType;   // none: any type
    bool force = false;
    QString osHex, userTaskHex, configFile, counterFile, reportFile;
    QString database, bench, operatorName;
    std::optional<std::pair<qint64, qint64>> serialRange;
    double unitGapS = 3.0;
    QString product() const;   // the serial ranges' product: the module type, or "WG" for any
};
// The whole file and the files it names are checked here: keys, types, duplicates, files that
// must be regular and readable. Errors name FILE:LINE or the key.
bool LoadJobFile(const QString &path, JobSpec *spec, QString *error);

struct JobStep {
    QString step;      // identify, os, user_task, config, serial, verify
    bool ok = false;
    qint64 ms = 0;
    QString detail;
};

enum class UnitResult { Passed, Failed, Aborted };

struct UnitReport {
    QDateTime time;                 // UTC start
    UnitResult result = UnitResult::Failed;
    bool passed() const { return result == UnitResult::Passed; }
    bool recorded = false;          // the unit's record is committed
    bool retest = false;            // tested again under a serial this database issued before
    bool seen = false;              // a module answered (there was a unit at all)
    QString serial;
    QString serialAtStart;          // the serial in the product code when the unit started
    QString serialAtEnd;            // ... and when it ended (a module shows a written serial there)
    QString productCode;
    ModuleType moduleType = ModuleType::Undefined;
    std::vector<JobStep> steps;
    QString failure;   // the failed step's reason
    QJsonObject toJson() const;
};

class ProductionJob {
public:
    // The exchange thread may come later (setThread): the files and the database are checked
    // before the link is opened.
    explicit ProductionJob(JobSpec spec, TReadThread *thread = nullptr);
    ~ProductionJob();
    void setThread(TReadThread &thread) { m_thread = &thread; }
    // Reads the firmware and configuration files, checks the report, opens the database and
    // picks the serial range. False and *error on failure; *usage tells a bad input (exit 2) from
    // a database that cannot be used (exit 1).
    bool prepare(const QString &databaseOption, QString *error, bool *usage);
    // One unit through every step; `stop` set during the unit finishes the step under way and
    // records the unit as aborted.
    UnitReport runUnit(const std::atomic<bool> *stop = nullptr);
    // Waits for the next unit (see the rule in the .cpp). False when `stop` was set first.
    bool waitForNextUnit(const UnitReport &last, const std::atomic<bool> &stop);

    std::function<void(const QString &step)> stepStarted;
    std::function<void(double progress)> tick;   // while a transfer runs
    std::function<void(const QString &text)> notice;  // what the operator must be told (also logged)
    QString reportError() const { return m_reportError; }
    ProductionStore &store() { return *m_store; }
    const SerialRange &range() const { return m_range; }
    qint64 lastSerialWaitUs() const { return m_serialWaitUs; }

private:
    bool waitRequest(quint64 id);
    bool verify(QString *detail);
    bool appendReport(const UnitReport &r);
    bool checkReport(QString *error);
    bool pickRange(QString *error, bool *usage);
    void tell(const QString &text);

    JobSpec m_spec;
    TReadThread *m_thread;
    std::unique_ptr<ProductionStore> m_store;
    SerialRange m_range;
    TDataToWrite m_os, m_userTask;
    TDataw m_config;
    TDataw m_readBack;
    QString m_reportError;
    qint64 m_serialWaitUs = 0;
};

// The counter file of earlier jobs: digits only, optionally followed by a line break.
bool ReadSerialCounter(const QString &path, qint64 *value, QString *error);
