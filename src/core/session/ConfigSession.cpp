/*
 * Carries out the configuration commands on the shared image ConfigImage: reading a file, saving
 * it, handing it to the exchange thread, and applying the register grid. The constructor binds the
 * grid's callbacks and the template loader readDefCon to this session, so they act on the current
 * image and type. Output for the operator goes only through the optional notices callbacks, each
 * checked before it is called. Commands that need an image try readDefCon first when the image is
 * empty.
 */
#include "session/ConfigSession.h"

#include "config/ConfigText.h"
#include "config/Templates.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

ConfigSession::ConfigSession()
{
    hex.refreshControls = [this] { RefreshControls(); };
    hex.templateSave = [this](const TDataw &image) { SaveTemplate(AppliedModuleType, AppliedAppName, image); };
    // Loads the selected type's template into ConfigImage. The status line changes only once
    // loading has started, and the grid and pages redraw only when the result asks for it.
    readDefCon = [this] {
        const ReadDefConResult r =
            ReadDefCon(CurModuleType, ModuleInfo(curType()).selectorText, CurAppName, ConfigImage);
        if (r.started)
            status(r.statusPanel2);
        if (r.refreshViews) {
            RefreshCfgGrid();
            RefreshControls();
        }
        return r.result;
    };
}

void ConfigSession::status(const QString &text)
{
    if (notices.status)
        notices.status(text);
}

void ConfigSession::refuse(const QString &text)
{
    if (notices.refusal)
        notices.refusal(text);
}

bool ConfigSession::actReadCfg_FromFile(const QString &fileName, QString *error)
{
    // What cannot be a configuration file leaves the open configuration as it is.
    if (const QString refusal = ConfigFileRefusal(fileName); !refusal.isEmpty()) {
        AddLog(refusal);
        if (error)
            *error = refusal;
        return false;
    }
    status(QString());
    // The image is emptied before the read. On a failed read the views are not refreshed, so they
    // keep showing the previous configuration.
    ConfigImage.clear();
    AddLog(QStringLiteral("Чтение из файла ") + fileName);
    if (notices.fileOpened)
        notices.fileOpened(fileName);
    CfgJustLoaded = true;
    const ConfigReadResult r = ReadConfigFile(fileName, ConfigImage);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    status(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Файл конфигурации: ")) + fileName);
    RefreshCfgGrid();
    RefreshControls();
    Update_diap_cfg(ConfigImage);
    pages.applyDataExchange(ConfigImage, curType());
    // The merges above change the blocks: the range list must show them, or the next Apply_Hex
    // would rebuild the blocks as they were before.
    RefreshCfgGrid();
    return true;
}

bool ConfigSession::actWriteCfg_ToFile_Prepare()
{
    // An empty image is first filled from the selected type's template. The command is refused
    // only when there is no loader or the loader fails.
    if (ConfigImage.empty() && !(readDefCon && readDefCon())) {
        refuse(QStringLiteral("Перед записью данных необходимо открыть уже созданную, либо создать новую конфигурацию"));
        return false;
    }
    // Writes the pages' values back into the image before the save dialog, so the saved file holds
    // what the operator edited.
    Apply_Cfg(CurModuleType, CurAppName);
    return true;
}

bool ConfigSession::actWriteCfg_ToFile_Save(const QString &chosenName)
{
    const QString name = CfgFileNameForSave(chosenName);
    if (notices.fileSaved)
        notices.fileSaved(name);
    AddLog(QStringLiteral("Запись конфигурации в файл ") + name);
    const bool ok = Write_DataW_To_File(name, ConfigImage);
    // The status line names the file whatever the write's outcome; only the returned ok tells
    // success.
    status(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Файл конфигурации: ")) + name);
    return ok;
}

bool ConfigSession::actReadCfg_FromCtrl(const QString &productCode)
{
    if (ConfigImage.empty() && !(readDefCon && readDefCon())) {
        refuse(QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Перед чтением данных из контроллера, необходимо открыть файл с целью установки диапазонов")));
        return false;
    }
    AddLog(QStringLiteral("Чтение конфигурации из контроллера ") + productCode);
    if (setReadCfg)
        setReadCfg(ConfigImage);
    CfgJustLoaded = true;
    return true;
}

void ConfigSession::actWriteCfg_ToCtrl(const QString &selectorText)
{
    AddLog(QStringLiteral("Запись конфигурации в контроллер ") + selectorText);
    // The pages are applied first, so the image handed over carries the edited values.
    Apply_Cfg(CurModuleType, CurAppName);
    if (setWriteCfg)
        setWriteCfg(ConfigImage);
}

bool ConfigSession::actReadHexGridToDataW(int editMode)
{
    // A failed grid apply returns false before any redraw, so the window's Retry loop can ask
    // again.
    if (!Apply_Hex())
        return false;
    RefreshCfgGrid();
    RefreshControls();
    if (editMode > 0) {
        // A failed test write becomes a WgError and is logged under the window handler's name; the
        // apply itself still returns true.
        try {
            if (!Write_DataW_To_File(QStringLiteral("Тест.cfg"), ConfigImage))
                throw WgError(QStringLiteral("Тест.cfg"));
            if (notices.testFileWritten)
                notices.testFileWritten();
        } catch (const WgError &) {
            logError(QStringLiteral("Ошибка при сохранения фонфигурации в тестовый файл"),
                        QStringLiteral("TfrmMain.but_EditCfgGridClick"));
        }
    }
    return true;
}
