// The subcommands of tolvane-server. Each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace tolvane::server {

// Where the package puts the configuration that serve and admin share.
inline constexpr const char* kInstalledConfig = "/etc/tolvane/server.conf";
// The options of serve, which its configuration file may name, and those the file may give more than once.
const std::vector<std::string>& ServeOptionNames();
const std::vector<std::string>& RepeatableServeOptions();

int Serve(int argc, char** argv);  // argv[1] == "serve"
int Admin(int argc, char** argv);  // argv[1] == "admin"

}  // namespace tolvane::server
