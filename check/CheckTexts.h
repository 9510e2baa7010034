#pragma once
// What the group check says to the user (its window, table, files and reports), in one place
// for a translation.

namespace kvr::checktext {

inline constexpr const char* WindowTitle = "Проверка группы";
inline constexpr const char* FolderLabel = "Папка группы:";
// The folder box's accessible name.
inline constexpr const char* FolderName = "Папка группы";
// The folder box while it is empty.
inline constexpr const char* FolderPlaceholder =
    "выберите папку или введите её путь и нажмите Enter";
inline constexpr const char* ChooseFolderCaption = "Выбрать папку…";
inline constexpr const char* CheckCaption = "Проверить";
inline constexpr const char* CheckTip = "Проверить выбранную папку ещё раз";
// Accessible names of the table and the progress bar.
inline constexpr const char* TableName = "Файлы группы";
inline constexpr const char* ProgressName = "Ход работы";
inline constexpr const char* CancelCaption = "Отмена";
inline constexpr const char* AllPdfCaption = "PDF всех студентов…";
inline constexpr const char* CloseCaption = "Закрыть";
// The save buttons and their dialogs' filters.
inline constexpr const char* SaveCsvCaption = "Сохранить CSV…";
inline constexpr const char* CsvFilter = "Таблица CSV (*.csv)";
inline constexpr const char* SaveHtmlCaption = "Сохранить HTML…";
inline constexpr const char* HtmlFilter = "Страница HTML (*.html)";
inline constexpr const char* SaveJsonCaption = "Сохранить JSON…";
inline constexpr const char* JsonFilter = "Данные JSON (*.json)";
// The status line before the first check, and with a folder chosen but not checked.
inline constexpr const char* ChooseFolderHint = "Выберите папку с файлами проектов группы.";
inline constexpr const char* CheckFolderHint =
    "Нажмите «Проверить», чтобы проверить эту папку, или выберите другую.";
inline constexpr const char* FolderNotFoundText = "Папка «%1» не найдена.";
// The progress bar's text: files done of all (Qt's placeholders).
inline constexpr const char* ProgressFormat = "%v из %m";
inline constexpr const char* SearchingText = "Поиск файлов проектов…";
// Before the file being read.
inline constexpr const char* CheckingPrefix = "Проверяется: ";
// After the summary line of a check the user stopped.
inline constexpr const char* CancelledSummary =
    " Проверка прервана: показаны файлы, прочитанные до отмены.";
inline constexpr const char* NoProjectsText = "В папке нет файлов проектов (*.kvr).";
inline constexpr const char* CheckCancelledText = "Проверка прервана.";
inline constexpr const char* CheckFinishedText = "Проверка закончена.";
inline constexpr const char* ReplaceFileText = "Заменить существующий файл «%1»?";
// Before the file being written.
inline constexpr const char* WritingPrefix = "Записывается: ";
inline constexpr const char* NotWrittenText = "Файл не записан.";
// %1: the file, %2: the reason.
inline constexpr const char* CannotWriteText = "Не удалось записать файл «%1»: %2";
inline constexpr const char* WrittenPrefix = "Записан файл ";
// %1 of %2 students' reports written into the folder %3; %4: the note of a stopped batch.
inline constexpr const char* PdfsWrittenText = "PDF записаны: %1 из %2 в папку %3%4";
inline constexpr const char* StoppedNote = " (прервано)";
// Heading the list of the reports not written: %1 of %2.
inline constexpr const char* PdfFailuresText = "Не удалось записать PDF: %1 из %2.";
// The last line of a list cut short; \r breaks the message box's line.
inline constexpr const char* MoreErrorsLine = "\rи ещё %1.";
// The last line of a tooltip's list of files cut short.
inline constexpr const char* MoreFilesLine = "    и ещё %1";
// Before the reason a file was not read.
inline constexpr const char* UnreadPrefix = "Не прочитан: ";
// A module's cell when its calculation stopped.
inline constexpr const char* ErrorCell = "ошибка";
// After the file's name in its tooltip.
inline constexpr const char* OpenProjectTip = "\nДвойной щелчок открывает проект.";
// After the file column's heading tip.
inline constexpr const char* OpenColumnTip = "; двойной щелчок открывает его в главном окне";
inline constexpr const char* EmptyFileText = "пустой файл";
// %1 bytes of the %2 of a project file.
inline constexpr const char* ShortFileText = "файл короче файла проекта (байт: %1 из %2)";
inline constexpr const char* LinkNotProjectText = "это ссылка, а не файл проекта";
inline constexpr const char* DanglingLinkText = "ссылка ведёт в никуда";
// Before the system's reason.
inline constexpr const char* UnreadableFolderPrefix = "папку не удалось прочитать: ";
inline constexpr const char* NoSuchPathText = "нет такого файла или папки";
inline constexpr const char* FolderNotProjectText = "это папка, а не файл проекта";
inline constexpr const char* TooLargeText = "слишком большой файл для файла проекта (байт: %1)";
// %1: the reports' folder, %2: the reason.
inline constexpr const char* ReportsFolderText = "папка «%1» недоступна: %2";
inline constexpr const char* NoReportText = "отчёт не построен";
// A report that would overwrite a file under check.
inline constexpr const char* UnderCheckText = "это проверяемый файл";
inline constexpr const char* ProjectHeading = "Проект";
inline constexpr const char* FileHeading = "Файл";
inline constexpr const char* FileTip = "Файл проекта";
inline constexpr const char* ReadHeading = "Прочитан";
inline constexpr const char* ReasonHeading = "Причина";
inline constexpr const char* StudentHeading = "Студент";
inline constexpr const char* StudentTip = "Фамилия, имя и отчество, как их печатают отчёты";
inline constexpr const char* GroupHeading = "Группа";
inline constexpr const char* GroupTip = "Факультет - курс - группа";
inline constexpr const char* SavedHeading = "Сохранён";
inline constexpr const char* SavedTip = "Когда проект был сохранён";
// After the module's name: the CSV column of its refusal.
inline constexpr const char* RefusalSuffix = ": отказ";
inline constexpr const char* SameHeading = "Одинаковые данные";
// The window's heading, on two lines.
inline constexpr const char* SameWindowHeading = "Одинаковые\nданные";
inline constexpr const char* SameTip =
    "Группа файлов, в которых блок модуля совпадает байт в байт: её номер и (число файлов в ней)";
// Before the module's name in the CSV headings of its same-data columns.
inline constexpr const char* SameCsvPrefix = "Одинаковые данные: ";
inline constexpr const char* SameGroupSuffix = ", группа";
inline constexpr const char* SameCountSuffix = ", файлов в группе";
inline constexpr const char* PdfHeading = "Отчёт PDF";
// A verdict where the module has no rule or no result.
inline constexpr const char* NoVerdict = "—";
inline constexpr const char* PassesText = "проходит";
inline constexpr const char* FailsText = "не проходит";
// %1: the module, %2: the group's number, %3: its files.
inline constexpr const char* SameGroupCaption = "%1, группа %2 (файлов: %3)";
inline constexpr const char* SameInputHeading =
    "Одинаковые данные: файлы, в которых блок модуля совпадает байт в байт (новые проекты не в "
    "счёт)";
// The CSV's read column.
inline constexpr const char* YesCell = "да";
inline constexpr const char* NoCell = "нет";
// The terminal table's line of a file not read, before the reason.
inline constexpr const char* UnreadLowerPrefix = "не прочитан: ";
// After the module's name, before the reason.
inline constexpr const char* ModuleNotCalculatedText = " не рассчитан: ";
// The HTML page's title and heading.
inline constexpr const char* ReportTitle = "Проверка группы";
// %1: the version, %2: the date and time.
inline constexpr const char* MadeByText = "Составлено программой KVR %1: %2";
// QLocale's format of that date.
inline constexpr const char* MadeDateFormat = "d MMMM yyyy 'г.,' HH:mm";
// The summary: %1 files, %2 read, %3 not read.
inline constexpr const char* FilesSummary = "Файлов: %1; прочитано: %2; не прочитано: %3";
inline constexpr const char* CancelledNote = " (проверка прервана)";
// %1: the module, %2: the files it was calculated for.
inline constexpr const char* ModuleDoneText = "%1 — рассчитано: %2";
inline constexpr const char* PassCount = ", проходят: %1";
inline constexpr const char* FailCount = ", не проходят: %1";
// By the file of a student whose report was not written.
inline constexpr const char* NoPdfNote = "(нет PDF)";
inline constexpr const char* NoSameFilesText = "Таких файлов нет.";

}  // namespace kvr::checktext
