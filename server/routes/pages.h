// The bodies the server writes from data: the handshake, the reverse-geocoding answer and the count replies
// (the server's data handed to the protocol's writers), and the donation page. Pure functions of their
// inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/catalog.h"
#include "core/protest_service.h"
#include "geocoder/geocoder.h"
#include "http/form.h"

namespace tolvane::server::page {

// Six pieces joined by "[": geolocation template, notice type|text|link, app address, ad placement,
// test-mode flag, minutes between videos. ownGeoTemplate is used when no template is set.
std::string Handshake(const Catalog& catalog, std::string_view ownGeoTemplate);

// The reverse-geocoding answer of protocol::WriteGeoAnswer; no place (open sea) gives empty values.
std::string GeoAnswer(double latitude, double longitude, const std::optional<geo::Place>& place);

// protocol::WriteCount: the country's figure "|" the city's as published (below the small-count threshold
// its marker, "<5").
std::string Count(const ProtestService::Counted& c);
// protocol::WriteDetail of the day's published figures: the named cities, then the unnamed piece.
std::string Detail(const DayFigures& d);

// The donation page for the query the app builds (ipv, donate, Title, desc, amount). The user id (ipv) is
// not shown. Every value shown loses its control characters and is HTML-escaped; donationLink is the
// payment page set by the admin (empty: none yet).
std::string Donation(const Form& query, std::string_view donationLink);

}  // namespace tolvane::server::page
