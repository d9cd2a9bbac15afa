# Warnings for Titrex's own code. Each of our targets links them privately,
# so code that other tools generate (Qt's moc and uic) keeps its own flags.
add_library(titrex_warnings INTERFACE)
add_library(titrex::warnings ALIAS titrex_warnings)
target_compile_options(titrex_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${TITREX_WARNINGS_AS_ERRORS}>:-Werror>)

# titrex_include_link(<target> <name> <source folder>) gives <target> an
# include folder of its own in the build tree holding one link, <name>, to
# <source folder>: "<name>/x.h" then resolves for the target and for
# whatever links it, and no other folder of the source tree is reachable.
function(titrex_include_link target name source_dir)
  set(include_dir ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${source_dir} ${include_dir}/${name} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${include_dir})
  else()
    target_include_directories(${target} PUBLIC ${include_dir})
  endif()
endfunction()

# titrex_layer(<target> <folder>) makes <target> the library of the layer
# in the source folder <folder> (engine, platform, analysis, ...). A layer
# reaches its own headers and those of the layers it links, never a
# higher one's.
function(titrex_layer target folder)
  titrex_include_link(${target} ${folder} ${PROJECT_SOURCE_DIR}/${folder})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} PRIVATE titrex::warnings)
  endif()
endfunction()

# titrex_system_headers(<target> <folder>/<header>) gives <target>, privately,
# the folder of a header-only package installed in the system's include
# folder, through a link of its own: a cross build (the page's) then reaches
# that package alone, never the host's C library headers beside it.
function(titrex_system_headers target header)
  get_filename_component(folder ${header} DIRECTORY)
  string(MAKE_C_IDENTIFIER "TITREX_HEADERS_${folder}" variable)
  find_path(${variable} ${header} PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR "${header} not found (tools/install-dependencies.sh installs it)")
  endif()
  set(include_dir ${PROJECT_BINARY_DIR}/include/${target}-system)
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${${variable}}/${folder} ${include_dir}/${folder} SYMBOLIC)
  target_include_directories(${target} SYSTEM PRIVATE ${include_dir})
endfunction()
