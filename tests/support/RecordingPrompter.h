/*
 * Stands in for the prompter in tests. Each message box call only appends its kind, caption and
 * text to boxes, and question takes its answer from the front of answers.
 */
#pragma once
#include "common/Prompter.h"

#include <QList>

// For tests: records every box and answers questions from a queue (default: the first button).
class RecordingPrompter : public Prompter {
public:
    struct Box {
        QString kind;   // "information", "warning", "error", "question"
        QString caption;
        QString text;
    };
    QList<Box> boxes;
    QList<QMessageBox::StandardButton> answers;

    void information(QWidget *, const QString &caption, const QString &text) override
    {
        boxes.append({QStringLiteral("information"), caption, text});
    }
    void warning(QWidget *, const QString &caption, const QString &text) override
    {
        boxes.append({QStringLiteral("warning"), caption, text});
    }
    void error(QWidget *, const QString &caption, const QString &text) override
    {
        boxes.append({QStringLiteral("error"), caption, text});
    }
    QMessageBox::StandardButton question(QWidget *, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons) override
    {
        boxes.append({QStringLiteral("question"), caption, text});
        if (!answers.isEmpty())
            return answers.takeFirst();
        // With no queued answer, the lowest standard-button bit present in buttons is returned,
        // scanning upward from FirstButton by doubling; NoButton is returned only if none of those
        // bits is set.
        for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
            if (buttons & b)
                return QMessageBox::StandardButton(b);
        return QMessageBox::NoButton;
    }
};
