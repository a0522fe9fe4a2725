#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class IoScannerModel;
class IossdModel;
class UsageMap;

// The controller's data-exchange pages (IO Scanner tree and editor, IOSSD table, data log
// tables, usage map) as one unit for the window and the CLI.
class DataExchangePages {
public:
    DataExchangePages();
    ~DataExchangePages();
    DataExchangePages(const DataExchangePages &) = delete;
    DataExchangePages &operator=(const DataExchangePages &) = delete;

    // Module types whose IO Scanner and IOSSD pages are shown and written back.
    static bool handles(ModuleType moduleType);

    // Refresh_IO_Scanner and Refresh_IOSSD (the usage map and data log grid follow).
    void refresh(TDataw &image, ModuleType moduleType);
    // Apply_Descriptor, Apply_IO_Scanner and Apply_IOSSD. False (and lastError()) on failure.
    bool apply(TDataw &image, ModuleType moduleType);
    QString lastError() const { return m_lastError; }

    // "TV_IO_Scanner": nested {caption, children}; IO Scanner header boxes by control name;
    // "TV_IOSSD": rows of cell texts plus the IOSSD header boxes; "edIOScannerStatisticView":
    // rows of cells with text, colour and hint; "state": {visible[, caption]} per control (tree,
    // editor pages, the IOSSD stop labels).
    QJsonObject toJson() const;

    IoScannerModel &ioScanner();
    const IoScannerModel &ioScanner() const;
    IossdModel &iossd();
    const IossdModel &iossd() const;
    const UsageMap &usageMap() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_lastError;
};
