// tolvane-headless: the app's scene on a virtual clock, driven by one command per line on standard input.

#include <iostream>
#include <string>
#include <vector>

#include "app/scene/BuildScene.h"
#include "platform/scene.h"
#include "shell/common/Session.h"
#include "shell/common/ShellOptions.h"
#include "shell/headless/HeadlessPlatform.h"

// Runs the app's scene from commands on standard input. The options are parsed first, and a bad
// one ends the run with status 2 before any service is made. The platform is declared before the
// scene and the session that use it, so it is destroyed after them. Each answer is flushed at
// once, so a program driving the shell through a pipe can read it before sending the next line.
// Input that ends without a quit still goes through the session's EndOfInput.
int main(int argc, char** argv) {
    using namespace tolvane;
    ShellOptions options = DefaultShellOptions();
    std::string error = ParseShellOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!error.empty()) {
        std::cerr << "error: " << error << "\n" << ShellUsage() << "\n";
        return 2;
    }
    HeadlessPlatform platform(options);
    Scene scene(platform.platform());
    BuildScene(scene, options.settings);
    Session session(platform, scene);
    std::string line;
    while (std::getline(std::cin, line)) {
        Session::Outcome outcome = session.Execute(line, std::cout);
        std::cout.flush();
        if (outcome == Session::Outcome::Quit) return 0;
    }
    session.EndOfInput(std::cout);
    return 0;
}
