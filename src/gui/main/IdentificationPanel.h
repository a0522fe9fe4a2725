#pragma once
#include "firmware/HexFile.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QTableWidget;

// The left side of the "О контроллере" tab: "Информация о контроллере" (`tcCaptionTableView`:
// the seven identification rows, "CRC Config", "CRC OS") and "Загруженные файлы ПО"
// (`TV_loaded_files`). The values are kept here; the tables are made the first time the panel is
// shown (the window opens on another tab) and show the values kept until then.
class IdentificationPanel : public QWidget {
    Q_OBJECT
public:
    explicit IdentificationPanel(QWidget *parent = nullptr);

    void showIdentity(const std::array<QString, 7> &deviceId);   // the module's identification rows
    void showOffline();                                          // every value "-"
    // "CRC OS" always; "CRC Config" only when the image has its row (otherwise it keeps its value).
    void showCrc(const std::optional<QString> &config, const QString &os);
    void showLoadedFiles(const LoadedFilesTable &files);

    bool isBuilt() const { return m_ident != nullptr; }
    void ensureBuilt();
    // As wide as its values need, made or not: the splitter shares the rest the same way either way.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setValue(QStringList &values, QTableWidget *table, int row, const QString &text);
    void fitWidth();

    QStringList m_identValues;   // 9 rows
    QStringList m_fileValues;    // 3 rows
    QTableWidget *m_ident = nullptr;
    QTableWidget *m_files = nullptr;
};
