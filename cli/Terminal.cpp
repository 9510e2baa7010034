/*
 * Maps each stream to its stdio file and descriptor, and turns SIGINT and SIGTERM into a flag to
 * poll, once catchInterrupt() has installed the handler.
 */
#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace kvr::terminal {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void onInterrupt(int) {
    caught = 1;
}

int fdOf(Stream s) {
    return s == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

std::FILE* fileOf(Stream s) {
    return s == Stream::Out ? stdout : stderr;
}

}  // namespace

void write(Stream stream, const QByteArray& bytes) {
    std::FILE* f = fileOf(stream);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
    std::fflush(f);
}

bool isTerminal(Stream stream) {
    return isatty(fdOf(stream)) == 1;
}

int columns(Stream stream) {
    if (!isTerminal(stream)) return 0;
    winsize ws{};
    // A terminal may report zero columns; that counts as unknown and goes on to the fallbacks.
    if (ioctl(fdOf(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    if (stream == Stream::Out) {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("COLUMNS", &ok);
        if (ok && n > 0) return n;
    }
    return 80;
}

void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // The default action returns per signal: a SIGTERM after one Ctrl+C still only sets the flag.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() {
    return caught != 0;
}

int interruptedStatus() {
    // 128 + 2 = 130, after SIGTERM too, since the flag does not record which signal came.
    return 128 + SIGINT;
}

}  // namespace kvr::terminal
