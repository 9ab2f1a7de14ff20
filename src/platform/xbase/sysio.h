#pragma once
// The file system as the engine and the platform layer see it: thin wrappers over the POSIX
// calls, each of which first asks the fault switch, so a test can make any file operation fail
// (CI runs as root, where permission bits make nothing fail). Every open adds O_CLOEXEC; files
// are created with mode 0664 whatever the umask, so a group can share the data folder.
// Return values and errno follow POSIX; nothing here throws.
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <string>

namespace kirav::sys {

int open(const std::string& path, int flags, mode_t mode = 0664);
int close(int fd);
ssize_t pread(int fd, void* buf, size_t n, off_t offset);
ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset);
int ftruncate(int fd, off_t size);
int fsync(int fd);
int fstatSize(int fd, off_t* size);
int rename(const std::string& from, const std::string& to);
// A second name for a file; fails with EEXIST when `to` exists (never replaces). Faults: Rename.
int link(const std::string& from, const std::string& to);
int unlink(const std::string& path);
int mkdir(const std::string& path, mode_t mode = 0775);
bool exists(const std::string& path);

// Reads or writes exactly n bytes (looping over short transfers); -1 with errno on failure,
// a short read at the end of the file returns the count read.
ssize_t preadAll(int fd, void* buf, size_t n, off_t offset);
int pwriteAll(int fd, const void* buf, size_t n, off_t offset);

// OFD byte-range lock, never blocking. type: F_RDLCK, F_WRLCK or F_UNLCK. Returns 0, or -1
// with errno (EAGAIN/EACCES for a conflict held by someone else).
int lockRange(int fd, short type, off_t start, off_t len);

// Reads/writes a whole small file (settings, passwords, reports). write is atomic: a
// temporary file beside the target, fsync, rename over it.
bool readFile(const std::string& path, std::string* out);
bool writeFileAtomic(const std::string& path, const std::string& data);

// Path that an fd was opened with ("" if unknown), for error messages.
std::string pathOf(int fd);

// For the whole process: blocks of 1 MB and more go back to the system when freed. A batch
// operation's buffers then leave no lasting growth behind, and the next operation does not
// start on top of them.
void returnLargeBlocks();

}  // namespace kirav::sys

namespace kirav::faults {

enum class Op { Open, Read, Write, Truncate, Sync, Rename, Unlink, Mkdir, Lock };

// Makes the matching operations on paths containing pathPart fail with err. skip: how many
// matching calls succeed first; count: how many then fail (-1: every one after).
void failOn(Op op, const std::string& pathPart, int err = EIO, int count = -1, int skip = 0);
// Ends the process (exit status kCrashStatus) at the matching call, after `skip` of them: a
// kill at that point of a rewrite, for tests run in a child process.
inline constexpr int kCrashStatus = 86;
void crashOn(Op op, const std::string& pathPart, int skip = 0);
// Called before every operation that the switch watches, with the operation and its path (its
// own file calls are not watched): lets a test act as another workstation at that moment.
void probe(std::function<void(Op, const std::string&)> f);
void clear();

}  // namespace kirav::faults
