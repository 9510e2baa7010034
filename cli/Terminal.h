#pragma once
// The headless commands' terminal: standard output and error, whether each is a terminal and
// how wide, and Ctrl+C. The system's calls stay in Terminal.cpp, so that a port replaces that
// file alone.
#include <QByteArray>
#include <QString>

namespace kvr::terminal {

enum class Stream { Out, Err };

// The bytes (a text as UTF-8) on the stream, flushed.
void write(Stream stream, const QByteArray& bytes);
inline void write(Stream stream, const QString& text) {
    write(stream, text.toUtf8());
}
inline void out(const QString& text) {
    write(Stream::Out, text);
}

bool isTerminal(Stream stream);
// The width of the terminal that shows the stream; 0 for a file or a pipe. Standard output falls
// back on $COLUMNS, then 80.
int columns(Stream stream);

// Ctrl+C (and a termination request) only sets interrupted(); a second one ends the program.
void catchInterrupt();
bool interrupted();
// The exit status of a command ended by Ctrl+C.
int interruptedStatus();

}  // namespace kvr::terminal
