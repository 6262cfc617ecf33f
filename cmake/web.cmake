# The two WebAssembly programs, each one self-contained .js file with the module inside:
#   quorven-node.js  the headless command line under Node.js, reading and writing real files;
#   quorven.js       the game for the page in web/, run under Asyncify so that its blocking
#                    frame loop can hand the browser its turn at every wait.
set(QUORVEN_WEB_COMMON -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1)

add_executable(quorven-node app/node_main.cpp)
target_link_libraries(quorven-node PRIVATE quorven_app)
target_link_options(quorven-node PRIVATE ${QUORVEN_WEB_COMMON} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1)
set_target_properties(quorven-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                      SUFFIX ".js")

set(QUORVEN_WEB_EXPORTS _main _malloc _free _quorven_recording _quorven_replay _quorven_key
    _quorven_replaying _quorven_audio_counter _quorven_trace _quorven_last_trace)
list(JOIN QUORVEN_WEB_EXPORTS "," web_exports)
add_library(quorven_web_host STATIC host/web_host.cpp)
target_link_libraries(quorven_web_host PUBLIC quorven_host)
add_executable(quorven-web app/web_main.cpp)
target_link_libraries(quorven-web PRIVATE quorven_app quorven_web_host)
# The unwound call chain is saved in a buffer of its own: room for the deepest wait (an
# interrupt handler's port access reaching a retrace) many times over. Only the program's own
# code waits; the C and C++ libraries (their virtual and indirect calls look as if they might)
# are left as they are, smaller and faster.
target_link_options(quorven-web PRIVATE ${QUORVEN_WEB_COMMON} -sENVIRONMENT=web -sASYNCIFY=1
                    -sASYNCIFY_STACK_SIZE=16384
                    "-sASYNCIFY_REMOVE=['std::*','__cxxabiv1::*','*printf*','*scanf*','fmt_fp','pad','pop_arg','out','__toread','__shgetc','__floatscan','scanexp','strtox*']"
                    "-sEXPORTED_FUNCTIONS=${web_exports}"
                    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8")
set_target_properties(quorven-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                      OUTPUT_NAME quorven SUFFIX ".js")
