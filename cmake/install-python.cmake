# Installs the Python package for the prefix being installed to (CMAKE_INSTALL_PREFIX, at install
# time), with a _library.py that names the library installed beside it. Included by the install
# script, with the variables that cmake/python.cmake sets.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(BANDCALC_PYTHON_DIR)
  set(dir "${BANDCALC_PYTHON_DIR}")
elseif(prefix STREQUAL "/usr")
  set(dir "lib/python3/dist-packages")
elseif(prefix STREQUAL "/usr/local")
  set(dir "lib/python${BANDCALC_PYTHON_VERSION}/dist-packages")
else()
  set(dir "lib/python${BANDCALC_PYTHON_VERSION}/site-packages")
endif()
if(NOT IS_ABSOLUTE "${dir}")
  set(dir "${prefix}/${dir}")
endif()
set(library "${BANDCALC_LIBRARY_IN_PREFIX}")
if(NOT IS_ABSOLUTE "${library}")
  set(library "${prefix}/${library}")
endif()
file(MAKE_DIRECTORY "${BANDCALC_STAGING}")
file(WRITE "${BANDCALC_STAGING}/_library.py"
     "# The conversions library this package loads first: the one installed with it.\nPATH = \"${library}\"\n")
list(TRANSFORM BANDCALC_PYTHON_MODULES PREPEND "${BANDCALC_PACKAGE_SOURCE}/")
file(INSTALL DESTINATION "${dir}/bandcalc" TYPE FILE
     FILES ${BANDCALC_PYTHON_MODULES} "${BANDCALC_STAGING}/_library.py")
# The ufuncs' extension, where it was built (the library inside it).
if(BANDCALC_UFUNCS_FILE)
  file(INSTALL DESTINATION "${dir}/bandcalc" TYPE SHARED_LIBRARY FILES "${BANDCALC_UFUNCS_FILE}")
  get_filename_component(name "${BANDCALC_UFUNCS_FILE}" NAME)
  if(CMAKE_INSTALL_DO_STRIP AND BANDCALC_STRIP) # stripped as install(TARGETS) strips (CPack)
    execute_process(COMMAND "${BANDCALC_STRIP}" "$ENV{DESTDIR}${dir}/bandcalc/${name}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
