#pragma once

// A file system that refuses what some real ones refuse, and a trace of the
// calls that bring a written file to the disk. Linked into a test program,
// it stands before the C library for every call the program makes.
extern "C" {
enum FileShimCall : unsigned {
    ShimChangeMode = 1,    // fchmod
    ShimChangeOwner = 2,   // fchown
    ShimUnnamedFile = 4,   // openat with O_TMPFILE
    ShimLinkIn = 8,        // linkat
    ShimSetAttribute = 16, // fsetxattr
};
// From now on the calls named (a set of FileShimCall) fail with `error`.
void fileShimRefuse(unsigned calls, int error);
// Starts a new trace: "unnamed" (a file made with no name), "sync file",
// "sync folder", "link", "rename", one entry a call that succeeded, in
// order, separated by ", ".
void fileShimStartTrace();
// The trace so far; tracing stops.
const char* fileShimTrace();
// The permission bits every file made since the trace started was asked
// for, together; tracing stops.
unsigned fileShimCreatedModes();
}
