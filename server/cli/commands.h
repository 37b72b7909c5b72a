// The subcommands of tolvane-server. Each returns the process exit code.
#pragma once

namespace tolvane::server {

int Serve(int argc, char** argv);  // argv[1] == "serve"
int Admin(int argc, char** argv);  // argv[1] == "admin"

}  // namespace tolvane::server
