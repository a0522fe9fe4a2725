#pragma once
// A whole process measured from outside: wall time, CPU time and peak resident memory as the
// kernel accounts the finished child (wait4), and the moment a marker line arrives on its
// standard output. For tests that hold a memory bound without a clock, and for the benches.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace childprocess {

struct ProcessRun {
    bool started = false;
    int exitCode = -1;        // -1: ended by a signal
    double wallS = 0;         // start to exit
    double markerS = -1;      // start to the marker line; -1 when it never came
    double cpuS = 0;          // user + system of the child
    double peakMb = 0;        // ru_maxrss of the child
    std::string out;          // its standard output
};

// Runs argv[0] (a path) with `extraEnv` ("NAME=value") added to the environment; its standard
// error goes to /dev/null unless keepStderr. When `marker` is given, the time the first output
// line starting with it arrives is kept.
inline ProcessRun runProcess(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv = {},
                             const std::string &marker = {}, bool keepStderr = false)
{
    ProcessRun r;
    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string &x) { return x.substr(0, x.find('=')) == name; });
        if (!replaced)
            envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char *> envp, args;
    for (std::string &s : envStore)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = argv;
    for (std::string &s : argStore)
        args.push_back(s.data());
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return r;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (!keepStderr) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0)
                dup2(null, STDERR_FILENO);
        }
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    r.started = true;
    char buf[4096];
    std::size_t lineStart = 0;
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        r.out.append(buf, std::size_t(n));
        if (!marker.empty() && r.markerS < 0) {
            std::size_t nl;
            while ((nl = r.out.find('\n', lineStart)) != std::string::npos) {
                if (r.out.compare(lineStart, marker.size(), marker) == 0) {
                    r.markerS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    break;
                }
                lineStart = nl + 1;
            }
        }
    }
    close(fds[0]);
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    r.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.cpuS = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.peakMb = double(ru.ru_maxrss) / 1024.0;
    return r;
}

} // namespace childprocess
