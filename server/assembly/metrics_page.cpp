// The metrics page and its front: every family the server shows, in one place, named as Prometheus
// expects (counters end in _total, durations are in seconds, sizes in bytes).
#include <cstdio>

#include "assembly/server.h"
#include "routes/replies.h"

namespace tolvane::server {
namespace {

using Result = ProtestService::Result;

void Answers(metrics::Page& page, const ServiceMetrics& m, ServiceMetrics::Asked asked, const char* name,
             const char* help, std::initializer_list<Result> results) {
    page.Family(name, "counter", help);
    for (Result r : results)
        page.Sample(name, {{"result", ProtestService::ResultName(r)}},
                    static_cast<double>(m.answers[asked][static_cast<std::size_t>(r)].Value()));
}

}  // namespace

std::string Server::MetricsPage() {
    if (!metrics_) return "";
    metrics::Page page;
    const ServiceMetrics& service = metrics_->service;
    Answers(page, service, ServiceMetrics::kParticipation, "tolvane_participations_total",
            "Participations answered, by result (failed: the store failed).",
            {Result::Saved, Result::AlreadySaved, Result::NotSaved, Result::NotSavedUser, Result::Failed});
    Answers(page, service, ServiceMetrics::kRegistration, "tolvane_registrations_total",
            "User registrations answered, by result.", {Result::Saved, Result::NotSaved, Result::Failed});
    Answers(page, service, ServiceMetrics::kContact, "tolvane_contact_messages_total",
            "Contact messages answered, by result.", {Result::Saved, Result::NotSaved, Result::Failed});

    page.Family("tolvane_allowance_refusals_total", "counter",
                "Requests refused by an allowance: new user ids per client, contact messages per client, per "
                "network and stored from all clients.");
    const std::pair<ServiceMetrics::Refusal, const char*> allowances[] = {
        {ServiceMetrics::kNewUsers, "new_users"},
        {ServiceMetrics::kContactsPerClient, "contacts_per_client"},
        {ServiceMetrics::kContactsPerNetwork, "contacts_per_network"},
        {ServiceMetrics::kContactsStored, "contacts_stored"}};
    for (const auto& [refusal, name] : allowances)
        page.Sample("tolvane_allowance_refusals_total", {{"allowance", name}},
                    static_cast<double>(service.refusals[refusal].Value()));

    // Only the routes and statuses that have been asked for: the others would be hundreds of zeros.
    const RouteMetrics& routes = metrics_->routes;
    const auto& names = Router::RouteNames();
    page.Family("tolvane_http_requests_total", "counter",
                "Requests answered by the routes, by route and status.");
    for (std::size_t route = 0; route < names.size(); ++route)
        for (std::size_t code = 0; code <= RouteMetrics::kOtherCode; ++code)
            if (const auto n = routes.Requests(route, code)) {
                const std::string status =
                    code < RouteMetrics::kCodes.size() ? std::to_string(RouteMetrics::kCodes[code]) : "other";
                page.Sample("tolvane_http_requests_total", {{"route", names[route]}, {"code", status}},
                            static_cast<double>(n));
            }
    page.Family("tolvane_http_request_duration_seconds", "histogram",
                "Time from a request's arrival at the routes to its answer, by route.");
    for (std::size_t route = 0; route < names.size(); ++route)
        if (auto seconds = routes.Seconds(route); seconds.buckets.back() > 0)
            page.Histogram("tolvane_http_request_duration_seconds", {{"route", names[route]}}, seconds);

    page.Family("tolvane_http_front_answers_total", "counter",
                "Requests the HTTP front answered itself, by status: malformed or too large (4xx, 501), "
                "past the reply deadline or the reply memory (503).");
    for (std::size_t i = 0; i < metrics_->front.size(); ++i) {
        const auto& codes = Watched::kFrontCodes;
        page.Sample("tolvane_http_front_answers_total",
                    {{"code", i < codes.size() ? std::to_string(codes[i]) : "other"}},
                    static_cast<double>(metrics_->front[i].Value()));
    }

    const WriterMetrics& writer = metrics_->writer;
    page.Family("tolvane_store_commit_duration_seconds", "histogram",
                "Time the store took to commit one batch of writes (before its sync).");
    page.Histogram("tolvane_store_commit_duration_seconds", {}, writer.commitSeconds.Read());
    page.Family("tolvane_store_sync_duration_seconds", "histogram",
                "Time one sync took to make the batches committed before it durable.");
    page.Histogram("tolvane_store_sync_duration_seconds", {}, writer.syncSeconds.Read());
    page.Family("tolvane_store_batch_writes", "histogram", "Writes committed together in one batch.");
    page.Histogram("tolvane_store_batch_writes", {}, writer.batchSize.Read());

    page.Family("tolvane_store_waiting_writes", "gauge", "Writes queued for the next batch.");
    page.Sample("tolvane_store_waiting_writes", {}, static_cast<double>(writer_->Waiting()));
    page.Family("tolvane_http_open_connections", "gauge", "Connections open on the public address.");
    page.Sample("tolvane_http_open_connections", {}, http_ ? http_->OpenConnections() : 0);
    // A store that cannot tell its size now leaves the sample out, rather than showing a false one.
    try {
        if (const auto bytes = store_->SizeBytes()) {
            page.Family("tolvane_store_size_bytes", "gauge", "Bytes the database takes.");
            page.Sample("tolvane_store_size_bytes", {}, static_cast<double>(*bytes));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane-server: the metrics page has no store size: %s\n", e.what());
    }
    return page.text();
}

void Server::AnswerMetrics(const Request& request, const HttpServer::Respond& respond) {
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path != "/metrics") return respond(reply::Error(404, "only /metrics is served here"));
    if (request.method != "GET" && request.method != "HEAD")
        return respond(reply::MethodNotAllowed("GET, HEAD"));
    Response r = reply::Text(MetricsPage(), metrics::Page::kContentType);
    r.headers.push_back({"Cache-Control", "no-store"});
    respond(std::move(r));
}

}  // namespace tolvane::server
