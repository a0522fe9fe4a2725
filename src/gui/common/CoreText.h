#pragma once
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QStringList>

// Texts the core models give in the product's own words (Russian): list items, column captions,
// status and decoder texts. The core keeps them as they are, since the command line, the log and
// the files use them; the window shows them in the interface language. Each such text is marked
// for the translators with QT_TRANSLATE_NOOP("core", ...) where it is written.
namespace coretext {
QString shown(const QString &text);
QStringList shown(const QStringList &texts);

// A core table or tree model whose texts (cells and captions) are shown translated; what it
// holds and takes stays in the core's words.
template <class Model>
class ShownModel : public Model {
public:
    using Model::Model;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = Model::data(index, role);
        return role == Qt::DisplayRole && v.typeId() == QMetaType::QString ? QVariant(shown(v.toString())) : v;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant v = Model::headerData(section, orientation, role);
        return (role == Qt::DisplayRole || role == Qt::ToolTipRole) && v.typeId() == QMetaType::QString
            ? QVariant(shown(v.toString()))
            : v;
    }
};
} // namespace coretext
