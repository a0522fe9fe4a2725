<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>BackupsDialog</name>
    <message>
        <source>Резервные копии</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>&amp;Все модули</source>
        <translation>&amp;All modules</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Изделие</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>&amp;Открыть</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Открыть копию как конфигурацию окна</source>
        <translation>Open the backup as the window's configuration</translation>
    </message>
    <message>
        <source>Сравнить с &amp;модулем</source>
        <translation>Compare with &amp;module</translation>
    </message>
    <message>
        <source>Копия против конфигурации модуля на связи</source>
        <translation>The backup against the configuration of the module on the line</translation>
    </message>
    <message>
        <source>Сравнить с &amp;конфигурацией</source>
        <translation>Compare with &amp;configuration</translation>
    </message>
    <message>
        <source>Конфигурация окна против копии</source>
        <translation>The window's configuration against the backup</translation>
    </message>
    <message>
        <source>&amp;Записать в контроллер</source>
        <translation>&amp;Write to controller</translation>
    </message>
    <message>
        <source>Записать копию в модуль на связи (после вопроса и новой копии)</source>
        <translation>Write the backup to the module on the line (after a question and a new backup)</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Модуль не на связи: показаны копии всех модулей (%1)</source>
        <translation>No module on the line: the backups of all modules are shown (%1)</translation>
    </message>
    <message>
        <source>Модуль на связи: %1</source>
        <translation>Module on the line: %1</translation>
    </message>
    <message>
        <source>Конфигурация окна и резервная копия %1</source>
        <translation>The window's configuration and the backup %1</translation>
    </message>
    <message>
        <source>Здесь</source>
        <translation>Here</translation>
    </message>
    <message>
        <source>В копии</source>
        <translation>In the backup</translation>
    </message>
    <message>
        <source>Резервная копия пуста: %1</source>
        <translation>The backup is empty: %1</translation>
    </message>
    <message>
        <source>Резервная копия %1 и модуль %2</source>
        <translation>The backup %1 and the module %2</translation>
    </message>
    <message>
        <source>В модуле</source>
        <translation>In the module</translation>
    </message>
</context>
<context>
    <name>ConfigDiffDialog</name>
    <message>
        <source>Различия конфигураций</source>
        <translation>Configuration differences</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Страница</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Регистры вне страниц</source>
        <translation>Registers outside the pages</translation>
    </message>
    <message>
        <source>Различий нет</source>
        <translation>No differences</translation>
    </message>
    <message>
        <source>Различий: %1</source>
        <translation>Differences: %1</translation>
    </message>
    <message>
        <source>Двойной щелчок по строке: параметр на его странице, регистр вне страниц — в таблице HEX. Отличающиеся параметры отмечены рамкой на страницах, регистры — цветом в таблице HEX, до следующего чтения или записи.</source>
        <translation>Double-click a row: the setting on its page, a register outside the pages in the HEX grid. Until the next read or write the settings that differ are framed on the pages and the registers are coloured in the HEX grid.</translation>
    </message>
</context>
<context>
    <name>ConfigPagesWidget</name>
    <message>
        <source>WG-46 не читает и не записывает таблицы IO Scanner и IOSSD: они показаны серыми, только для просмотра.</source>
        <translation>WG-46 neither reads nor writes the IO Scanner and IOSSD tables: they are shown greyed, for viewing only.</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Сбросить все адреса</source>
        <translation>Reset all addresses</translation>
    </message>
</context>
<context>
    <name>DiagnosticsPanel</name>
    <message>
        <source>Статус модуля</source>
        <translation>Module status</translation>
    </message>
    <message>
        <source>Установить текущее системное время</source>
        <translation>Set the current system time</translation>
    </message>
    <message>
        <source>Щелчок по состоянию переключает выход</source>
        <translation>Click a state to switch the output</translation>
    </message>
    <message>
        <source>Сброс счетчиков</source>
        <translation>Reset counters</translation>
    </message>
    <message>
        <source>Перезагрузить модуль</source>
        <translation>Reboot module</translation>
    </message>
    <message>
        <source>Тестирование DataFRAM</source>
        <translation>Test DataFRAM</translation>
    </message>
    <message>
        <source>Получить вершину стека</source>
        <translation>Get stack top</translation>
    </message>
    <message>
        <source>Диагностика</source>
        <translation>Diagnostics</translation>
    </message>
</context>
<context>
    <name>DiffMarks</name>
    <message>
        <source>%1: здесь «%2», %3 «%4»</source>
        <translation>%1: here “%2”, %3 “%4”</translation>
    </message>
    <message>
        <source>Регистр %1 не показан ни на одной странице и отличается: здесь %2, %3 %4</source>
        <translation>Register %1 is shown on no page and differs: %2 here, %3 %4</translation>
    </message>
</context>
<context>
    <name>FieldTools</name>
    <message>
        <source>Сравнить с модулем</source>
        <translation>Compare with module</translation>
    </message>
    <message>
        <source>Конфигурация окна и модуль %1</source>
        <translation>The window's configuration and the module %1</translation>
    </message>
    <message>
        <source>Здесь</source>
        <translation>Here</translation>
    </message>
    <message>
        <source>В модуле</source>
        <translation>In the module</translation>
    </message>
    <message>
        <source>Сравнить с файлом</source>
        <translation>Compare with file</translation>
    </message>
    <message>
        <source>Конфигурация окна и файл %1</source>
        <translation>The window's configuration and the file %1</translation>
    </message>
    <message>
        <source>В файле</source>
        <translation>In the file</translation>
    </message>
    <message>
        <source>Резервная копия пуста: %1</source>
        <translation>The backup is empty: %1</translation>
    </message>
    <message>
        <source>Записать резервную копию от %1 (%2 %3) в контроллер %4?</source>
        <translation>Write the backup of %1 (%2 %3) to the controller %4?</translation>
    </message>
    <message>
        <source>Копия снята с другого модуля.</source>
        <translation>The backup was taken from another module.</translation>
    </message>
    <message>
        <source>Конфигурация контроллера будет заменена; перед записью она сохраняется в новую резервную копию.</source>
        <translation>The controller's configuration will be replaced; it is saved in a new backup before the write.</translation>
    </message>
    <message>
        <source>Резервная копия не сделана: %1; запись не выполнена</source>
        <translation>No backup taken: %1; nothing written</translation>
    </message>
    <message>
        <source>Резервная копия записана в контроллер: %1 регистров</source>
        <translation>The backup was written to the controller: %1 registers</translation>
    </message>
    <message>
        <source>Ошибка при записи в контроллер. Резервная копия не записана</source>
        <translation>Error writing to the controller. The backup was not written</translation>
    </message>
