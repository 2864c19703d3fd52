// What kind of thing a path holds, in words for a log line: the store refuses anything but a regular file.
#pragma once

#include <sys/types.h>

#include <string>

namespace pt {

class FileKind {
public:
    // "a directory", "a symbolic link", "a FIFO", "a socket", "a device", or "a regular file".
    static std::string Describe(mode_t mode);
};

}  // namespace pt
