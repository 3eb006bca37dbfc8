# The content pack, assembled in the build tree at ${LF_PACK_DIR}:
#   - every file of data/ as a symlink inside real directories,
#   - generated files (narration, music, video, generated scenes) added by generators with
#       lf_pack_add_generated(<name> OUTPUTS <pack paths or files under LF_PACK_DIR>...
#                             COMMAND <command...> [COMMAND ...] DEPENDS <files or targets>...)
#     (called from files included into the top-level CMakeLists, so the outputs are visible to
#     the pack target),
#   - catalog.json, written last from everything above so it always matches the files.
# Target: lf_pack (part of ALL; the program and the tests depend on it).
# With LANTERNFOLK_PACK_FROM set (LF_PACK_DIR is then that tree's pack), lf_pack brings that
# tree's pack up to date instead, and the generators declare nothing here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(LF_PACK_WORK ${CMAKE_BINARY_DIR}/pack-work)
file(MAKE_DIRECTORY ${LF_PACK_WORK})
set(LF_PACK_ASSEMBLE ${CMAKE_CURRENT_LIST_DIR}/assemble.py)
set(LF_PACK_JSONC ${CMAKE_SOURCE_DIR}/tools/jsonc.py)  # imported by the generators
# Optional committed rules for extra labels or stem addresses; see assemble.py.
set(LF_PACK_LABELS ${CMAKE_SOURCE_DIR}/data/catalog-rules.json)
set_property(GLOBAL PROPERTY LF_PACK_OUTPUTS "")
set_property(GLOBAL PROPERTY LF_PACK_GENERATED "")

if(LANTERNFOLK_PACK_FROM)
  if(NOT EXISTS ${LANTERNFOLK_PACK_FROM}/CMakeCache.txt)
    message(FATAL_ERROR "LANTERNFOLK_PACK_FROM: ${LANTERNFOLK_PACK_FROM} is not a configured "
                        "build tree (configure it first, e.g. cmake --preset release)")
  endif()
  add_custom_target(lf_pack ALL
    COMMAND ${CMAKE_COMMAND} --build ${LANTERNFOLK_PACK_FROM} --target lf_pack
    COMMENT "pack: bringing ${LF_PACK_DIR} up to date"
    USES_TERMINAL VERBATIM)
else()
  add_custom_target(lf_pack ALL)
endif()
# Both read the assembled pack (LANTERNFOLK_DATA_DIR).
foreach(t lanternfolk lanternfolk_tests)
  if(TARGET ${t})
    add_dependencies(${t} lf_pack)
  endif()
endforeach()
if(TARGET lanternfolk_tests)
  target_compile_definitions(lanternfolk_tests PRIVATE LF_PYTHON="${Python3_EXECUTABLE}"
                                                       LF_PACK_ASSEMBLE="${LF_PACK_ASSEMBLE}")
endif()

function(lf_pack_add_generated name)
  if(LANTERNFOLK_PACK_FROM)  # the other tree makes it
    return()
  endif()
  set(args)
  set(outputs)
  set(dirs)
  set(mode "")
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "OUTPUTS")
      set(mode OUTPUTS)
      continue()
    elseif(a MATCHES "^(COMMAND|DEPENDS|WORKING_DIRECTORY|BYPRODUCTS|COMMENT)$")
      set(mode ${a})
    elseif(mode STREQUAL "OUTPUTS")
      if(NOT IS_ABSOLUTE "${a}")
        set(a ${LF_PACK_DIR}/${a})
      endif()
      cmake_path(NORMAL_PATH a)
      cmake_path(IS_PREFIX LF_PACK_DIR "${a}" NORMALIZE inside)
      if(NOT inside)
        message(FATAL_ERROR "lf_pack_add_generated(${name}): ${a} is outside ${LF_PACK_DIR}")
      endif()
      file(RELATIVE_PATH rel ${LF_PACK_DIR} ${a})
      list(APPEND outputs ${a})
      set_property(GLOBAL APPEND PROPERTY LF_PACK_GENERATED ${rel})
      cmake_path(GET a PARENT_PATH dir)
      list(APPEND dirs ${dir})
      continue()
    endif()
    list(APPEND args "${a}")
  endforeach()
  if(NOT outputs)
    message(FATAL_ERROR "lf_pack_add_generated(${name}): no OUTPUTS")
  endif()
  list(REMOVE_DUPLICATES dirs)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dirs}
    ${args}
    COMMENT "pack: ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY LF_PACK_OUTPUTS ${outputs})
