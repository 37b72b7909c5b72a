#pragma once
// --commands: the headless shell's command lines from standard input, carried out by its session against
// the window's scene, plus the window's own commands:
//   screenshot FILE   a PNG of the window as drawn now
//   drawn PATH        where the topmost visible item bound to PATH is drawn: the part that shows
//                     (x y w h; w=0 h=0 when it is scrolled away), its whole size, whether all of it can
//                     be seen (whole=1; in a scrolling area, a scroll away), its kind and the element the
//                     item stands for: "PATH drawn=1 x=X y=Y w=W h=H size=WxH whole=0|1
//                     role=control|scroll|text|surface item=PATH", or "PATH drawn=0"
// Every answer ends in "ok" or "error: WHY", as the session's do. The app ends at the end of the input or
// when it quits.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "shell/common/Session.h"

namespace tolvane {

class QtPlatform;
class Scene;
class ShellWindow;

class CommandDriver : public QObject {
    Q_OBJECT
  public:
    CommandDriver(Scene& scene, QtPlatform& platform, ShellWindow& window, std::function<void()> quit);
    ~CommandDriver() override;

    // Starts reading standard input.
    void Start();
    // Carries out one line; false when the app has ended.
    bool Execute(const std::string& line, std::ostream& out);

  private:
    void ReadInput();
    void RunPending();

    Scene& scene_;
    ShellWindow& window_;
    Session session_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string buffer_;
    bool busy_ = false;
    bool ended_ = false;
    bool eof_ = false;
};

}  // namespace tolvane
