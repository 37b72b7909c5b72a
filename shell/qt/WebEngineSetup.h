#pragma once
// Starting the web engine, which must happen before the application object exists.

namespace tolvane {

// Whether this build carries the web engine.
bool WebEngineBuiltIn();
// The engine's sandbox cannot start as root, so for root (effective user id 0) it is switched off; for
// every other user it stays on, even when the environment inherited a switch that turns it off.
void ApplySandboxPolicy(unsigned effectiveUserId);
// Applies the sandbox policy for this process and starts the engine's Qt Quick integration. Call before
// QGuiApplication is made.
void PrepareWebEngine();

}  // namespace tolvane
