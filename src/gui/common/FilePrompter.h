#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The window's open and save dialogs behind one interface, so tests choose the files.
// An empty result means the dialog was cancelled.
class FilePrompter {
public:
    virtual ~FilePrompter() = default;
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &filter) = 0;

    static FilePrompter &instance();
    static void install(FilePrompter *p);   // nullptr restores the real dialogs

    // The filters as the product writes them ("*.cfg|*.cfg") in Qt's form ("*.cfg (*.cfg)").
    static QString qtFilter(const QString &productFilter);
};

class DialogFilePrompter : public FilePrompter {
public:
    QString openFile(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &filter) override;
};

// For tests: answers from queues (empty queue = cancelled) and records the filters asked for.
class RecordingFilePrompter : public FilePrompter {
public:
    QStringList openAnswers, saveAnswers, filters;
    QString openFile(QWidget *, const QString &, const QString &filter) override
    {
        filters << filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFile(QWidget *, const QString &, const QString &filter) override
    {
        filters << filter;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};
