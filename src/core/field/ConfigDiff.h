#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"

#include <QJsonObject>
#include <QString>

#include <vector>

// The differences of two configurations as a person reads them: by page and control (the page
// models show each image and the shown values are compared), the IO Scanner by device and
// descriptor, the IOSSD by descriptor, then the registers no page shows.
struct DiffEntry {
    QString section;   // page caption, "IO Scanner", "IOSSD", or empty for a register
    QString item;      // control label; "<device> / <descriptor>: <field>"; "Дескриптор N: <column>"; "C0A1"
    QString a;         // value in A ("—" when A does not hold it)
    QString b;
    // Where the window shows it: the page and the control (or grid) by objectName, and the grid
    // cell (-1 for a plain control). Empty for a register outside every page.
    QString page;
    QString control;
    int row = -1;
    int column = -1;
};

struct ConfigDiff {
    std::vector<DiffEntry> pages;
    std::vector<DiffEntry> dataExchange;
    std::vector<DiffEntry> registers;   // outside every page
    bool empty() const { return pages.empty() && dataExchange.empty() && registers.empty(); }
    std::size_t size() const { return pages.size() + dataExchange.size() + registers.size(); }
    QJsonObject toJson() const;
};

// `layout`'s blocks with the values `values` holds for their registers; a register `values` does
// not cover keeps the layout's value (a module read sized by the module's own counts).
TDataw OverlayValues(const TDataw &layout, const TDataw &values);

ConfigDiff DiffConfigs(const TDataw &a, const TDataw &b, ModuleType moduleType, const QString &appName = {});
