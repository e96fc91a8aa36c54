# The optional docs target: API reference pages built by Doxygen from the public headers, in
# build/<preset>/docs/html. Nothing else depends on it, and without Doxygen there is no target.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(ZD_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${ZD_DOCS_OUTPUT}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND Doxygen::doxygen ${ZD_DOCS_OUTPUT}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Building the API reference pages in ${ZD_DOCS_OUTPUT}/html"
    VERBATIM)
endif()

# docs/tables.md, docs/descriptors.md and docs/splice_api.md are generated from the headers: the test fails when a
# public function was added or renamed without running scripts/api_index.sh.
if(ZEDERI9_BUILD_TESTS)
  add_test(NAME docs_api_index COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/api_index.sh --check)
endif()
