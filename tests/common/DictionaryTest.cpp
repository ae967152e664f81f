/*
 * Pins the two text tables of common/dictionary.h. app_dict maps each EWord to a pair of Russian
 * and English texts, and cmd_info maps device command mnemonics to a pair of descriptions in the
 * same order. kShownWords and kCommandDescriptions hold the expected texts byte for byte; the
 * tests compare the tables against them and check that every word id has a row. Further tests
 * assert traits of single texts, such as colons, padding blanks, line breaks and particular
 * spellings. The helpers Text, StartsWith and EndsWith only read the tables, so the tests need no
 * order.
 */
#include "common/dictionary.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using RawTexts = std::pair<const char*, const char*>;  // Russian, English

// Every word the program shows, with its texts byte for byte.
constexpr std::pair<EWord, RawTexts> kShownWords[] = {
    {EW_ABORT, {"Прервать", "Abort"}},
    {EW_DEVICE_SETTINGS, {"Настройка прибора", "Device Settings"}},
    {EW_LOAD, {"Загрузить", "Load"}},
    {EW_SAVE, {"Сохранить", "Save"}},
    {EW_LOAD_CONFIGURATION, {"Загрузка конфигурации", "Load configuration"}},
    {EW_SAVE_CONFIGURATION, {"Сохранение конфигурации", "Save configuration"}},
    {EW_DEVICE_ADDRESS, {"Адрес прибора:", "Device address:"}},
    {EW_BAUD_RATE, {"Скорость обмена:", "Baud rate:"}},
    {EW_SCALE, {"Шкала:", "Scale:"}},
    {EW_POINT_POS, {"Положение точки:", "Point pos:"}},
    {EW_RANGE, {"Диапазон:", "Range:"}},
    {EW_SIGNAL_TYPE_RANGE, {"Тип сигнала / диапазон:", "Signal type / Range:"}},
    {EW_SCALE_TYPE, {"Тип шкалы:", "Scale type:"}},
    {EW_SCALE_VIEW, {"Вид шкалы:", "Scale view:"}},
    {EW_FLASHING, {"Мигание при обрыве:", "Flashing:"}},
    {EW_SCALE_FROM_MIDDLE, {"Начало шкалы от середины:", "Scale from middle:"}},
    {EW_COUNT_OF_AVERAGE, {"Число усреднений:", "Count of average:"}},
    {EW_BREAK_AT_VALUE, {"Обрыв при значении:", "Break at value:"}},
    {EW_DATA_TRANSFER_MODE, {"Режим передачи данных:", "Data transfer mode:"}},
    {EW_RESETTING_SIGNAL_TO_ZERO, {"Сброс сигнала в ноль:", "Resetting signal to zero:"}},
    {EW_SETPOINTS, {"Уставки:", "Setpoints:"}},
    {EW_SP_1, {"Уставка 1", "Sp_1"}},
    {EW_SP_2, {"Уставка 2", "Sp_2"}},
    {EW_SP_3, {"Уставка 3", "Sp_3"}},
    {EW_SP_4, {"Уставка 4", "Sp_4"}},
    {EW_VALUE, {"Значение:", "Value:"}},
    {EW_CONDITION, {"Состояние:", "Condition:"}},
    {EW_SETPOINT_TYPE, {"Тип уставки:", "Setpoint type:"}},
    {EW_HYSTERESIS, {"Гистерезис:", "Hysteresis:"}},
    {EW_COLOR_ZONE, {"Цветовые зоны:", "Color zone:"}},
    {EW_DISCRETE_INDICATOR_BRIGHTNESS, {"Яркость дискретной индикации:", "Discrete indicator brightness:"}},
    {EW_DIGITAL_INDICATOR_BRIGHTNESS, {"Яркость цифровой индикации:", "Digital indicator brightness:"}},
    {EW_BACKLIGHT, {"Подсветка:", "Backlight:"}},
    {EW_CALIBRATION, {"Калибровка", "Calibration"}},
    {EW_MEASURE, {"Измерения", "Measure"}},
    {EW_READ, {"Прочитать", "Read"}},
    {EW_WRITE, {"Записать", "Write"}},
    {EW_ROLLBACK, {"Откатить", "Rollback"}},
    {EW_CLOSE, {"Закрыть", "Close"}},
    {EW_MEASURE_DLG, {"Диалог Измерения", "Measure Dlg"}},
    {EW_WRITE_SETTINGS_FIRST,
     {"Необходимо записать в прибор внесенные изменения", "You need to write new settings first"}},
    {EW_RELAY, {"Реле:", "Relay:"}},
    {EW_PID_SETPOINT, {"Уставка регулирования:", "PID Setpoint:"}},
    {EW_PROPORTIONAL_BAND, {"Полоса пропорциональности:", "Proportional band:"}},
    {EW_DERIVATIVE_TIME, {"Пост.времени дифференцирования:", "Derivative time:"}},
    {EW_INTEGRAL_TIME, {"Пост.времени интегрирования:", "Integral time:"}},
    {EW_CONNECTION_SETTINGS, {"Настройка подключения", "Connection settings"}},
    {EW_PORT, {"Выбор порта:", "Port:"}},
    {EW_SCAN, {"Сканировать", "Scan"}},
    {EW_ADD, {"Добавить", "Add"}},
    {EW_CLEAR, {"Очистить", "Clear"}},
    {EW_DELETE, {"Удалить", "Delete"}},
    {EW_SET, {"Настроить", "Set"}},
    {EW_COL_NUMBER, {" # ", "  #  "}},
    {EW_COL_DEVICE_TYPE, {" Тип прибора ", "  Device type  "}},
    {EW_COL_ADDRESS, {" Адрес ", "  Address  "}},
    {EW_COL_SPEED, {" Скорость ", "   Speed   "}},
    {EW_CANCEL, {"Отмена", "Close"}},
    {EW_RUN, {"Запуск", "Run"}},
    {EW_SCANNING_PARAMS, {"Параметры сканирования", "Scaning params"}},
    {EW_SELECT_ADDRESS_RANGE, {"Выбор диапазона адресов:", "Select range for address:"}},
    {EW_FROM, {"От:", "From:"}},
    {EW_TO, {"До:", "To:"}},
    {EW_SELECT_BAUD_RATE, {"Выбор скорости", "Select baud rate"}},
    {EW_ONLY_FIRST, {"Только первый:", "Only first:"}},
    {EW_ALL, {"Все", "All"}},
    {EW_ADD_DEVICE, {"Добавление прибора", "Add device"}},
    {EW_ADD_DEVICE_ADDRESS, {"Адрес прибора:", "Device address:"}},
    {EW_ADD_BAUD_RATE, {"Скорость обмена:", "Baud rate:"}},
    {EW_SELECT_REQUEST_MODE, {"Выбор режима опроса:", "Select request mode:"}},
    {EW_MANUAL, {"Ручной", "Manual"}},
    {EW_AUTO, {"Авто", "Auto"}},
    {EW_UNITS, {"ед.", "u"}},
    {EW_MEASURE_RUN, {"Пуск", "Run"}},
    {EW_ERR_PORT_OPENING, {"Ошибка открытия порта", "Port opening error"}},
    {EW_ERR_DEVICE_TYPE, {"Ошибка в определении типа устройства", "Error in determining the device type"}},
    {EW_ERR_DEVICE_NOT_FOUND, {"Устройство не найдено", "Device not found"}},
    {EW_ERR_UNABLE_TO_ADD_DEVICE, {"Невозможно добавить устройство", "Unable to add device"}},
    {EW_ERR_ADDING_DEVICE, {"Ошибка добавления устройства в список", "Error adding device"}},
    {EW_ERR_CONNECTION, {"Ошибка соединения", "Connection error"}},
    {EW_ERR_WRITE, {"Ошибка записи", "Write error"}},
    {EW_ERR_OPENING_PORT_NEW_SETTINGS,
     {"Ошибка открытия порта с новыми настройками", "Error opening port with new settings"}},
    {EW_ERR_LOAD_CONFIG, {"Ошибка загрузки настроек", "Failed to load config"}},
    {EW_TIP_SELECT_PORT, {"Выбор порта", "Select port"}},
    {EW_TIP_OPEN_SEARCH_DIALOG, {"Открытие диалога поиска устройств", "Opening the device search dialog"}},
    {EW_TIP_OPEN_ADD_DEVICE_DIALOG, {"Открыть диалог добавления устройства", "Open the add device dialog"}},
    {EW_TIP_REMOVE_SELECTED_DEVICE,
     {"Удалить выбранное устройство из списка", "Remove selected device from the list"}},
    {EW_TIP_CLEAR_DEVICE_LIST, {"Очистить список устройств", "Clear device list"}},
    {EW_TIP_READ_SELECTED_DEVICE_SETTINGS,
     {"Чтение настроек выбранного устройства", "Read the settings of the selected device"}},
    {EW_TIP_POINT_POSITION_SELECTION, {"Выбор положения точки", "Point position selection"}},
    {EW_TIP_VIEW_SELECTION, {"Выбор вида", "View selection"}},
    {EW_TIP_SCALE_TYPE_SELECTION, {"Выбор типа шкалы", "Scale type selection"}},
    {EW_TIP_BAUD_RATE_SELECTION, {"Выбор скорости", "Baud rate selection"}},
    {EW_TIP_SCALE_MINIMUM, {"Минимум шкалы", "Minimum scale"}},
    {EW_TIP_SCALE_MAXIMUM, {"Максимум шкалы", "Scale maximum"}},
    {EW_TIP_SETPOINT_VALUE_1, {"Значение уставки 1", "Setpoint value 1"}},
    {EW_TIP_SETPOINT_VALUE_2, {"Значение уставки 2", "Setpoint value 2"}},
    {EW_TIP_SETPOINT_VALUE_3, {"Значение уставки 3", "Setpoint value 3"}},
    {EW_TIP_SETPOINT_VALUE_4, {"Значение уставки 4", "Setpoint value 4"}},
    {EW_TIP_ON_OFF_SETPOINT_1, {"Вкл./Выкл. уставки 1", "On/Off setpoint 1"}},
    {EW_TIP_ON_OFF_SETPOINT_2, {"Вкл./Выкл. уставки 2", "On/Off setpoint 2"}},
    {EW_TIP_ON_OFF_SETPOINT_3, {"Вкл./Выкл. уставки 3", "On/Off setpoint 3"}},
    {EW_TIP_ON_OFF_SETPOINT_4, {"Вкл./Выкл. уставки 4", "On/Off setpoint 4"}},
    {EW_TIP_ON_OFF_FLASHING_ON_BREAK, {"Вкл./Выкл. мигание при обрыве", "On/Off flashing when broken"}},
    {EW_TIP_ON_OFF_BACKLIGHT, {"Вкл./Выкл. подсветки", "On/Off backlight"}},
    {EW_TIP_DISCRETE_BRIGHTNESS,
     {"Яркость дискретного индикатора [1..15]", "Brightness of discrete indicator [1..15]"}},
    {EW_TIP_DIGITAL_BRIGHTNESS,
     {"Яркость цифрового индикатора [1..15]", "Digital indicator brightness [1..15]"}},
    {EW_TIP_DEVICE_ADDRESS, {"Адрес устройства", "Device address"}},
    {EW_TIP_PID_SETPOINT, {"Уставка ПИД-регулирования", "Set setpoint for PID"}},
    {EW_TIP_PID_PROPORTIONAL_BAND, {"Полоса пропорциональности:", "Set Proportional band"}},
    {EW_TIP_PID_DERIVATIVE_TIME, {"Постоянная времени дифференцирования", "Set Derivative time"}},
    {EW_TIP_PID_INTEGRAL_TIME, {"Постоянная времени интегрирования", "Set Integral time"}},
    {EW_TIP_OPEN_CALIBRATION_DIALOG, {"Открыть диалог калибровки", "Open dialog to calibrate device"}},
    {EW_TIP_OPEN_MEASURE_DIALOG,
     {"Открыть диалог отображения текущих измерений", "Open dialog for displaying current measurements"}},
    {EW_TIP_REREAD_SETTINGS, {"Повторное чтение настроек", "Re-reading settings"}},
    {EW_TIP_WRITE_SETTINGS, {"Записать настройки", "Save settings"}},
    {EW_TIP_ROLLBACK_CHANGES, {"Откат изменений", "Rollback changes"}},
    {EW_TIP_LOAD_SETTINGS_FROM_FILE,
     {"Загрузить настройки прибора из файла", "Load device settings from file"}},
    {EW_TIP_SAVE_SETTINGS_TO_FILE,
     {"Сохранить настройки текущего прибора в файл", "Save current device settings ito file"}},
    {EW_TIP_SELECT_VALUE_UNITS,
     {"Переключение процентов и ед.изм.величины", "Select units of value: % or unit"}},
    {EW_TIP_ON_OFF_RELAY_1, {"Вкл./Выкл. реле 1", "On/Off Relay 1"}},
    {EW_TIP_ON_OFF_RELAY_2, {"Вкл./Выкл. реле 2", "On/Off Relay 2"}},
    {EW_TIP_SP1_HYSTERESIS, {"Гистерезис уставки 1", "Set histeresis for Sp1"}},
    {EW_TIP_SP2_HYSTERESIS, {"Гистерезис уставки 2", "Set histeresis for Sp2"}},
    {EW_TIP_SP1_TYPE, {"Тип уставки 1", "Set type of Sp1"}},
    {EW_TIP_SP2_TYPE, {"Тип уставки 2", "Set type of Sp2"}},
    {EW_TIP_DATA_TRANSFER_MODE,
     {"Режим передачи данных (шестнадцатеричного кода значения сигнала) в HEX или в ASCII коде",
      "Data transmission mode (hexadecimal code of signal value) in HEX or ASCII code"}},
    {EW_TIP_RESET_TO_ZERO_TIME,
     {"Значение времени в виде числа, через которое, показание на приборе сбросится в ноль (минимальное значение шкалы)",
      "Time value in the form of a number after which the reading on the device will reset to zero (minimum scale value)"}},
    {EW_TIP_SELECT_SIGNAL_TYPE, {"Выбор типа сигнала", "Select type of signal"}},
    {EW_TIP_SELECT_RANGE, {"Выбор диапазона", "Select range"}},
    {EW_TIP_ON_OFF_SCALE_FROM_MIDDLE, {"Вкл./Выкл. шкалы от середины", "On/Off scale from middle"}},
    {EW_TIP_AVERAGE_COUNT, {"Кол-во усреднений [1..199]", "Set count for avg [1 .. 199]"}},
    {EW_TIP_BREAK_VALUE,
     {"Значение входного сигнала, сигнализирующее обрыв", "Input signal value signaling a break"}},
    {EW_SEARCH_DEVICES, {"Поиск устройств:", "Search devices"}},
    {EW_STATUS_OFF, {"OFF", "OFF"}},
    {EW_READ_SETTINGS, {"Чтение настроек:", "Read settings"}},
    {EW_CONFIGURATOR, {"Программа настройки", "Configurator"}},
    {EW_PORT_SEARCH, {"Поиск портов:", "Port search:"}},
    {EW_PORT_NOT_FOUND, {"Не обнаружено доступных протов!", "Port not found!"}},
    {EW_REPEAT_SEARCH, {"Повторить поиск?", "Repeat search?"}},
    {EW_TRY_AGAIN, {"Повторить", "Try again"}},
    {EW_VIEW_COLUMN, {"Столбик", "Column"}},
    {EW_VIEW_BUNNY, {"Зайчик", "Bunny"}},
    {EW_SIGNAL_VOLTAGE, {"Напряжение", "Voltage"}},
    {EW_SIGNAL_CURRENT, {"Ток", "Current"}},
    {EW_SIGNAL_THERMOCOUPLE, {"Термопара", "Thermocouple"}},
    {EW_SIGNAL_RTD, {"Термосопр.", "RTD"}},
    {EW_SCALE_LINEAR, {"Линейная", "Linear"}},
    {EW_SCALE_QUADRATIC, {"Квадратичная", "Quadratic"}},
    {EW_SP_TYPE_OFF, {"Выключена", "Off"}},
    {EW_SP_TYPE_LESS, {"Меньше", "Less"}},
    {EW_SP_TYPE_MORE, {"Больше", "More"}},
    {EW_TRANSFER_HEX, {"Передача данных в HEX", "Transfer in HEX"}},
    {EW_TRANSFER_ASCII, {"Передача данных в ASCII", "Transfer in ASCII"}},
    {EW_RESET_TIME_OFF, {"отключён", "off"}},
    {EW_SEC, {"сек.", "sec."}},
    {EW_CONFIG_NOT_COMPATIBLE,
     {"Файл конфигурации не совместим с текущим типом прибора",
      "Configuration file is not compatible with current device type"}},
    {EW_CONFIG_PARTIALLY_COMPATIBLE,
     {"Файл настроек частично совместим с текущим прибором",
      "Config file is partially compatible with current device"}},
    {EW_LOAD_COMPATIBLE_SETTINGS, {"Загрузить совместимые настройки?", "Load compatible settings?"}},
    {EW_WRITE_DEVICE_SETTINGS, {"Запись настроек прибора:", "Write settings:"}},
    {EW_WRITE_SETTINGS, {"Запись настроек:", "Write settings:"}},
    {EW_READ_CRC, {"Прочитать CRC", "Read CRC"}},
    {EW_MEASURE_RESULT, {"Результат измерений", "Measure result"}},
    {EW_COLD_LAP_TEMPERATURE, {"Температура хол. спая:", "Cold Lap"}},
    {EW_REQUEST_APP_CRC, {"Запросить CRC программы", "Request CRC of app"}},
    {EW_CONTROL_SIGNAL_VALUE, {"Значение упр.сигнала:", "Сontrol signal value"}},
    {EW_STOP, {"Остановить", "Stop"}},
    {EW_SET_VALUE_PHYSICAL,
     {"Задать значение в ед. физической величины", "Set value in units of physical quantity"}},
    {EW_SET_VALUE_PERCENT_100,
     {"Задать значение сигнала в диапазоне от 0 до 100% шкалы", "Set value in range 0 .. 100%"}},
    {EW_SELECT_SIGNAL, {"Выбор сигнала:", "Select signal:"}},
    {EW_SELECT_RANGE, {"Выбор диапазона:", "Select range"}},
    {EW_CORRECTION, {"Коррекция", "Correction"}},
    {EW_READ_VALUE, {"Прочитать значение", "Read value"}},
    {EW_COLD_LAP_ON, {"Включить ТХС", "Cold lap On"}},
    {EW_COLD_LAP_OFF, {"Выключить ТХС", "Cold lap Off"}},
    {EW_MANAGE_COLD_LAP, {"Управление ТХС", "Manage Cold Lap"}},
    {EW_COLD_LAP_ON_ERROR, {"Ошибка при включении учета ТХС", "Cold lap error"}},
    {EW_COLD_LAP_IS_ON, {"Учет ТХС включен", "Cold lap is On"}},
    {EW_COLD_LAP_OFF_ERROR, {"Ошибка при выключении учета ТХС", "Cold lap error"}},
    {EW_COLD_LAP_IS_OFF, {"Учет ТХС выключен", "Cold lap is Off"}},
    {EW_SET_ON_CALIBRATOR, {"Выставите на калибраторе:", "Set value:"}},
    {EW_CALIBRATION_ERROR, {"Ошибка при выполнении калибровки!", "Calibration Error"}},
    {EW_SELECT_CALIB_RANGE, {"Выберите диапазон для калибровки.", "Select range."}},
    {EW_PRESS_START, {"Для запуска нажмите Начать.", "Press Start to begin"}},
    {EW_CALIBRATION_DIALOG, {"Диалог калибровки:", "Calibration Dialog"}},
    {EW_CALIBRATION_NOT_COMPLETED, {"Процесс калибровки не завершен!", "Calibration process not completed!"}},
    {EW_ABORT_CALIBRATION_QUESTION,
     {"Вы действительно хотите прервать калибровку?", "Do you realy want to abort calibration?"}},
    {EW_START, {"Начать", "Start"}},
    {EW_CALIB_START_OF_RANGE, {"Калибровка начала диапазона", "Start of range calibration"}},
    {EW_CALIB_END_OF_RANGE, {"Калибровка конца диапазона", "End of range calibration"}},
};

