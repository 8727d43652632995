# Runs the layer check over a small tree with one include of each forbidden kind planted in it
# (tests/fixtures/layers): the check must fail, name every planted include, and pass the allowed ones.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with planted wrong includes:\n${out}")
endif()
set(expected
  "src/platform/core/IncludesGame.h: platform includes game/common/Global.h from the layer above it"
  "src/game/race/IncludesContent.cpp: game includes content/scenes/Scenes.h from the layer above it"
  "src/content/IncludesApp.cpp: content includes app/AppOptions.h from the layer above it"
  "src/game/race/EngineLibraries.cpp: engine library header <SDL2/SDL.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <btBulletDynamicsCommon.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <FT_FREETYPE_H>"
  "src/game/race/EngineLibraries.cpp: engine library header <AL/al.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <curl/curl.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <openssl/evp.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <GL/gl.h>"
  "src/game/race/EngineLibraries.cpp: engine library header <libnotify/notify.h>"
  "src/app/TouchesSdl.cpp: engine library header <SDL.h>"
  "tests/game/EngineLibrary.cpp: engine library header <epoxy/gl.h>"
  "src/game/online/SqliteOutsideData.cpp: SQLite header <SQLiteCpp/SQLiteCpp.h>"
  "src/game/race/PlatformDetail.cpp: platform/render/detail/GLRenderBackend.h is internal to the platform"
  "bench/PlatformDetail.cpp: platform/window/detail/Window.h is internal to the platform"
  "src/game/online/DataDetail.cpp: game/data/detail/Connection.h is internal to game/data")
set(missing "")
foreach(e ${expected})
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    string(APPEND missing "  ${e}\n")
  endif()
endforeach()
if(out MATCHES "AllowedHere")
  string(APPEND missing "  (an allowed include was refused)\n")
endif()
if(missing)
  message(FATAL_ERROR "the layer check missed:\n${missing}\nIt said:\n${out}")
endif()
message(STATUS "the layer check caught every planted include")