</context>
<context>
    <name>HexPage</name>
    <message>
        <source>Значение двух регистров как число с плавающей точкой</source>
        <translation>The two registers as a floating-point number</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Перенести значения таблицы в конфигурацию</source>
        <translation>Take the table's values into the configuration</translation>
    </message>
    <message>
        <source>Добавить диапазон</source>
        <translation>Add range</translation>
    </message>
    <message>
        <source>Удалить диапазон</source>
        <translation>Delete range</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Столбец: </source>
        <translation>Column: </translation>
    </message>
    <message>
        <source>Строка: </source>
        <translation>Row: </translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Ошибка при чтение данных из Hex таблицы</source>
        <translation>Error reading the data of the HEX table</translation>
    </message>
</context>
<context>
    <name>IoScannerPage</name>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Добавить (Ins)</source>
        <translation>Add (Ins)</translation>
    </message>
    <message>
        <source>Удалить (Del)</source>
        <translation>Delete (Del)</translation>
    </message>
    <message>
        <source>IO Scanner включен</source>
        <translation>IO Scanner on</translation>
    </message>
    <message>
        <source>Количество дескрипторов</source>
        <translation>Number of descriptors</translation>
    </message>
    <message>
        <source>Количество повторов на чтение-запись, 0..255</source>
        <translation>Read/write retries, 0..255</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>ModBus-устройство(0)</source>
        <translation>ModBus device(0)</translation>
    </message>
    <message>
        <source>Адрес устройства:</source>
        <translation>Device address:</translation>
    </message>
    <message>
        <source>Таймаут ответа, символов:</source>
        <translation>Answer timeout, characters:</translation>
    </message>
    <message>
        <source>Тип данных:</source>
        <translation>Data type:</translation>
    </message>
    <message>
        <source>Адрес данных в Master-устройстве (hex)</source>
        <translation>Data address in the master device (hex)</translation>
    </message>
    <message>
        <source>Адрес данных в Slave-устройстве (hex)</source>
        <translation>Data address in the slave device (hex)</translation>
    </message>
    <message>
        <source>Разрешить обработку дескриптора</source>
        <translation>Enable the descriptor</translation>
    </message>
    <message>
        <source>Приоритет обслуживания</source>
        <translation>Service priority</translation>
    </message>
    <message>
        <source>Низкий</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Высокий</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Действие с данными</source>
        <translation>Data action</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Чтение</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Чтение\Запись</source>
        <translation>Read\Write</translation>
    </message>
    <message>
        <source>Альтернативная функция получения данных</source>
        <translation>Alternative data function</translation>
    </message>
    <message>
        <source>Обнулять значение при отказе источника</source>
        <translation>Zero the value when the source fails</translation>
    </message>
    <message>
        <source>Регистрация данных</source>
        <translation>Data logging</translation>
    </message>
    <message>
        <source>Не регистрировать</source>
        <translation>Do not log</translation>
    </message>
    <message>
        <source>По времени</source>
        <translation>By time</translation>
    </message>
    <message>
        <source>По изменению</source>
        <translation>On change</translation>
    </message>
    <message>
        <source>По времени и изменению</source>
        <translation>By time and on change</translation>
    </message>
</context>
<context>
    <name>IossdPage</name>
    <message>
        <source>Добавить (Ins)</source>
        <translation>Add (Ins)</translation>
    </message>
    <message>
        <source>Добавить дескриптор в конец таблицы</source>
        <translation>Add a descriptor at the end of the table</translation>
    </message>
    <message>
        <source>Удалить (Del)</source>
        <translation>Delete (Del)</translation>
    </message>
    <message>
        <source>Удалить выбранный дескриптор; следующие сдвигаются вверх</source>
        <translation>Delete the selected descriptor; the ones after it move up</translation>
    </message>
    <message>
        <source>Удаление дескриптора</source>
        <translation>Delete descriptor</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить дескриптор %1?</source>
        <translation>Do you really want to delete descriptor %1?</translation>
    </message>
    <message>
        <source>Количество опрашиваемых дескрипторов</source>
        <translation>Number of polled descriptors</translation>
    </message>
    <message>
        <source>Количество опрашиваемых дискрипторов (1…63)</source>
        <translation>Number of polled descriptors (1…63)</translation>
    </message>
    <message>
        <source>Количество повторов</source>
        <translation>Retries</translation>
    </message>
    <message>
        <source>Количество повторов при неудачной транзакции</source>
        <translation>Retries after a failed transaction</translation>
    </message>
    <message>
        <source>Интервал опроса, сек.</source>
        <translation>Polling interval, s</translation>
    </message>
    <message>
        <source>Интервал отпроса, сек</source>
        <translation>Polling interval, s</translation>
    </message>
    <message>
        <source>Задержка перед началом опроса, 10 мс</source>
        <translation>Delay before polling starts, 10 ms</translation>
    </message>
    <message>
        <source>Задержка перед началом опроса в 10 мСек</source>
        <translation>Delay before polling starts, in 10 ms</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Protocol</translation>
    </message>
</context>
<context>
    <name>LatencyHistogram</name>
    <message>
        <source>Гистограмма времени ответа</source>
        <translation>Answer time histogram</translation>
    </message>
    <message>
        <source>Нет ответов</source>
        <translation>No answers</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
