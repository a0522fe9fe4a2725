#include "main/DocumentStatus.h"
#include "main/WindowText.h"

#include "common/CoreText.h"
#include "common/Prompter.h"
#include "session/ConfigSession.h"

void DocumentStatus::attach(ConfigSession &session, QWidget *boxParent)
{
    ConfigSession::Notices &n = session.notices;
    // The document speaks the product's words; the status line shows them in the interface language.
    n.status = [this](const QString &text) { statusPanel2 = coretext::shown(text); };
    n.fileOpened = [this](const QString &path) { configLoadedCaption = path; };
    n.fileSaved = [this](const QString &path) { lastSaveFileName = path; };
    n.testFileWritten = [this] { statusPanel2 = WindowText::tr("Файл конфигурации: ") + lastSaveFileName; };
    // A message box with an empty caption and an OK button.
    n.refusal = [boxParent](const QString &text) { Prompter::instance().information(boxParent, QString(), text); };
}