// Expected cmd_info rows, with Russian first as in kShownWords. Its 31 entries match the size
// asserted in CmdInfo, so together with the per-key checks they fix the whole table.
constexpr std::pair<const char*, RawTexts> kCommandDescriptions[] = {
    {"Ba", {"Значение яркости дискретного индикатора", "Discrete indicator brightness"}},
    {"Bd", {"Значение яркости цифрового индикатора", "Digital indicator brightness"}},
    {"Bl", {"Состояние подсветки шкалы", "Backlight"}},
    {"Bb", {"Состояние индикации при обрыве (мигание)", "Flashing"}},
    {"Ib", {"Значение сигнала, сигнализирующее обрыв", "Break at value"}},
    {"Dt", {"Значение времени сброса сигнала в ноль", "Resetting signal to zero"}},
    {"Id", {"Диапазон измерения входного сигнала", "Range"}},
    {"Sp", {"Количество знаков после запятой", "Point pos"}},
    {"Sb", {"Значение начала шкалы", "Scale min"}},
    {"Se", {"Значение конца шкалы", "Scale max"}},
    {"Sv", {"Тип шкалы", "Scale type"}},
    {"Si", {"Число усреднений", "Count of average"}},
    {"U1d", {"Значение уставки 1", "SP_1 value"}},
    {"U2d", {"Значение уставки 2", "SP_2 value"}},
    {"U3d", {"Значение уставки 3", "SP_3 value"}},
    {"U4d", {"Значение уставки 4", "SP_4 value"}},
    {"U1v", {"Состояние уставки 1", "SP_1 status"}},
    {"U2v", {"Состояние уставки 2", "SP_2 status"}},
    {"U3v", {"Состояние уставки 3", "SP_3 status"}},
    {"U4v", {"Состояние уставки 4", "SP_4 status"}},
    {"Bz", {"Вид шкалы", "Scale view"}},
    {"Sc", {"Начало шкалы от середины", "Scale from middle"}},
    {"Ia", {"Режим передачи данных", "Data transfer mode"}},
    {"U1g", {"Гистерезис 1", "Hysteresis 1"}},
    {"U2g", {"Гистерезис 2", "Hysteresis 2"}},
    {"U1r", {"Реле 1", "Relay 1"}},
    {"U2r", {"Реле 2", "Relay 2"}},
    {"Pu", {"Уставка ПИД-регулирования", "PID Setpoint"}},
    {"Px", {"Полоса пропорциональности", "Proportional band"}},
    {"Pd", {"Постоянная времени дифференцирования", "Derivative time"}},
    {"Pi", {"Постоянная времени интегрирования", "Integral time"}},
};

// Looks a word up with at(), so a missing id throws std::out_of_range and fails the test instead
// of yielding a default-constructed row.
const std::string& Text(EWord id, bool english)
{
    const auto& texts = app_dict.at(id);
    // The English flag picks the second text of the pair; otherwise the first, Russian text is
    // returned.
    return english ? texts.second : texts.first;
}

// std::string::compare from position 0 clamps the length to the string, so a prefix longer than s
// simply compares unequal. An empty prefix matches any string.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The length check must come first: with a suffix longer than s, the start position would wrap
// around as an unsigned value, and compare would throw std::out_of_range.
bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The map must hold exactly kEWordCount rows, and each id from 0 to kEWordCount − 1 must be found.
// Together these mean no id is missing and no row lies outside that range. Neither language may be
// left empty.
TEST(AppDict, HasOneNonEmptyRowPerWord)
{
    EXPECT_EQ(app_dict.size(), static_cast<size_t>(kEWordCount));
    for (int i = 0; i < kEWordCount; ++i) {
        // SCOPED_TRACE attaches the word number to every failure raised in this iteration.
        SCOPED_TRACE("word " + std::to_string(i));
        const auto row = app_dict.find(static_cast<EWord>(i));
        // The ASSERT ends the test here, before row->second is read through the end iterator.
        ASSERT_NE(row, app_dict.end());
        EXPECT_FALSE(row->second.first.empty());
        EXPECT_FALSE(row->second.second.empty());
    }
}

