#pragma once
// Files under a storage root laid out as a phone lays out its shared storage (AppDataFolder and
// AppCacheFolder of files.h), so that what the app keeps outside its own folders outlives them exactly as
// on a phone.

#include <string>

#include "platform/files.h"

namespace tolvane {

class LocalFiles : public Files {
  public:
    // Creates the data and cache folders when they are missing. `assets` is the read-only asset folder.
    LocalFiles(std::string root, std::string package, std::string assets);

    std::string PersistentDataPath() override { return data_; }
    std::string TemporaryCachePath() override { return cache_; }
    std::string AssetsPath() override { return assets_; }
    bool DirectoryExists(const std::string& path) override;
    bool CreateDirectory(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool CreateFile(const std::string& path) override;
    FileRead ReadAll(const std::string& path, std::string& content) override;
    bool WriteAll(const std::string& path, const std::string& content) override;

    const std::string& Root() const { return root_; }

  private:
    std::string root_, data_, cache_, assets_;
};

}  // namespace tolvane
