#pragma once
// The host's file operations. Every file the host writes replaces its previous version in one step:
// the bytes go to a temporary file beside it (unnamed where the system has such files), are made
// durable, and the temporary is renamed over the file. The few operations that do it sit behind one
// seam so that a test can make any of them fail part-way and see that the previous file survives.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Host/tavix-host/system/ByteSink.h"
#include "Host/tavix-host/system/HostStatus.h"

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Creates a new file that must not exist yet, for writing bytes as they are.
  virtual HostStatus CreateNew(const std::string& path, int* handle);
  // Creates a file without a name in folder (Linux O_TMPFILE); fails where the system or the
  // file system has none, and the caller then uses a named temporary file.
  virtual HostStatus CreateUnnamed(const std::string& folder, int* handle);
  // Gives a file from CreateUnnamed the name path, which must not exist yet.
  virtual HostStatus NameUnnamed(int handle, const std::string& path);
  // Writes all of the bytes or fails; a failure may leave some of them written.
  virtual HostStatus Write(int handle, const void* data, size_t size);
  // Makes the written bytes durable before the file replaces another one.
  virtual HostStatus Sync(int handle);
  virtual HostStatus Close(int handle);
  // Puts from in place of to in one step, replacing to if it exists.
  virtual HostStatus Replace(const std::string& from, const std::string& to);
  virtual HostStatus Remove(const std::string& path);

  // The operating system's own operations.
  static FileOps& System();
};

// What replacing the file a user named involves: the file itself (a symbolic link is followed to
// the file it names, so the link stays a link and its target gets the new content), its folder,
// the permissions and owner the new version keeps, and the names of this file's temporaries.
struct ReplaceTarget {
  std::string shown;   // the name the user gave, for messages
  std::string target;  // the file that is replaced
  std::string folder;
  // ".tvx-XXXXXXXX-": every temporary of target starts so, then the kind of host (L or W), a tag of
  // the machine's name, "-PID-N"
  std::string tempPrefix;
  bool existed = false;
  unsigned mode = 0;   // permission bits of the existing file
  long owner = -1, group = -1;
};

// Refuses what cannot be replaced, in one line naming path: a folder or anything else that is not a
// regular file, an input of this run (NoteInputFile), and a read-only file (one without any write permission, or that this user may not
// write). Removes the temporaries that processes no longer running left for this file (of this kind
// of host, on this machine, and not written for 2 s).
HostStatus PrepareReplace(const std::string& path, ReplaceTarget* target);

// Notes a file this run reads (the module, a record, a scene it exports) by device and inode (volume
// and file index on Windows): from then on PrepareReplace refuses to write over it, by whatever
// name, link or hard link the output reaches it. A missing file is noted as nothing.
void NoteInputFile(const std::string& path);

// A fresh name for a temporary of target in its folder, short whatever the length of target's name
// (the file name is at most 35 bytes plus suffix).
std::string TemporaryName(const ReplaceTarget& target, const std::string& suffix = std::string());

// Gives the complete file temp the permissions and owner (where permitted) of the file it replaces
// and renames it over target.
HostStatus InstallReplacement(const ReplaceTarget& target, const std::string& temp, FileOps& ops = FileOps::System());

// A new version of a file, written through the buffer and put in place by Commit. Until then the
// previous file is untouched; a ReplacingFile destroyed without Commit leaves nothing behind.
class ReplacingFile : public ByteSink {
 public:
  static HostStatus Open(const std::string& path, std::unique_ptr<ReplacingFile>* file,
                         FileOps& ops = FileOps::System());
  ~ReplacingFile() override;
  HostStatus Commit();
  const std::string& Shown() const { return m_target.shown; }

 protected:
  HostStatus Deliver(const char* data, size_t size) override;

 private:
  ReplacingFile(FileOps& ops, ReplaceTarget target) : m_ops(ops), m_target(std::move(target)) {}
  HostStatus Abandon(const std::string& what, const HostStatus& failure);
  // The bytes of the unnamed file copied to a named temporary, which the handle then is.
  HostStatus CopyToNamed();
  FileOps& m_ops;
  ReplaceTarget m_target;
  int m_handle = -1;
  std::string m_temp;  // the temporary's name once it has one
  int m_cleanupSlot = -1;
  bool m_unnamed = false;
  bool m_done = false;
};

// Replaces path with bytes, or with what produce writes; whatever fails, path keeps its previous
// content (or stays absent) and no temporary file is left behind. A failure that produce returns is
// handed back as it is.
HostStatus WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops = FileOps::System());
HostStatus WriteFileAtomically(const std::string& path, const std::function<HostStatus(ByteSink&)>& produce,
                               FileOps& ops = FileOps::System());

// Reads a regular file of at most limit bytes. Anything else (a folder, a FIFO, a device) is refused
// without reading from it, and so is a larger file, without reading more than limit + 1 bytes; size
// then holds its size. missing is set when the file does not exist.
HostStatus ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes, uint64_t* size = nullptr,
                           bool* missing = nullptr);

// Fails with a line naming both when output is the same file as input (the same file by device and
// inode, or by volume and file index on Windows, whatever the names); a missing file is no file.
HostStatus CheckNotSameFile(const std::string& input, const std::string& output);

// An advisory lock held on a lock file, released when the object goes.
class FileLock {
 public:
  // Waits up to timeoutMs for the lock on lockPath (created when missing).
  static HostStatus Acquire(const std::string& lockPath, int timeoutMs, std::unique_ptr<FileLock>* lock);
  ~FileLock();

 private:
  FileLock() = default;
  intptr_t m_handle = -1;
};

// The lock file that guards path (a symbolic link is followed): "NAME.lock" beside it, or a short
// ".tvx-XXXXXXXX.lock" where NAME is too long for the suffix.
std::string LockFileFor(const std::string& path);

// Names removed and child processes ended when SIGINT, SIGTERM or SIGHUP (Ctrl-C on Windows) stops
// the host, before it dies of the signal. Each returns a slot (-1 when all are taken), given back by
// ReleaseOnSignal or ReleaseChildOnSignal; any thread may take and give back slots.
inline constexpr int kMaxChildJobs = 32;  // children running at once
int RemoveOnSignal(const std::string& path);
void ReleaseOnSignal(int slot);
// A child is its process id on Linux (its process group is ended with it) and its job's handle on
// Windows.
int EndChildOnSignal(long pid);
void ReleaseChildOnSignal(int slot);
// True once a stop signal has come: the host is ending, and starts no more children.
bool StopRequested();

// What a name names (following links); every name is UTF-8, on Windows too.
enum class PathKind { Missing, RegularFile, Folder, Other };
PathKind KindOfPath(const std::string& path);
// A UTF-8 name as a path object and back (std::filesystem's narrow strings are in the code page on
// Windows).
std::filesystem::path PathFromName(const std::string& name);
std::string NameFromPath(const std::filesystem::path& path);

// This process's id, for names of temporary files that no other process picks.
int CurrentProcessId();
// Whether a process with this id is running.
bool ProcessRunning(long pid);
