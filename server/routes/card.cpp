#include "routes/card.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

#include "common/text.h"

namespace tolvane::server {
namespace {

// A name longer than the card's left half is cut, whole characters kept.
std::string Fit(const std::string& text, std::size_t bytes) {
    const std::string kept = ClipUtf8(text, bytes);
    return kept.size() < text.size() ? kept + "…" : kept;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string CardSvg(const CardTexts& texts, const CountryMap* map, const CityFigures& cities,
                    const MapTexts& mapTexts) {
    // The texts start at the card's left edge, or at its right one in a language written right to left.
    const bool rtl = texts.rightToLeft;
    const auto x = [rtl](int fromStart) { return std::to_string(rtl ? kCardWidth - fromStart : fromStart); };
    const std::string font = "font-family=\"Noto Sans, Noto Sans CJK SC, sans-serif\"";
    std::string out =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"630\" viewBox=\"0 0 1200 630\">"
        "<rect width=\"1200\" height=\"630\" fill=\"#f4f5f7\"/>"
        "<rect x=\"24\" y=\"24\" width=\"1152\" height=\"582\" rx=\"18\" fill=\"#fff\"/>";
    out += "<g " + font + " fill=\"#1c2330\"" + (rtl ? " text-anchor=\"end\"" : "") + ">";
    out += "<text x=\"" + x(70) +
           "\" y=\"110\" font-size=\"40\" font-weight=\"bold\" fill=\"#1b5e20\">Tolvane</text>";
    out += "<text x=\"" + x(70) + "\" y=\"200\" font-size=\"58\" font-weight=\"bold\">" +
           XmlText(Fit(texts.country, 40)) + "</text>";
    out += "<text x=\"" + x(70) + "\" y=\"260\" font-size=\"36\" fill=\"#5b6475\">" + XmlText(texts.date) +
           "</text>";
    out += "<text x=\"" + x(70) + "\" y=\"400\" font-size=\"120\" font-weight=\"bold\">" +
           XmlText(texts.figure) + "</text>";
    out += "<text x=\"" + x(74) + "\" y=\"460\" font-size=\"38\" fill=\"#5b6475\">" +
           XmlText(Fit(texts.participants, 60)) + "</text>";
    if (!texts.simulation.empty())
        out += "<rect x=\"" + x(rtl ? 490 : 70) +
               "\" y=\"500\" width=\"420\" height=\"64\" rx=\"8\" fill=\"#fef3c7\" stroke=\"#b45309\" "
               "stroke-width=\"3\" stroke-dasharray=\"10 6\"/><text x=\"" +
               x(92) + "\" y=\"544\" font-size=\"34\" font-weight=\"bold\" fill=\"#78350f\">" +
               XmlText(Fit(texts.simulation, 40)) + "</text>";
    out += "</g>";
    if (map) {
        out += "<svg x=\"" + std::string(rtl ? "60" : "640") +
               "\" y=\"50\" width=\"500\" height=\"530\" viewBox=\"-20 -20 ";
        out += std::to_string(map->width + 40) + ' ' + std::to_string(map->height + 40) + "\">";
        // The card's own mark says "simulation"; the map's would be too small to read.
        MapTexts quiet = mapTexts;
        quiet.simulation.clear();
        out += MapBody(*map, cities, !texts.simulation.empty(), quiet, 0) + "</svg>";
    }
    return out + "</svg>";
}

std::optional<std::string> RenderPng(const std::string& svg, int width, int height, std::string* error) {
    GError* failure = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure),
        g_object_unref);
    auto fail = [&](const char* what) -> std::optional<std::string> {
        *error = std::string(what) + (failure ? std::string(": ") + failure->message : "");
        if (failure) g_error_free(failure);
        return std::nullopt;
    };
    if (!handle) return fail("unreadable SVG");
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cairo(cairo_create(surface.get()), cairo_destroy);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &failure))
        return fail("not rendered");
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), Append, &png) != CAIRO_STATUS_SUCCESS)
        return fail("PNG not written");
    return png;
}

}  // namespace tolvane::server