</context>
<context>
    <name>LinkTestDialog</name>
    <message>
        <source>Верные</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Нет ответа</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>Короткие</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>Ошибка CRC</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>Чужой заголовок</source>
        <translation>Wrong header</translation>
    </message>
    <message>
        <source>Исключение</source>
        <translation>Exception</translation>
    </message>
    <message>
        <source>Проверка связи</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>&amp;Запросов</source>
        <translation>&amp;Requests</translation>
    </message>
    <message>
        <source>&amp;Начать</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Ос&amp;тановить</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>Время ответа</source>
        <translation>Answer time</translation>
    </message>
    <message>
        <source>Ответы</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>Рекомендуемые настройки порта</source>
        <translation>Suggested port settings</translation>
    </message>
    <message>
        <source>после проверки</source>
        <translation>after the test</translation>
    </message>
    <message>
        <source>&amp;Применить к настройкам порта</source>
        <translation>&amp;Apply to port settings</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Порт %1, адрес %2, %3 бит/с, четность: %4; ожидание ответа %5 мс, попыток чтения %6</source>
        <translation>Port %1, address %2, %3 bit/s, parity: %4; answer wait %5 ms, read attempts %6</translation>
    </message>
    <message>
        <source>Мин %1, медиана %2, 95% %3, макс %4 мс</source>
        <translation>Min %1, median %2, 95% %3, max %4 ms</translation>
    </message>
    <message>
        <source>Модуль не дал ни одного верного ответа: рекомендовать нечего</source>
        <translation>The module gave no good answer: nothing to suggest</translation>
    </message>
    <message>
        <source>Ожидание ответа %1 мс, попыток чтения %2 (сейчас %3 мс и %4)</source>
        <translation>Answer wait %1 ms, read attempts %2 (now %3 ms and %4)</translation>
    </message>
    <message>
        <source> — применено</source>
        <translation> — applied</translation>
    </message>
</context>
<context>
    <name>LogList</name>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Детализированный</source>
        <translation>Detailed</translation>
    </message>
</context>
<context>
    <name>ModuleSearchDialog</name>
    <message>
        <source>Не проверяется</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Нечет</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Чет</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Метк (1)</source>
        <translation>Mark (1)</translation>
    </message>
    <message>
        <source>Пробел (0)</source>
        <translation>Space (0)</translation>
    </message>
    <message>
        <source>Найти модуль</source>
        <translation>Find module</translation>
    </message>
    <message>
        <source>Скорости через запятую, первая пробуется первой</source>
        <translation>Rates separated by commas, the first is tried first</translation>
    </message>
    <message>
        <source>Адреса и диапазоны через запятую, например 1-32,247</source>
        <translation>Addresses and ranges separated by commas, e.g. 1-32,247</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>по скорости</source>
        <translation>by rate</translation>
    </message>
    <message>
        <source>Ожидание ответа на каждый запрос; «по скорости»: время самого длинного ответа на этой скорости</source>
        <translation>Answer wait of each request; “by rate”: the time of the longest answer at that rate</translation>
    </message>
    <message>
        <source>Остановиться на первом найденном модуле</source>
        <translation>Stop at the first module found</translation>
    </message>
    <message>
        <source>&amp;Порт</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>&amp;Скорости</source>
        <translation>&amp;Rates</translation>
    </message>
    <message>
        <source>Четность</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>&amp;Адреса</source>
        <translation>&amp;Addresses</translation>
    </message>
    <message>
        <source>&amp;Ожидание ответа</source>
        <translation>Answer &amp;wait</translation>
    </message>
    <message>
        <source>&amp;Найти</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Ос&amp;тановить</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>Двойной щелчок по найденному модулю: его настройки и адрес в окно, затем обмен</source>
        <translation>Double-click a module found: its settings and address go into the window, then the exchange starts</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Код изделия</source>
        <translation>Product code</translation>
    </message>
    <message>
        <source>Приложение</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Не выбран порт</source>
        <translation>No port chosen</translation>
    </message>
    <message>
        <source>Скорость «%1» не число бит/с</source>
        <translation>Rate “%1” is not a number of bit/s</translation>
    </message>
    <message>
        <source>Не задано ни одной скорости</source>
        <translation>No rate given</translation>
    </message>
    <message>
        <source>Не выбрана ни одна четность</source>
        <translation>No parity chosen</translation>
    </message>
    <message>
        <source>Адреса: список адресов 0..255 и диапазонов, например 1-32,247</source>
        <translation>Addresses: a list of addresses 0..255 and ranges, e.g. 1-32,247</translation>
    </message>
    <message>
        <source>Обмен остановлен на время поиска</source>
        <translation>The exchange is stopped during the search</translation>
    </message>
    <message>
        <source>Поиск на %1: %2 запросов</source>
        <translation>Searching %1: %2 requests</translation>
    </message>
    <message>
        <source>Ни один модуль не ответил (%1 запросов)</source>
        <translation>No module answered (%1 requests)</translation>
    </message>
    <message>
        <source>Найдено модулей: %1 (%2 запросов). Двойной щелчок: выйти на связь</source>
        <translation>Modules found: %1 (%2 requests). Double-click: go online</translation>
    </message>
