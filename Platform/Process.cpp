#include "Platform/Process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/FileDescriptor.hpp"

extern char** environ;

namespace platform {

ProcessError::ProcessError(Case kind, std::string executable, int errorNumber)
    : kind_(kind), executable_(std::move(executable)), errorNumber_(errorNumber) {}

std::string ProcessError::description() const {
  const char* action = kind_ == Case::startFailed ? "Cannot start " : "Cannot wait for ";
  return action + executable_ + ": " + std::strerror(errorNumber_);
}

namespace {

// Owns the spawn attributes and file actions for the length of one start.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

}  // namespace

ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments) {
  // Both ends close on exec, so children started by other threads at the same time never inherit
  // them and the read below sees end of file once this child and its own children are done.
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw ProcessError(ProcessError::Case::startFailed, executable, errno);
  FileDescriptor readEnd(pipeEnds[0]);
  FileDescriptor writeEnd(pipeEnds[1]);

  SpawnSetup setup;
  int failure = ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (failure == 0) failure = ::posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDOUT_FILENO);
  if (failure == 0) failure = ::posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDERR_FILENO);
  // The child starts with no blocked signals and the default action for the signals a caller may
  // have chosen to ignore, as a program started from a shell would.
  sigset_t noSignals;
  sigset_t defaultSignals;
  sigemptyset(&noSignals);
  sigemptyset(&defaultSignals);
  sigaddset(&defaultSignals, SIGPIPE);
  sigaddset(&defaultSignals, SIGINT);
  sigaddset(&defaultSignals, SIGQUIT);
  if (failure == 0) failure = ::posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
  if (failure == 0) failure = ::posix_spawnattr_setsigdefault(&setup.attributes, &defaultSignals);
  if (failure == 0) {
    failure = ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (failure == 0) {
    failure = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  }
  // Only the child may hold the write end now, so that the read below ends with it.
  writeEnd.close();
  if (failure != 0) throw ProcessError(ProcessError::Case::startFailed, executable, failure);

  ProcessResult result;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
    if (count > 0) {
      result.output.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      // End of file, or a read error: either way nothing more can be read, and the child must
      // still be reaped below.
      break;
    }
  }
  // Closed before the wait: a child still writing after a failed read then ends on a broken pipe
  // instead of blocking on a full one.
  readEnd.close();

  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) throw ProcessError(ProcessError::Case::waitFailed, executable, errno);

  if (WIFSIGNALED(status)) {
    result.terminatingSignal = WTERMSIG(status);
  } else {
    result.exitStatus = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace platform
