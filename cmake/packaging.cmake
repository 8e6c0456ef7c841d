# What is installed, in three components, and the Debian packages that carry them (cpack -G DEB, or
# the "package" workflow preset):
#   bandcalc              the programs, their manual pages, README and licence, and the browser
#                         page (with BANDCALC_PAGE, built by web/build with emscripten)
#   libbandcalc-erb1      the shared library, libbandcalc-erb.so.1
#   libbandcalc-erb-dev   headers, the .so link, the static library, pkg-config, the CMake
#                         package, the examples
#   python3-bandcalc      the Python package (cmake/python.cmake)
#   octave-bandcalc       the Octave package (octave/), where Octave is installed
# Each package's documentation folder holds its copyright (Debian's format) and changelog.gz.
include(CMakePackageConfigHelpers)
set(BANDCALC_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/bandcalc)
set(BANDCALC_DOC_ROOT ${CMAKE_INSTALL_DATAROOTDIR}/doc)

# Manual pages and changelogs are installed compressed, as Debian has them (gzip -n: no name or
# time stamp in them, so that two builds give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(BANDCALC_GZIPPED "")
function(bandcalc_gzip source gzipped)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${gzipped}
    DEPENDS ${source} VERBATIM)
  set(BANDCALC_GZIPPED ${BANDCALC_GZIPPED} ${gzipped} PARENT_SCOPE)
endfunction()
set(BANDCALC_PAGES bandcalc erbtable)
if(BANDCALC_ERBGRAM)
  list(APPEND BANDCALC_PAGES erbgram)
endif()
foreach(page ${BANDCALC_PAGES})
  bandcalc_gzip(${CMAKE_CURRENT_BINARY_DIR}/${page}.1 ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
endforeach()
bandcalc_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_target(gzipped ALL DEPENDS ${BANDCALC_GZIPPED})

set(BANDCALC_COMPONENTS bandcalc libbandcalc-erb1 libbandcalc-erb-dev python3-bandcalc)
if(BANDCALC_OCTAVE_PACKAGE)
  list(APPEND BANDCALC_COMPONENTS octave-bandcalc)
endif()
foreach(component ${BANDCALC_COMPONENTS})
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${BANDCALC_DOC_ROOT}/${component} COMPONENT ${component})
endforeach()

# bandcalc
install(TARGETS bandcalc erbtable RUNTIME COMPONENT bandcalc)
if(BANDCALC_ERBGRAM)
  install(TARGETS erbgram RUNTIME COMPONENT bandcalc)
endif()
list(TRANSFORM BANDCALC_PAGES PREPEND ${CMAKE_CURRENT_BINARY_DIR}/ OUTPUT_VARIABLE pages)
list(TRANSFORM pages APPEND .1.gz)
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT bandcalc)
# The licence is in each package's copyright (Debian's place for it), not in a file of its own.
install(FILES README.md DESTINATION ${BANDCALC_DOC_ROOT}/bandcalc COMPONENT bandcalc)
# The browser page, in /usr/share/bandcalc/web/: it opens from its file, offline.
option(BANDCALC_PAGE "Build the browser page with emscripten and install it" OFF)
if(BANDCALC_PAGE)
  find_program(BANDCALC_EMCMAKE emcmake)
  if(NOT BANDCALC_EMCMAKE)
    message(FATAL_ERROR "BANDCALC_PAGE needs emscripten (the packages emscripten and node-acorn)")
  endif()
  set(BANDCALC_PAGE_FILES index.html page.css page.js cochleagram.js bandcalc-erb.js
      bandcalc-erb-module.js)
  list(TRANSFORM BANDCALC_PAGE_FILES PREPEND ${CMAKE_CURRENT_BINARY_DIR}/page/page/
       OUTPUT_VARIABLE BANDCALC_PAGE_BUILT)
  add_custom_target(page ALL
    COMMAND ${CMAKE_COMMAND} -E env BANDCALC_WERROR=$<$<BOOL:${BANDCALC_WERROR}>:1>
            ${PROJECT_SOURCE_DIR}/web/build ${CMAKE_CURRENT_BINARY_DIR}/page
    BYPRODUCTS ${BANDCALC_PAGE_BUILT} VERBATIM)
  install(FILES ${BANDCALC_PAGE_BUILT} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bandcalc/web
    COMPONENT bandcalc)
endif()

# libbandcalc-erb1 and libbandcalc-erb-dev
install(TARGETS erb_shared erb EXPORT bandcalcTargets
  LIBRARY COMPONENT libbandcalc-erb1 NAMELINK_COMPONENT libbandcalc-erb-dev
  ARCHIVE COMPONENT libbandcalc-erb-dev)
