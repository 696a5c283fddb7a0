# Shared compile rules: every target links kestrelix_options and gets the same
# language level, warnings, Qt safety macros and (optionally) sanitizers.
add_library(kestrelix_options INTERFACE)
target_compile_features(kestrelix_options INTERFACE cxx_std_20)
target_compile_options(kestrelix_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
if(KESTRELIX_WERROR)
  target_compile_options(kestrelix_options INTERFACE -Werror)
endif()
target_compile_definitions(kestrelix_options INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_FOREACH
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  KESTRELIX_VERSION_MAJOR=${KESTRELIX_VERSION_MAJOR}
  KESTRELIX_VERSION_MINOR=${KESTRELIX_VERSION_MINOR}
  KESTRELIX_VERSION_REVISION=${KESTRELIX_VERSION_REVISION}
  KESTRELIX_DATADIR_FROM_BINDIR="${KESTRELIX_DATADIR_FROM_BINDIR}")
if(KESTRELIX_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz executables add -fsanitize=fuzzer.
  target_compile_options(kestrelix_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kestrelix_options INTERFACE -fsanitize=address,undefined)
elseif(KESTRELIX_SANITIZE)
  target_compile_options(kestrelix_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kestrelix_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds a GoogleTest executable built from every .cpp in DIR.
#   kestrelix_add_test(NAME DIR [GUI] [LIBS ...])
# GUI tests get a QApplication on the offscreen platform; the others a QCoreApplication.
function(kestrelix_add_test name dir)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE kestrelix_gui kestrelix_test_main_gui ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE kestrelix_core kestrelix_test_main_core ${T_LIBS})
  endif()
  target_link_libraries(${name} PRIVATE kestrelix_options kestrelix_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTRELIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KESTRELIX_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
