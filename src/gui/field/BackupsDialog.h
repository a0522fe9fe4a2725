#pragma once
#include "field/Backup.h"

#include <QDialog>
#include <QList>

class FieldTools;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Резервные копии…": the backups of the module on the line (or of all modules), newest first;
// one can be opened as the configuration, compared with the module or with the open
// configuration, or written back to the module.
class BackupsDialog : public QDialog {
    Q_OBJECT
public:
    BackupsDialog(FieldTools &tools, QWidget *parent = nullptr);

    void reload();
    const QList<BackupInfo> &shown() const { return m_shown; }
    void select(int row);
    void openSelected();
    void compareWithModule();
    void compareWithConfiguration();
    void writeSelected();

private:
    const BackupInfo *selected() const;
    void updateButtons();

    FieldTools &m_tools;
    QLabel *m_module;
    QCheckBox *m_all;
    QTableWidget *m_table;
    QPushButton *m_open, *m_compareModule, *m_compareConfig, *m_write;
    QList<BackupInfo> m_shown;
    QString m_product;   // the module on the line when the list was made
};
