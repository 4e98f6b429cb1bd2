# The runtime layer: one library per group of services, each described in its own
# cmake/platform_<group>.cmake, and lumivex_platform, which stands for all of them.
#   lumivex_core    strings maps, files and paths, preference files, threads, system services
#   lumivex_pack    data packs and ZIP archives
#   lumivex_screen  screen, windows, sprites, 2D drawing, fonts, pictures, cursor
#   lumivex_system  UI library, keyboard, mouse, window events, input scripts, sound, message box
add_library(lumivex_platform INTERFACE)
target_include_directories(lumivex_platform INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_platform INTERFACE lumivex_screen lumivex_system lumivex_pack lumivex_core)
