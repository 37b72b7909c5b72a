#pragma once
// A blocking HTTP/1.1 client on 127.0.0.1 for asking a server under test directly, one connection per
// request.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    int status = 0;  // 0: no reply (connection failed or closed)
    std::string body;
    std::string contentType;
    std::string allow;
    std::map<std::string, std::string> headers;  // every header line by its lower-case name
};

// application/x-www-form-urlencoded, as the app writes it.
std::string FormEncode(const Fields& fields);
// Percent-encodes everything but unreserved characters (for paths and queries).
std::string UrlEncode(const std::string& text);

// `headers` are added as they are, a name given twice on two lines.
HttpReply Get(int port, const std::string& target, const Fields& headers = {});
HttpReply Head(int port, const std::string& target, const Fields& headers = {});
// A form POST; a header given here replaces one of the same name.
HttpReply Post(int port, const std::string& target, const Fields& fields, const Fields& headers = {});
HttpReply PostBody(int port, const std::string& target, const std::string& body,
                   const std::string& contentType);
// Sends bytes as they are and returns everything the server sent back until it closed the connection.
std::string Raw(int port, const std::string& bytes);
// The body of the last reply in what Raw returned.
std::string LastBody(const std::string& raw);

}  // namespace tolvane::test
