#pragma once
#include "pages/PageControls.h"

#include <QString>

#include <map>

// Named controls as a view binds them: the state of each control by its objectName and the
// three kinds of operator input. The parameter pages and the IO Scanner editor are both bound
// through it, so one binder serves every form.
class ControlSource {
public:
    virtual ~ControlSource() = default;

    // Throws WgError for a name the source does not have.
    virtual const PageControl &control(const QString &name) const = 0;
    virtual bool hasControl(const QString &name) const = 0;
    virtual const std::map<QString, PageControl> &controls() const = 0;

    // Operator input as a view delivers it: the control's validator runs (clamp, padding), then
    // its change handler. enter returns the text the control keeps.
    virtual QString enter(const QString &name, const QString &text) = 0;
    virtual void select(const QString &name, int index) = 0;
    virtual void check(const QString &name, bool on) = 0;
};
