# The table tools: each turns sources of src/data/ into a generated header (src/data/CMakeLists.txt
# says which), one tool NAME built from tools/NAME.cpp. tools/CMakeLists.txt builds them, with the
# target table_tools for all of them; a cross build imports them from a native build
# (cmake/native_tools.cmake).
set(QUORVEN_TABLE_TOOLS make_palette make_sprites make_icons make_paths make_waves make_font
                        make_texts make_song)
