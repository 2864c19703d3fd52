/*
 * Maps the file-type bits of a mode to a phrase; a symbolic link shows up only if the mode came
 * from lstat, since stat follows links.
 */
#include "platform/FileKind.h"

#include <sys/stat.h>

namespace pt {

std::string FileKind::Describe(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace pt
