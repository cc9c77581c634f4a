# The Windows build (`make windows`): the same game and class library over the platform's own window
# system and drawing services (user32 and gdi32, through MinGW-w64's headers and import libraries), with
# the resources compiled into the program's resource section from the same resource table. The
# project's window system, drawing services and display are not built: the targets that stand for
# them here are the only difference the game and the class library see.
enable_language(RC)

set(BRANTOR_RESOURCE_SCRIPT "" CACHE FILEPATH
    "The host build's brantor_resource_script, which writes the resource table for the resource compiler")
if(NOT EXISTS "${BRANTOR_RESOURCE_SCRIPT}")
  message(FATAL_ERROR "BRANTOR_RESOURCE_SCRIPT must name the host build's brantor_resource_script")
endif()

# The platform's headers for Unicode: every function and structure in its wide form.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# The C++ runtime is linked in, so the program needs nothing but the system's own libraries.
add_link_options(-static)

add_library(brantor_user INTERFACE)
target_link_libraries(brantor_user INTERFACE user32 gdi32)
# The platform's controls are in user32 itself.
add_library(brantor_controls INTERFACE)
target_link_libraries(brantor_controls INTERFACE brantor_user)

set(RESOURCE_FOLDER ${CMAKE_BINARY_DIR}/resources)
add_custom_command(OUTPUT ${RESOURCE_FOLDER}/brantor.rc
  COMMAND ${BRANTOR_RESOURCE_SCRIPT} ${RESOURCE_FOLDER}
  DEPENDS ${BRANTOR_RESOURCE_SCRIPT}
  COMMENT "Writing the resource script" VERBATIM)
add_library(brantor_resources OBJECT ${RESOURCE_FOLDER}/brantor.rc)

add_subdirectory(platform/afx)
add_subdirectory(app)
set_target_properties(brantor PROPERTIES WIN32_EXECUTABLE ON)

# A program of the platform's own that reads the game's windows from outside, for the side-by-side test.
if(BRANTOR_TESTS)
  add_subdirectory(tests/sidebyside/probe)
endif()
