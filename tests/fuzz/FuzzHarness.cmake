# velquora_fuzz_harness(name source libraries...): one libFuzzer harness, built into <build>/fuzz/ and
# made by the velquora_fuzzers target. Included by tests/fuzz and by the code outside it that has
# harnesses of its own (the backend server), whichever comes first.
include_guard(GLOBAL)
add_custom_target(velquora_fuzzers)

function(velquora_fuzz_harness name source)
  add_executable(${name} ${source} "${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzSupport.cpp")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/fuzz")
  target_link_libraries(${name} PRIVATE ${ARGN} velquora_platform velquora_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  add_dependencies(velquora_fuzzers ${name})
endfunction()
