#pragma once
// What the headless commands say to the user, in one place for a translation.

namespace kvr::clitext {

// The text of --help, and after an unknown command.
inline constexpr const char* UsageText =
    "Использование:\n"
    "  kvr                              главное окно программы\n"
    "  kvr ФАЙЛ.kvr                     главное окно с открытым проектом\n"
    "  kvr calc ФАЙЛ.kvr [--module rosna|volna|komnar]\n"
    "                                   расчёт модулей, результаты в JSON\n"
    "  kvr report ФАЙЛ.kvr --module M -o ВЫХОД.pdf|.png|.txt [--no-calc] [--dpi N] [--locale ИМЯ]\n"
    "                                   страница отчёта модуля\n"
    "  kvr report ФАЙЛ.kvr --module M --printer ИМЯ [--no-calc] [--locale ИМЯ]\n"
    "                                   печать страницы отчёта на принтер ИМЯ\n"
    "                                   (M: rosna, volna, komnar, rosna-graphs\n"
    "                                   или rosna-thermal)\n"
    "  kvr dump ФАЙЛ.kvr                исходные данные проекта в JSON\n"
    "  kvr build ДАННЫЕ.json -o ФАЙЛ.kvr\n"
    "                                   файл проекта из JSON\n"
    "  kvr check ПУТЬ... [-o ВЫХОД.csv|.html|.json] [--reports ПАПКА] [--locale ИМЯ]\n"
    "                                   проверка файлов группы (папки просматриваются\n"
    "                                   целиком): таблица, CSV, HTML или JSON, отчёты PDF\n"
    "  kvr catalogue check ФАЙЛ.csv | list [--kind materials|climates] |\n"
    "                add-place ФАЙЛ.kvr СПРАВОЧНИК.csv\n"
    "                                   справочники материалов и климата: проверка файла,\n"
    "                                   общий список, пункт из проекта в справочник\n"
    "  kvr --help, kvr --version\n"
    "Команды calc, report, dump, build, check и catalogue работают без графического дисплея.\n"
    "После -- идут только имена файлов (также начинающиеся с «-»).\n";
// After a usage error.
inline constexpr const char* SeeHelpText = " (см. kvr --help)";
// kvr_headless started without a command.
inline constexpr const char* HeadlessNeedsCommandText =
    "kvr_headless: нужна команда (см. kvr_headless --help).\n";
// %1: the argument as typed.
inline constexpr const char* UnknownOptionText = "неизвестный параметр %1";
// Before the argument as typed.
inline constexpr const char* UnknownOptionPrefix = "неизвестный параметр ";
// %1: the option.
inline constexpr const char* NeedsValueText = "после %1 нужно значение";
inline constexpr const char* OptionTwiceText = "параметр %1 указан дважды";
inline constexpr const char* UnknownCommandText = "неизвестная команда «%1»";
inline constexpr const char* NeedOneProjectText = "нужен один файл проекта";
inline constexpr const char* NeedJsonAndOutputText = "нужны файл JSON и -o ФАЙЛ.kvr";
inline constexpr const char* UnknownModuleText = "неизвестный модуль %1";
// Before the module keys joined by "|".
inline constexpr const char* NeedModulePrefix = "нужен --module ";
inline constexpr const char* OutputOrPrinterText = "нужен либо -o, либо --printer";
inline constexpr const char* NeedPrinterNameText = "--printer: нужно имя принтера";
inline constexpr const char* NeedOutputText = "нужен -o ВЫХОД.pdf|.png|.txt или --printer ИМЯ";
inline constexpr const char* ReportSuffixText =
    "выходной файл должен оканчиваться на .pdf, .png или .txt";
inline constexpr const char* DpiRangeText = "--dpi: ожидается целое от 30 до 600";
inline constexpr const char* UnknownLocaleText = "неизвестная локаль %1";
inline constexpr const char* NeedPathsText = "нужны файлы проекта или папки";
inline constexpr const char* CheckSuffixText =
    "выходной файл должен оканчиваться на .csv, .html или .json";
inline constexpr const char* NeedReportsFolderText = "--reports: нужна папка";
// %1: the file, %2: the reason.
inline constexpr const char* CannotReadReasonText = "Не удалось прочитать файл «%1»: %2";
inline constexpr const char* CannotReadText = "Не удалось прочитать файл «%1»";
inline constexpr const char* CannotWriteText = "Не удалось записать файл «%1»: %2";
inline constexpr const char* OutputIsInputText = "Выходной файл совпадает с входным: «%1»";
// %1: the file, %2: the parser's reason.
inline constexpr const char* BadJsonText = "%1: неверный JSON (%2)";
inline constexpr const char* NotJsonObjectText = "%1: ожидается объект JSON";
// A build without the drawing commands.
inline constexpr const char* NoReportsText = "отчёты недоступны";
inline constexpr const char* NoPrinterText = "печать на принтер недоступна";
inline constexpr const char* NoPdfReportsText = "отчёты PDF недоступны";
inline constexpr const char* CannotMakeFolderText = "Не удалось создать папку «%1»: %2";
// %1: the paths given.
inline constexpr const char* NoProjectFilesText = "Не найдено ни одного файла проекта (*.kvr): %1";
// The progress line: %1: the stage, %2 of %3 files, %4: the file.
inline constexpr const char* ProgressLine = "%1: %2 из %3 — %4";
inline constexpr const char* CheckingStage = "Проверка";
inline constexpr const char* PdfStage = "Отчёты PDF";
inline constexpr const char* CheckCancelledText = "Проверка прервана.";
// The kinds of catalogue, as the check of a file names them.
inline constexpr const char* MaterialsCatalogue = "справочник материалов";
inline constexpr const char* ClimatesCatalogue = "справочник климата";
inline constexpr const char* NeedOneCatalogueText = "нужен один файл справочника";
// %1: the file.
inline constexpr const char* CatalogueUnreadableText =
    "«%1»: справочник не может быть прочитан программой.\n";
// %1: the file, %2: its kind, %3: the entries; the remarks follow.
inline constexpr const char* CatalogueSummaryText = "«%1»: %2, записей: %3, ";
inline constexpr const char* Windows1251Note = "кодировка Windows-1251, ";
inline constexpr const char* NoRemarksText = "замечаний нет.\n";
inline constexpr const char* RemarksText = "замечаний: %1.\n";
inline constexpr const char* KindTwiceText = "параметр --kind указан дважды";
inline constexpr const char* KindNeedsValueText = "после --kind нужно materials или climates";
// Before the value as typed.
inline constexpr const char* KindValuePrefix = "--kind: ожидается materials или climates, а не ";
inline constexpr const char* ExtraArgumentPrefix = "лишний аргумент ";
// %1: the file, %2: the reason.
inline constexpr const char* CatalogueSkippedText = "справочник «%1» пропущен: %2";
// %1: a material or a place, %2: its name, %3: the file it comes from, %4: the file of the entry it
// replaces.
inline constexpr const char* EntryReplacedText = "%1 «%2» из «%3» заменяет запись из «%4»";
inline constexpr const char* MaterialWord = "материал";
inline constexpr const char* PlaceWord = "пункт";
inline constexpr const char* NeedProjectAndClimatesText =
    "нужны файл проекта и файл справочника климата";
inline constexpr const char* CatalogueIsProjectText = "Справочник совпадает с файлом проекта: «%1»";
inline constexpr const char* NoClimatePlaceText = "в проекте нет района строительства с климатом";
// The source of a place taken from a project, before its file name.
inline constexpr const char* ProjectSourcePrefix = "проект ";
// %1: the catalogue, %2: the reason.
inline constexpr const char* PlaceRefusedText = "Пункт не добавлен в «%1»: %2";
inline constexpr const char* CatalogueBusyText = "Пункт не добавлен: «%1» — %2; повторите позже";
inline constexpr const char* CannotAppendText = "Не удалось дополнить файл «%1»: %2";
// %1: the place, %2: the catalogue.
inline constexpr const char* PlaceAddedText = "Пункт «%1» добавлен в «%2».\n";
inline constexpr const char* NeedCatalogueCommandText = "нужна команда check, list или add-place";
inline constexpr const char* UnknownCatalogueCommandPrefix = "неизвестная команда catalogue ";

}  // namespace kvr::clitext
