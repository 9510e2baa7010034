// What a script pays for one `kvr calc` of a project, against a Qt Core program that only
// starts, and against the same command in the program of the window (every library loaded):
// the loader's work dominates, so each run is a whole process, started and waited for.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end, its output to /dev/null; false when it did not end with 0.
bool runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state)
        if (!runOnce(args)) {
            state.SkipWithError("the program did not run");
            break;
        }
}

const std::string Project = KVR_FIXTURES "/project-known.kvr";

void QtCoreProgramStarts(benchmark::State& state) {
    measure(state, {KVR_CORE_START});
}
void KvrCalc(benchmark::State& state) {
    measure(state, {KVR_BINARY, "calc", Project});
}
void DesktopProgramCalc(benchmark::State& state) {
    measure(state, {KVR_DESKTOP, "calc", Project});
}

}  // namespace

BENCHMARK(QtCoreProgramStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(KvrCalc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DesktopProgramCalc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
