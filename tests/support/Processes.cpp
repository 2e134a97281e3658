/*
 * Fork-based helpers. goneProcessId returns a child that has already exited and been reaped, or -1
 * when fork fails. OtherRunningProcess keeps a child blocked reading a pipe until the destructor
 * closes the write end, then reaps it.
 */
#include "tests/support/Processes.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

pid_t goneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return child;
}

OtherRunningProcess::OtherRunningProcess() {
  int ends[2];
  if (::pipe(ends) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[1]);
    char byte;
    while (::read(ends[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ends[0]);
  release_ = ends[1];
}

OtherRunningProcess::~OtherRunningProcess() {
  if (release_ >= 0) ::close(release_);
  int status = 0;
  if (pid_ > 0) ::waitpid(pid_, &status, 0);
}

}  // namespace testsupport
