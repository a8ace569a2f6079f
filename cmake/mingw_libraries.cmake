# The libraries `scenario import` links that the distribution builds no
# MinGW-w64 package of (GeographicLib, expat, bzip2), compiled for the Windows
# cross build from the distribution's own source packages: fetched with
# `apt-get source` (scripts/packages.sh source, the "src:" entries of the
# windows group in scripts/packages.txt) into the build folder, built with
# the same toolchain as static libraries, and kept in
# BUILD/mingw_libraries/prefix for the next configure. Nothing of their
# sources enters the repository. A failed fetch or build stops the
# configure: the Windows tool is never built without its import.
#
#   scenario_mingw_libraries(PREFIX_VARIABLE)
function(scenario_mingw_libraries out)
  set(root ${CMAKE_BINARY_DIR}/mingw_libraries)
  set(prefix ${root}/prefix)
  set(${out} ${prefix} PARENT_SCOPE)
  if(EXISTS ${prefix}/lib/libGeographicLib.a AND EXISTS ${prefix}/lib/libexpat.a AND EXISTS ${prefix}/lib/libbz2.a)
    return()
  endif()

  message(STATUS "Fetching the sources of GeographicLib, expat and bzip2 (apt-get source) into ${root}/src")
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/packages.sh source ${root}/src windows
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The sources of GeographicLib, expat and bzip2 could not be fetched (status ${status}); "
                        "as root, `scripts/packages.sh install windows` adds the archive's deb-src entry")
  endif()
  file(GLOB geographiclib_source LIST_DIRECTORIES true ${root}/src/geographiclib-*)
  file(GLOB expat_source LIST_DIRECTORIES true ${root}/src/expat-*/expat)
  list(FILTER geographiclib_source INCLUDE REGEX "/geographiclib-[^/]*$")
  list(LENGTH geographiclib_source geographiclib_count)
  list(LENGTH expat_source expat_count)
  file(GLOB bzip2_source LIST_DIRECTORIES true ${root}/src/bzip2-*)
  list(FILTER bzip2_source INCLUDE REGEX "/bzip2-[^/]*$")
  list(LENGTH bzip2_source bzip2_count)
  if(NOT geographiclib_count EQUAL 1 OR NOT expat_count EQUAL 1 OR NOT bzip2_count EQUAL 1)
    message(FATAL_ERROR "Unexpected source folders in ${root}/src: ${geographiclib_source} ${expat_source} "
                        "${bzip2_source}")
  endif()

  # The same compilers, flags and launcher as this build.
  set(common -G ${CMAKE_GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
  include(ProcessorCount)
  ProcessorCount(jobs)
  if(jobs EQUAL 0)
    set(jobs 2)
  endif()

  function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${what} failed (status ${status}):\n${output}")
    endif()
  endfunction()

  # GeographicLib: the library alone (its tools, tests and manual pages are
  # not needed), headers from the source and the generated Config.h.
  message(STATUS "Building GeographicLib for MinGW-w64 from ${geographiclib_source}")
  set(build ${root}/build/geographiclib)
  run_step("Configuring GeographicLib" ${CMAKE_COMMAND} -S ${geographiclib_source} -B ${build} ${common}
           -DCONVERT_WARNINGS_TO_ERRORS=OFF -DBUILD_MANPAGES=OFF -DBUILD_DOCUMENTATION=OFF -DEXAMPLEDIR=)
  run_step("Building GeographicLib" ${CMAKE_COMMAND} --build ${build} --target GeographicLib_STATIC -j ${jobs})
  file(GLOB_RECURSE library ${build}/libGeographicLib.a)
  if(NOT library)
    message(FATAL_ERROR "The GeographicLib build left no libGeographicLib.a in ${build}")
  endif()
  file(COPY ${geographiclib_source}/include/GeographicLib DESTINATION ${prefix}/include
       FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")
  file(COPY ${build}/include/GeographicLib/Config.h DESTINATION ${prefix}/include/GeographicLib)

  # expat: the static library and its headers.
  message(STATUS "Building expat for MinGW-w64 from ${expat_source}")
  set(build ${root}/build/expat)
  run_step("Configuring expat" ${CMAKE_COMMAND} -S ${expat_source} -B ${build} ${common}
           -DCMAKE_INSTALL_PREFIX=${prefix} -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF
           -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF)
  # Debian's patches test `XML_DTD == 1`, as its own build (autotools)
  # defines it; expat's CMake build defines it empty.
  file(READ ${build}/expat_config.h config)
  string(REGEX REPLACE "\n#define XML_DTD\n" "\n#define XML_DTD 1\n" config "${config}")
  file(WRITE ${build}/expat_config.h "${config}")
  run_step("Building expat" ${CMAKE_COMMAND} --build ${build} -j ${jobs})
  run_step("Installing expat" ${CMAKE_COMMAND} --install ${build})
  # bzip2: its library's seven sources (its own build is a Makefile for the
  # host), compiled through a CMake list written here.
  message(STATUS "Building bzip2 for MinGW-w64 from ${bzip2_source}")
  set(build ${root}/build/bzip2)
  file(WRITE ${root}/bzip2_cmake/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.16)\nproject(bzip2 C)\n"
       "add_library(bz2 STATIC ${bzip2_source}/blocksort.c ${bzip2_source}/huffman.c ${bzip2_source}/crctable.c "
       "${bzip2_source}/randtable.c ${bzip2_source}/compress.c ${bzip2_source}/decompress.c ${bzip2_source}/bzlib.c)\n")
  run_step("Configuring bzip2" ${CMAKE_COMMAND} -S ${root}/bzip2_cmake -B ${build} ${common})
  run_step("Building bzip2" ${CMAKE_COMMAND} --build ${build} -j ${jobs})
  file(COPY ${bzip2_source}/bzlib.h DESTINATION ${prefix}/include)
  file(COPY ${build}/libbz2.a DESTINATION ${prefix}/lib)

  # Last, so that a build cut short is started again at the next configure.
  file(COPY ${library} DESTINATION ${prefix}/lib)
  if(NOT EXISTS ${prefix}/lib/libexpat.a)
    message(FATAL_ERROR "The expat build installed no ${prefix}/lib/libexpat.a")
  endif()
endfunction()
