# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on its staging tree before it makes the package: takes the compiler's notes
# out of the programs as Debian's own packaging does (strip --remove-section), which
# `cmake --install --strip` leaves in.
find_program(_strip strip REQUIRED)
file(GLOB_RECURSE _programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/games/*")
foreach(_program ${_programs})
    execute_process(COMMAND ${_strip} --remove-section=.comment --remove-section=.note
                            ${_program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
