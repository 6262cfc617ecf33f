# The two WebAssembly programs, each one self-contained .js file with the module inside:
#   quorven-node.js  the headless command line under Node.js, reading and writing real files as
#                    the native program does (app/node_files.js), stepped in batches from its
#                    JavaScript side (app/node_driver.js);
#   quorven.js       the game for the page in web/, stepped on the page's animation frames.
# Both are built for WebAssembly SIMD (the background's byte-add compose loop is most of a pass
# without it) and with WebAssembly's own exceptions (the program's exit unwinds; emulated in
# JavaScript, every call that may throw would go through a JavaScript trampoline). Every
# current browser and Node.js runs both.
set(QUORVEN_WEB_COMMON -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1)

set(QUORVEN_NODE_EXPORTS _main _quorven_node_steps _quorven_node_signal _quorven_node_exit)
list(JOIN QUORVEN_NODE_EXPORTS "," node_exports)
add_executable(quorven-node app/node_main.cpp)
target_link_libraries(quorven-node PRIVATE quorven_app)
target_link_options(quorven-node PRIVATE ${QUORVEN_WEB_COMMON} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1 "-sEXPORTED_FUNCTIONS=${node_exports}"
                    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/app/node_files.js"
                    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/app/node_driver.js")
set_target_properties(
    quorven-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/app/node_files.js;${CMAKE_CURRENT_SOURCE_DIR}/app/node_driver.js")

set(QUORVEN_WEB_EXPORTS _main _malloc _free _quorven_frame _quorven_power_on _quorven_retrace
    _quorven_recording _quorven_replay _quorven_key _quorven_key_id _quorven_page_key
    _quorven_game_state _quorven_replaying _quorven_audio_counter _quorven_trace _quorven_last_trace
    _quorven_save_state _quorven_state_buffer _quorven_state_data _quorven_state_fault
    _quorven_load_state _quorven_rewind _quorven_history_known)
list(JOIN QUORVEN_WEB_EXPORTS "," web_exports)
add_library(quorven_web_host STATIC host/web_host.cpp)
target_link_libraries(quorven_web_host PUBLIC quorven_host)
add_executable(quorven-web app/web_main.cpp)
target_link_libraries(quorven-web PRIVATE quorven_app quorven_web_host)
target_link_options(quorven-web PRIVATE ${QUORVEN_WEB_COMMON} -sENVIRONMENT=web
                    "-sEXPORTED_FUNCTIONS=${web_exports}"
                    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8")
set_target_properties(quorven-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                      OUTPUT_NAME quorven SUFFIX ".js")
