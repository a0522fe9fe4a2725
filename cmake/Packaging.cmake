# Debian packages from the install rules: `cpack -G DEB` in the build directory makes three,
#   wgconf-cli  the command line, the module templates (share/wgconf/templates), bash and zsh completion
#   wgsim       the simulated module
#   wgconf      the window (desktop entry, icon); it takes its templates from wgconf-cli
# so a production bench or a server installs no window libraries. Binaries are stripped (the
# symbols are dropped, not shipped); every package carries /usr/share/doc/<package>/{copyright,
# changelog.Debian.gz} and its gzipped man pages. lintian has nothing to say about them
# (tests/integration/package checks it).
include(GNUInstallDirs)

set(WGCONF_PACKAGE_MAINTAINER "wgconf maintainers <wgconf@example.org>" CACHE STRING
    "Maintainer field of the Debian packages and their changelog")
set(WGCONF_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(WG_DEB_VERSION ${PROJECT_VERSION}-${WGCONF_PACKAGE_RELEASE})
set(WG_MAINTAINER ${WGCONF_PACKAGE_MAINTAINER})

set(WG_PKG_DIR ${CMAKE_BINARY_DIR}/packaging)
find_program(GZIP gzip)

# Gzipped at build time (-n: no name or time stamp, so the package is reproducible).
function(wg_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND ${GZIP} -9nc ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()

configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${WG_PKG_DIR}/changelog.Debian @ONLY)
wg_gzip(${WG_PKG_DIR}/changelog.Debian ${WG_PKG_DIR}/changelog.Debian.gz)
set(wg_pkg_outputs ${WG_PKG_DIR}/changelog.Debian.gz)
foreach(page wgconf wgconf-cli wgsim)
  wg_gzip(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${WG_PKG_DIR}/${page}.1.gz)
  list(APPEND wg_pkg_outputs ${WG_PKG_DIR}/${page}.1.gz)
endforeach()
add_custom_target(wg_package_files ALL DEPENDS ${wg_pkg_outputs})

# component -> package name
set(WG_PKG_cli wgconf-cli)
set(WG_PKG_sim wgsim)
set(WG_PKG_gui wgconf)
set(wg_components cli sim)
if(TARGET wgconf)
  list(APPEND wg_components gui)
endif()
foreach(c ${wg_components})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${WG_PKG_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${WG_PKG_${c}} COMPONENT ${c})
  # The packages are not uploaded to Debian: there is no ITP bug for a first changelog entry to close.
  file(WRITE ${WG_PKG_DIR}/overrides/${WG_PKG_${c}}
       "# Not a Debian archive upload: no ITP bug exists for the first entry to close.\n"
       "${WG_PKG_${c}}: initial-upload-closes-no-bugs\n")
  install(FILES ${WG_PKG_DIR}/overrides/${WG_PKG_${c}} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${c})
endforeach()

install(FILES ${WG_PKG_DIR}/wgconf-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
# The JSON contract scripts are written against: its description and a schema per command.
install(FILES ${CMAKE_SOURCE_DIR}/docs/json.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wgconf-cli COMPONENT cli)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/schemas DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wgconf-cli COMPONENT cli)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/wgconf-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME wgconf-cli COMPONENT cli)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/_wgconf-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
install(FILES ${WG_PKG_DIR}/wgsim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sim)
# bash-completion loads a command's script by its name.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/wgconf-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME wgsim COMPONENT sim)
if(TARGET wgconf)
  install(FILES ${WG_PKG_DIR}/wgconf.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/wgconf.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/wgconf.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
          COMPONENT gui)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wgconf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${wg_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${WGCONF_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE wgconf)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WGCONF_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Files and directories as root:root, whoever builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME wgconf-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "service tool for WG modules over Modbus RTU (command line)
wgconf-cli finds and identifies WG controller and I/O modules on a serial
line or a serial device server, shows their status, reads, writes, verifies
and compares their configuration, loads their firmware, sends service
commands and runs production jobs. Every command answers in JSON on request.
This package also holds the configuration templates of every module type
and the bash and zsh completion.")
set(CPACK_DEBIAN_SIM_PACKAGE_NAME wgsim)
set(CPACK_DEBIAN_SIM_DESCRIPTION "simulated WG module answering Modbus RTU
wgsim behaves as a WG controller or I/O module of any type on a
pseudo-terminal, a serial device or TCP, with injectable faults (silence,
bad CRC, exceptions, slow answers). For tests, demonstrations and training
with wgconf and wgconf-cli.")
set(CPACK_DEBIAN_GUI_PACKAGE_NAME wgconf)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "wgconf-cli (= ${WG_DEB_VERSION})")
set(CPACK_DEBIAN_GUI_DESCRIPTION "configurator of WG controller and I/O modules (window)
wgconf is the window a technician works in: the port and the module, live
identification and status, the parameter pages and the register grid of the
configuration, firmware loading and service commands, over Modbus RTU.")
include(CPack)

# The package test runs cpack: everything the packages install must be built first.
if(TARGET test_integration_package)
  foreach(prog wgconf-cli wgsim wgconf wg_package_files)
    if(TARGET ${prog})
      add_dependencies(test_integration_package ${prog})
    endif()
  endforeach()
endif()