TEST(AppDict, ShownWordsKeepTheirExactTexts)
{
    // The expected list itself is counted, so a row deleted from kShownWords fails here instead of
    // silently shrinking what is checked.
    EXPECT_EQ(std::size(kShownWords), 190u);
    for (const auto& [id, texts] : kShownWords) {
        SCOPED_TRACE("word " + std::to_string(id));
        // count() is asserted before at() so that a missing id fails with a traced message instead
        // of an exception.
        ASSERT_EQ(app_dict.count(id), 1u);
        EXPECT_EQ(app_dict.at(id).first, texts.first);
        EXPECT_EQ(app_dict.at(id).second, texts.second);
    }
}

// Properties other code relies on, or that a retyped or "tidied" text would lose.
TEST(AppDict, KeepsTheTraitsOfItsTexts)
{
    // One check on one text: the word, the language, a predicate and a phrase naming the trait for
    // the failure message. Captureless lambdas convert to the plain function pointer held in
    // holds.
    struct Trait {
        EWord id;
        bool english;
        bool (*holds)(const std::string&);
        const char* what;
    };
    // Texts whose form is easy to lose in an edit. The status text is "OFF" in both languages, and
    // the Russian search label ends in a colon while the English one has none. The English
    // EW_CONTROL_SIGNAL_VALUE begins with the byte pair the row tests for. Both texts of
    // EW_DEFAULT_ADDRESS_BUSY end in a blank, EW_FREQUENCY_DIFFERENCE keeps two blanks between its
    // words, and two sync labels contain a line break.
    const std::vector<Trait> traits = {
        {EW_STATUS_OFF, false, [](const std::string& s) { return s == "OFF"; }, "is OFF"},
        {EW_STATUS_OFF, true, [](const std::string& s) { return s == "OFF"; }, "is OFF"},
        {EW_SEARCH_DEVICES, false, [](const std::string& s) { return EndsWith(s, ":"); }, "ends in a colon"},
        {EW_SEARCH_DEVICES, true, [](const std::string& s) { return !EndsWith(s, ":"); }, "has no colon"},
        {EW_CONTROL_SIGNAL_VALUE, true, [](const std::string& s) { return StartsWith(s, "\xD0\xA1"); },
         "starts with a Cyrillic letter"},
        {EW_DEFAULT_ADDRESS_BUSY, false, [](const std::string& s) { return EndsWith(s, " "); }, "ends in a blank"},
        {EW_DEFAULT_ADDRESS_BUSY, true, [](const std::string& s) { return EndsWith(s, " "); }, "ends in a blank"},
        {EW_FREQUENCY_DIFFERENCE, true, [](const std::string& s) { return s == "Frequency  difference:"; },
         "keeps its doubled blank"},
        {EW_SYNC_VOLTAGE_REL_GENERATOR, true,
         [](const std::string& s) { return s.find('\n') != std::string::npos; }, "holds a line break"},
        {EW_SYNC_FREQUENCY_REL_GENERATOR, false,
         [](const std::string& s) { return s.find('\n') != std::string::npos; }, "holds a line break"},
    };
    for (const Trait& t : traits) {
        // The failure message prints the text between brackets so that leading and trailing blanks
        // stay visible.
        EXPECT_TRUE(t.holds(Text(t.id, t.english)))
            << "word " << t.id << (t.english ? " English " : " Russian ") << t.what << ": [" << Text(t.id, t.english)
            << "]";
    }
    // Column and header words must begin and end with a blank in both languages. The two paddings
    // need not match, as the Russian and English texts of EW_COL_NUMBER in kShownWords show.
    const auto padded = [](const std::string& s) { return StartsWith(s, " ") && EndsWith(s, " "); };
    for (EWord id : {EW_COL_NUMBER, EW_COL_DEVICE_TYPE, EW_COL_ADDRESS, EW_COL_SPEED, EW_PARAMS_HEADER,
                     EW_VALUE_HEADER}) {
        EXPECT_TRUE(padded(Text(id, false)) && padded(Text(id, true))) << "word " << id << " lost its padding";
    }
    // A rewrite of this English text to the all-Latin spelling fails here as well as in the trait
    // check above.
    EXPECT_NE(Text(EW_CONTROL_SIGNAL_VALUE, true), "Control signal value");
}

