// Numbers typed past a field's maximum: every range control of every page takes what is typed and
// stores its maximum, exactly as if the maximum itself had been typed.
#include "PagesGuiFixture.h"

#include <QTableView>

namespace {
// More digits than any field's maximum has.
const QString kHuge = QStringLiteral("9999999");

const ModuleType kTypes[] = {ModuleType::WG01, ModuleType::WG03, ModuleType::WG05, ModuleType::WG41, ModuleType::WG42,
                             ModuleType::WG43, ModuleType::WG46, ModuleType::WGXU, ModuleType::WGXR};

QString typeName(ModuleType t) { return ModuleInfo(t).selectorText; }

// On a tab the module type shows (every tab between the widget and the pages is shown).
bool onShownTab(QWidget *w)
{
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget()))
            if (!tabs->isTabVisible(tabs->indexOf(p)) || !tabs->isTabEnabled(tabs->indexOf(p)) || !p->isEnabled())
                return false;
    return true;
}

// The spin boxes an operator can type into now (enabled, on a page that is shown).
QStringList typableSpins(PagesGui &g)
{
    QStringList names;
    const auto spins = g.widget->findChildren<QSpinBox *>();
    for (QSpinBox *s : spins)
        if (!s->objectName().isEmpty() && s->isEnabled() && !s->isReadOnly() && g.shown(s->objectName()) && onShownTab(s))
            names << s->objectName();
    names.removeDuplicates();
    return names;
}

// The grids' columns edited through a spin box: (grid, column), found by opening an editor on
// the first row.
QList<QPair<QString, int>> spinColumns(PagesGui &g)
{
    QList<QPair<QString, int>> found;
    const auto views = g.widget->findChildren<QTableView *>();
    for (QTableView *v : views) {
        if (v->objectName().isEmpty() || !g.shown(v->objectName()) || !onShownTab(v) || v->model()->rowCount() == 0)
            continue;
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            const QModelIndex i = v->model()->index(0, c);
            if (!(i.flags() & Qt::ItemIsEditable))
                continue;
            PagesGui::reveal(v);
            v->setCurrentIndex(i);
            v->edit(i);
            QWidget *editor = PagesGui::openEditor(v);
            if (qobject_cast<QSpinBox *>(editor))
                found.append({v->objectName(), c});
            if (editor)
                emit v->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    }
    return found;
}

int spinMaximum(QSpinBox *s) { return s->maximum(); }
} // namespace

class RangeEntryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LogHub::setFileEnabled(false); }
    void spinBoxesOfEveryPage();
    void gridSpinCellsOfEveryPage();
    void knownRegisters();
    void ipOctetPast255IsRefused();
    void countsReadOutInMilliseconds();
};

void RangeEntryTest::spinBoxesOfEveryPage()
{
    int checkedCount = 0;
    for (ModuleType type : kTypes) {
        PagesGui g;
        g.loadTemplate(type);
        const QStringList names = typableSpins(g);
        for (const QString &name : names) {
            const QString where = typeName(type) + QLatin1Char(' ') + name;
            // Typed past the maximum ...
            g.loadTemplate(type);
            auto *spin = g.find<QSpinBox>(name);
            if (!spin->isEnabled())
                continue;   // another entry of this page turned it off
            const int max = spinMaximum(spin);
            g.type(name, kHuge);
            QVERIFY2(g.text(name) == QString::number(max), qPrintable(where + QStringLiteral(" shows ") + g.text(name)));
            QVERIFY2(g.leave(), qPrintable(where));
            const TDataw typedHuge = g.session->ConfigImage;
            // ... stores what the maximum itself stores.
            g.loadTemplate(type);
            g.type(name, QString::number(max));
            QVERIFY2(g.leave(), qPrintable(where));
            QVERIFY2(g.session->ConfigImage == typedHuge, qPrintable(where + QStringLiteral(": image differs from the maximum's")));
            ++checkedCount;
        }
    }
    QVERIFY(checkedCount > 30);
}

