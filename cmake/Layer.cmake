# quirnel_layer(NAME DIR [DEPS ...]): a static library of every .cpp directly in DIR.
function(quirnel_layer name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# quirnel_test(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp in DIR.
function(quirnel_test name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE QUIRNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             QUIRNEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
