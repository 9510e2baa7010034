// kvr_headless: the headless commands alone, built without Qt Widgets. Every object of the
// document layer and of the commands is linked into it, so it proves that they need no widget.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/CliTexts.h"

int main(int argc, char** argv) {
    if (argc < 2 || !kvr::isCliCommand(argv[1])) {
        std::fputs(kvr::clitext::HeadlessNeedsCommandText, stderr);
        return 2;
    }
    return kvr::runCli(argc, argv);
}
