#pragma once
#include "config/TDataw.h"
#include "hexgrid/CfgGrid.h"
#include "pages/ConfigPages.h"

#include <QString>

#include <functional>
#include <optional>

// The configuration document: the image, the selected type, the pages, the register grid and the
// four configuration commands (after their file dialogs). What a command has to tell the operator
// (the status line, the file names, a refusal) goes out through `notices`; the window keeps it.
class ConfigSession {
public:
    ConfigSession();

    TDataw ConfigImage;
    // The selector's type: nothing until a type is selected (the selector may also be cleared).
    std::optional<ModuleType> CurModuleType;
    QString CurAppName;
    std::optional<ModuleType> AppliedModuleType = ModuleType::Undefined;
    QString AppliedAppName;
    bool CfgJustLoaded = false;

    ConfigPages pages;
    CfgGrid hex;

    struct Notices {
        // The document's status line: "Файл конфигурации: <file>", "Шаблон: <file>" or "".
        std::function<void(const QString &text)> status;
        std::function<void(const QString &path)> fileOpened;   // a configuration file is being read
        std::function<void(const QString &path)> fileSaved;    // the configuration was written to `path`
        std::function<void()> testFileWritten;                 // the grid's apply wrote "Тест.cfg"
        std::function<void(const QString &text)> refusal;      // a command ended before it began
    } notices;
    // Hand-over to the exchange thread (SetReadCfg / SetWriteCfg).
    std::function<void(const TDataw &image)> setReadCfg;
    std::function<void(const TDataw &image)> setWriteCfg;
    // Template loader (ReadDefCon of the selected type; refreshes the views itself).
    std::function<bool()> readDefCon;

    void RefreshCfgGrid() { hex.RefreshCfgGrid(ConfigImage); }
    // The rules in force: those of the selected type, Undefined's with none selected.
    ModuleType curType() const { return CurModuleType.value_or(ModuleType::Undefined); }
    bool RefreshControls() { return pages.RefreshControls(ConfigImage, curType(), CurAppName); }
    bool Apply_Cfg(std::optional<ModuleType> moduleType, const QString &appName)
    {
        return pages.Apply_Cfg(ConfigImage, moduleType, appName);
    }
    bool Apply_Hex() { return hex.Apply_Hex(ConfigImage); }

    // "Чтение из файла" after the open dialog returned `fileName`. On a line or file error
    // the error text is returned (the window shows it in its error box) and the views stay.
    bool actReadCfg_FromFile(const QString &fileName, QString *error = nullptr);
    // "Запись в файл", steps before the save dialog: false when the command ends there.
    bool actWriteCfg_ToFile_Prepare();
    // The rest after the save dialog returned `chosenName` (".cfg" appended when missing).
    bool actWriteCfg_ToFile_Save(const QString &chosenName);
    // "Чтение из контроллера": false when nothing was handed to the exchange thread.
    bool actReadCfg_FromCtrl(const QString &productCode);
    // "Запись в контроллер".
    void actWriteCfg_ToCtrl(const QString &selectorText);
    // The grid's apply button (after the Retry loop of the window); writes "Тест.cfg" when
    // `editMode` is above 0.
    bool actReadHexGridToDataW(int editMode);

private:
    void status(const QString &text);
    void refuse(const QString &text);
};
