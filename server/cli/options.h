// Command-line options: "--name value" pairs (a name may repeat) and the words that remain, in order.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/config_file.h"

namespace tolvane::server {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Options {
  public:
    // valued: the option names that take a value. Anything else starting with "--" is a usage error.
    // Words after the first free word are kept as they are, so that admin values may begin with "--".
    // When "config" is one of them and given, its file (config_file.h) supplies the names the command line
    // left out: an option on the command line wins over the file, and for one given several times all of
    // the file's values give way. repeatable: the names the file may give more than once. fileNames: the
    // names the file may hold when they are not those of the command line (admin reads serve's file).
    static Options Parse(int argc, char** argv, int first, const std::vector<std::string>& valued,
                         const std::vector<std::string>& repeatable = {},
                         const std::vector<std::string>& fileNames = {});
    // Reads a configuration file as "--config file" would have.
    void ReadConfig(const std::string& file, const std::vector<std::string>& names,
                    const std::vector<std::string>& repeatable);

    std::optional<std::string> Get(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback) const;
    std::vector<std::string> All(const std::string& name) const;
    int Int(const std::string& name, int fallback, int min, int max) const;
    // The error for a bad value, told where the value came from: "--name what" for the command line,
    // "FILE:LINE: name what" for a configuration file.
    UsageError Bad(const std::string& name, const std::string& what) const;
    const std::vector<std::string>& words() const { return words_; }

  private:
    std::multimap<std::string, std::string> values_;
    std::map<std::string, std::string> origins_;  // name -> "FILE:LINE" of its last value from a file
    std::vector<std::string> words_;
};

}  // namespace tolvane::server
