# lumivex_null: the null platform, the random numbers the game's rules call with a fixed seed, so
# that the rules' tests deal the same shapes in every run; linked before the core, it stands in
# for the core's own.
add_library(lumivex_null STATIC ${PROJECT_SOURCE_DIR}/platform/null/system.cpp)
target_include_directories(lumivex_null PUBLIC ${PROJECT_SOURCE_DIR})
