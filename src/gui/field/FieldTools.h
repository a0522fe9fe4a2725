#pragma once
#include "exchange/ExchangeEvents.h"
#include "field/Backup.h"
#include "field/ConfigDiff.h"
#include "field/BackupsDialog.h"
#include "field/ConfigDiffDialog.h"
#include "field/DiffMarks.h"
#include "field/FieldHost.h"
#include "field/LinkTestDialog.h"
#include "field/ModuleSearchDialog.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <map>

// The field work of the window — finding a module, backups, comparing configurations, the link
// test — on the same core objects as the command line. The window owns one and calls it from
// its menu; the dialogs are made when first opened.
class FieldTools : public QObject {
    Q_OBJECT
public:
    FieldTools(FieldHost host, QObject *parent = nullptr);
    ~FieldTools() override;

    void findModule();          // "Найти модуль…"
    void backups();             // "Резервные копии…"
    void compareWithModule();   // "Сравнить с модулем"
    void compareWithFile();     // "Сравнить с файлом…"
    void linkTest();            // "Проверка связи…"

    // The diff of `a` and `b` computed off the window's thread, then shown; with `markPages`
    // (a is the window's configuration) the differing controls are marked on the pages.
    void showDiff(const TDataw &a, const TDataw &b, ModuleType type, const QString &appName, const QString &what,
                  const QString &aName, const QString &bName, bool markPages);
    // Reads the module's configuration over the ranges of `ranges` without touching the window's.
    void readModule(const TDataw &ranges, std::function<void(std::shared_ptr<const TDataw> image)> done);
    // Writes `backup` back to the module on the line, after the question and a fresh backup.
    void writeBack(const BackupInfo &backup, QWidget *parent);

    const FieldHost &host() const { return m_host; }
    DiffMarks &marks() { return *m_marks; }
    ModuleSearchDialog *searchDialog() const { return m_search; }
    BackupsDialog *backupsDialog() const { return m_backups; }
    ConfigDiffDialog *diffDialog() const { return m_diff; }
    LinkTestDialog *linkTestDialog() const { return m_link; }
    bool busy() const { return !m_pending.empty() || m_diffing; }

signals:
    void diffShown();           // the diff view is filled (tests wait for it)
    void writeBackFinished(bool ok);

private:
    bool moduleOnLine(QWidget *parent, const QString &caption) const;
    void requestFinished(const RequestOutcome &o);
    void reveal(const DiffEntry &e);

    FieldHost m_host;
    DiffMarks *m_marks;
    QPointer<ModuleSearchDialog> m_search;
    QPointer<BackupsDialog> m_backups;
    QPointer<ConfigDiffDialog> m_diff;
    QPointer<LinkTestDialog> m_link;
    std::map<RequestId, std::function<void(const RequestOutcome &)>> m_pending;
    bool m_diffing = false;
    QPointer<QThread> m_diffThread;
};
