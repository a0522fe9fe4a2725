#include "main/LayoutMnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
#include <vector>

namespace {
const QString kLatin = QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,.`");
const QString kCyrillic = QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё");

QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return {};
}
} // namespace

QChar LayoutMnemonics::cyrillicOnKey(QChar latin)
{
    const qsizetype i = kLatin.indexOf(latin.toLower());
    return i < 0 ? QChar() : kCyrillic[i];
}

QChar LayoutMnemonics::latinOnKey(QChar cyrillic)
{
    const qsizetype i = kCyrillic.indexOf(cyrillic.toLower());
    return i < 0 ? QChar() : kLatin[i];
}

void LayoutMnemonics::install(QMenuBar *bar)
{
    const auto actions = bar->actions();
    for (QAction *a : actions)
        installOnMenu(bar, a);
}

void LayoutMnemonics::installOnMenu(QMenuBar *bar, QAction *a)
{
    auto *self = bar->findChild<LayoutMnemonics *>(QString(), Qt::FindDirectChildrenOnly);
    if (!self)
        self = new LayoutMnemonics(bar);
    QMenu *menu = a->menu();
    const QChar latin = latinOnKey(mnemonicOf(a->text()));
    if (!menu || latin.isNull() || !latin.isLetter())
        return;
    menu->installEventFilter(self);
    // Alt + the Latin letter on the mnemonic's key opens the menu, as Alt + the Cyrillic one does.
    auto *sc = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(latin.toUpper().unicode()))),
                             bar->window());
    connect(sc, &QShortcut::activated, bar, [bar, a] {
        if (a->isVisible() && a->isEnabled()) {
            bar->setActiveAction(a);
        }
    });
}

void LayoutMnemonics::installOnApplication()
{
    if (!qApp || qApp->findChild<LayoutMnemonics *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *self = new LayoutMnemonics(qApp);
    self->m_labels = true;
    qApp->installEventFilter(self);
}

bool LayoutMnemonics::labelMnemonic(QWidget *receiver, const QKeyEvent *key) const
{
    // Alt alone with a key of the Latin layout: the letter keys and the punctuation keys that
    // carry Cyrillic letters in the Russian layout.
    if (key->modifiers() != Qt::AltModifier || key->key() <= 0x20 || key->key() >= 0x7F)
        return false;
    const QChar cyr = cyrillicOnKey(QChar(key->key()));
    QWidget *window = receiver->window();
    if (cyr.isNull() || !window)
        return false;
    // The labels shown in the window whose buddy can take the focus, in their order; with more
    // than one, each press goes on to the next, as Qt does with a mnemonic used twice.
    std::vector<QWidget *> buddies;
    const auto labels = window->findChildren<QLabel *>();
    for (QLabel *l : labels) {
        QWidget *b = l->buddy();
        if (b && l->isVisible() && b->isVisible() && b->isEnabled() && l->window() == window
            && mnemonicOf(l->text()) == cyr)
            buddies.push_back(b);
    }
    if (buddies.empty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    auto at = std::find_if(buddies.begin(), buddies.end(),
                           [focus](QWidget *b) { return focus && (b == focus || b->isAncestorOf(focus)); });
    QWidget *next = (at == buddies.end() || ++at == buddies.end()) ? buddies.front() : *at;
    next->setFocus(Qt::ShortcutFocusReason);
    // A button as the buddy is pressed too, when the mnemonic is its own.
    if (auto *button = qobject_cast<QAbstractButton *>(next); button && buddies.size() == 1)
        button->animateClick();
    return true;
}

bool LayoutMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    if (m_labels) {
        // A key no shortcut took reaches the focus widget: the label with the Cyrillic letter on
        // that key gives the focus to its buddy.
        // Every event of the application passes here: the cheap test first.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        return w && labelMnemonic(w, static_cast<QKeyEvent *>(event));
    }
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->text().size() != 1 || (key->modifiers() & ~Qt::ShiftModifier))
        return false;
    const QChar cyr = cyrillicOnKey(key->text()[0]);
    if (cyr.isNull())
        return false;
    const auto actions = menu->actions();
    for (QAction *a : actions)
        if (a->isVisible() && a->isEnabled() && mnemonicOf(a->text()) == cyr) {
            // The menu finds the item by the letter its key would type in the Russian layout.
            if (a->menu())
                menu->setActiveAction(a);
            else {
                // Close the whole menu chain first, as a chosen item does, then run the item.
                QWidget *w = menu;
                while (auto *m = qobject_cast<QMenu *>(w)) {
                    m->hide();
                    w = m->parentWidget();
                }
                if (auto *bar = qobject_cast<QMenuBar *>(w))
                    bar->setActiveAction(nullptr);
                a->trigger();
            }
            return true;
        }
    return false;
}
