/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit code with what it
 * printed. The child writes to temporary files rather than pipes, so it cannot block on a full
 * pipe while the parent waits; they are read after the wait, then removed. The PATH search is
 * separate because posix_spawn does none itself.
 */
#include "e2e/run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vek::e2e {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// mkstemp creates an empty file to reserve a unique name; the returned path is that name plus
// ".out" or ".err", a second file.
std::string TempPath(const char* stream) {
    char name[] = "/tmp/vek_e2e_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name) + "." + stream;
}

}  // namespace

std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // For "/bin:/usr/bin" start is 0, then 5, then 14, past the length 13, which ends the loop.
    // Empty entries are skipped.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        std::error_code ec;
        if (end > start && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        start = end + 1;
    }
    return {};
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // Replaced names are dropped here and appended below, so a name in both lists ends up set.
        bool replaced =
            std::any_of(options.setEnv.begin(), options.setEnv.end(), [&](auto& kv) { return kv.first == name; });
        bool unset = std::find(options.unsetEnv.begin(), options.unsetEnv.end(), name) != options.unsetEnv.end();
        if (!replaced && !unset) env.push_back(entry);
    }
    for (const auto& [name, value] : options.setEnv) env.push_back(name + "=" + value);

    // These arrays borrow the strings' memory, so program, args and env must stay unchanged until
    // the spawn.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string outPath = TempPath("out"), errPath = TempPath("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProcessResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal or a failed spawn leaves exitCode at -1.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    for (const std::string& path : {outPath, errPath}) {
        std::remove(path.c_str());
        // Cutting the suffix gives back the file mkstemp made.
        std::remove(path.substr(0, path.rfind('.')).c_str());
    }
    return result;
}

}  // namespace vek::e2e