void RangeEntryTest::gridSpinCellsOfEveryPage()
{
    int checkedCount = 0;
    for (ModuleType type : kTypes) {
        PagesGui g;
        g.loadTemplate(type);
        const auto columns = spinColumns(g);
        for (const auto &[grid, column] : columns) {
            const QString where = typeName(type) + QLatin1Char(' ') + grid + QStringLiteral(" column ") + QString::number(column);
            g.loadTemplate(type);
            auto *view = g.find<QTableView>(grid);
            // The editor's maximum, read from an open editor.
            PagesGui::reveal(view);
            view->setCurrentIndex(view->model()->index(0, column));
            view->edit(view->model()->index(0, column));
            auto *editor = qobject_cast<QSpinBox *>(PagesGui::openEditor(view));
            QVERIFY2(editor, qPrintable(where));
            const int max = editor->maximum();
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            QTRY_VERIFY(!PagesGui::openEditor(view));

            PagesGui::typeCell(view, 0, column, kHuge);
            QVERIFY2(PagesGui::cell(view, 0, column) == QString::number(max),
                     qPrintable(where + QStringLiteral(" shows ") + PagesGui::cell(view, 0, column)));
            QVERIFY2(g.leave(), qPrintable(where));
            const TDataw typedHuge = g.session->ConfigImage;
            g.loadTemplate(type);
            view = g.find<QTableView>(grid);
            PagesGui::typeCell(view, 0, column, QString::number(max));
            QVERIFY2(g.leave(), qPrintable(where));
            QVERIFY2(g.session->ConfigImage == typedHuge, qPrintable(where + QStringLiteral(": image differs from the maximum's")));
            ++checkedCount;
        }
    }
    QVERIFY(checkedCount >= 6);
}

// The entries the field reports named, with the registers they reach.
void RangeEntryTest::knownRegisters()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG43);
    g.type(QStringLiteral("edCfg_PowerTimeout"), QStringLiteral("3000"));   // 0..2550 ms in 10 ms steps
    QCOMPARE(g.text(QStringLiteral("edCfg_PowerTimeout")), QStringLiteral("2550"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC001), std::uint16_t(255));

    g.loadTemplate(ModuleType::WG01);
    PagesGui::typeCell(g.find<QTableView>(QStringLiteral("TV_WG_01")), 2, 3, QStringLiteral("999"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC072), std::uint16_t(255));

    g.loadTemplate(ModuleType::WG41);
    g.type(QStringLiteral("IOSSD_count_deskr"), QStringLiteral("99"));
    QCOMPARE(g.text(QStringLiteral("IOSSD_count_deskr")), QStringLiteral("63"));
    QCOMPARE(g.reg(0xE800), std::uint16_t(63));
}

void RangeEntryTest::ipOctetPast255IsRefused()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG42);
    g.type(QStringLiteral("edCfg_42_IP_Addr_0"), QStringLiteral("10"));
    QVERIFY(g.leave());
    const std::uint16_t before = g.reg(0xC043);
    QCOMPARE(before & 0xFF, 10);
    g.prompter.boxes.clear();
    g.type(QStringLiteral("edCfg_42_IP_Addr_0"), QStringLiteral("300"));
    QCOMPARE(g.prompter.boxes.size(), 1);
    QCOMPARE(g.prompter.boxes[0].kind, QStringLiteral("warning"));
    QVERIFY(g.prompter.boxes[0].text.contains(QStringLiteral("300")));
    QCOMPARE(g.text(QStringLiteral("edCfg_42_IP_Addr_0")), QStringLiteral("10"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC043), before);   // not 300's low byte, 44
    g.type(QStringLiteral("edCfg_42_IP_Addr_0"), QStringLiteral("255"));
    QVERIFY(g.leave());
    QCOMPARE(g.reg(0xC043) & 0xFF, 255);
}

// Columns counted in 0,22(2) ms or 10 ms steps read out their time as the link pages do.
void RangeEntryTest::countsReadOutInMilliseconds()
{
    PagesGui g;
    g.loadTemplate(ModuleType::WG01);
    auto *wg01 = g.find<QTableView>(QStringLiteral("TV_WG_01"));
    PagesGui::typeCell(wg01, 0, 1, QStringLiteral("9"));
    QCOMPARE(wg01->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("2,00 мс"));
    QVERIFY(wg01->model()->index(0, 3).data(Qt::ToolTipRole).toString().isEmpty());   // not a time
    g.loadTemplate(ModuleType::WG03);
    auto *wg03 = g.find<QTableView>(QStringLiteral("TV_WG_03"));
    PagesGui::typeCell(wg03, 0, 4, QStringLiteral("5"));
    QCOMPARE(wg03->model()->index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("50,00 мс"));
}

QTEST_MAIN(RangeEntryTest)
#include "RangeEntryTest.moc"
