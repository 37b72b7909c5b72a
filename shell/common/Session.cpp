#include "shell/common/Session.h"

#include <cmath>

#include "app/core/StateFile.h"
#include "platform/linux/fixed_location.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "shell/common/ElementLine.h"
#include "shell/common/ShellEnvironment.h"

namespace tolvane {
namespace {

Session::Outcome Ok(std::ostream& out) {
    out << "ok\n";
    return Session::Outcome::Continue;
}

Session::Outcome Error(std::ostream& out, const std::string& why) {
    out << "error: " << why << "\n";
    return Session::Outcome::Continue;
}

// The first word of `text` and what follows the blank after it.
std::pair<std::string, std::string> FirstWord(const std::string& text) {
    // Splits at the first blank alone: "P  x" gives "P" and " x", so typed text keeps its own
    // leading blanks.
    std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace

const std::vector<Session::Command>& Session::Commands() {
    static const std::vector<Command> commands = {
        {"wait", &Session::Wait},
        {"frames", &Session::Frames},
        {"click", &Session::Click},
        {"type", &Session::Type},
        {"get", &Session::Get},
        {"screen", &Session::Screen},
        {"events", &Session::Events},
        {"state", &Session::State},
        {"quit", &Session::QuitApp},
        {"location", &Session::SetLocation},
        {"position", &Session::SetPosition},
    };
    return commands;
}

Session::Outcome Session::Execute(const std::string& rawLine, std::ostream& out) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a script saved with CR LF line ends
    // "#" marks a comment in the first column only. Leading blanks are not trimmed: " wait 1"
    // splits into an empty name and is answered as an unknown command.
    if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#') return Outcome::Continue;
    auto [name, args] = FirstWord(line);
    for (const Command& c : Commands())
        if (name == c.name) return (this->*c.handler)(args, out);
    return Error(out, "unknown command \"" + name + "\"");
}

// Part of a frame counts as a whole one: 0.005 s is 0.5 frames, 0.499 after the tolerance, and
// rounds up to 1. An argument of 0 gives ceil(-0.001), which is 0 frames.
Session::Outcome Session::Wait(const std::string& args, std::ostream& out) {
    std::optional<float> seconds = ParseFloat(args);
    if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds)
        return Error(out, "wait needs a number of seconds from 0 to 86400, not \"" + args + "\"");
    // Whole frames of 10 ms; the tolerance keeps "0.3" at 30 frames despite float rounding.
    auto frames =
        static_cast<long long>(std::ceil(static_cast<double>(*seconds) / kShellFrameSeconds - 1e-3));
    return RunFrames(frames, out);
}

Session::Outcome Session::Frames(const std::string& args, std::ostream& out) {
    std::optional<std::int32_t> n = ParseInt32(args);
    if (!n || *n < 0 || *n > kMaxFrames)
        return Error(out, "frames needs a whole number from 0 to 10000000, not \"" + args + "\"");
    return RunFrames(*n, out);
}

// Time passes first, so the scene runs each frame with that frame's time already gone by. The quit
// request is looked at after every frame, and the frames left over are then dropped. With 0 frames
// nothing runs and the answer is "ok".
Session::Outcome Session::RunFrames(long long frames, std::ostream& out) {
    for (long long i = 0; i < frames; ++i) {
        platform_.PassFrameTime();
        scene_.RunFrame();
        if (platform_.platform().device.QuitRequested()) return EndApp(out);
    }
    return Ok(out);
}

// Prints "quit" without an "ok", so a script whose click or wait ends the app sees "quit" as the
// last line. Only QuitApp adds an "ok" after it.
Session::Outcome Session::EndApp(std::ostream& out) {
    scene_.Quit();
    out << "quit\n";
    return Outcome::Quit;
}

// For "click" and "get" the path is the whole argument, so even a blank at its end makes it
// malformed. The error is already written when nullptr comes back; callers just return Continue,
// or a second answer would follow.
Element* Session::Lookup(const std::string& path, std::ostream& out) {
    if (path.empty() || path.find(' ') != std::string::npos) {
        Error(out, "an element path has the form Panel/Name, not \"" + path + "\"");
        return nullptr;
    }
    Element* e = scene_.Find(path);
    if (!e) Error(out, "no element \"" + path + "\"");
    return e;
}

Session::Outcome Session::Click(const std::string& args, std::ostream& out) {
    Element* e = Lookup(args, out);
    if (!e) return Outcome::Continue;
    // The first check that fails names the cause: a button both inactive and disabled is reported
    // as not active.
    if (!e->Is(kButton)) return Error(out, args + " is not a button");
    if (!e->ActiveInScene()) return Error(out, args + " is not active");
    if (!e->Interactable()) return Error(out, args + " is not clickable");
    e->Click();
    // A button that quits the app (the quit button, a closing popup) ends the session at once.
    if (platform_.platform().device.QuitRequested()) return EndApp(out);
    return Ok(out);
}

Session::Outcome Session::Type(const std::string& args, std::ostream& out) {
    auto [path, raw] = FirstWord(args);
    Element* e = Lookup(path, out);
    if (!e) return Outcome::Continue;
    if (!e->Is(kInput)) return Error(out, path + " is not an input field");
    if (!e->ActiveInScene()) return Error(out, path + " is not active");
    // "type PATH" with nothing after it leaves `raw` empty, which unescapes to an empty text and
    // is typed as such, not refused.
    std::optional<std::string> text = UnescapeTyped(raw);
    if (!text) return Error(out, "the text may only hold the escapes \\n and \\\\");
    e->Type(std::move(*text));  // clipped by the field's character limit, change handlers run
    return Ok(out);
}

Session::Outcome Session::Get(const std::string& args, std::ostream& out) {
    Element* e = Lookup(args, out);
    if (!e) return Outcome::Continue;
    out << DescribeElement(*e) << "\n";
    return Ok(out);
}

Session::Outcome Session::Screen(const std::string& args, std::ostream& out) {
    if (!args.empty()) return Error(out, "screen takes no argument");
    for (Element* e : scene_.Elements())
        if (e->ActiveInScene()) out << DescribeElement(*e) << "\n";
    return Ok(out);
}

// The swap hands over the gathered lines and leaves the host's list empty, so each event is
// delivered once.
std::vector<std::string> SessionHost::TakeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

Session::Outcome Session::Events(const std::string& args, std::ostream& out) {
    if (!args.empty()) return Error(out, "events takes no argument");
    // Taking the events removes them, so asking twice in a row prints them the first time only.
    // Quotes stay unescaped because the line is not wrapped in quotes.
    for (const std::string& line : platform_.TakeEvents()) out << EscapeText(line, false) << "\n";
    return Ok(out);
}

Session::Outcome Session::State(const std::string& args, std::ostream& out) {
    if (!args.empty()) return Error(out, "state takes no argument");
    Files& files = platform_.platform().files;
    std::string content;
    switch (files.ReadAll(StateFilePath(files), content)) {
        case FileRead::Absent:
            out << "none\n";
            return Ok(out);
        case FileRead::Unreadable:
            return Error(out, "the state file " + StateFilePath(files) + " cannot be read");
        case FileRead::Read:
            break;
    }
    out << EscapeText(content, false) << "\n";
    return Ok(out);
}

Session::Outcome Session::SetLocation(const std::string& args, std::ostream& out) {
    // Asked before the argument is parsed, so a shell without a driven location gives this error
    // whatever follows the command.
    FixedLocation* location = platform_.DrivenLocation();
    if (!location) return Error(out, "the location service is not driven by this shell");
    std::optional<LocationMode> mode = ParseLocationMode(args);
    if (!mode) return Error(out, "location needs on, off, fail or stuck, not \"" + args + "\"");
    location->SetMode(*mode);
    return Ok(out);
}

Session::Outcome Session::SetPosition(const std::string& args, std::ostream& out) {
    FixedLocation* location = platform_.DrivenLocation();
    if (!location) return Error(out, "the location service is not driven by this shell");
    std::optional<LocationFix> fix = ParsePosition(args);
    if (!fix) return Error(out, "position needs LAT,LON in degrees, not \"" + args + "\"");
    location->SetFix(*fix);
    return Ok(out);
}

// Takes the same steps as QuitApp, the device first and then the scene, but writes no "ok", since
// no command is waiting for an answer.
void Session::EndOfInput(std::ostream& out) {
    platform_.platform().device.Quit();
    EndApp(out);
}

Session::Outcome Session::QuitApp(const std::string& args, std::ostream& out) {
    if (!args.empty()) return Error(out, "quit takes no argument");
    platform_.platform().device.Quit();
    EndApp(out);
    out << "ok\n";
    return Outcome::Quit;
}

}  // namespace tolvane
