#pragma once
// Shared set-up of the parameter page tests: a session with the page widget, no template
// writes, a recording prompter, ',' as decimal separator, and small helpers to type like an
// operator and to read registers.
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "config/ConfigText.h"
#include "pageviews/ConfigPagesWidget.h"
#include "session/ConfigSession.h"
#include "pages/PageValues.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Paths.h"

#include <QAbstractButton>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Configuration text of a block ("C200: 0100, 0064, …", 32 values a line).
inline QString blockText(std::uint32_t start, const std::vector<std::uint16_t> &values)
{
    QString out;
    for (std::size_t i = 0; i < values.size(); i += 32) {
        QStringList line;
        for (std::size_t k = i; k < std::min(values.size(), i + 32); ++k)
            line << QStringLiteral("%1").arg(values[k], 4, 16, QLatin1Char('0')).toUpper();
        out += QStringLiteral("%1: ").arg(start + std::uint32_t(i), 4, 16, QLatin1Char('0')).toUpper() + line.join(QStringLiteral(", "))
            + QLatin1Char('\n');
    }
    return out;
}

// One IO Scanner descriptor: flags, device address, slave and master address, type and length.
struct Descr {
    std::uint16_t flags;
    std::uint8_t device;
    std::uint16_t slave, master;
    std::uint8_t type, length;
    std::vector<std::uint16_t> regs() const
    {
        std::vector<std::uint16_t> r(32, 0);
        r[0] = flags;
        r[1] = 100;
        r[4] = device;
        r[5] = slave;
        r[6] = master;
        r[7] = std::uint16_t(type | (length << ((type >= 4 && type <= 6) ? 9 : 8)));
        return r;
    }
};

// The IO Scanner area (on, 3 repeats) with the given descriptors.
inline QString scannerText(const std::vector<Descr> &ds)
{
    std::vector<std::uint16_t> header(256, 0);
    header[1] = std::uint16_t(ds.size() | (3 << 8));
    std::vector<std::uint16_t> area;
    for (const Descr &d : ds) {
        const auto r = d.regs();
        area.insert(area.end(), r.begin(), r.end());
    }
    return blockText(0xC100, header) + blockText(0xC200, area);
}

struct PagesGui {
    QTemporaryDir home;
    RecordingPrompter prompter;
    std::unique_ptr<ConfigSession> session;
    std::unique_ptr<ConfigPagesWidget> widget;

