#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace FileSystem {
namespace {
Result Error() { return Result{errno != 0 ? errno : EIO}; }

Result WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// As the kernel's own limit on followed links.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash + 1);
}

// Six characters from the file-name-safe alphabet mkstemp uses.
std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 32));
    std::uint64_t value = random() ^ counter.fetch_add(1);
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = kLetters[value % (sizeof kLetters - 1)];
        value /= sizeof kLetters - 1;
    }
    return suffix;
}

// Writes `bytes` over the file from its start and cuts it to their length.
Result RewriteInPlace(const std::string& path, std::string_view bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Error();
    // Written before the cut: a reader meanwhile sees a mixed page rather than none.
    Result result = WriteAll(fd, bytes);
    if (result && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) result = Error();
    if (result && sync && ::fsync(fd) != 0) result = Error();
    if (::close(fd) != 0 && result) result = Error();
    return result;
}

}  // namespace

std::string SystemErrorText(int error) { return std::strerror(error); }

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

Result CreateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    if (errno == EEXIST) return {};
    return Error();
}

Result ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const Result failed = Error();
            ::close(fd);
            return failed;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

Result ReplaceFile(const std::string& path, std::string_view bytes) {
    // The old file's permissions, or those a new file gets.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    std::string temp;
    int fd = -1;
    if (Result created = CreateTemporaryBeside(path, exists ? (st.st_mode & 0777) : 0666, fd, temp);
        !created)
        return created;
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    Result result = WriteAll(fd, bytes);
    if (result && ::fsync(fd) != 0) result = Error();
    if (::close(fd) != 0 && result) result = Error();
    if (result && ::rename(temp.c_str(), path.c_str()) != 0) result = Error();
    if (!result) ::unlink(temp.c_str());
    return result;
}

Result ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            // A missing file is what a dangling link names: the caller creates it.
            if (errno == ENOENT) return {};
            return Error();
        }
        if (!S_ISLNK(st.st_mode)) return {};
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return Error();
        link.resize(static_cast<std::size_t>(length));
        target = !link.empty() && link.front() == '/' ? link : FolderOf(target) + link;
    }
    return Result{ELOOP};
}

Result CreateTemporaryBeside(const std::string& path, unsigned mode, int& fd, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + "." + RandomSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    static_cast<mode_t>(mode & 0777));
        if (fd >= 0) return {};
        if (errno != EEXIST) return Error();
    }
    return Result{EEXIST};
}

Result ReplaceServedFile(const std::string& path, std::string_view bytes, bool sync) {
    std::string target;
    if (Result resolved = ResolveLinks(path, target); !resolved) return resolved;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1)
        return RewriteInPlace(target, bytes, sync);

    std::string temp;
    int fd = -1;
    if (Result created =
            CreateTemporaryBeside(target, exists ? (old.st_mode & 0777) : 0666, fd, temp);
        !created)
        return created;
    if (exists) {
        // A web server may read the page only through its group: without the
        // right to give the file away, the group alone is still worth keeping.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, -1, old.st_gid);
        // After the chown, which clears set-id bits; it also undoes the umask.
        ::fchmod(fd, old.st_mode & 07777);
    }
    Result result = WriteAll(fd, bytes);
    if (result && sync && ::fsync(fd) != 0) result = Error();
    if (::close(fd) != 0 && result) result = Error();
    if (result && ::rename(temp.c_str(), target.c_str()) != 0) result = Error();
    if (!result) ::unlink(temp.c_str());
    return result;
}

Result CreateOwnerOnly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? Result{} : Error();
    return ::close(fd) == 0 ? Result{} : Error();
}

Result AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return Error();
    Result result = WriteAll(fd, bytes);
    if (::close(fd) != 0 && result) result = Error();
    return result;
}

Result RestrictToOwner(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Error();
    Result result;
    if (::fchmod(fd, 0600) != 0) result = Error();
    if (::close(fd) != 0 && result) result = Error();
    return result;
}

Result SyncFileSystemOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error();
    const Result result = ::syncfs(fd) == 0 ? Result{} : Error();
    ::close(fd);
    return result;
}

}  // namespace FileSystem
