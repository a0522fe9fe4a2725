#pragma once
#include "config/TDataw.h"
#include "pages/ControlSource.h"
#include "pages/PageControls.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"
#include "pages/Retransmission.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class DataExchangePages;

// The parameter pages of every module type ("Системная шина", WG-01/03/05, WG-41/42/43, the
// WG-Х input/output pages and the retransmission tables) as a model without widgets: the
// refreshers fill the controls from the image, the appliers write them back. Each page block
// (SystemBusPage, ComPortPage, RadioModemPage, Wg41Page, Wg42Page, Wg43Page, PvxIoPage,
// IoModulePages, Retransmission) works on the shared PageStore; this class owns the store, runs
// the blocks a module type has (one table, ConfigPages.cpp) and dispatches operator input by
// control name.
class ConfigPages : public ControlSource {
public:
    ConfigPages();

    // --- controls -------------------------------------------------------------------------
    PageControl &control(const QString &name) { return m_store.control(name); }
    const PageControl &control(const QString &name) const override { return m_store.control(name); }
    bool hasControl(const QString &name) const override { return m_store.hasControl(name); }
    PageGrid &grid(const QString &name) { return m_store.grid(name); }
    const PageGrid &grid(const QString &name) const { return m_store.grid(name); }
    const std::map<QString, PageControl> &controls() const override { return m_store.controls(); }
    const std::map<QString, PageGrid> &grids() const { return m_store.grids(); }

    // Operator input as a view delivers it: the control's validator (clamp or padding) runs,
    // then the control's change handler. Returns the text the control keeps.
    QString enter(const QString &name, const QString &text) override;
    void select(const QString &name, int index) override;   // list choice + its change handler
    void check(const QString &name, bool on) override;      // check box + its change handler
    // A grid cell entry: the column's validator, then the column's cell event (WG-05 and WG-Х
    // filter choices reach `image` at once; partner and node cells run their pairing rules).
    // Returns the text the cell keeps.
    QString enterCell(TDataw &image, const QString &gridName, int row, int column, const QString &text);

    // Warning boxes with one OK button (range errors of the tables).
    std::function<void(const QString &text)> warning;
    // Template save at the end of Apply_Cfg (SaveTemplate by default; the CLI turns it off).
    std::function<void(std::optional<ModuleType> moduleType, const QString &appName, const TDataw &image)> templateSave;
    // The IO Scanner / IOSSD pages of the controllers (not owned; may stay null).
    void setDataExchangePages(DataExchangePages *pages) { m_exchange = pages; }
    // The data-exchange appliers alone (after a configuration file was read).
    void applyDataExchange(TDataw &image, ModuleType moduleType);

    // The type whose rules apply (CurModuleType of the window).
    ModuleType moduleType() const { return m_store.moduleType; }
    void setModuleType(ModuleType moduleType);
    // The last step of choosing a module type in the window, after its pages were refreshed: the
    // type's own enabling rules win over what the refreshers left (v.1 retransmission on WG-Х.R).
    void moduleTypeChosen();

    // --- what the window runs ---------------------------------------------------------------
    // Tab visibility for the type, RefreshCfg_ZEBUS, the type's refreshers, Update_diap_cfg.
    // False when a refresher failed (reported with "TfrmMain.RefreshControls").
    bool RefreshControls(TDataw &image, ModuleType moduleType, const QString &appName = {});
    // Cfg_ZEBUS_Apply, the type's appliers, then the template save when the image is not
    // empty. A failure is reported with "TfrmMain.Apply_Cfg" and skips the later steps. With no
    // type selected the rules of Undefined apply and the template is "noname.dcfg".
    bool Apply_Cfg(TDataw &image, std::optional<ModuleType> identity, const QString &appName);
    // Parameter tabs shown for a type (besides "TS_System", always shown).
    static QStringList pagesOf(ModuleType moduleType);
    QStringList visiblePages() const;

    // --- retransmission tables -----------------------------------------------------------------
    QString partnerOf(int station) const;
    // Confirms entry v in the partner cell of station m; false when refused (cell unchanged).
    bool confirmPartner(int station, const QString &entry);
    // "Сбросить" of the v.1 table: every station loses its partner.
    void resetPartners();
    // Confirms an entry in node column 1..6 of an extended-table row.
    void confirmRouteNode(int row, int node, const QString &entry);
    // "Обновить" of the extended table: the routes close up, empty rows go to the end.
    void packRoutes();
    // Cell looks of the two tables (colour names of the desktop palette): a partner cell is
    // "clSilver" when empty and "clWhite" when filled; an empty node cell is "clMenuBar".
    static QString partnerCellColour(const QString &partnerText)
    {
        return partnerText.isEmpty() ? QStringLiteral("clSilver") : QStringLiteral("clWhite");
    }
    static QString routeNodeCellColour(const QString &nodeText)
    {
        return nodeText.isEmpty() ? QStringLiteral("clMenuBar") : QString();
    }

    // Controls of the visible pages by name (lists as their text, check boxes as booleans),
    // grids by view name, and "state": {name: {enabled, visible[, caption]}}.
    QJsonObject toJson() const;

private:
    PageStore m_store;
    DataExchangePages *m_exchange = nullptr;
};
