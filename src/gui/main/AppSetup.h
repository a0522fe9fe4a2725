#pragma once
#include <QString>

// What the process sets up before the first window: names, icon and the interface language.
namespace appsetup {
// "ru" or "en": `forced` when it names one of them, else the "Language" setting, else the
// system locale (Russian for a Russian locale, English otherwise).
QString chooseLanguage(const QString &forced = {});
// Puts the program's texts and Qt's own (standard buttons, file dialogs) in `language`. A
// second call replaces the first.
void installTranslations(const QString &language);
// Names (WM_CLASS and the desktop file are "wgconf"), the window icon, the language.
void setupApplication(const QString &forcedLanguage = {});
// The Fusion style with a dark palette (screenshots of the window as on a dark desktop).
void useDarkPalette();
}
