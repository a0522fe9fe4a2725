/*
 * Registers page controls and grids by name and looks them up, turning an unknown name into a
 * WgError instead of creating an entry. Adding under an existing name replaces the previous entry.
 */
#include "pages/PageStore.h"

#include "pages/PageValues.h"
#include "service/WgError.h"

void PageStore::addControl(const QString &name, PageControl::Kind kind, const QString &page, QStringList items)
{
    PageControl c;
    c.kind = kind;
    c.page = page;
    c.items = std::move(items);
    // With an empty item list, setIndex(0) leaves index -1 and an empty text.
    if (kind == PageControl::Kind::List)
        c.setIndex(0);   // lists start on their first item
    else if (kind == PageControl::Kind::Edit)
        c.text = QStringLiteral("0");
    m_controls[name] = c;
}

void PageStore::addGrid(const QString &name, QStringList columns, int rows, const QString &page)
{
    m_grids[name] = PageGrid(std::move(columns), rows, page);
}

PageControl &PageStore::control(const QString &name)
{
    auto it = m_controls.find(name);
    if (it == m_controls.end())
        throw WgError(QStringLiteral("Нет элемента ") + name);
    return it->second;
}

// The const lookups reuse the non-const one, which only finds and never inserts, so they throw the
// same way.
const PageControl &PageStore::control(const QString &name) const { return const_cast<PageStore *>(this)->control(name); }

PageGrid &PageStore::grid(const QString &name)
{
    auto it = m_grids.find(name);
    if (it == m_grids.end())
        throw WgError(QStringLiteral("Нет таблицы ") + name);
    return it->second;
}

const PageGrid &PageStore::grid(const QString &name) const { return const_cast<PageStore *>(this)->grid(name); }

// Throws WgError through toInt when the text is empty or not an integer.
qint64 PageStore::intOf(const QString &name) const { return pagevalues::toInt(control(name).text); }
