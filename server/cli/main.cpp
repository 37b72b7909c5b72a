// tolvane-server: the app's server. "serve" runs it; "admin" manages what it publishes.
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/commands.h"
#include "cli/options.h"

namespace {
constexpr const char* kUsage =
    "usage: tolvane-server serve --data DIR [--listen HOST:PORT] [--store URL] [--public-base URL]\n"
    "                            [--threads N] [--writers N] [--batch N] [--new-users-per-hour N]\n"
    "                            [--trusted-proxy ADDRESS]... [--mail-command \"PROGRAM ARGS\"]\n"
    "                            [--languages DIR] [--geo-data FILE] [--refresh-ms N] [--today dd/MM/yyyy]\n"
    "                            [--base-path /…/tolvane/] [--web-app DIR] [--allowance-key-file FILE]\n"
    "                            [--tls-cert FILE --tls-key FILE] [--metrics-listen HOST:PORT]\n"
    "                            [--config FILE]\n"
    "       tolvane-server admin [--data DIR] [--store URL] [--config FILE] [--today dd/MM/yyyy] "
    "SUBCOMMAND...\n"
    "       (admin reads /etc/tolvane/server.conf when neither --data, --store nor --config is given;\n"
    "        tolvane-server admin help lists the subcommands)\n";
}

int main(int argc, char** argv) {
    using namespace tolvane::server;
    // argc comes first because argv[1] is null when no word is given. Past this test, a word that
    // is not serve must be admin.
    if (argc < 2 || (std::strcmp(argv[1], "serve") != 0 && std::strcmp(argv[1], "admin") != 0)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return std::strcmp(argv[1], "serve") == 0 ? Serve(argc, argv) : Admin(argc, argv);
    } catch (const UsageError& e) {
        // UsageError derives from std::exception, so its handler must come first: a wrong command
        // line exits with 2, another failure with 1.
        std::fprintf(stderr, "tolvane-server: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane-server: %s\n", e.what());
        return 1;
    }
}
