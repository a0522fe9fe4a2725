#pragma once
#include <QString>
#include <array>

// Module types: the index used by the selector, the identification match, the status block
// length and the template base name. 0..2 are I/O modules, 3..8 controllers, 9 unknown.
struct TModuleInfo {
    QString selectorText;
    QString match1;      // searched in "Model Name" before match2
    QString match2;
    int statusRegisters; // 0: no status poll
    QString templateBase;
};

constexpr int kModuleTypeCount = 10;   // including 9, "Неопределен"
constexpr int kUndefinedModule = 9;

const std::array<TModuleInfo, kModuleTypeCount> &ModuleTypes();
inline const TModuleInfo &ModuleInfo(int type) { return ModuleTypes()[std::size_t(type >= 0 && type < kModuleTypeCount ? type : kUndefinedModule)]; }

inline bool isIoModule(int type) { return type >= 0 && type <= 2; }
inline bool isController(int type) { return type > 2 && type != kUndefinedModule && type < kModuleTypeCount; }

// First match in table order (type 0..8, match text 1 before 2), case-sensitive substring of
// the model name; returns 9 when nothing matches.
int MatchModuleType(const QString &modelName);

// Parses "WG-43", "wg-43", "43", "5" and the Cyrillic/Latin forms of "WG-Х.U" into a type; -1 if none.
int ParseModuleType(const QString &text);
