# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
# One application id (VENDRAKE_APP_ID, set in CMakeLists.txt) names the desktop entry,
# the icon, the AppStream component and the program name the window reports
# (StartupWMClass), so the desktop matches the running window to its entry and icon.
# The files that carry the version, the id or the vendor folder are made from templates
# here, at configure time, into the build folder.

include(GNUInstallDirs)

set(_vendrake_packaging_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_vendrake_made_dir "${PROJECT_BINARY_DIR}/packaging")
set(_vendrake_icons_dir "${PROJECT_SOURCE_DIR}/res/icons")

# --- Package fields -----------------------------------------------------------------
set(CPACK_PACKAGE_NAME "vendrake")
set(CPACK_PACKAGE_VENDOR "Orrimax")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search eBay in nine search services at once")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vendrake.orrimax.com/")
set(CPACK_PACKAGE_CONTACT "Orrimax <support@orrimax.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Stripped as Debian's packages are; see also the .comment step below.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "vendrake")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Pick one of sixteen national eBay sites, type keywords and press Search:
nine tabs load nine search services at once (regular search, deals, free
shipping, stores, Want It Now, charity listings, reviews, price comparison
and price trend), each in an embedded WebKitGTK view.")
# The file name Debian tools expect: vendrake_<version>_<arch>.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps works out the shared libraries (wxWidgets, WebKitGTK, GTK, ...); the
# web engine also loads glib-networking at run time for TLS and proxies, which no
# linker dependency shows, and the searches speak https, which needs the system's
# certificate authorities (neither glib-networking nor GnuTLS depends on them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR "DEB")

# --- Files made from templates -----------------------------------------------------
# The Debian changelog dates its entry as RFC 2822 wants it, weekday included.
execute_process(COMMAND date -u -R -d "${VENDRAKE_RELEASE_DATE}"
  OUTPUT_VARIABLE VENDRAKE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file("${_vendrake_packaging_dir}/desktop-entry.desktop.in"
  "${_vendrake_made_dir}/${VENDRAKE_APP_ID}.desktop.in" @ONLY)
configure_file("${_vendrake_packaging_dir}/metainfo.xml.in"
  "${_vendrake_made_dir}/${VENDRAKE_APP_ID}.metainfo.xml" @ONLY)
configure_file("${_vendrake_packaging_dir}/copyright.in" "${_vendrake_made_dir}/copyright" @ONLY)
# Debian installs manual pages and changelogs compressed with gzip -9n: the most
# compression, and no name or time stamp, so that a build is repeatable.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(template IN ITEMS vendrake.1 changelog)
  configure_file("${_vendrake_packaging_dir}/${template}.in" "${_vendrake_made_dir}/${template}" @ONLY)
  execute_process(COMMAND "${GZIP_EXECUTABLE}" -9nc "${_vendrake_made_dir}/${template}"
    OUTPUT_FILE "${_vendrake_made_dir}/${template}.gz" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

if(VENDRAKE_BUILD_GUI)
  # The desktop entry's names in every language of po/, as the desktop shows them.
  find_program(MSGFMT msgfmt REQUIRED)
  set(_vendrake_desktop "${_vendrake_made_dir}/${VENDRAKE_APP_ID}.desktop")
  file(GLOB _vendrake_catalogues CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
  add_custom_command(OUTPUT "${_vendrake_desktop}"
    COMMAND "${MSGFMT}" --desktop "--template=${_vendrake_desktop}.in" -d "${PROJECT_SOURCE_DIR}/po"
            -o "${_vendrake_desktop}"
    DEPENDS "${_vendrake_desktop}.in" ${_vendrake_catalogues} "${PROJECT_SOURCE_DIR}/po/LINGUAS"
    VERBATIM)
  add_custom_target(desktop_entry ALL DEPENDS "${_vendrake_desktop}")

  # The resources are compiled into the program, so the executable is all it needs at
  # run time; install() drops the build tree's RPATH.
  install(TARGETS vendrake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (cpack, cmake --install --strip) also drops the compilers'
  # version notes, as Debian's own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vendrake\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

  install(FILES "${_vendrake_desktop}"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${_vendrake_made_dir}/${VENDRAKE_APP_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES "${_vendrake_made_dir}/vendrake.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES "${_vendrake_made_dir}/copyright" "${_vendrake_made_dir}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

  # Icon theme folders are named after the pixel size, NxN.
  foreach(size IN ITEMS 16 32 48 256)
    install(FILES "${_vendrake_icons_dir}/vendrake-${size}.png"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${VENDRAKE_APP_ID}.png)
  endforeach()
  install(FILES "${_vendrake_icons_dir}/vendrake.svg"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${VENDRAKE_APP_ID}.svg)
endif()

include(CPack)
