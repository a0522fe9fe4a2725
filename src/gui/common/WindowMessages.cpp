// The main window's own message boxes and file dialogs give their texts in the product's words
// (not through tr()); the boxes and dialogs show them in the interface language (see CoreText).
// Their source texts are listed here for the translators. A text that reaches a box from the
// core is marked where the core writes it.
#include <QtGlobal>

namespace {

[[maybe_unused]] const char *const kWindowMessages[] = {
    QT_TRANSLATE_NOOP("core", "Включение опроса"),
    QT_TRANSLATE_NOOP("core", "Не удалось сохранить настройки порта"),
    QT_TRANSLATE_NOOP("core", " Ошибка при сохранение параметров"),
    QT_TRANSLATE_NOOP("core", "Запись ПО"),
    QT_TRANSLATE_NOOP("core", "Файл ПО не открыт"),
    QT_TRANSLATE_NOOP("core", "Удаление пользовательской задачи"),
    QT_TRANSLATE_NOOP("core", "Вы действительно хотите удалить пользовательскую задачу?"),
    QT_TRANSLATE_NOOP("core", "Тестирование DataFRAM"),
    QT_TRANSLATE_NOOP("core", "Вы действительно хотите протестировать DataFRAM?"),
    QT_TRANSLATE_NOOP("core", "Архив контроллера будет удален."),
    QT_TRANSLATE_NOOP("core", "Время выполнения операции 45..60 секунд."),
    QT_TRANSLATE_NOOP("core", "Просим воздержаться от других операций"),
    QT_TRANSLATE_NOOP("core", "Запись серийного номера"),
    QT_TRANSLATE_NOOP("core", "Серийный номер должен состоять из 8 цифр: "),
    QT_TRANSLATE_NOOP("core", "Тест DataFRAM"),
    QT_TRANSLATE_NOOP("core", "Ошибка при записи в контроллер. Запись ПО не выполнена"),
    QT_TRANSLATE_NOOP("core", "О программе"),
    QT_TRANSLATE_NOOP("core", "Данные и шаблоны: "),
    QT_TRANSLATE_NOOP("core", "Журнал: "),
    QT_TRANSLATE_NOOP("core", "Настройки: "),
    QT_TRANSLATE_NOOP("core", "Открыть файл ПО"),
    QT_TRANSLATE_NOOP("core", "Открыть файл ОС"),
    QT_TRANSLATE_NOOP("core", "Открыть файл задачи пользователя"),
    QT_TRANSLATE_NOOP("core", "Чтение из файла"),
    QT_TRANSLATE_NOOP("core", "Запись в файл"),
    QT_TRANSLATE_NOOP("core", "Контроллер не на связи!"),
    QT_TRANSLATE_NOOP("core", "Ошибка при чтении конфигурации из контроллера"),
    QT_TRANSLATE_NOOP("core", "Запись в контроллер"),
    QT_TRANSLATE_NOOP("core", "Перед чтением данных из контроллера, необходимо открыть файл с целью установки диапазонов"),
};

} // namespace
