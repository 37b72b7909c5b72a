#pragma once
// The functions of browser.js that the browser services call, and a plain C++ face over them. Strings
// returned by the browser are malloc'ed UTF-8, taken over (and freed) by the wrappers.

#include <cstdint>
#include <string>

extern "C" {
void tolvane_js_fetch(int id, const char* method, const char* url, const char* body, int bodyLength,
                      int connectMs, int totalMs, int maxBytes);
double tolvane_js_now_ms();
double tolvane_js_scene_ms();
void tolvane_js_to_local(double unixSeconds, int* out6);
double tolvane_js_from_local(int year, int month, int day, int hour, int minute, int second);
char* tolvane_js_month_name(int month, const char* locale);
// The stored bytes and their count; none (null) with a count of 0 when nothing is stored under the key,
// of -1 when the browser refuses to read it or it holds what is not one byte per character.
char* tolvane_js_store_get(const char* key, int* size);
int tolvane_js_store_set(const char* key, const char* data, int size);
// 1 stored, 0 not stored, -1 the browser refuses to say.
int tolvane_js_store_has(const char* key);
char* tolvane_js_upper(const char* text, const char* locale);
int tolvane_js_is_word(int codePoint);
char* tolvane_js_call(const char* what, const char* argument);
int tolvane_js_random(int below);
}

namespace tolvane::browser {

// Takes over a string the browser returned; "" for none.
std::string Take(char* text);
// Asks the page's shell (window.tolvaneShell.call): what to do, one argument (JSON where it needs more).
std::string Call(const std::string& what, const std::string& argument = "");
// `text` as a JSON string, quotes included.
std::string Json(const std::string& text);

}  // namespace tolvane::browser
