#pragma once
// Another process's hold on a lock file, for the tests of saves that must wait for it: LockFileEx on
// Windows, and on Linux the record lock over the whole file that a Windows host under wine holds
// (tavix-host takes it besides its flock, so that the two kinds of host exclude each other).
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace hosttest {

class HeldLock {
 public:
  explicit HeldLock(const std::string& path) {
#ifdef _WIN32
    m_file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED at = {};
    m_held = m_file != INVALID_HANDLE_VALUE && LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
#else
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    m_held = m_fd >= 0 && fcntl(m_fd, F_OFD_SETLKW, &range) == 0;
#endif
  }
  ~HeldLock() {
#ifdef _WIN32
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
#else
    if (m_fd >= 0) close(m_fd);
#endif
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return m_held; }

 private:
#ifdef _WIN32
  HANDLE m_file;
#else
  int m_fd;
#endif
  bool m_held;
};

}  // namespace hosttest
