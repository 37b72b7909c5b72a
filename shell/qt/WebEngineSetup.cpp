/*
 * Sets or clears the web engine's sandbox switch by the effective user id, then initializes the
 * engine; builds without the engine get versions that report false and do nothing.
 */
#include "shell/qt/WebEngineSetup.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#ifdef TOLVANE_WITH_WEBENGINE
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

namespace tolvane {

void ApplySandboxPolicy(unsigned effectiveUserId) {
    if (effectiveUserId == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
    else
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

#ifdef TOLVANE_WITH_WEBENGINE
bool WebEngineBuiltIn() { return true; }

void PrepareWebEngine() {
    // The variable has to be in place before the engine starts.
    ApplySandboxPolicy(geteuid());
    QtWebEngineQuick::initialize();
}
#else
bool WebEngineBuiltIn() { return false; }
void PrepareWebEngine() {}
#endif

}  // namespace tolvane
