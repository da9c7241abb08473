# Writes the update file list: one line "name--size" (size in bytes) per program file, lines ended by CR LF.
# Called by the build with OUTPUT (the list's path) and FILES (the program files, separated by "|").
string(REPLACE "|" ";" files "${FILES}")
set(text "")
foreach(path IN LISTS files)
    if(path STREQUAL "")
        continue()
    endif()
    get_filename_component(name "${path}" NAME)
    file(SIZE "${path}" size)
    string(APPEND text "${name}--${size}\r\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
