// Command-line options: "--name value" pairs (a name may repeat) and the words that remain, in order.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::server {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Options {
  public:
    // valued: the option names that take a value. Anything else starting with "--" is a usage error.
    // Words after the first free word are kept as they are, so that admin values may begin with "--".
    static Options Parse(int argc, char** argv, int first, const std::vector<std::string>& valued);

    std::optional<std::string> Get(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback) const;
    std::vector<std::string> All(const std::string& name) const;
    int Int(const std::string& name, int fallback, int min, int max) const;
    const std::vector<std::string>& words() const { return words_; }

  private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> words_;
};

}  // namespace tolvane::server
