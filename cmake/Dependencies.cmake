# Every outside library the project links, found once, each behind an imported target named dep::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(sorvane_pkg name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(dep::${name} ALIAS PkgConfig::${name})
endfunction()

sorvane_pkg(sdl2 sdl2)
sorvane_pkg(zlib zlib)
sorvane_pkg(vorbisfile vorbisfile)
sorvane_pkg(freetype freetype2)
sorvane_pkg(fontconfig fontconfig)
sorvane_pkg(tinyxml2 tinyxml2)
# The session bus, for the task-tray disguise's icon in the desktop's notification area.
sorvane_pkg(dbus dbus-1)
# libcurl and FFmpeg are opened while the program runs, when a request or a movie first needs them
# (core/shared_library.h): the build takes their headers only, and links none of their libraries.
function(sorvane_pkg_headers name module)
  pkg_check_modules(${name} REQUIRED ${module})
  add_library(dep::${name} INTERFACE IMPORTED)
  target_include_directories(dep::${name} INTERFACE ${${name}_INCLUDE_DIRS})
  target_compile_options(dep::${name} INTERFACE ${${name}_CFLAGS_OTHER})
endfunction()

sorvane_pkg_headers(curl libcurl)
# The online client's tests serve HTTPS on the loopback address with OpenSSL.
sorvane_pkg(openssl openssl)
sorvane_pkg(egl egl)
sorvane_pkg(opengl opengl)
sorvane_pkg(lua51 lua5.1)
sorvane_pkg(png libpng)
sorvane_pkg(jpeg libjpeg)
# Movies: FFmpeg's demuxers, decoders, picture conversion and resampling.
sorvane_pkg_headers(avformat libavformat)
sorvane_pkg_headers(avcodec libavcodec)
sorvane_pkg_headers(avutil libavutil)
sorvane_pkg_headers(swscale libswscale)
sorvane_pkg_headers(swresample libswresample)

add_library(dep::gl INTERFACE IMPORTED)
target_link_libraries(dep::gl INTERFACE dep::opengl dep::egl)

# stb ships headers only; its pkg-config file adds the include folder. Pictures are read with stb for
# BMP and TGA only (PNG and JPEG through libpng and libjpeg-turbo); screenshots are written with it.
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
add_library(dep::stb ALIAS PkgConfig::stb)

# tolua++ has no pkg-config file: a static library and one header.
find_library(TOLUAPP_LIBRARY NAMES tolua++5.1 tolua++ REQUIRED)
find_path(TOLUAPP_INCLUDE_DIR tolua++.h REQUIRED)
add_library(dep::lua INTERFACE IMPORTED)
target_link_libraries(dep::lua INTERFACE ${TOLUAPP_LIBRARY} dep::lua51)
target_include_directories(dep::lua INTERFACE ${TOLUAPP_INCLUDE_DIR})

# iconv is part of glibc.
add_library(dep::iconv INTERFACE IMPORTED)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
