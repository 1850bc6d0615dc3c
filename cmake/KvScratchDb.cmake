# kv_scratchdb: fresh databases on either back end (the template file copied, or a server
# database cloned from one made from the schema files), shared by the tests, the benchmarks and
# the stress driver.
if(NOT TARGET kv_scratchdb)
  add_library(kv_scratchdb STATIC
    "${PROJECT_SOURCE_DIR}/tests/support/scratchdb.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/scratchdb.h")
  kv_warnings(kv_scratchdb)
  target_include_directories(kv_scratchdb PUBLIC "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(kv_scratchdb PUBLIC kv_core)
  target_compile_definitions(kv_scratchdb PRIVATE
    KV_SCHEMA_DIR="${PROJECT_SOURCE_DIR}/db/schema"
    KV_TEMPLATE_DEFAULT="${KV_TEMPLATE_FILE}")
  add_dependencies(kv_scratchdb kv_template)
endif()
