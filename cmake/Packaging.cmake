# A Debian package from the install rules: cpack -G DEB in the build directory.
# It carries wgconf-cli, wgsim, the templates (share/wgconf/templates), the man pages and, once the
# window exists, wgconf with its .desktop file and icon.
include(GNUInstallDirs)

install(FILES ${CMAKE_SOURCE_DIR}/docs/man/wgconf-cli.1 ${CMAKE_SOURCE_DIR}/docs/man/wgsim.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The window's desktop entry and icon: packaging/wgconf.desktop and packaging/wgconf.svg (or .png),
# installed as soon as the wgconf target and the files exist (the target installs itself).
if(TARGET wgconf)
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/wgconf.desktop)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/wgconf.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/wgconf.svg)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/wgconf.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  elseif(EXISTS ${CMAKE_SOURCE_DIR}/packaging/wgconf.png)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/wgconf.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wgconf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the WG series of controller and I/O modules (Modbus RTU)")
set(CPACK_PACKAGE_DESCRIPTION
    "wgconf-cli finds and identifies WG modules, shows their status, reads, writes and compares their configuration, loads their firmware and runs production jobs; wgsim simulates a module for tests and training.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "wgconf developers <wgconf@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The library dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package test runs cpack: everything the package installs must be built first.
if(TARGET test_integration_package)
  foreach(prog wgconf-cli wgsim wgconf)
    if(TARGET ${prog})
      add_dependencies(test_integration_package ${prog})
    endif()
  endforeach()
endif()
