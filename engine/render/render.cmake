# Pictures (PNG, SVG) and text (FreeType) are decoded in lf_engine; SDL stays in lf_runtime.
pkg_check_modules(LF_RENDER REQUIRED IMPORTED_TARGET freetype2 librsvg-2.0 cairo)
target_link_libraries(lf_engine PUBLIC PkgConfig::LF_RENDER PNG::PNG)
# The fonts shipped in the source tree, for code that runs without a content pack (tests).
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/render/FontCache.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS LANTERNFOLK_BUNDLED_FONTS="${CMAKE_SOURCE_DIR}/data/fonts")
