#include "pageviews/PageBinder.h"

#include "common/CoreText.h"

#include "pages/ControlSource.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

using Kind = PageControl::Kind;

PageBinder::PageBinder(ControlSource &pages, QWidget *root, QTabWidget *tabs, QObject *parent)
    : QObject(parent), m_pages(pages), m_root(root), m_tabs(tabs), m_shown([](const QString &t) { return coretext::shown(t); })
{
}

void PageBinder::bind()
{
    for (const auto &[name, c] : m_pages.controls()) {
        QWidget *w = m_root->findChild<QWidget *>(name);
        if (!w)
            continue;
        m_bound.push_back({name, w});
        const QString n = name;
        if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            // Arrow steps and confirmed entries arrive as valueChanged; typing arrives through the
            // spin's line, so the readouts beside a field follow each key.
            spin->setKeyboardTracking(false);
            connect(spin, &QSpinBox::valueChanged, this, [this, n](int v) {
                if (m_pushing)
                    return;
                m_pages.enter(n, QString::number(v));
                afterEdit(n);
            });
            if (auto *line = spin->findChild<QLineEdit *>())
                connect(line, &QLineEdit::textEdited, this, [this, n, spin] {
                    if (m_pushing || spin->cleanText().isEmpty())
                        return;
                    // A number past the range waits for its confirmation, which brings it into range.
                    bool ok = false;
                    const qint64 typed = spin->cleanText().toLongLong(&ok);
                    if (!ok || typed < spin->minimum() || typed > spin->maximum())
                        return;
                    m_pages.enter(n, spin->cleanText());
                    afterEdit(n);
                });
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (c.kind == Kind::Readout) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::ClickFocus);
                continue;
            }
            connect(edit, &QLineEdit::editingFinished, this, [this, n, edit] {
                if (m_pushing || edit->text() == m_pages.control(n).text)
                    return;
                m_pages.enter(n, edit->text());
                afterEdit(n);
            });
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            connect(combo, &QComboBox::currentIndexChanged, this, [this, n](int i) {
                if (m_pushing)
                    return;
                m_pages.select(n, i);
                afterEdit(n);
            });
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            connect(box, &QCheckBox::toggled, this, [this, n](bool on) {
                if (m_pushing)
                    return;
                m_pages.check(n, on);
                afterEdit(n);
            });
        }
    }
    push();
}

void PageBinder::afterEdit(const QString &name)
{
    push();
    emit edited(name);
}

void PageBinder::commitPending()
{
    // A spin box or edit whose text was typed but not confirmed (focus still inside).
    for (const Bound &b : m_bound) {
        if (!b.widget)
            continue;
        if (auto *spin = qobject_cast<QSpinBox *>(b.widget.data())) {
            if (spin->hasFocus())
                spin->interpretText();
        } else if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data())) {
            if (edit->hasFocus() && !edit->isReadOnly() && edit->text() != m_pages.control(b.name).text) {
                m_pages.enter(b.name, edit->text());
                push();
            }
        }
    }
}

void PageBinder::push()
{
    m_pushing = true;
    for (const Bound &b : m_bound)
        if (b.widget)
            pushOne(b);
    // Labels that the pages do not name follow the enabled state of the field they label.
    for (QLabel *l : m_root->findChildren<QLabel *>())
        if (l->buddy() && !m_pages.hasControl(l->objectName()))
            l->setEnabled(l->buddy()->isEnabled());
    m_pushing = false;
}

void PageBinder::pushOne(const Bound &b)
{
    const PageControl &c = m_pages.control(b.name);
    QWidget *w = b.widget;
    const QSignalBlocker block(w);
    if (c.kind == Kind::Page) {
        const int i = m_tabs ? m_tabs->indexOf(w) : -1;
        if (i >= 0) {
            m_tabs->setTabVisible(i, c.visible);
            // The captions the pages give are the source texts of the interface's translation.
            m_tabs->setTabText(i, QCoreApplication::translate("pages", c.text.toUtf8().constData()));
        }
        return;
    }
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        bool ok = false;
        const int v = c.text.toInt(&ok);
        if (ok) {
            // A stored value beyond the editor's range is shown as it is, not clamped on sight.
            if (v > spin->maximum())
                spin->setMaximum(v);
            // A field being typed keeps its text (and caret) when it already says the same.
            if (spin->cleanText() != c.text || !spin->hasFocus())
                spin->setValue(v);
        } else {
            spin->clear();
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // A read-out's unit is shown in the interface language; an entry shows what it holds.
        const QString text = edit->isReadOnly() ? m_shown(c.text) : c.text;
        if (edit->text() != text)
            edit->setText(text);
        if (!c.disabledTextColor.isEmpty()) {
            QPalette p = edit->palette();
            const QPalette app = QApplication::palette();
            const QColor colour = c.disabledTextColor == QLatin1String("clBtnText") ? app.color(QPalette::ButtonText)
                                                                                      : app.color(QPalette::Mid);
            p.setColor(QPalette::Text, colour);
            edit->setPalette(p);
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QStringList have;
        for (int i = 0; i < combo->count(); ++i)
            have << combo->itemText(i);
        QStringList items;   // the source's items, in the interface language
        for (const QString &item : c.items)
            items << m_shown(item);
        if (have != items) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(c.index);
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        box->setChecked(c.checked);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        // A label whose text the source gives (one that changes with the form); others keep their own.
        if (!c.text.isEmpty() && label->text() != m_shown(c.text))
            label->setText(m_shown(c.text));
    } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        if (QWidget *view = stack->findChild<QWidget *>(c.text))
            stack->setCurrentWidget(view);
    }
}
