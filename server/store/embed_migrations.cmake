# Writes a C++ source that holds every migration file as a raw string, so the binary carries its schema.
# Called as: cmake -DOUT=file.cpp -DDIR=migrations -P embed_migrations.cmake
file(GLOB files RELATIVE "${DIR}" "${DIR}/*.sql")
list(SORT files)
set(body "#include \"store/migrations.h\"\n\nnamespace tolvane::server {\n\nconst std::vector<Migration>& Migrations() {\n    static const std::vector<Migration> kAll = {\n")
foreach(f IN LISTS files)
    string(REGEX MATCH "^[0-9]+" version "${f}")
    string(REGEX REPLACE "^0+([0-9])" "\\1" version "${version}")
    file(READ "${DIR}/${f}" sql)
    string(APPEND body "        {${version}, R\"tolvane_sql(${sql})tolvane_sql\"},\n")
endforeach()
string(APPEND body "    };\n    return kAll;\n}\n\n}  // namespace tolvane::server\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
