# The Windows build (cmake/mingw-w64.cmake): the library and its unit tests, those run under wine
# where it is installed, GoogleTest built from Debian's sources of it (googletest, in
# /usr/src/googletest) with the same compiler. Installed, and packed by cpack as a ZIP: bin/ the
# DLL, lib/ its import library, the static library and the CMake package, include/bandcalc/ the
# headers, share/doc/bandcalc/ the README and the licence (Debian's copyright file).
include(CTest)
if(BUILD_TESTING)
  set(BANDCALC_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest's sources, built for the target (Debian: googletest)")
  if(EXISTS ${BANDCALC_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${BANDCALC_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    include(GoogleTest)
    foreach(name erb-test erb-c-test bands-test filters-test bank-test)
      add_executable(${name} tests/${name}.cpp)
      target_link_libraries(${name} PRIVATE erb erb_internals GTest::gtest_main bandcalc_warnings)
      # listed when the tests run, under wine, not at each build
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                           PROPERTIES TIMEOUT 300 ENVIRONMENT WINEDEBUG=-all)
    endforeach()
    target_compile_definitions(filters-test PRIVATE
      BANDCALC_FILTER_REFERENCES="${PROJECT_SOURCE_DIR}/tests/data/filter-references.txt")
  else()
    message(STATUS "GoogleTest's sources not found (Debian: googletest): no Windows tests")
  endif()
  # The conversions' hash, which .ci/windows compares with the Linux build's.
  enable_language(C)
  add_executable(hash-conversions tests/hash-conversions.c)
  target_link_libraries(hash-conversions PRIVATE erb)
endif()

install(TARGETS erb_shared erb EXPORT bandcalcTargets
  RUNTIME DESTINATION bin LIBRARY DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${ERB_INSTALLED_HEADERS} DESTINATION include/bandcalc)
install(EXPORT bandcalcTargets NAMESPACE bandcalc:: DESTINATION lib/cmake/bandcalc)
include(CMakePackageConfigHelpers)
configure_package_config_file(erb/bandcalcConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfig.cmake INSTALL_DESTINATION lib/cmake/bandcalc)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfigVersion.cmake DESTINATION lib/cmake/bandcalc)
install(FILES README.md packaging/copyright DESTINATION share/doc/bandcalc)

# cpack (in the build folder) packs the installation as bandcalc-VERSION-win64.zip.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bandcalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME bandcalc-${PROJECT_VERSION}-win64)
include(CPack)
