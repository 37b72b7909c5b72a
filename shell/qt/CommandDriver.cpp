/*
 * Feeds command lines from standard input to a session while a Qt event loop keeps the window
 * alive. The notifier calls ReadInput, which adds raw bytes to a buffer, and RunPending takes
 * whole lines from it and passes them to Execute. Execute answers the window's own commands itself
 * and leaves the rest to the session. The scene is synced to the window before a picture or a
 * measurement and after each session command, so the window shows what the command changed.
 */
#include "shell/qt/CommandDriver.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <iostream>

#include "platform/scene.h"
#include "shell/qt/QtPlatform.h"
#include "shell/qt/SceneBridge.h"
#include "shell/qt/ShellWindow.h"

namespace tolvane {

// The hook set here keeps a pointer to this driver, so it must not be called once the driver is
// gone.
CommandDriver::CommandDriver(Scene& scene, QtPlatform& platform, ShellWindow& window,
                             std::function<void()> quit)
    : scene_(scene), window_(window), session_(platform, scene), quit_(std::move(quit)) {
    // While commands run frames, QML sees each frame's result before the next one starts.
    platform.SetBetweenFrames([this] { window_.Bridge().Sync(); });
}

CommandDriver::~CommandDriver() = default;

void CommandDriver::Start() {
    notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
}

// Reads the descriptor directly, not through std::cin: the notifier watches the descriptor and
// would not fire for lines already held in a stream's buffer. One read may bring part of a line or
// several lines; an unfinished one stays in `buffer_` until its line feed arrives.
void CommandDriver::ReadInput() {
    char chunk[4096];
    ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
    } else {
        eof_ = true;
        notifier_->setEnabled(false);
        // A last line without its line feed still counts.
        if (!buffer_.empty() && buffer_.back() != '\n') buffer_ += '\n';
    }
    RunPending();
}

void CommandDriver::RunPending() {
    // A command that runs frames lets the window's events through; input read meanwhile waits its turn.
    if (busy_ || ended_) return;
    busy_ = true;
    // Input still waiting would make the notifier fire again and again while a command lets events
    // through.
    notifier_->setEnabled(false);
    for (std::size_t nl; !ended_ && (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        // Removed before it is carried out, so `buffer_` holds only lines still to do. The loop
        // searches the buffer afresh each time and needs no saved position.
        buffer_.erase(0, nl + 1);
        if (!Execute(line, std::cout)) ended_ = true;
        std::cout.flush();
    }
    busy_ = false;
    if (ended_ || eof_) {
        // Set before `quit_` is called, so a later RunPending returns at once and `quit_` runs a
        // single time.
        ended_ = true;
        quit_();
        return;
    }
    notifier_->setEnabled(true);
}

namespace {

// substr throws when the start lies beyond the end, as for a bare "screenshot": 10 characters,
// with the argument expected at 11. Such a line gives an empty argument instead.
std::string Rest(const std::string& line, std::size_t word) {
    return word < line.size() ? line.substr(word) : std::string();
}

}  // namespace

bool CommandDriver::Execute(const std::string& rawLine, std::ostream& out) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length test keeps longer words out: "screenshots" goes on to the session, which answers
    // that it is unknown.
    if (line.rfind("screenshot", 0) == 0 && (line.size() == 10 || line[10] == ' ')) {
        std::string file = Rest(line, 11);
        window_.Bridge().Sync();
        QString error;
        if (file.empty())
            out << "error: screenshot needs a file name\n";
        else if (!window_.Screenshot(QString::fromStdString(file), error))
            out << "error: " << error.toStdString() << "\n";
        else
            out << "ok\n";
        return true;
    }
    if (line.rfind("drawn", 0) == 0 && (line.size() == 5 || line[5] == ' ')) {
        std::string path = Rest(line, 6);
        if (path.empty()) {
            out << "error: drawn needs an element path\n";
            return true;
        }
        window_.Bridge().Sync();
        DrawnBox box = window_.Drawn(QString::fromStdString(path));
        const QRectF& r = box.rect;
        if (!box.drawn)
            out << path << " drawn=0\n";
        else
            out << path << " drawn=1 x=" << std::lround(r.x()) << " y=" << std::lround(r.y())
                << " w=" << std::lround(r.width()) << " h=" << std::lround(r.height())
                << " size=" << std::lround(box.size.width()) << "x" << std::lround(box.size.height())
                << " whole=" << box.whole << " role=" << box.role.toStdString()
                << " item=" << box.item.toStdString() << "\n";
        out << "ok\n";
        return true;
    }
    // A click the scene takes is a press the window shows as a person's.
    Element* pressed = line.rfind("click ", 0) == 0 ? scene_.Find(Rest(line, 6)) : nullptr;
    // Worked out before the command runs, because the click may itself hide or disable the button.
    // The conditions are those of Session::Click and must change together with them, or the window
    // would show presses the session refused.
    bool takes = pressed && pressed->Is(kButton) && pressed->Interactable() && pressed->ActiveInScene();
    Session::Outcome outcome = session_.Execute(line, out);
    if (takes) window_.Bridge().Pressed(QString::fromStdString(pressed->Path()));
    window_.Bridge().Sync();
    return outcome == Session::Outcome::Continue;
}

}  // namespace tolvane
