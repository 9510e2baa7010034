#include "cli/Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "shell/AppInfo.h"

namespace kvr {

namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  kvr                              главное окно программы\n"
    "  kvr ФАЙЛ.kvr                     главное окно с открытым проектом\n"
    "  kvr calc ФАЙЛ.kvr [--module rosna|volna|komnar]\n"
    "                                   расчёт модулей, результаты в JSON\n"
    "  kvr report ФАЙЛ.kvr --module M -o ВЫХОД.pdf|.png|.txt [--no-calc] [--dpi N] [--locale ИМЯ]\n"
    "                                   страница отчёта модуля\n"
    "  kvr dump ФАЙЛ.kvr                исходные данные проекта в JSON\n"
    "  kvr build ДАННЫЕ.json -o ФАЙЛ.kvr\n"
    "                                   файл проекта из JSON\n"
    "  kvr --help, kvr --version\n"
    "Команды calc, report, dump и build работают без графического дисплея.\n";

void out(const char* text) { std::fputs(text, stdout); }

}  // namespace

bool isCliCommand(const char* arg) {
    static const char* const commands[] = {"calc", "report", "dump", "build", "--help", "-h",
                                           "--version"};
    for (const char* c : commands)
        if (std::strcmp(arg, c) == 0) return true;
    return false;
}

int runCli(int argc, char** argv) {
    const char* cmd = argv[1];
    if (!std::strcmp(cmd, "--help") || !std::strcmp(cmd, "-h")) {
        out(kUsage);
        return 0;
    }
    if (!std::strcmp(cmd, "--version")) {
        std::printf("KVR %s\n", VersionText);
        return 0;
    }
    (void)argc;
    std::fprintf(stderr, "kvr: команда %s ещё не готова\n", cmd);
    return 2;
}

}  // namespace kvr
