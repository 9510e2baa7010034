// kvr: the commands that draw nothing (calc, dump, build, check without --reports, catalogue,
// --help, --version, a mistyped command) on QtCore alone, so that a script's `kvr calc` costs
// little more than a program that only starts. Every other start (the window, a project to
// open, `report`, `check --reports`) goes on in kvr-desktop, by exec: the same process, its
// arguments, environment, standard streams and exit status.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Cli.h"

namespace {

// Whether the command draws nothing, so that this program runs it.
bool drawsNothing(int argc, char** argv) {
    if (argc < 2) return false;
    const char* cmd = argv[1];
    for (const char* c : {"calc", "dump", "build", "catalogue", "--help", "-h", "--version"})
        if (std::strcmp(cmd, c) == 0) return true;
    if (std::strcmp(cmd, "check") == 0) {
        for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
            if (std::strcmp(argv[i], "--reports") == 0) return false;
        return true;
    }
    // Wrong usage is said here as there: any other option, and a mistyped command.
    if (cmd[0] == '-' && std::strcmp(cmd, "--") != 0) return true;
    return kvr::isMistypedCommand(argc, argv);
}

// kvr-desktop beside this program (a build), else where the installation puts it.
std::string desktopProgram() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string dir(self, std::size_t(n));
    dir.erase(dir.rfind('/') + 1);
    const std::string beside = dir + "kvr-desktop";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return dir + KVR_DESKTOP_FROM_BIN;
}

}  // namespace

int main(int argc, char** argv) {
    if (drawsNothing(argc, argv)) return kvr::runCli(argc, argv);
    const std::string desktop = desktopProgram();
    if (!desktop.empty()) ::execv(desktop.c_str(), argv);
    std::fprintf(stderr, "kvr: не удалось запустить «%s»: %s\n",
                 desktop.empty() ? "kvr-desktop" : desktop.c_str(), std::strerror(errno));
    return 2;
}
