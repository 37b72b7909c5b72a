/*
 * Reads the Qt shell's own flags into QtShellOptions and leaves the other arguments for whoever
 * parses next. TakeQtShellOptions applies the environment first and the flags after it, so a flag
 * wins, and a repeated flag's last value counts. The two parsers return an error text, or an empty
 * one on success, and write to `out` only once their value is accepted.
 */
#include "shell/qt/QtShellOptions.h"

#include <cstdlib>

namespace tolvane {

std::string ParseLocationSource(const std::string& value, QtShellOptions& out) {
    if (value == "fixed") {
        out.location = LocationSource::Fixed;
    } else if (value == "system") {
        out.location = LocationSource::System;
    } else if (value.rfind("nmea:", 0) == 0 && value.size() > 5) {
        // The size test turns away "nmea:" without a file; "nmea:trip.log" leaves "trip.log".
        out.location = LocationSource::Nmea;
        out.nmeaLog = value.substr(5);
    } else {
        return "--location-source \"" + value + "\" is not fixed, system or nmea:FILE";
    }
    return {};
}

std::string ParseWindowSize(const std::string& value, QtShellOptions& out) {
    auto number = [](const std::string& digits, int& n) {
        // Five digits are enough for 10000 and keep std::stoi from overflowing.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        n = std::stoi(digits);
        return n >= 320 && n <= 10000;
    };
    // Splits at the first "x": "400x860" gives 400 and 860, while "400x860x2" fails because
    // "860x2" is not all digits.
    std::size_t x = value.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !number(value.substr(0, x), w) || !number(value.substr(x + 1), h))
        return "--window \"" + value + "\" is not WIDTHxHEIGHT with each from 320 to 10000";
    out.width = w, out.height = h;
    return {};
}

std::string TakeQtShellOptions(std::vector<std::string>& args, QtShellOptions& out) {
    if (const char* env = std::getenv("TOLVANE_LOCATION_SOURCE"); env && *env)
        if (std::string e = ParseLocationSource(env, out); !e.empty()) return "TOLVANE_LOCATION_SOURCE: " + e;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--commands") {
            out.commands = true;
        } else if (args[i] == "--window") {
            if (i + 1 >= args.size()) return "--window needs a value";
            if (std::string e = ParseWindowSize(args[++i], out); !e.empty()) return e;
        } else if (args[i] == "--location-source") {
            if (i + 1 >= args.size()) return "--location-source needs a value";
            if (std::string e = ParseLocationSource(args[++i], out); !e.empty()) return e;
        } else {
            rest.push_back(args[i]);
        }
    }
    // Reached only when everything parsed: after an error `args` is unchanged, though `out` may
    // hold the options read before it.
    args = std::move(rest);
    return {};
}

}  // namespace tolvane
