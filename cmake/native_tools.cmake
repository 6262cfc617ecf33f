# The data converters of a native build (QUORVEN_NATIVE_BUILD), for a cross build that cannot run
# its own: the same target names, so the data tables are made the same way.
set(QUORVEN_NATIVE_BUILD "" CACHE PATH "A native build folder whose tools/ make the data tables")
if(NOT QUORVEN_NATIVE_BUILD)
    message(FATAL_ERROR "set QUORVEN_NATIVE_BUILD to a native build folder (scripts/build-web.sh does)")
endif()
foreach(tool make_palette make_sprites make_icons make_paths make_waves make_font make_texts
             make_song)
    set(path "${QUORVEN_NATIVE_BUILD}/tools/${tool}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: build the native tools first")
    endif()
    add_executable(${tool} IMPORTED)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${path}")
endforeach()
