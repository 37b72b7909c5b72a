#pragma once
// HTTP on the libcurl multi interface: every transfer advances inside Poll(), which never blocks, so the
// frame loop keeps its pace while requests are in flight.

#include <memory>
#include <string>

#include "platform/http.h"

namespace tolvane {

class CurlHttp : public Http {
  public:
    explicit CurlHttp(HttpLimits limits = {});
    ~CurlHttp() override;  // abandons the transfers still in flight; their requests stay not done
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    Request Get(const std::string& url) override;
    Request PostForm(const std::string& url, const Form& form) override;
    void Poll() override;
    bool Pending() const override;
    void WaitForActivity(double seconds) override;

  private:
    struct Impl;
    Request Start(std::shared_ptr<RequestState> state, std::string body);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane
