# Writes OUT (a C++ source) with the digest of everything that decides how a race plays: the engine,
# game and content sources and the catalogue data, plus the compiler and target. A replay carries it,
# so a build that could play a race differently refuses the replays of another.
# cmake -DROOT=<checkout> -DOUT=<file> -DCOMPILER=<id and version> -DTARGET=<processor> -P BuildId.cmake
file(GLOB_RECURSE inputs RELATIVE "${ROOT}" "${ROOT}/src/platform/*" "${ROOT}/src/game/*" "${ROOT}/src/content/*"
     "${ROOT}/assets/Config/*")
list(SORT inputs)
set(all "${COMPILER}|${TARGET}")
foreach(f ${inputs})
  file(SHA256 "${ROOT}/${f}" h)
  string(APPEND all "|${f}=${h}")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING "${digest}" 0 16 short)
set(text "// Made by cmake/BuildId.cmake.\nnamespace vq {\nconst char* BuildSourceDigest() { return \"${short}\"; }\n}  // namespace vq\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
