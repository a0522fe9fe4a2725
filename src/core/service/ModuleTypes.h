#pragma once
#include <QString>
#include <array>
#include <optional>

// Module types: the index used by the selector, the identification match, the status block
// length and the template base name. 0..2 are I/O modules, 3..8 controllers, 9 unknown.
struct TModuleInfo {
    QString selectorText;
    QString match1;      // searched in "Model Name" before match2
    QString match2;
    int statusRegisters; // 0: no status poll
    QString templateBase;
};

// The selector index, the identification result and the status block's type are the same number.
enum class ModuleType : int { WG01, WG03, WG05, WG41, WG42, WG43, WG46, WGXU, WGXR, Undefined };

constexpr int kModuleTypeCount = 10;   // including Undefined, "Неопределен"

constexpr int index(ModuleType t) { return int(t); }
// Out-of-range indices (including -1, "none") map to Undefined.
constexpr ModuleType moduleType(int type)
{
    return type >= 0 && type < kModuleTypeCount ? ModuleType(type) : ModuleType::Undefined;
}

const std::array<TModuleInfo, kModuleTypeCount> &ModuleTypes();
inline const TModuleInfo &ModuleInfo(ModuleType type) { return ModuleTypes()[std::size_t(index(moduleType(index(type))))]; }

constexpr bool isIoModule(ModuleType t) { return t == ModuleType::WG01 || t == ModuleType::WG03 || t == ModuleType::WG05; }
constexpr bool isController(ModuleType t) { return !isIoModule(t) && t != ModuleType::Undefined; }
constexpr bool isPvx(ModuleType t) { return t == ModuleType::WGXU || t == ModuleType::WGXR; }
constexpr bool isWg4x(ModuleType t) { return t == ModuleType::WG41 || t == ModuleType::WG42 || t == ModuleType::WG43; }
// Controllers that run the data exchange (IO Scanner, retransmission): all but WG-46.
constexpr bool hasDataExchange(ModuleType t) { return isController(t) && t != ModuleType::WG46; }

// First match in table order (type 0..8, match text 1 before 2), case-sensitive substring of
// the model name; Undefined when nothing matches.
ModuleType MatchModuleType(const QString &modelName);

// Parses "WG-43", "wg-43", "43", "5" and the Cyrillic/Latin forms of "WG-Х.U" into a type
// ("Неопределен" and "9" give Undefined); nothing if the text names no type.
std::optional<ModuleType> ParseModuleType(const QString &text);