// Different EWord ids may carry the same text: EW_RANGE and EW_RANGE_2 share their English, as do
// the device-address labels of two dialogs. EW_CANCEL and EW_CLOSE both read "Close" in English
// but differ in Russian, so one id cannot stand in for the other.
TEST(AppDict, WordsOfDifferentPlacesMayShareATextButNotAlways)
{
    struct Pair {
        EWord a;
        EWord b;
        bool english;
        bool same;
    };
    const std::vector<Pair> pairs = {
        {EW_RANGE, EW_RANGE_2, true, true},
        {EW_DEVICE_ADDRESS, EW_ADD_DEVICE_ADDRESS, true, true},
        {EW_CANCEL, EW_CLOSE, true, true},
        {EW_CANCEL, EW_CLOSE, false, false},
    };
    for (const Pair& p : pairs) {
        // The result of comparing the two texts is checked against same, so the pair with same
        // false passes only while its texts differ.
        EXPECT_EQ(Text(p.a, p.english) == Text(p.b, p.english), p.same) << "words " << p.a << " and " << p.b;
    }
}

// Each fragment must occur somewhere in some text of either language. Since no fragment is tied to
// a particular word, moving a spelling to another row still passes, but changing it fails.
TEST(AppDict, KeepsItsOddSpellings)
{
    for (const char* odd : {"resett", "enterapt", "Scaning", " ito ", "realy", "histeresis", "протов"}) {
        bool found = false;
        for (const auto& row : app_dict) {
            // The || short-circuits, so once a fragment is found, later rows are no longer
            // searched for it.
            found = found || row.second.first.find(odd) != std::string::npos ||
                    row.second.second.find(odd) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no text holds [" << odd << "]";
    }
}

TEST(CmdInfo, DescribesExactlyTheListedMnemonics)
{
    // 31 is the number of kCommandDescriptions entries. With every one of them present below,
    // cmd_info holds exactly those mnemonics and nothing else.
    EXPECT_EQ(cmd_info.size(), 31u);
    for (const auto& [mnemonic, texts] : kCommandDescriptions) {
        SCOPED_TRACE(mnemonic);
        // The ASSERT keeps at() from throwing on a missing mnemonic; the rest of this test then
        // stops.
        ASSERT_EQ(cmd_info.count(mnemonic), 1u);
        EXPECT_EQ(cmd_info.at(mnemonic).first, texts.first);
        EXPECT_EQ(cmd_info.at(mnemonic).second, texts.second);
    }
    // Mnemonics without a description must stay absent. "Rt", for one, is accepted by
    // IsItemInBoolArray in ClassificationTest yet has no row here.
    for (const char* undescribed : {"Dc", "Da", "Dv", "Dn", "Ir", "Py", "Rt"}) {
        EXPECT_EQ(cmd_info.count(undescribed), 0u) << undescribed;
    }
}
