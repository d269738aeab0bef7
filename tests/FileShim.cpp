/*
 * Defines C library file calls under their own names, so a program linked with it reaches these
 * first. Each wrapper may fail at once with a chosen errno, and otherwise hands its arguments to
 * the next definition of the same name. Successful steps of writing a file out are added to a
 * trace, and the modes asked for are gathered beside it. Settings and records are globals shared
 * by all threads, so gLock is held around each access, but not during the forwarded call.
 */
#include "FileShim.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
unsigned gRefused = 0;
int gError = 0;
bool gTracing = false;
std::string gTrace;
unsigned gCreatedModes = 0;
std::mutex gLock;

// RTLD_NEXT searches the objects loaded after this one; calling the function by its plain name
// would come back into the wrapper without end. The cast is unchecked, so Function must match the
// real signature.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Whether the call is refused; sets errno when it is.
bool refused(unsigned call) {
    const std::lock_guard lock(gLock);
    if (!(gRefused & call)) return false;
    errno = gError;
    return true;
}

// Notes a call that succeeded, and answers its result.
int traced(int result, const char* entry) {
    // Locking and growing the string may change errno, which the caller still has to read after a
    // failed call.
    const int error = errno;
    const std::lock_guard lock(gLock);
    if (gTracing && result >= 0) gTrace += gTrace.empty() ? entry : std::string(", ") + entry;
    errno = error;
    return result;
}

// Notes the mode a file is made with.
void created(mode_t mode) {
    const std::lock_guard lock(gLock);
    // Modes are joined by OR: 0600 and then 0644 give 0644, so one file asked for too openly stays
    // visible.
    if (gTracing) gCreatedModes |= mode & 07777;
}

// The mode an open passes after its flags: only one that may make a file
// passes any.
mode_t modeArgument(int flags, va_list rest) {
    // O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared; a plain folder open
    // would otherwise read an argument nobody passed.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
}

int openAt(const char* name, int folder, const char* path, int flags, mode_t mode) {
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && refused(ShimUnnamedFile)) return -1;
    using Open = int (*)(int, const char*, int, ...);
    const int fd = next<Open>(name)(folder, path, flags, mode);
    // Only an open that succeeds can have made a file.
    if (fd >= 0 && (unnamed || (flags & O_CREAT))) created(mode);
    return unnamed ? traced(fd, "unnamed") : fd;
}
} // namespace

extern "C" {
void fileShimRefuse(unsigned calls, int error) {
    const std::lock_guard lock(gLock);
    // Replaces the earlier set rather than adding to it; 0 lets every call through again.
    gRefused = calls;
    gError = error;
}

void fileShimStartTrace() {
    const std::lock_guard lock(gLock);
    gTrace.clear();
    gCreatedModes = 0;
    gTracing = true;
}

const char* fileShimTrace() {
    const std::lock_guard lock(gLock);
    gTracing = false;
    // The pointer is into gTrace itself: copy the text before a new trace is started.
    return gTrace.c_str();
}

unsigned fileShimCreatedModes() {
    const std::lock_guard lock(gLock);
    gTracing = false;
    return gCreatedModes;
}

int fchmod(int fd, mode_t mode) {
    if (refused(ShimChangeMode)) return -1;
    return next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    if (refused(ShimChangeOwner)) return -1;
    return next<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeArgument(flags, rest);
    va_end(rest);
    return openAt("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeArgument(flags, rest);
    va_end(rest);
    return openAt("openat64", folder, path, flags, mode);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    if (refused(ShimSetAttribute)) return -1;
    using Set = int (*)(int, const char*, const void*, size_t, int);
    return next<Set>("fsetxattr")(fd, name, value, size, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (refused(ShimLinkIn)) return -1;
    using Link = int (*)(int, const char*, int, const char*, int);
    return traced(next<Link>("linkat")(fromFolder, from, toFolder, to, flags), "link");
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    using Rename = int (*)(int, const char*, int, const char*);
    return traced(next<Rename>("renameat")(fromFolder, from, toFolder, to), "rename");
}

int fsync(int fd) {
    struct stat status = {};
    // Asked before the sync, as the descriptor alone doesn't tell a folder from a file.
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    return traced(next<int (*)(int)>("fsync")(fd), folder ? "sync folder" : "sync file");
}
}
