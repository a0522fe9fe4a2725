#include "dialogs/DialogFrame.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// Fills the dialog with a raised panel frame and no outer margins, bolds the title, and returns
// the panel's inner layout with the title already as its first item.
QVBoxLayout *raisedPanel(QDialog *dialog, QLabel *title)
{
    auto *frame = new QFrame(dialog);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *v = new QVBoxLayout(frame);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    return v;
}
