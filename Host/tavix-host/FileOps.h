#pragma once
// The few file operations the host's writers use, behind one seam so that a test can make any of
// them fail part-way and see that the previous file survives.
#include <cstddef>
#include <string>

#include "Host/tavix-host/HostStatus.h"

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Creates a new file that must not exist yet, for writing bytes as they are.
  virtual HostStatus CreateNew(const std::string& path, int* handle);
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

// Writes bytes to a new temporary file beside path, makes them durable and renames the file over
// path. Whatever fails, path keeps its previous content (or stays absent) and no temporary file is
// left behind.
HostStatus WriteFileAtomically(const std::string& path, const std::string& bytes,
                               FileOps& ops = FileOps::System());

// Reads a whole file; the message names the file when it cannot be read.
HostStatus ReadWholeFile(const std::string& path, std::string* bytes);

// This process's id, for names of temporary files that no other process picks.
int CurrentProcessId();
