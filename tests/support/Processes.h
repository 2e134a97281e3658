#pragma once
#include <sys/types.h>

namespace testsupport {

// The id of a process that has ended: a child that exits at once, reaped.
pid_t goneProcessId();

// Another process that runs until the end of the scope, as a second running
// instance of the program would.
class OtherRunningProcess {
 public:
  OtherRunningProcess();
  ~OtherRunningProcess();
  OtherRunningProcess(const OtherRunningProcess&) = delete;
  OtherRunningProcess& operator=(const OtherRunningProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // the child runs until this end of its pipe closes
};

}  // namespace testsupport
