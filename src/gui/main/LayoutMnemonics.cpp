#include "main/LayoutMnemonics.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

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

void LayoutMnemonics::installOnLabels(QWidget *root)
{
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *l : labels) {
        const QChar latin = latinOnKey(mnemonicOf(l->text()));
        if (!l->buddy() || latin.isNull() || !latin.isLetter())
            continue;
        auto *sc = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(latin.toUpper().unicode()))), root);
        connect(sc, &QShortcut::activated, l, [l] {
            if (QWidget *b = l->buddy(); b && b->isVisible() && b->isEnabled())
                b->setFocus(Qt::ShortcutFocusReason);
        });
    }
}

bool LayoutMnemonics::eventFilter(QObject *watched, QEvent *event)
{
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
