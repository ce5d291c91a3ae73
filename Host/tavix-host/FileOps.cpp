/*
 * Wraps the file calls of Windows and POSIX so that each failure comes back as a HostStatus with
 * the system's error text. WriteFileAtomically runs the virtual FileOps calls in a fixed order,
 * create, write, sync, close, replace, so the target path is touched only by the last step.
 * ReadWholeFile uses the C library directly and does not go through FileOps.
 */
#include "Host/tavix-host/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

#ifdef _WIN32
// The error code is fetched first because later calls may overwrite it. The line break and period
// that Windows puts at the end are cut off so that the text fits inside a longer message; if no
// text is found, the code number stands in.
std::string LastErrorText() {
  const DWORD code = GetLastError();
  char buffer[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "Windows error " + std::to_string(code);
  return text;
}
#endif

#ifndef _WIN32
// "out/a.obj" gives "out", "a.obj" gives "." and "/a.obj" gives "/", since cutting at a leading
// slash would leave an empty name.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}
#endif

}  // namespace

int CurrentProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

HostStatus FileOps::CreateNew(const std::string& path, int* handle) {
#ifdef _WIN32
  const int fd = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  // O_EXCL makes a taken name fail with EEXIST, which the retry in WriteFileAtomically depends on.
  // O_CLOEXEC keeps the descriptor out of programs the host starts.
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
  if (fd < 0) return HostStatus::Fail(ErrnoText(errno));
  *handle = fd;
  return HostStatus::Ok();
}

HostStatus FileOps::Write(int handle, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // One call may write fewer bytes than asked, so the loop moves on by what was really written.
  while (size > 0) {
    // The cap of 1 GiB keeps the count within unsigned and the result within the int that _write
    // returns; 2.5 GiB takes at least three calls.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
#ifdef _WIN32
    const int n = _write(handle, p, chunk);
#else
    const ssize_t n = write(handle, p, chunk);
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      return HostStatus::Fail(ErrnoText(errno));
    }
    // Trying again after a result of 0 could loop forever.
    if (n == 0) return HostStatus::Fail("nothing could be written");
    p += n;
    size -= static_cast<size_t>(n);
  }
  return HostStatus::Ok();
}

HostStatus FileOps::Sync(int handle) {
#ifdef _WIN32
  if (_commit(handle) != 0) return HostStatus::Fail(ErrnoText(errno));
#else
  if (fsync(handle) != 0) return HostStatus::Fail(ErrnoText(errno));
#endif
  return HostStatus::Ok();
}

HostStatus FileOps::Close(int handle) {
#ifdef _WIN32
  if (_close(handle) != 0) return HostStatus::Fail(ErrnoText(errno));
#else
  if (close(handle) != 0) return HostStatus::Fail(ErrnoText(errno));
#endif
  return HostStatus::Ok();
}

HostStatus FileOps::Replace(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // rename() on Windows refuses an existing target; MoveFileEx replaces it in one step.
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return HostStatus::Fail(LastErrorText());
#else
  if (std::rename(from.c_str(), to.c_str()) != 0) return HostStatus::Fail(ErrnoText(errno));
  // The rename itself becomes durable with the directory; where that cannot be synced the new
  // content is still complete, so a failure here is not reported.
  const int dir = open(DirectoryOf(to).c_str(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
#endif
  return HostStatus::Ok();
}

HostStatus FileOps::Remove(const std::string& path) {
  if (std::remove(path.c_str()) != 0) return HostStatus::Fail(ErrnoText(errno));
  return HostStatus::Ok();
}

FileOps& FileOps::System() {
  static FileOps ops;
  return ops;
}

HostStatus WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops) {
  static unsigned counter = 0;
  std::string temp;
  int handle = -1;
  HostStatus created = HostStatus::Fail("no temporary name was free");
  // The temporary file sits beside the target so that the final rename stays on one file system.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "dome.obj" in process 42 the first name is "dome.obj.tmp-42-0". The counter lives as
    // long as the process, so later attempts and later calls get new numbers.
    temp = path + ".tmp-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++);
    // Cleared so that an override of CreateNew that fails without setting errno is not mistaken
    // for a name collision.
    errno = 0;
    created = ops.CreateNew(temp, &handle);
    // Only a taken name is worth another attempt; an error such as a missing directory would just
    // repeat.
    if (created.ok() || errno != EEXIST) break;
  }
  if (!created.ok())
    return HostStatus::Fail("cannot create a temporary file beside '" + path + "': " + created.message());

  // Shared clean-up for the steps after creation: closes the file if it is still open, removes it
  // and words the message. Errors of the clean-up itself are dropped so that the first failure is
  // the one reported.
  const auto abandon = [&](const std::string& what, const HostStatus& failure) {
    if (handle >= 0) (void)ops.Close(handle);
    (void)ops.Remove(temp);
    return HostStatus::Fail("cannot write '" + path + "': " + what + ": " + failure.message() +
                            " (the previous file, if any, is unchanged)");
  };
  HostStatus step = ops.Write(handle, bytes.data(), bytes.size());
  if (!step.ok()) return abandon("write failed", step);
  // Syncing comes before the rename; otherwise a crash could leave the target's name on a file
  // whose content never reached the disk.
  step = ops.Sync(handle);
  if (!step.ok()) return abandon("flush to disk failed", step);
  step = ops.Close(handle);
  // Set even when the close failed, because abandon must not close the same descriptor twice.
  handle = -1;
  if (!step.ok()) return abandon("close failed", step);
  step = ops.Replace(temp, path);
  if (!step.ok()) return abandon("rename of the temporary file failed", step);
  return HostStatus::Ok();
}

HostStatus ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return HostStatus::Fail("cannot open '" + path + "': " + ErrnoText(errno));
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  const int error = errno;
  std::fclose(f);
  if (failed) {
    // The part read so far is dropped, so a failure never hands back a truncated file.
    bytes->clear();
    return HostStatus::Fail("cannot read '" + path + "': " + ErrnoText(error));
  }
  return HostStatus::Ok();
}
