#include "platform/linux/local_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace tolvane {

LocalFiles::LocalFiles(std::string root, std::string package, std::string assets)
    : root_(std::move(root)),
      data_(AppDataFolder(root_, package)),
      cache_(AppCacheFolder(root_, package)),
      assets_(std::move(assets)) {
    std::error_code ec;
    fs::create_directories(data_, ec);
    fs::create_directories(cache_, ec);
}

bool LocalFiles::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool LocalFiles::CreateDirectory(const std::string& path) {
    std::error_code ec;
    // Resolve ".." first: create_directories would try to create "files/.." as a folder of its own.
    fs::path target = fs::path(path).lexically_normal();
    // The outcome is judged by what exists afterwards, so a folder that was already there counts
    // as success.
    fs::create_directories(target, ec);
    return fs::is_directory(target, ec);
}

bool LocalFiles::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool LocalFiles::CreateFile(const std::string& path) {
    if (FileExists(path)) return true;
    // Append mode creates the file without truncating one that appeared since the check.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    return static_cast<bool>(out);
}

FileRead LocalFiles::ReadAll(const std::string& path, std::string& content) {
    content.clear();
    // Plain system calls: a stream's buffer throws on a read error (a folder, an I/O error) whatever the
    // stream's exception mask says, and no call of Files may throw.
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::not_found) return FileRead::Absent;
    if (type != fs::file_type::regular) return FileRead::Unreadable;  // a folder, or no answer (ec)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Absent : FileRead::Unreadable;
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(fd);
    if (n == 0) return FileRead::Read;
    content.clear();
    return FileRead::Unreadable;
}

bool LocalFiles::WriteAll(const std::string& path, const std::string& content) {
    // Write beside the file and rename over it, so a crash mid-write never leaves half a file.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Forces buffered bytes out, so a write error shows before the rename and the old file
        // stays in place.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // This overwrites ec, which no longer matters: the result is already a failure.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tolvane