    PagesGui()
    {
        qputenv("WGCONF_HOME", home.path().toUtf8());
        wgpaths::resetForTests();
        LogHub::setFileEnabled(false);
        pagevalues::setDecimalSeparator(QLatin1Char(','));
        Prompter::install(&prompter);
        session = std::make_unique<ConfigSession>();
        session->pages.templateSave = nullptr;
        widget = std::make_unique<ConfigPagesWidget>(*session);
        widget->resize(600, 420);
        widget->show();
        widget->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(widget.get()));
    }
    ~PagesGui()
    {
        widget.reset();
        session.reset();
        Prompter::install(nullptr);
        qunsetenv("WGCONF_HOME");
        wgpaths::resetForTests();
    }

    // Loads configuration text ("C001: 0000, 0064" lines) as the image of `type` and shows it.
    void load(ModuleType type, const QString &text)
    {
        session->ConfigImage.clear();
        TakeConfigLines(session->ConfigImage, SplitConfigLines(text));
        show(type);
    }
    void show(ModuleType type)
    {
        session->CurModuleType = type;
        session->RefreshCfgGrid();
        session->RefreshControls();
        if (widget)
            widget->refresh();
    }
    // Leaving the page: what the main window does before Apply_Cfg.
    bool leave()
    {
        if (widget)
            widget->commitPendingEdits();
        return session->Apply_Cfg(session->CurModuleType, QString());
    }

    template <class W = QWidget>
    W *find(const QString &name) const
    {
        return widget->findChild<W *>(name);
    }
    // The state a person sees: hidden by its own flag or by a hidden group above it.
    bool shown(const QString &name) const
    {
        QWidget *w = find(name);
        if (!w)
            return false;
        QWidget *page = w;   // the tab page holding it: other tabs are hidden by the tab widget
        while (page->parentWidget() && !qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
            page = page->parentWidget();
        return w->isVisibleTo(page);
    }
    bool enabled(const QString &name) const
    {
        QWidget *w = find(name);
        return w && w->isEnabled();
    }
    bool checked(const QString &name) const
    {
        auto *b = find<QAbstractButton>(name);
        return b && b->isChecked();
    }
    void click(const QString &name)
    {
        auto *b = find<QAbstractButton>(name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    // The shipped template of a module type.
    void loadTemplate(ModuleType type)
    {
        session->ConfigImage.clear();
        const QString path = QStringLiteral(WG_SOURCE_DIR "/templates/") + ModuleInfo(type).templateBase + QStringLiteral(".dcfg");
        QVERIFY2(ReadConfigFile(path, session->ConfigImage).ok, qPrintable(path));
        show(type);
    }

    // Types into a spin box or an edit and confirms with Enter.
    void type(const QString &name, const QString &text)
    {
        QWidget *w = find(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(w->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
        reveal(w);
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->setFocus();
            s->selectAll();
            QTest::keyClicks(s, text);
            QTest::keyClick(s, Qt::Key_Enter);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Enter);
        } else {
            QFAIL(qPrintable(name + QStringLiteral(" is not an edit")));
        }
    }
    void choose(const QString &name, const QString &item)
    {
        auto *c = find<QComboBox>(name);
        QVERIFY2(c, qPrintable(name));
        const int i = c->findText(item);
        QVERIFY2(i >= 0, qPrintable(item));
        c->setCurrentIndex(i);
    }
    QString text(const QString &name) const
    {
        QWidget *w = find(name);
        if (auto *s = qobject_cast<QSpinBox *>(w))
            return s->text();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        return QStringLiteral("<no %1>").arg(name);
    }

    // Types into a grid cell through its editor, as a person does (the key opens the editor).
    // Brings the tab holding w to the front, as a person goes to the page first.
    static void reveal(QWidget *w)
    {
        for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(p);
    }
    static QWidget *openEditor(QAbstractItemView *view)
    {
        for (QWidget *c : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisible())
                return c;
        return nullptr;
    }
    static void typeCell(QAbstractItemView *view, int row, int column, const QString &text)
    {
        reveal(view);
        const QModelIndex i = view->model()->index(row, column);
        view->setCurrentIndex(i);
        view->edit(i);
        QWidget *editor = openEditor(view);
        QVERIFY2(editor, "no cell editor");
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            const int k = c->findText(text);
            QVERIFY2(k >= 0, qPrintable(text));
            c->setCurrentIndex(k);
            emit c->activated(k);   // a list commits at its choice
            emit view->itemDelegate()->closeEditor(editor);
        } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            e->selectAll();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Enter);
        } else if (auto *s = qobject_cast<QSpinBox *>(editor)) {
            s->selectAll();
            QTest::keyClicks(s, text);
            QTest::keyClick(s, Qt::Key_Enter);
        } else {
            QFAIL("unknown cell editor");
        }
        // The view commits an Enter through a queued call: wait until the editor is gone.
        QTRY_VERIFY(!openEditor(view));
    }
    static QString cell(QAbstractItemView *view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }

    std::uint16_t reg(std::uint32_t address) const
    {
        std::uint16_t v = 0xDEAD;
        for (const TDatawRec &b : session->ConfigImage)
            if (address >= b.Start && address < b.Start + b.Values.size())
                v = b.Values[address - b.Start];
        return v;
    }
    QStringList tabCaptions() const
    {
        QStringList shownTabs;
        QTabWidget *t = widget->pageControl();
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                shownTabs << t->tabText(i);
        return shownTabs;
    }
};