install(FILES ${ERB_INSTALLED_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bandcalc
  COMPONENT libbandcalc-erb-dev)
# pkg-config finds the prefix from where the .pc file is, so an installed tree can move.
file(RELATIVE_PATH BANDCALC_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(erb/bandcalc-erb.pc.in ${CMAKE_CURRENT_BINARY_DIR}/bandcalc-erb.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bandcalc-erb.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libbandcalc-erb-dev)
install(EXPORT bandcalcTargets NAMESPACE bandcalc:: DESTINATION ${BANDCALC_PACKAGE_DIR}
  COMPONENT libbandcalc-erb-dev)
configure_package_config_file(erb/bandcalcConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfig.cmake INSTALL_DESTINATION ${BANDCALC_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/bandcalcConfigVersion.cmake DESTINATION ${BANDCALC_PACKAGE_DIR}
  COMPONENT libbandcalc-erb-dev)
install(FILES examples/channels.c examples/channels.py examples/rows.py examples/bands.py
  examples/corpus.py examples/cochleagram.py
  DESTINATION ${BANDCALC_DOC_ROOT}/libbandcalc-erb-dev/examples COMPONENT libbandcalc-erb-dev)

# The Debian packages. Each component's description is its package's whole Description: the
# synopsis, then the extended text (CPack indents it); the project's summary is not put before it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_NAME bandcalc)
set(CPACK_PACKAGE_VENDOR "The bandcalc developers")
set(CPACK_PACKAGE_CONTACT "The bandcalc developers <bandcalc@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${BANDCALC_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/bandcalc/bandcalc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")

set(CPACK_DEBIAN_BANDCALC_PACKAGE_NAME bandcalc)
set(CPACK_COMPONENT_BANDCALC_DESCRIPTION "calculator of the ERB scale of hearing
bandcalc converts a frequency in Hz, an ERB number or an ERB width in Hz into
the four values of the ERB scale of hearing after Glasberg and Moore (1990):
the frequency, p = 4f/ERB, the equivalent rectangular bandwidth of the
auditory filter and the ERB number. It asks at a prompt, or converts a
million values piped through it; erbtable writes the same numbers, identical
to the bit, as a table for scripts and spreadsheets, and spaces a
filterbank's channels evenly on the ERB-number scale; erbgram writes the
cochleagram of a sound file (WAV, FLAC, Ogg and what libsndfile reads)
through a gammatone filterbank, as a table or as numpy arrays.

For hearing scientists, audiologists and audio engineers.")

set(CPACK_DEBIAN_LIBBANDCALC-ERB1_PACKAGE_NAME libbandcalc-erb1)
set(CPACK_COMPONENT_LIBBANDCALC-ERB1_DESCRIPTION "conversions of the ERB scale of hearing (shared library)
libbandcalc-erb converts frequencies, ERB numbers and ERB widths into one
another after Glasberg and Moore (1990), one value at a time or as arrays,
and spaces values evenly on the ERB-number scale, with results identical to
the bit to those of bandcalc and erbtable. It has a C interface for C and
for any language's foreign-function interface (Python's ctypes among them),
and a C++ one.

This package holds the shared library that programs load.")
# The library loads as soon as it is installed: dpkg runs ldconfig once, at the end, by the
# trigger. The package's own postinst and postrm (packaging/) keep CPack from writing ldconfig
# calls into scripts of its making.
# Its symbols file, made from the library built: each symbol with the release that added it.
set(BANDCALC_SYMBOLS ${CMAKE_CURRENT_BINARY_DIR}/debian/symbols)
add_custom_command(OUTPUT ${BANDCALC_SYMBOLS}
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:erb_shared>
          -DSONAME=$<TARGET_SONAME_FILE_NAME:erb_shared> -DPACKAGE=libbandcalc-erb1
          -DPACKAGE_DEV=libbandcalc-erb-dev
          -DOUTPUT=${BANDCALC_SYMBOLS} -P ${PROJECT_SOURCE_DIR}/cmake/symbols.cmake
  DEPENDS erb_shared ${PROJECT_SOURCE_DIR}/cmake/symbols.cmake VERBATIM)
add_custom_target(debian-symbols ALL DEPENDS ${BANDCALC_SYMBOLS})
set(CPACK_DEBIAN_LIBBANDCALC-ERB1_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm
    ${BANDCALC_SYMBOLS})
set(CPACK_DEBIAN_LIBBANDCALC-ERB1_PACKAGE_SECTION libs)

set(CPACK_DEBIAN_LIBBANDCALC-ERB-DEV_PACKAGE_NAME libbandcalc-erb-dev)
set(CPACK_DEBIAN_LIBBANDCALC-ERB-DEV_PACKAGE_DEPENDS "libbandcalc-erb1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBBANDCALC-ERB-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBBANDCALC-ERB-DEV_DESCRIPTION "conversions of the ERB scale of hearing (development files)
libbandcalc-erb converts frequencies, ERB numbers and ERB widths into one
another after Glasberg and Moore (1990), one value at a time or as arrays,
and spaces values evenly on the ERB-number scale, with results identical to
the bit to those of bandcalc and erbtable.

This package holds what building against it takes: the C header (C99 and
any C++) and the C++20 header, the static library, the link to the shared
one, pkg-config's bandcalc-erb and the CMake package (find_package(bandcalc)),
with examples in C and Python.")

set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_NAME python3-bandcalc)
# With the ufuncs' extension the package is of its architecture, for the one Python it was built
# for, and depends on the numpy of the extension's ABI (numpy's package provides
# python3-numpy-abiN), as Debian's policy for numpy extensions has it.
if(BANDCALC_UFUNCS)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)$" python_now "${BANDCALC_PYTHON_VERSION}")
  math(EXPR python_next_minor "${CMAKE_MATCH_2} + 1")
  set(python_next "${CMAKE_MATCH_1}.${python_next_minor}")
  file(STRINGS "${Python3_NumPy_INCLUDE_DIRS}/numpy/_numpyconfig.h" abi_line
       REGEX "define NPY_ABI_VERSION")
  string(REGEX REPLACE ".*0x0*([0-9a-fA-F]+).*" "\\1" numpy_abi "${abi_line}")
  math(EXPR numpy_abi "0x${numpy_abi} & 0xff")
  set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_DEPENDS
      "libbandcalc-erb1 (= ${PROJECT_VERSION}), python3 (>= ${python_now}~), python3 (<< ${python_next}), python3-numpy-abi${numpy_abi}")
else()
  set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_DEPENDS "libbandcalc-erb1 (= ${PROJECT_VERSION}), python3")
  set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_ARCHITECTURE all) # pure Python
