# lumivex_null: the null platform, the few platform operations the game's rules call, so that the
# rules and their tests link without the screen, sound and input services (and without SDL).
add_library(lumivex_null STATIC ${PROJECT_SOURCE_DIR}/platform/null/system.cpp)
target_include_directories(lumivex_null PUBLIC ${PROJECT_SOURCE_DIR})
