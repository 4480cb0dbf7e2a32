# setup_shipped_program(<program target> <execution level>)
#
# What every shipped program carries and is checked for:
# - the application manifest of cmake/program.manifest.in, embedded: the
#   rights it asks for ("requireAdministrator" or "asInvoker"; with either,
#   Windows does not virtualise its file and registry writes), the Windows
#   versions it was made for, the common controls 6 (visual styles) and system
#   DPI awareness. Windows 95, 98 and ME ignore it.
# - after each link, tools/check-imports.py: the build fails when the program
#   imports a DLL that is not on tools/known-dlls.txt, since Windows would look
#   for such a DLL beside the program before its own.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(setup_shipped_program target level)
    set(MANIFEST_PROGRAM "${target}")
    set(MANIFEST_LEVEL "${level}")
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/manifest-${target}")
    configure_file("${CMAKE_SOURCE_DIR}/cmake/program.manifest.in"
                   "${folder}/${target}.exe.manifest" @ONLY)
    file(WRITE "${folder}/manifest.rc.in"
         "#include <winuser.h>\n"
         "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${folder}/${target}.exe.manifest\"\n")
    configure_file("${folder}/manifest.rc.in" "${folder}/manifest.rc" COPYONLY)
    set_source_files_properties("${folder}/manifest.rc" PROPERTIES
        OBJECT_DEPENDS "${folder}/${target}.exe.manifest")
    target_sources(${target} PRIVATE "${folder}/manifest.rc")

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/check-imports.py"
                "${CMAKE_OBJDUMP}" "${CMAKE_SOURCE_DIR}/tools/known-dlls.txt" "$<TARGET_FILE:${target}>"
        VERBATIM)
endfunction()