endfunction()

# A step that cannot run because a tool is missing fails with this, naming the tool.
function(lf_pack_missing_tool_command out tool package)
  set(${out} ${CMAKE_COMMAND} -E echo
      "pack: the tool '${tool}' is missing (Debian package ${package}), run scripts/setup"
      COMMAND ${CMAKE_COMMAND} -E false PARENT_SCOPE)
endfunction()

# The generators of the pack.
include(${CMAKE_SOURCE_DIR}/tools/media/media.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/tools/scenes/scenes.cmake OPTIONAL)

# Runs once every generator has been declared: the manifest, the links and the catalog.
function(_lf_pack_finish)
  set(data ${CMAKE_SOURCE_DIR}/data)
  file(GLOB_RECURSE data_files RELATIVE ${data} CONFIGURE_DEPENDS ${data}/*)
  list(FILTER data_files EXCLUDE REGEX "(^|/)\\.[^/]*$")  # editor and system leftovers
  list(SORT data_files)
  get_property(generated GLOBAL PROPERTY LF_PACK_GENERATED)
  get_property(outputs GLOBAL PROPERTY LF_PACK_OUTPUTS)
  list(SORT generated)
  set(json "{\n  \"data\": [")
  set(sep "")
  foreach(f IN LISTS data_files)
    string(REPLACE "\\" "\\\\" f "${f}")
    string(REPLACE "\"" "\\\"" f "${f}")
    string(APPEND json "${sep}\n    \"${f}\"")
    set(sep ",")
  endforeach()
  string(APPEND json "\n  ],\n  \"generated\": [")
  set(sep "")
  foreach(f IN LISTS generated)
    string(APPEND json "${sep}\n    \"${f}\"")
    set(sep ",")
  endforeach()
  string(APPEND json "\n  ]\n}\n")
  set(manifest ${LF_PACK_WORK}/manifest.json)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${json}" @ONLY)

  add_custom_command(OUTPUT ${LF_PACK_WORK}/linked.stamp
    COMMAND Python3::Interpreter ${LF_PACK_ASSEMBLE} link --data ${data} --pack ${LF_PACK_DIR}
            --manifest ${manifest} --stamp ${LF_PACK_WORK}/linked.stamp
    DEPENDS ${manifest} ${LF_PACK_ASSEMBLE} ${LF_PACK_JSONC}
    COMMENT "pack: linking data/ into ${LF_PACK_DIR}"
    VERBATIM)
  list(TRANSFORM data_files PREPEND ${data}/ OUTPUT_VARIABLE data_paths)
  set(labels)
  if(EXISTS ${LF_PACK_LABELS})
    set(labels ${LF_PACK_LABELS})
  endif()
  add_custom_command(OUTPUT ${LF_PACK_DIR}/catalog.json
    COMMAND Python3::Interpreter ${LF_PACK_ASSEMBLE} catalog --pack ${LF_PACK_DIR}
            --manifest ${manifest} --out ${LF_PACK_DIR}/catalog.json --labels ${LF_PACK_LABELS}
    DEPENDS ${LF_PACK_WORK}/linked.stamp ${outputs} ${data_paths} ${labels} ${manifest}
            ${LF_PACK_ASSEMBLE} ${LF_PACK_JSONC}
    COMMENT "pack: writing catalog.json"
    VERBATIM)
  add_custom_target(lf_pack_catalog DEPENDS ${LF_PACK_DIR}/catalog.json)
  add_dependencies(lf_pack lf_pack_catalog)
endfunction()
if(NOT LANTERNFOLK_PACK_FROM)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _lf_pack_finish)
endif()
