/*
 * Reads a write-ahead log whole into memory, then checks its header and walks its frames until the
 * bytes run out, a frame carries other salts or a checksum fails. One pair of running sums starts
 * at zero on the header and is carried through the frames, so each frame's stored sums depend on
 * the frames before it and none can be checked alone or out of order. The fields are stored
 * big-endian; only the words being summed follow the byte order the header names.
 */
#include "platform/WalCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace pt {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagic = 0x377f0682;  // the low bit set: checksums over big-endian words
constexpr uint32_t kVersion = 3007000;

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t LittleEndian(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

// SQLite's running checksum over 8-byte steps, continued from (s0, s1).
void Checksum(const unsigned char* data, size_t size, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    // A tail shorter than 8 bytes would be left out; the sizes passed here (24, 8 and a page size)
    // are all multiples of 8.
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint32_t x0 = bigEndian ? BigEndian(data + i) : LittleEndian(data + i);
        const uint32_t x1 = bigEndian ? BigEndian(data + i + 4) : LittleEndian(data + i + 4);
        s0 += x0 + s1;
        // Uses the s0 just updated, so these two lines cannot be swapped. Both sums wrap at 32
        // bits.
        s1 += x1 + s0;
    }
}

bool ReadAll(const std::string& path, std::vector<unsigned char>& bytes) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the type check below then
    // turns away what is not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // One read may return fewer bytes than asked, so it repeats; if the file ends early, the
    // buffer is cut to what arrived.
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    close(fd);
    return true;
}

}  // namespace

bool WalCheck::Sound(const std::string& path, std::string& detail) {
    std::vector<unsigned char> wal;
    if (!ReadAll(path, wal) || wal.empty()) return true;
    if (wal.size() < kHeaderSize) {
        detail = "its header is cut short";
        return false;
    }
    const unsigned char* h = wal.data();
    const uint32_t magic = BigEndian(h);
    const uint32_t pageSize = BigEndian(h + 8);
    const bool bigEndian = (magic & 1) != 0;
    uint32_t s0 = 0, s1 = 0;
    Checksum(h, 24, bigEndian, s0, s1);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 4608 & 4607
    // is not.
    const bool pageSizeValid = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    if ((magic & ~1u) != kMagic || BigEndian(h + 4) != kVersion || !pageSizeValid || s0 != BigEndian(h + 24) ||
        s1 != BigEndian(h + 28)) {
        detail = "its header is damaged";
        return false;
    }
    const uint32_t salt1 = BigEndian(h + 16), salt2 = BigEndian(h + 20);
    const size_t frameSize = kFrameHeaderSize + pageSize;
    size_t frame = 0;
    // With 4096-byte pages a frame takes 4120 bytes, so frames begin at 32, 4152 and so on. A last
    // frame that is not all there is not checked.
    for (size_t at = kHeaderSize; at + frameSize <= wal.size(); at += frameSize, ++frame) {
        const unsigned char* f = wal.data() + at;
        // Another generation: the log restarted and this one ends here.
        if (BigEndian(f + 8) != salt1 || BigEndian(f + 12) != salt2) break;
        // Only the first 8 bytes of the frame header are summed, then the page; the salts and the
        // stored sums stay out.
        Checksum(f, 8, bigEndian, s0, s1);
        Checksum(f + kFrameHeaderSize, pageSize, bigEndian, s0, s1);
        if (s0 != BigEndian(f + 16) || s1 != BigEndian(f + 20)) {
            detail = "frame " + std::to_string(frame + 1) + " fails its checksum";
            return false;
        }
    }
    return true;
}

}  // namespace pt
