# kv_add_test(name LABEL core|report|ui SOURCES ... [LIBS ...])
# One GoogleTest executable. Every test gets a fresh database through tests/support;
# GUI tests run on Qt's offscreen platform.
function(kv_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  kv_warnings(${name})
  if(T_LABEL STREQUAL "ui")
    set(_main kv_testmain_ui)
  elseif(T_LABEL STREQUAL "report")  # report tests lay out and paint text: a GUI application
    set(_main kv_testmain_gui)
  else()
    set(_main kv_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${_main} kv_testsupport GTest::gtest ${T_LIBS})
  add_dependencies(${name} kv_template)
  set(_env "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;KV_TEMPLATE=${KV_TEMPLATE_FILE};LANG=C.UTF-8")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${_env}" TIMEOUT 300)
endfunction()
