# libFuzzer targets for the pack's readers: `cmake --preset fuzz && cmake --build --preset fuzz`,
# then build-fuzz/fuzz_<reader> (see tests/fuzz/README.md). The compile flags are set in the
# top-level file, before any target exists.
set(fuzz_readers scene prefab record catalog table_csv table_json tale_text markup)
add_custom_target(fuzz_readers)
foreach(reader IN LISTS fuzz_readers)
  add_executable(fuzz_${reader} ${CMAKE_SOURCE_DIR}/tests/fuzz/targets/ReaderTarget.cpp
                                ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzReaders.cpp)
  target_link_libraries(fuzz_${reader} PRIVATE ${LANTERNFOLK_LIBS})
  target_compile_definitions(fuzz_${reader} PRIVATE LANTERNFOLK_FUZZ_READER="${reader}"
                             LANTERNFOLK_DATA_DIR="${LF_PACK_DIR}")
  target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_readers fuzz_${reader})
endforeach()
