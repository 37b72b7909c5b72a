#pragma once
// The device file system. Paths are UTF-8 strings; folders are given without a trailing separator.
// Main thread only. No call throws: failure shows in the result.

#include <string>

namespace tolvane {

// The app's package name. On a phone it names the app's own folders in shared storage.
inline constexpr const char* kAppPackage = "org.tolvane.app";

// The app's own folders below the root of a phone's shared storage, for every platform that lays its
// storage out as a phone does: ROOT/Android/data/<package>/files (persistent data) and …/cache (temporary
// cache). A path four levels above the data folder ("…/files/../../../../DCIM/…") lands in ROOT/DCIM/,
// outside the app's folders and still below the root, as on a phone.
std::string AppDataFolder(const std::string& root, const std::string& package = kAppPackage);
std::string AppCacheFolder(const std::string& root, const std::string& package = kAppPackage);

// What a whole-file read found. Absent and Unreadable are told apart because they call for opposite
// answers: nothing there may be created, while something there that cannot be read (no permission, a
// folder in the file's place, an I/O error) may hold data that a write would destroy.
enum class FileRead {
    Read,        // the whole content is in `content`
    Absent,      // nothing at the path (nor at a folder on the way to it)
    Unreadable,  // something is there, but its content cannot be had
};

class Files {
  public:
    virtual ~Files() = default;

    // The app's persistent data folder (survives restarts; on a phone it goes with the app).
    virtual std::string PersistentDataPath() = 0;
    // The app's temporary cache folder.
    virtual std::string TemporaryCachePath() = 0;
    // The app's read-only asset folder. On a phone this may be an address ("jar:file://…") that only an
    // HTTP GET can read.
    virtual std::string AssetsPath() = 0;

    virtual bool DirectoryExists(const std::string& path) = 0;
    // Creates the folder and every missing folder above it; true when it exists afterwards.
    virtual bool CreateDirectory(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Creates an empty file (or leaves an existing one as it is); true on success.
    virtual bool CreateFile(const std::string& path) = 0;
    // Reads the whole file (text or bytes, the same storage). `content` is left empty unless Read.
    virtual FileRead ReadAll(const std::string& path, std::string& content) = 0;
    // Replaces the whole content, creating the file; false when it cannot be written.
    virtual bool WriteAll(const std::string& path, const std::string& content) = 0;
};

// `folder` and `name` joined with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace tolvane