endif()
set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_SUGGESTS
    "python3-pandas, python3-soundfile, python3-distributed, python3-dask, python3-xarray")
set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_SECTION python)
# Byte code made at install and removed before removal, as Debian's Python packages do: a purge
# then leaves no folder behind, which Python would import as an empty package.
set(CPACK_DEBIAN_PYTHON3-BANDCALC_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/python3-bandcalc/postinst
    ${PROJECT_SOURCE_DIR}/packaging/python3-bandcalc/prerm)
set(CPACK_COMPONENT_PYTHON3-BANDCALC_DESCRIPTION "conversions of the ERB scale of hearing for Python and numpy
import bandcalc gives the conversions of libbandcalc-erb to Python:
frequencies, ERB numbers and ERB widths into one another after Glasberg and
Moore (1990), one value at a time or as arrays, and channels spaced evenly on
the ERB-number scale, with results identical to the bit to those of bandcalc
and erbtable.

Python over the library's C interface (ctypes); a numpy array in gives a
numpy structured array out, ready for pandas, where numpy is installed, and
the plain conversions are numpy ufuncs too (bandcalc.ufuncs), which dask
arrays and xarray's DataArrays go through as they go through numpy's own.")

set(CPACK_DEBIAN_OCTAVE-BANDCALC_PACKAGE_NAME octave-bandcalc)
set(CPACK_DEBIAN_OCTAVE-BANDCALC_PACKAGE_DEPENDS "octave")
set(CPACK_DEBIAN_OCTAVE-BANDCALC_PACKAGE_SECTION math)
set(CPACK_COMPONENT_OCTAVE-BANDCALC_DESCRIPTION "conversions of the ERB scale of hearing for Octave
The Octave package bandcalc (pkg load bandcalc) gives the conversions of
libbandcalc-erb to Octave: erb_number, erb_width, frequency_of_erb_number,
frequency_of_erb_width, erb_values, erb_space and erb_space_by_step, after
Glasberg and Moore (1990) and the field's other conventions, vectorised and
in single precision, with results identical to the bit to those of bandcalc
and erbtable; ERB bands over the bins of a spectrum (erb_bands,
erb_band_weights, erb_band_inverse); the ERB of any digital filter with
gammatones designed to have the scale's (filter_erb, erb_gammatone,
erb_filterbank); and sound through the filterbank, block by block
(erb_filterbank_process, erb_cochleagram, erb_resynthesize).

The conversions library is inside its MEX file.")

include(CPack)