</context>
<context>
    <name>ProductionPanel</name>
    <message>
        <source>ГОДЕН</source>
        <translation>PASSED</translation>
    </message>
    <message>
        <source>БРАК</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>ПРЕРВАН</source>
        <translation>ABORTED</translation>
    </message>
    <message>
        <source>идёт</source>
        <translation>running</translation>
    </message>
    <message>
        <source>Обмен с контроллером не включён</source>
        <translation>The exchange with the controller is off</translation>
    </message>
    <message>
        <source>база данных: </source>
        <translation>database: </translation>
    </message>
    <message>
        <source>%1  %2 мс  %3%4</source>
        <translation>%1  %2 ms  %3%4</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ОШИБКА</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>ожидание следующего модуля...</source>
        <translation>waiting for the next module...</translation>
    </message>
    <message>
        <source>Производство</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>&amp;Задание:</source>
        <translation>&amp;Job:</translation>
    </message>
    <message>
        <source>Файл задания (JSON), как для wgconf-cli job</source>
        <translation>Job file (JSON), as for wgconf-cli job</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Шаги текущего модуля</source>
        <translation>Steps of the current module</translation>
    </message>
    <message>
        <source>Номер</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Последние модули за сегодня</source>
        <translation>Today's last modules</translation>
    </message>
    <message>
        <source>Файл задания</source>
        <translation>Job file</translation>
    </message>
    <message>
        <source>Задание (*.json);;Все файлы (*)</source>
        <translation>Job (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>Выберите файл задания</source>
        <translation>Choose a job file</translation>
    </message>
    <message>
        <source>Сегодня: годных %1, брак %2; осталось номеров в диапазоне: %3</source>
        <translation>Today: %1 passed, %2 failed; numbers left in the range: %3</translation>
    </message>
    <message>
        <source>Задание запущено</source>
        <translation>Job started</translation>
    </message>
    <message>
        <source>Остановка после текущего шага...</source>
        <translation>Stopping after the current step...</translation>
    </message>
    <message>
        <source>Задание остановлено</source>
        <translation>Job stopped</translation>
    </message>
</context>
<context>
    <name>TPassForm</name>
    <message>
        <source>Расширенные функции</source>
        <translation>Extended functions</translation>
    </message>
    <message>
        <source>Сменить пароль</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Новый пароль</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>Повторите новый пароль</source>
        <translation>Repeat the new password</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>TfrmComSetup</name>
    <message>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>Действует после перезапуска программы</source>
        <translation>Takes effect when the program is started again</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Ожидание ответа контроллера, мс</source>
        <translation>Controller answer wait, ms</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Настройка порта</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Биты данных</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Не проверяется</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Нечет</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Чет</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Метк (1)</source>
        <translation>Mark (1)</translation>
    </message>
    <message>
        <source>Пробел (0)</source>
        <translation>Space (0)</translation>
    </message>
    <message>
        <source>Четность</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Стоповые биты</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Кол-во попыток при записи</source>
        <translation>Write attempts</translation>
    </message>
    <message>
        <source>Кол-во попыток при чтении</source>
        <translation>Read attempts</translation>
    </message>
    <message>
        <source>Очистка буфера чтения</source>
        <translation>Purge the read buffer</translation>
    </message>
    <message>
        <source>Очистка буфера записи</source>
        <translation>Purge the write buffer</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ошибка при считываение настроек порта</source>
        <translation>Error reading the port settings</translation>
    </message>
</context>
<context>
    <name>TfrmInputStr</name>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>  Внимание! Серийный номер модуля должен быть уникальным!</source>
        <translation>  Attention! The module's serial number must be unique!</translation>
    </message>
    <message>
        <source>Введите серийный номер:</source>
        <translation>Enter the serial number:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TfrmInputTime</name>
    <message>
        <source>Установка времени</source>
        <translation>Setting the time</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Текущее время</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>Установить текущее системное время</source>
        <translation>Set the current system time</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Установка заданного времени</source>
        <translation>Set the time entered</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Закрыть окно</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Конфигуратор контроллеров серии WG</source>
        <translation>WG series controller configurator</translation>
    </message>
    <message>
        <source>&amp;Поиск контроллера</source>
        <translation>&amp;Find controller</translation>
    </message>
    <message>
        <source>Обмен с контроллером</source>
        <translation>Exchange with the controller</translation>
    </message>
    <message>
        <source>Режим "break" - блокировка обмена по шине ZeBus</source>
        <translation>"Break" mode - blocks the exchange on the ZeBus bus</translation>
    </message>
    <message>
        <source>Настройки связи по &amp;умолчанию</source>
        <translation>&amp;Default link settings</translation>
    </message>
    <message>
        <source>Настройки связи по умолчанию</source>
        <translation>Default link settings</translation>
    </message>
    <message>
        <source>&amp;Открыть файл ПО</source>
        <translation>&amp;Open firmware file</translation>
    </message>
    <message>
        <source>Открыть файл ПО</source>
        <translation>Open firmware file</translation>
    </message>
    <message>
        <source>&amp;Запись ПО в контроллер</source>
        <translation>&amp;Write firmware to controller</translation>
    </message>
    <message>
        <source>Запись ПО в контроллер</source>
        <translation>Write firmware to controller</translation>
    </message>
    <message>
        <source>&amp;Удаление пользовательской задачи</source>
        <translation>&amp;Delete user task</translation>
    </message>
    <message>
        <source>Удаление ПО из контроллера</source>
        <translation>Delete firmware from controller</translation>
    </message>
    <message>
        <source>&amp;Чтение из файла</source>
        <translation>&amp;Read from file</translation>
    </message>
    <message>
        <source>Чтение конфигурации из файла</source>
        <translation>Read configuration from file</translation>
    </message>
    <message>
        <source>Чтение из &amp;контроллера</source>
        <translation>Read from &amp;controller</translation>
    </message>
    <message>
        <source>Чтение конфигурации из контроллера</source>
        <translation>Read configuration from controller</translation>
    </message>
    <message>
        <source>&amp;Запись в файл</source>
        <translation>&amp;Save to file</translation>
    </message>
    <message>
        <source>Запись конфигурации в файл</source>
        <translation>Save configuration to file</translation>
    </message>
    <message>
        <source>Запись в к&amp;онтроллер</source>
        <translation>&amp;Write to controller</translation>
    </message>
    <message>
        <source>Запись конфигурации в контроллер</source>
        <translation>Write configuration to controller</translation>
    </message>
    <message>
        <source>З&amp;апустить модуль</source>
        <translation>S&amp;tart module</translation>
    </message>
    <message>
        <source>Запустить модуль</source>
        <translation>Start module</translation>
    </message>
    <message>
        <source>&amp;Перезагрузить модуль</source>
        <translation>Re&amp;boot module</translation>
    </message>
    <message>
        <source>Перезагрузить модуль</source>
        <translation>Reboot module</translation>
    </message>
    <message>
        <source>О&amp;становить модуль</source>
        <translation>Sto&amp;p module</translation>
    </message>
    <message>
        <source>Остановить модуль</source>
        <translation>Stop module</translation>
    </message>
    <message>
        <source>Замена серийного номера</source>
        <translation>Change serial number</translation>
    </message>
    <message>
        <source>&amp;Настройки соединения</source>
        <translation>Link &amp;settings</translation>
    </message>
    <message>
        <source>Настройки соединения</source>
        <translation>Link settings</translation>
    </message>
    <message>
        <source>Панель тестирования</source>
        <translation>Test panel</translation>
    </message>
    <message>
        <source>Контрольные суммы</source>
        <translation>Checksums</translation>
    </message>
    <message>
        <source>Производство</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>Производство: задание, модуль за модулем</source>
        <translation>Production: a job, unit after unit</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Расширенные функции</source>
        <translation>Extended functions</translation>
    </message>
    <message>
        <source>Закрыто паролем</source>
        <translation>Password protected</translation>
    </message>
    <message>
        <source>Сброс с&amp;четчиков</source>
        <translation>Reset &amp;counters</translation>
    </message>
    <message>
        <source>Сброс счетчиков</source>
        <translation>Reset counters</translation>
    </message>
    <message>
        <source>&amp;Тестирование DataFRAM</source>
        <translation>&amp;Test DataFRAM</translation>
    </message>
    <message>
        <source>Тестирование DataFRAM</source>
        <translation>Test DataFRAM</translation>
    </message>
    <message>
        <source>Получить &amp;вершину стека</source>
        <translation>Get stack &amp;top</translation>
    </message>
    <message>
        <source>Получить вершину стека</source>
        <translation>Get stack top</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Записать в контроллер <byte value="xd" />ОС и серийный номер</source>
        <translation>Write the OS and the serial number<byte value="xd" />to the controller</translation>
    </message>
    <message>
        <source>Установить текущее системное вр&amp;емя</source>
        <translation>Set the current system t&amp;ime</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Номер последовательного порта</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source> &amp;Порт </source>
        <translation> &amp;Port </translation>
    </message>
    <message>
        <source>Адрес RTU контроллера</source>
        <translation>Controller RTU address</translation>
    </message>
    <message>
        <source> &amp;Адрес </source>
        <translation> &amp;Address </translation>
    </message>
    <message>
        <source>Тип контроллера</source>
        <translation>Controller type</translation>
    </message>
    <message>
        <source> &amp;Модуль </source>
        <translation> &amp;Module </translation>
    </message>
    <message>
        <source>&amp;Связь</source>
        <translation>&amp;Link</translation>
    </message>
    <message>
        <source>&amp;Контроллер</source>
        <translation>&amp;Controller</translation>
    </message>
    <message>
        <source>К&amp;онфигурация</source>
        <translation>C&amp;onfiguration</translation>
    </message>
    <message>
        <source>Окна</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Помо&amp;щь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Записать задачу пользователя</source>
        <translation>Write user task</translation>
    </message>
    <message>
        <source>файл задачи пользователя</source>
        <translation>user task file</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Открыть файл задачи пользователя</source>
        <translation>Open user task file</translation>
    </message>
    <message>
        <source>Записать конфигурацию</source>
        <translation>Write configuration</translation>
    </message>
    <message>
        <source>файл конфигурации</source>
        <translation>configuration file</translation>
    </message>
    <message>
        <source>Чтение из файла</source>
        <translation>Read from file</translation>
    </message>
    <message>
        <source>Записать в контроллер<byte value="xd" /> конфигурацию и пользовательскую задачу</source>
        <translation>Write the configuration and the user task<byte value="xd" /> to the controller</translation>
    </message>
    <message>
        <source>Записать операционную систему</source>
        <translation>Write operating system</translation>
    </message>
    <message>
        <source>файл ОС</source>
        <translation>OS file</translation>
    </message>
    <message>
        <source>Открыть файл ОС</source>
        <translation>Open OS file</translation>
    </message>
    <message>
        <source>   Серийный номер</source>
        <translation>   Serial number</translation>
    </message>
    <message>
        <source>Записать серийный номер</source>
        <translation>Write serial number</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Конфигурация</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Информация о контроллере</source>
        <translation>Controller information</translation>
    </message>
    <message>
        <source>Загруженные файлы ПО</source>
        <translation>Loaded firmware files</translation>
    </message>
    <message>
        <source>О контроллере</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>Конфигурация (HEX)</source>
        <translation>Configuration (HEX)</translation>
    </message>
    <message>
        <source>Ответы: верные / ошибочные</source>
        <translation>Answers: good / bad</translation>
    </message>
    <message>
        <source>С&amp;ервис</source>
        <translation>&amp;Service</translation>
    </message>
    <message>
        <source>&amp;Найти модуль…</source>
        <translation>&amp;Find module…</translation>
    </message>
    <message>
        <source>&amp;Резервные копии…</source>
        <translation>&amp;Backups…</translation>
    </message>
    <message>
        <source>Сравнить с &amp;модулем</source>
        <translation>Compare with &amp;module</translation>
    </message>
    <message>
        <source>Сравнить с &amp;файлом…</source>
        <translation>Compare with &amp;file…</translation>
    </message>
    <message>
        <source>&amp;Проверка связи…</source>
        <translation>&amp;Link test…</translation>
    </message>
    <message>
        <source>Файл конфигурации: </source>
        <translation>Configuration file: </translation>
    </message>
    <message>
        <source>Включение опроса</source>
        <translation>Switching the polling on</translation>
    </message>
    <message>
        <source>Запись серийного номера</source>
        <translation>Writing the serial number</translation>
    </message>
    <message>
        <source>Серийный номер должен состоять из 8 цифр: </source>
        <translation>The serial number must have 8 digits: </translation>
    </message>
    <message>
        <source>Запись ПО</source>
        <translation>Writing firmware</translation>
    </message>
    <message>
        <source>Файл ПО не открыт</source>
        <translation>No firmware file is open</translation>
    </message>
    <message>
        <source>Удаление пользовательской задачи</source>
        <translation>Deleting the user task</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить пользовательскую задачу?</source>
        <translation>Do you really want to delete the user task?</translation>
    </message>
    <message>
        <source>Вы действительно хотите протестировать DataFRAM?</source>
        <translation>Do you really want to test the DataFRAM?</translation>
    </message>
    <message>
        <source>Архив контроллера будет удален.</source>
        <translation>The controller's archive will be deleted.</translation>
    </message>
    <message>
        <source>Время выполнения операции 45..60 секунд.</source>
        <translation>The test takes 45..60 seconds.</translation>
    </message>
    <message>
        <source>Просим воздержаться от других операций</source>
        <translation>Please do nothing else meanwhile</translation>
    </message>
    <message>
        <source>Тест DataFRAM</source>
        <translation>DataFRAM test</translation>
    </message>
    <message>
        <source>Ошибка при записи в контроллер. Запись ПО не выполнена</source>
        <translation>Error writing to the controller. The firmware was not written</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки порта</source>
        <translation>The port settings could not be saved</translation>
    </message>
    <message>
        <source>Нет связи</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Запись в файл</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>%1
Версия %2

Данные и шаблоны: %3
Журнал: %4
Настройки: %5

Qt %6 — LGPL 3; значки Adwaita — CC BY-SA 3.0 / LGPL 3.</source>
        <translation>%1
Version %2

Data and templates: %3
Log: %4
Settings: %5

Qt %6 — LGPL 3; Adwaita icons — CC BY-SA 3.0 / LGPL 3.</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>appinfo</name>
    <message>
        <source>Конфигуратор контроллеров серий WG</source>
        <translation>WG series controller configurator</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>Минимальная длительность лог. "1", х0,22(2)мс</source>
        <translation>Minimum duration of logic "1", x0.22(2) ms</translation>
    </message>
    <message>
        <source>Минимальная длительность лог. "0",  х0,22(2)мс</source>
        <translation>Minimum duration of logic "0", x0.22(2) ms</translation>
    </message>
    <message>
        <source>Минимальная длительность лог. "1", х10мс</source>
        <translation>Minimum duration of logic "1", x10 ms</translation>
    </message>
    <message>
        <source>Минимальная длительность лог. "0",  х10мс</source>
        <translation>Minimum duration of logic "0", x10 ms</translation>
    </message>
    <message>
        <source>Режим работы</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Состояние выходов при включении питания</source>
        <translation>Output state at power-up</translation>
    </message>
    <message>
        <source>Безопасное состояние выходов</source>
        <translation>Safe output state</translation>
    </message>
    <message>
        <source>Время срабатывания в импульс. режиме работы, х10мс</source>
        <translation>Pulse time in pulse mode, x10 ms</translation>
    </message>
    <message>
        <source>Постоянная времени фильтра, мс</source>
        <translation>Filter time constant, ms</translation>
    </message>
    <message>
        <source>Потенциальный</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Импульсный</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>Выключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Последнее</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>Пост. времени интегрирования частотомера, х512 mS</source>
        <translation>Frequency meter integration time, x512 ms</translation>
    </message>
    <message>
        <source>Настройка защелкиваемого фронта</source>
        <translation>Latched edge</translation>
    </message>
    <message>
        <source>спад</source>
        <translation>falling</translation>
    </message>
    <message>
        <source>фронт</source>
        <translation>rising</translation>
    </message>
    <message>
        <source>Пара</source>
        <translation>Pair</translation>
    </message>
    <message>
        <source>Длина</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Узел %1</source>
        <translation>Node %1</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>Задача IOSSD остановлена</source>
        <translation>The IOSSD task is stopped</translation>
    </message>
    <message>
        <source>(количество дескрипторов равно нулю)</source>
        <translation>(the number of descriptors is zero)</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Порт для обмена</source>
        <translation>Exchange port</translation>
    </message>
    <message>
        <source>Тип данных</source>
        <translation>Data type</translation>
    </message>
    <message>
        <source>Операция</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Функция</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Кол-во (hex)</source>
        <translation>Count (hex)</translation>
    </message>
    <message>
        <source>Адрес в Slave (hex)</source>
        <translation>Address in the slave (hex)</translation>
    </message>
    <message>
        <source>Адрес в Master (hex)</source>
        <translation>Address in the master (hex)</translation>
    </message>
    <message>
        <source>Таймаут ответа, симв.</source>
        <translation>Answer timeout, char.</translation>
    </message>
    <message>
        <source>Обнулять при отказе</source>
        <translation>Zero on failure</translation>
    </message>
    <message>
        <source>Записывать в архив</source>
        <translation>Write to the archive</translation>
    </message>
    <message>
        <source>КСБ сервер</source>
        <translation>KSB server</translation>
    </message>
    <message>
        <source>Внешний</source>
        <translation>External</translation>
    </message>
    <message>
        <source>Биты</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Регистры</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>Чтение</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>0x или 4x</source>
        <translation>0x or 4x</translation>
    </message>
    <message>
        <source>1x или 3x</source>
        <translation>1x or 3x</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Маркер</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Чет</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Нечет</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Сост.</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Невозможно преобразовать время контроллера</source>
        <translation>The controller's time cannot be read</translation>
    </message>
    <message>
        <source>Выключить все</source>
        <translation>Switch all off</translation>
    </message>
    <message>
        <source>Включить все</source>
        <translation>Switch all on</translation>
    </message>
    <message>
        <source>Выключить все четные</source>
        <translation>Switch all even off</translation>
    </message>
    <message>
        <source>Включить все четные</source>
        <translation>Switch all even on</translation>
    </message>
    <message>
        <source>Выключить все нечетные</source>
        <translation>Switch all odd off</translation>
    </message>
    <message>
        <source>Включить все нечетные</source>
        <translation>Switch all odd on</translation>
    </message>
    <message>
        <source>Программная </source>
        <translation>Software </translation>
    </message>
    <message>
        <source> По сторожевому таймеру</source>
        <translation> Watchdog</translation>
    </message>
    <message>
        <source> По переполнению стека</source>
        <translation> Stack overflow</translation>
    </message>
    <message>
        <source>Программная</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>По сторожевому таймеру</source>
        <translation>Watchdog</translation>
    </message>
    <message>
        <source>По переполнению стека</source>
        <translation>Stack overflow</translation>
    </message>
    <message>
        <source>По питанию</source>
        <translation>Power-on</translation>
    </message>
    <message>
        <source>Норма</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ошибка м/с: </source>
        <translation>Chip error: </translation>
    </message>
    <message>
        <source>Неисправны</source>
        <translation>Faulty</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Работа</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Останов</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Приложение</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Присутствует</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>Отсутствует</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>Перезагрузка</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Неисправна</source>
        <translation>Faulty</translation>
    </message>
    <message>
        <source>Состояние АЦП</source>
        <translation>ADC state</translation>
    </message>
    <message>
        <source>Состояние батареи</source>
        <translation>Battery state</translation>
    </message>
    <message>
        <source>Часы реал. времени</source>
        <translation>Real-time clock</translation>
    </message>
    <message>
        <source>Датчик температуры</source>
        <translation>Temperature sensor</translation>
    </message>
    <message>
        <source>Неисправен</source>
        <translation>Faulty</translation>
    </message>
    <message>
        <source>DataFRAM счетчиков</source>
        <translation>Counters' DataFRAM</translation>
    </message>
    <message>
        <source>Ошибка м/с для счетчиков</source>
        <translation>Counters' chip error</translation>
    </message>
    <message>
        <source>Ошибка м/с</source>
        <translation>Chip error</translation>
    </message>
    <message>
        <source>Счетчик</source>
        <translation>Counter</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source> мА</source>
        <translation> mA</translation>
    </message>
    <message>
        <source> Ошибка при сохранение параметров</source>
        <translation> Error saving the settings</translation>
    </message>
    <message>
        <source>Контроллер не на связи!</source>
        <translation>The controller is not online!</translation>
    </message>
    <message>
        <source>Ошибка при чтении конфигурации из контроллера</source>
        <translation>Error reading the configuration from the controller</translation>
    </message>
    <message>
        <source>Запись в контроллер</source>
        <translation>Write to controller</translation>
    </message>
    <message>
        <source>Перед чтением данных из контроллера, необходимо открыть файл с целью установки диапазонов</source>
        <translation>Before reading data from the controller, open a file to set the ranges</translation>
    </message>
    <message>
        <source>Ошибка при открытии порта: </source>
        <translation>Error opening the port: </translation>
    </message>
    <message>
        <source>Вероятно порт занят другим процессом</source>
        <translation>The port is probably in use by another process</translation>
    </message>
    <message>
        <source>Значений в строке %1 больше, чем регистров в диапазоне</source>
        <translation>Row %1 holds more values than the range has registers</translation>
    </message>
    <message>
        <source>Значение должно быть в диапазоне [0,FFFF]</source>
        <translation>The value must be in the range [0,FFFF]</translation>
    </message>
    <message>
        <source>Диапазон [</source>
        <translation>The range [</translation>
    </message>
    <message>
        <source>] не должен пересекаться с уже существующими</source>
        <translation>] must not overlap the existing ones</translation>
    </message>
    <message>
        <source>Значение длины должно быть в диапазоне [1,FFFF]</source>
        <translation>The length must be in the range [1,FFFF]</translation>
    </message>
    <message>
        <source>Диапазон не должен пересекаться с уже существующими</source>
        <translation>The range must not overlap the existing ones</translation>
    </message>
    <message>
        <source>Диапазон [0: 1] не должен пересекаться с уже существующими</source>
        <translation>The range [0: 1] must not overlap the existing ones</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Дескриптор</source>
        <translation>Descriptor</translation>
    </message>
    <message>
        <source>Ошибка при вводе параметров для данного типа</source>
        <translation>Wrong entry for this data type</translation>
    </message>
    <message>
        <source>Длина данных, бит</source>
        <translation>Data length, bits</translation>
    </message>
    <message>
        <source>Длина данных, в ед.адресации</source>
        <translation>Data length, in address units</translation>
    </message>
    <message>
        <source>Изменение (1-не проверять, 0-проверять)</source>
        <translation>Change (1 - do not check, 0 - check)</translation>
    </message>
    <message>
        <source>Зона нечуствительности</source>
        <translation>Dead band</translation>
    </message>
    <message>
        <source>Период, мин</source>
        <translation>Period, min</translation>
    </message>
    <message>
        <source>Ошибка при заполнение IO_Scanner</source>
        <translation>Error filling the IO Scanner</translation>
    </message>
    <message>
        <source>Нельзя добавить дескриптор: IO Scanner вмещает не более 112 дескрипторов</source>
        <translation>No descriptor can be added: the IO Scanner holds at most 112 descriptors</translation>
    </message>
    <message>
        <source>Локальные данные</source>
        <translation>Local data</translation>
    </message>
    <message>
        <source>Системная шина</source>
        <translation>System bus</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>Добавить дескриптор</source>
        <translation>Add descriptor</translation>
    </message>
    <message>
        <source>Удалить устройство</source>
        <translation>Delete device</translation>
    </message>
    <message>
        <source>Удалить дескриптор</source>
        <translation>Delete descriptor</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данный дескриптор?</source>
        <translation>Do you really want to delete this descriptor?</translation>
    </message>
    <message>
        <source>Удаление дескриптора</source>
        <translation>Delete descriptor</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данное устройство?</source>
        <translation>Do you really want to delete this device?</translation>
    </message>
    <message>
        <source>Удаление устройства</source>
        <translation>Delete device</translation>
    </message>
    <message>
        <source>Неопределенно</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source>ModBus-устройство(0)</source>
        <translation>ModBus device(0)</translation>
    </message>
    <message>
        <source>Устройство(%1)</source>
        <translation>Device(%1)</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source> В</source>
        <translation> V</translation>
    </message>
    <message>
        <source>Шаблон: </source>
        <translation>Template: </translation>
    </message>
    <message>
        <source>Файл конфигурации: </source>
        <translation>Configuration file: </translation>
    </message>
    <message>
        <source>Значение %1 вне диапазона 0..%2: не принято</source>
        <translation>Value %1 is out of the range 0..%2: not accepted</translation>
    </message>
    <message>
        <source>Диапазон [%1] не должен пересекаться с уже существующими</source>
        <translation>Range [%1] must not overlap the existing ones</translation>
    </message>
    <message>
        <source>Год %1 вне диапазона %2..%3</source>
        <translation>Year %1 is out of the range %2..%3</translation>
    </message>
    <message>
        <source>Конфигурация контроллера: </source>
        <translation>Controller configuration: </translation>
    </message>
</context>
<context>
    <name>pageforms</name>
    <message>
        <source> Система </source>
        <translation> System </translation>
    </message>
    <message>
        <source>Задержка старта устройства при подаче питания, мс</source>
        <translation>Start delay after power-up, ms</translation>
    </message>
    <message>
        <source>Период сторожевого таймера для приложения, мс</source>
        <translation>Application watchdog period, ms</translation>
    </message>
    <message>
        <source> Системная шина </source>
        <translation> System bus </translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Таймаут неактивности порта, мс</source>
        <translation>Port inactivity time-out, ms</translation>
    </message>
    <message>
        <source>Адрес в сети Modbus (RTU)</source>
        <translation>Modbus address (RTU)</translation>
    </message>
    <message>
        <source>Таймаут в режиме Master, симв</source>
        <translation>Master mode time-out, chars</translation>
    </message>
    <message>
        <source>Шлюз</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>Диапазон адресов:</source>
        <translation>Address range:</translation>
    </message>
    <message>
        <source>Передача принятых пакетов</source>
        <translation>Forward received frames</translation>
    </message>
    <message>
        <source> Мультимастер </source>
        <translation> Multimaster </translation>
    </message>
    <message>
        <source>Номер мастера в сети</source>
        <translation>Master number</translation>
    </message>
    <message>
        <source>Количество мастеров в сети</source>
        <translation>Number of masters</translation>
    </message>
    <message>
        <source>Ширина окна, симв.</source>
        <translation>Window width, chars</translation>
    </message>
    <message>
        <source> COM порт </source>
        <translation> COM port </translation>
    </message>
    <message>
        <source>Скорость, бит/сек</source>
        <translation>Baud rate, bit/s</translation>
    </message>
    <message>
        <source>Четность</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Предустановка RTS, симв.</source>
        <translation>RTS lead, chars</translation>
    </message>
    <message>
        <source>Удержание RTS, симв.</source>
        <translation>RTS hold, chars</translation>
    </message>
    <message>
        <source>Таймаут в режиме Master, симв.</source>
        <translation>Master mode time-out, chars</translation>
    </message>
    <message>
        <source> Шлюз </source>
        <translation> Gateway </translation>
    </message>
    <message>
        <source> Параметры порта </source>
        <translation> Port settings </translation>
    </message>
    <message>
        <source> Ретрансляция </source>
        <translation> Retransmission </translation>
    </message>
    <message>
        <source>Ретрансляция включена</source>
        <translation>Retransmission on</translation>
    </message>
    <message>
        <source>Часы реального времени</source>
        <translation>Real-time clock</translation>
    </message>
    <message>
        <source> Протокол </source>
        <translation> Protocol </translation>
    </message>
    <message>
        <source> Радиомодем </source>
        <translation> Radio modem </translation>
    </message>
    <message>
        <source>Уровень входного сигнала, 0..255</source>
        <translation>Input signal level, 0..255</translation>
    </message>
    <message>
        <source>Уровень выходного сигнала, 0..255</source>
        <translation>Output signal level, 0..255</translation>
    </message>
    <message>
        <source>Предустановка несущей, симв.</source>
        <translation>Carrier lead, chars</translation>
    </message>
    <message>
        <source>Инвертировать передаваемый сигнал</source>
        <translation>Invert transmitted signal</translation>
    </message>
    <message>
        <source>Инвертировать принимаемый сигнал</source>
        <translation>Invert received signal</translation>
    </message>
    <message>
        <source>Использовать сигнал "Carrier Detect" (CD)</source>
        <translation>Use the "Carrier Detect" (CD) signal</translation>
    </message>
    <message>
        <source>Время стабилизации несущей (при апп. обнаружении), симв.</source>
        <translation>Carrier settling time (hardware detection), chars</translation>
    </message>
    <message>
        <source>Количество синхросимволов при программном обнаружении несущей</source>
        <translation>Sync characters for software carrier detection</translation>
    </message>
    <message>
        <source>Ретрансляция (v.1)</source>
        <translation>Retransmission (v.1)</translation>
    </message>
    <message>
        <source>Ретрансляция расширенная (v.2)</source>
        <translation>Extended retransmission (v.2)</translation>
    </message>
    <message>
        <source>Адрес в сети Modbus (Unit Id)</source>
        <translation>Modbus address (Unit Id)</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>IP адрес:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>Установка времени контроллера</source>
        <translation>Set controller clock</translation>
    </message>
    <message>
        <source>0…%1, шаг %2 (PgUp/PgDn: %3)</source>
        <translation>0…%1, step %2 (PgUp/PgDn: %3)</translation>
    </message>
    <message>
        <source>До %1 цифр</source>
        <translation>Up to %1 digits</translation>
    </message>
    <message>
        <source>Расчётное значение</source>
        <translation>Calculated value</translation>
    </message>
    <message>
        <source>c</source>
        <translation>from</translation>
    </message>
    <message>
        <source>с</source>
        <translation>from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>IP адрес, октет %1</source>
        <translation>IP address, octet %1</translation>
    </message>
    <message>
        <source>Доступно при связи с модулем</source>
        <translation>Available while a module is online</translation>
    </message>
</context>
<context>
    <name>pages</name>
    <message>
        <source>Системная шина</source>
        <translation>System bus</translation>
    </message>
</context>
</TS>