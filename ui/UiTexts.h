#pragma once
// What the viewer and the printing say to the user, in one place for a translation.

namespace kvr::uitext {

inline constexpr const char* ViewerTitle = "Результаты расчёта";
// Accessible names of the viewer's page, its frame, lists and scroll bars.
inline constexpr const char* PageName = "Страница отчёта";
inline constexpr const char* CommandsName = "Команды";
inline constexpr const char* ModuleName = "Модуль";
inline constexpr const char* PrinterName = "Принтер";
inline constexpr const char* PageScrollName = "Прокрутка страницы";
inline constexpr const char* PageWideScrollName = "Прокрутка страницы по ширине";
// The viewer's buttons.
inline constexpr const char* CalculateCaption = "Расчёт";
inline constexpr const char* PrintCaption = "Печать";
inline constexpr const char* CloseCaption = "Закрыть";
inline constexpr const char* CancelCaption = "Отмена";
// The printer list's entry that writes a PDF file instead, and the save dialog's filter.
inline constexpr const char* PdfEntry = "Файл PDF";
// Stands first in the printer list, not to be chosen, while the print server is asked.
inline constexpr const char* SearchingPrintersText = "Поиск принтеров…";
inline constexpr const char* PdfFilter = "Файл PDF (*.pdf)";
inline constexpr const char* NoPrinterText = "Принтер не обнаружен. Печать на принтер невозможна!";
// Before the problem's number and its description.
inline constexpr const char* PrintProblemText = "Возможны проблемы с печатью! ";
inline constexpr const char* SendingText = "Страница отправляется на принтер «%1»…";
inline constexpr const char* NoDriverNotSentText =
    "Принтер «%1» без драйвера: страница не отправлена.";
// %1: the print server's name.
inline constexpr const char* ServerNoAnswerText = "Сервер печати %1 не отвечает.";
// %1: the print server, %2: the reason.
inline constexpr const char* NoConnectionText = "Нет связи с сервером печати %1: %2";
// %1: the printer's name.
inline constexpr const char* PrinterUnavailableText = "Принтер «%1» недоступен.";
inline constexpr const char* PrinterNotFoundText = "Принтер «%1» не найден.";
inline constexpr const char* PrinterNoA4Text = "Принтер «%1» не принимает формат A4.";
inline constexpr const char* PrinterNoPortraitText =
    "Принтер «%1» не принимает книжную ориентацию.";
inline constexpr const char* PrinterNoDriverText =
    "Принтер «%1» без драйвера: печать на принтер невозможна.";
inline constexpr const char* PrintCancelledText = "Печать отменена.";
// %1: the printer, %2: the server's reason.
inline constexpr const char* JobRefusedText = "Принтер «%1» не принял задание: %2";
inline constexpr const char* JobNotSentText = "Задание не отправлено на принтер «%1»: %2";
// %1: the printer, %2: the job's number.
inline constexpr const char* PrinterStoppedText =
    "Принтер «%1» остановлен: задание %2 ждёт в очереди.";
// %1: the job's number, %2: the printer, %3: the print server.
inline constexpr const char* SentNoAnswerText =
    "Задание %1 отправлено на принтер «%2», но сервер печати %3 не отвечает.";

}  // namespace kvr::uitext
