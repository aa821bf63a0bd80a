# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
# One application id names the desktop entry, the icon, the AppStream component and the
# program name the window reports (StartupWMClass), so the desktop matches the running
# window to its entry and icon.

include(GNUInstallDirs)

set(VENDRAKE_APP_ID "com.orrimax.Vendrake")
set(_vendrake_packaging_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_vendrake_icons_dir "${PROJECT_SOURCE_DIR}/res/icons")

if(VENDRAKE_BUILD_GUI)
  # The resources are compiled into the program, so the executable is all it needs at
  # run time; install() drops the build tree's RPATH.
  install(TARGETS vendrake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(FILES "${_vendrake_packaging_dir}/${VENDRAKE_APP_ID}.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${_vendrake_packaging_dir}/${VENDRAKE_APP_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES "${_vendrake_packaging_dir}/vendrake.1"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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

# --- Debian package -------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "vendrake")
set(CPACK_PACKAGE_VENDOR "Orrimax")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search eBay in nine search services at once")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vendrake.orrimax.com/")
set(CPACK_PACKAGE_CONTACT "Orrimax <support@orrimax.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "vendrake")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orrimax <support@orrimax.com>")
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
# linker dependency shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR "DEB")

include(CPack)
