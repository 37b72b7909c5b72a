# Writes a C++ source that holds the dashboard's files as raw strings, so the binary serves them itself.
# Called as: cmake -DOUT=file.cpp -DDIR=dashboard -P embed.cmake
set(body "#include \"routes/dashboard_assets.h\"\n\nnamespace tolvane::server {\n\nstd::string_view DashboardAsset(std::string_view name) {\n")
foreach(f index.html dashboard.css dashboard.js words.js embed.html embed.css embed.js)
    file(READ "${DIR}/${f}" text)
    string(APPEND body "    if (name == \"${f}\") return R\"tolvane_asset(${text})tolvane_asset\";\n")
endforeach()
string(APPEND body "    return {};\n}\n\n}  // namespace tolvane::server\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
