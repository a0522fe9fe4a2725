#pragma once
#include "pages/PageControls.h"
#include "service/ModuleTypes.h"

#include <QString>
#include <QStringList>

#include <map>

// The controls and grids of the parameter pages by name, and the module type whose rules
// apply. Every page block builds its controls here and reads and writes them by name.
class PageStore {
public:
    PageControl &control(const QString &name);
    const PageControl &control(const QString &name) const;
    bool hasControl(const QString &name) const { return m_controls.count(name) != 0; }
    PageGrid &grid(const QString &name);
    const PageGrid &grid(const QString &name) const;
    const std::map<QString, PageControl> &controls() const { return m_controls; }
    const std::map<QString, PageGrid> &grids() const { return m_grids; }

    void addControl(const QString &name, PageControl::Kind kind, const QString &page, QStringList items = {});
    void addGrid(const QString &name, QStringList columns, int rows, const QString &page);
    void setEnabled(const QString &name, bool on) { control(name).enabled = on; }
    void setVisible(const QString &name, bool on) { control(name).visible = on; }
    void setText(const QString &name, const QString &text) { control(name).text = text; }
    // The control's text as an integer; throws WgError when it is none.
    qint64 intOf(const QString &name) const;

    ModuleType moduleType = ModuleType::Undefined;   // CurModuleType of the window

private:
    std::map<QString, PageControl> m_controls;
    std::map<QString, PageGrid> m_grids;
};
