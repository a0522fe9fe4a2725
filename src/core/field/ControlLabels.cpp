// Labels of the page controls, as the window shows them beside each control.
#include "field/ControlLabels.h"

#include "pages/FormTables.h"
#include "pages/IoScannerControls.h"

#include <QHash>

namespace {
// Controls with neither a form table nor an editor of their own: the test tool bar's serial
// number and the WG-Х AI filter column.
const QHash<QString, QString> &otherLabels()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("cxGridColumn109"), QStringLiteral("Постоянная времени фильтра, мс")},
        {QStringLiteral("edAutoSn"), QStringLiteral("Серийный номер")},
    };
    return table;
}
} // namespace

QString ControlLabel(const QString &name)
{
    // The parameter-page forms: the label their control table gives.
    if (const controltable::ControlSpec *spec = controltable::find(name)) {
        const QString label = controltable::reportLabel(*spec);
        return label.isEmpty() ? name : label;
    }
    // The IO Scanner editor: the label its field table gives.
    const QString editor = IoScannerControls::label(name);
    if (!editor.isEmpty())
        return editor;
    return otherLabels().value(name, name);
}
