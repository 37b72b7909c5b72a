// The language files the app downloads, and those of the server's own pages in folders beside them
// ("dashboard/French.txt"), read once at start and served from memory.
#pragma once

#include <map>
#include <string>

namespace tolvane::server {

class LanguageFiles {
  public:
    // Every "*.txt" file in dir, by file name ("French.txt"), and in its folders, by folder and file name
    // ("dashboard/French.txt"). A missing folder gives no files.
    static LanguageFiles Load(const std::string& dir);
    const std::string* Get(const std::string& fileName) const;
    // The same file in gzip, made once at load, for a client that reads it: the app fetches one at start.
    const std::string* Gzipped(const std::string& fileName) const;
    std::size_t size() const { return files_.size(); }

  private:
    std::map<std::string, std::string> files_;
    std::map<std::string, std::string> gzipped_;
};

}  // namespace tolvane::server
