#pragma once

// Child processes for the end-to-end tests: the program, the servers it runs under, and the X tools.

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

// What a shell command prints, without the trailing newline.
inline std::string outputOf(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// How long the tests wait for something that should come before they call it missing: long, since a
// machine busy with other work is slow, and spent only when it does not come.
inline constexpr std::chrono::milliseconds kLimit = 30000ms;

// Looks until done() says so, or the limit is reached; whether it did.
template <typename Predicate> bool waitUntil(Predicate done, std::chrono::milliseconds limit = kLimit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    do {
        if (done())
            return true;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A child process with this one's environment, changed by "NAME=value" entries ("NAME=" removes it);
// its output and errors go to a file when one is named.
class Process {
public:
    Process(std::vector<std::string> argv, std::vector<std::string> env, const std::string& stderrFile = "")
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        for (const std::string& add : env) {
            std::string key = add.substr(0, add.find('=') + 1);
            std::erase_if(environment, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
            if (add.back() != '=')
                environment.push_back(add);
        }
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stderrFile.empty()) {
            posix_spawn_file_actions_addopen(
                &actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        }
        // Signals as a terminal's shell leaves them to a program it starts, whatever the test run was
        // started with (a script's background job ignores SIGINT, and the ignoring is inherited).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawnp(&m_pid, args[0], &actions, &attributes, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return m_pid > 0 || m_status; }
    pid_t pid() const { return m_pid; }
    bool running()
    {
        wait(0ms);
        return m_pid > 0;
    }

    // The exit code (128 + the signal for a process that a signal ended), once the process has ended
    // within the time; none while it still runs.
    std::optional<int> wait(std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (m_pid > 0) {
            int status = 0;
            pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= until)
                return std::nullopt;
            std::this_thread::sleep_for(2ms);
        }
        return m_status;
    }

    void signal(int number)
    {
        if (m_pid > 0)
            ::kill(m_pid, number);
    }

    // Asks the process to end, so that it can clean up; kills it if it does not.
    void terminate()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (!wait(2000ms))
                kill();
        }
    }

    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = 128 + SIGKILL;
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace e2e
