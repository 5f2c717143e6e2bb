/*
 * Starts a child process with its output and error streams on two pipes, collects both until they
 * end, then fetches the exit status. The order matters: the parent closes its write ends after the
 * spawn, drains the pipes, and only then waits for the child.
 */
#include "run_program.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

// POSIX leaves this declaration to the program. Passing it on gives the child the parent's
// environment.
extern char** environ;

namespace tarvik::test {
namespace {

struct Pipe {
  Pipe() {
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) ::close(end);
  }
  void CloseWriteEnd() {
    ::close(ends[1]);
    // Marks the end as closed, so that the destructor does not close the same number again.
    ends[1] = -1;
  }
  int ends[2] = {-1, -1};
};

// Reads both pipes at once, so that a child that fills one is never stuck.
void Drain(Pipe& outPipe, Pipe& errPipe, ProgramRun& run) {
  std::array<pollfd, 2> fds = {pollfd{outPipe.ends[0], POLLIN, 0}, pollfd{errPipe.ends[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks = {&run.out, &run.err};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) throw std::runtime_error("poll failed");
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // End of stream retires the pipe: poll skips negative descriptors and reports no events
        // for them.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory) {
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argvStrings, which must not change until the spawn is done.
  for (auto& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Pipe outPipe, errPipe;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe.ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe.ends[1], STDERR_FILENO);
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly.
  if (spawned != 0) throw std::runtime_error("cannot start " + program);

  // While the parent holds a write end, the read end never reports the end of the stream and Drain
  // would not return.
  outPipe.CloseWriteEnd();
  errPipe.CloseWriteEnd();
  ProgramRun run;
  // Waiting first could hang: a child blocked on a full pipe does not exit.
  Drain(outPipe, errPipe, run);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tarvik::test
