#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// A helper program run as a child process that reports its progress as one
// number per line on standard output; the crash tests kill it mid-work.
class ReportingChild {
public:
    // `arguments` after the program's own name.
    ReportingChild(const std::string& program, std::vector<std::string> arguments) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~ReportingChild() {
        Kill();
        if (m_out >= 0) ::close(m_out);
    }
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool Started() const { return m_pid > 0; }

    // The next number the child reported, or -1 at its end.
    long long NextReported() {
        for (;;) {
            const std::size_t lf = m_buffer.find('\n');
            if (lf != std::string::npos) {
                const long long number = std::strtoll(m_buffer.substr(0, lf).c_str(), nullptr, 10);
                m_buffer.erase(0, lf + 1);
                return number;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0) return -1;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // kill -9 and wait for the end; the wait status (0 when it had ended already).
    int Kill() {
        if (m_pid <= 0) return 0;
        ::kill(m_pid, SIGKILL);
        return Wait();
    }
    // Waits for the end; the wait status.
    int Wait() {
        int status = 0;
        if (m_pid > 0) ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};
