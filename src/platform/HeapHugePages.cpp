#include "platform/HeapHugePages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace {
const char kTunables[] = "GLIBC_TUNABLES";
const char kHugeHeap[] = "glibc.malloc.hugetlb";
// Set only between the two starts: the setting the user had ("-" for none),
// so that the programs this one starts get the user's environment back.
const char kBefore[] = "FOLIVANT_TUNABLES_BEFORE";

// Huge pages are given only to memory that asks for them: the one mode in
// which the heap's request makes a difference.
bool hugePagesOnRequest() {
    FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file) return false;
    char modes[128] = {};
    const size_t read = std::fread(modes, 1, sizeof modes - 1, file);
    std::fclose(file);
    modes[read] = '\0';
    return std::strstr(modes, "[madvise]") != nullptr;
}

// The setting exists from version 2.35 of the GNU C library on.
bool libraryKnowsTheSetting() {
#if defined(__GLIBC__)
    int major = 0;
    int minor = 0;
    return std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) == 2 &&
           (major > 2 || (major == 2 && minor >= 35));
#else
    return false;
#endif
}
} // namespace

void UseHugePagesForHeap(char** argv) {
    if (const char* before = std::getenv(kBefore)) {
        // Started again: the library has read the setting already.
        if (std::strcmp(before, "-") == 0)
            unsetenv(kTunables);
        else
            setenv(kTunables, before, 1);
        unsetenv(kBefore);
        return;
    }
    if (!argv || !argv[0]) return;
    const char* given = std::getenv(kTunables);
    if (given && std::strstr(given, kHugeHeap)) return;
    if (!libraryKnowsTheSetting() || !hugePagesOnRequest()) return;
    const std::string before = given ? given : "";
    const std::string asked = std::string(kHugeHeap) + "=1";
    const std::string tunables = before.empty() ? asked : before + ':' + asked;
    if (setenv(kBefore, given ? before.c_str() : "-", 1) != 0) return;
    if (setenv(kTunables, tunables.c_str(), 1) == 0) execv("/proc/self/exe", argv);
    // Not started again (no /proc, say): go on as we are, as if never asked.
    unsetenv(kBefore);
    if (given)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
}
