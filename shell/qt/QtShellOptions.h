#pragma once
// The options only the Qt shell has; every other option is every shell's (ShellOptions).

#include <string>
#include <vector>

namespace tolvane {

enum class LocationSource {
    Fixed,   // the position and behaviour of --position and --location (the demo's default)
    System,  // the system's position source through Qt Positioning
    Nmea,    // an NMEA log replayed through Qt Positioning
};

struct QtShellOptions {
    bool commands = false;  // read the headless command lines on standard input
    LocationSource location = LocationSource::Fixed;
    std::string nmeaLog;  // the log, for LocationSource::Nmea
    int width = 400;      // the window's size at start, in window units
    int height = 860;
};

// Takes the Qt shell's own flags out of `args`: --commands, --window WIDTHxHEIGHT and --location-source
// fixed|system|nmea:FILE (default from the environment variable TOLVANE_LOCATION_SOURCE, then fixed).
// Returns an error text, or "" when they are understood.
std::string TakeQtShellOptions(std::vector<std::string>& args, QtShellOptions& out);
// Reads one --location-source value.
std::string ParseLocationSource(const std::string& value, QtShellOptions& out);
// Reads one --window value: two whole numbers joined by "x", each from 320 (the smallest phone the
// window is drawn for) to 10000.
std::string ParseWindowSize(const std::string& value, QtShellOptions& out);

}  // namespace tolvane
