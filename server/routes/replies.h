// The one place where outcomes and errors become HTTP replies. Reply words go out exactly, without a line
// end: the app compares whole bodies.
#pragma once

#include <string>
#include <string_view>

#include "core/protest_service.h"
#include "http/message.h"

namespace tolvane::server::reply {

Response Text(std::string body, std::string contentType = "text/plain; charset=utf-8");
// An HTTP error status with a short explanation; the app treats every such reply as a failed request.
Response Error(int status, std::string_view why);
Response MethodNotAllowed(std::string_view allow);
// An HTML page of ours: not to be sniffed as anything else, framed by no other site, sending its address
// nowhere, and loading only what its Content-Security-Policy allows.
Response Page(std::string html, std::string_view policy);
// The donation page: runs no script.
Response DonationPage(std::string html);
// The outcome's word (protocol::Word); a store failure is a 503.
Response Participation(ProtestService::Result result);
// The contact word (protocol::ContactWord) of a message taken or refused; a store failure is a 503.
Response Contact(ProtestService::Result result);

}  // namespace tolvane::server::reply
