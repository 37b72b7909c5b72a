// The web app's files under BASE/app/: the built folder, with the media types, caching and security
// headers a browser needs.
#pragma once

#include <optional>
#include <string>

#include "http/message.h"

namespace tolvane::server {

// The Content-Security-Policy of the app's files: its own code only, no inline script, no outside host.
inline constexpr const char* kWebAppPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
    "frame-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'self'";

class WebApp {
  public:
    // `folder` holds index.html; "" serves nothing.
    explicit WebApp(std::string folder) : folder_(std::move(folder)) {}
    bool Enabled() const { return !folder_.empty(); }
    // The reply for `name`, the decoded path below "app/" ("" is the page); 404 for anything that is not a
    // file of the folder (a name that climbs out of it included).
    Response Serve(const std::string& name) const;

  private:
    std::string folder_;
};

}  // namespace tolvane::server
