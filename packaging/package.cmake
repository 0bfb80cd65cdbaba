# The Debian package a hotel installs on each desk (cmake --build build --target package):
#   /opt/quorvel/                  the installation folder: quorvel, networking, help/,
#                                  share/data.mdb (the empty database that comes with it)
#   /opt/quorvel/db -> /var/lib/quorvel
#                                  so the default database (db/data.mdb under the
#                                  installation folder) is kept with the machine's
#                                  changing data, where the package's files are not
#   /var/lib/quorvel/data.mdb      made by postinst from the empty one, only while none
#                                  is there; group "quorvel" only; never removed
#   /etc/quorvel/                  this machine's settings (machine.reg, Networking's)
#   /usr/share/applications, /usr/share/icons/hicolor: the menu entries and their icon
set(QUORVEL_HOME opt/quorvel)
set(pkg ${CMAKE_BINARY_DIR}/package)

# The empty database, made afresh from the schema (build/db/data.mdb may hold a
# developer's data by now).
add_custom_command(OUTPUT ${pkg}/data.mdb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${pkg}/data.mdb
  COMMAND make_database ${CMAKE_SOURCE_DIR}/db/schema.sql ${pkg}/data.mdb
  DEPENDS make_database ${CMAKE_SOURCE_DIR}/db/schema.sql)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${pkg}/changelog @ONLY)
add_custom_command(OUTPUT ${pkg}/changelog.gz
  COMMAND gzip -9 -n -k -f ${pkg}/changelog
  DEPENDS ${pkg}/changelog)
add_custom_target(package_files ALL DEPENDS ${pkg}/data.mdb ${pkg}/changelog.gz)
file(MAKE_DIRECTORY ${pkg})
file(CREATE_LINK /var/lib/quorvel ${pkg}/db SYMBOLIC)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quorvel networking RUNTIME DESTINATION ${QUORVEL_HOME})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION ${QUORVEL_HOME}/help
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${pkg}/data.mdb DESTINATION ${QUORVEL_HOME}/share
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${pkg}/db DESTINATION ${QUORVEL_HOME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorvel.desktop ${CMAKE_CURRENT_LIST_DIR}/quorvel-networking.desktop
  DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/svg/app.svg
  DESTINATION usr/share/icons/hicolor/scalable/apps RENAME quorvel.svg)
install(FILES ${CMAKE_SOURCE_DIR}/resources/app.png
  DESTINATION usr/share/icons/hicolor/64x64/apps RENAME quorvel.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${pkg}/changelog.gz DESTINATION usr/share/doc/quorvel)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION usr/share/lintian/overrides RENAME quorvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-desk and booking program of one hotel")
set(CPACK_PACKAGE_DESCRIPTION "Room bookings on a rooms-by-days calendar, payments, check-in
and check-out, customer records, venue bookings, invoices, letters and
management reports. Several desks may share one password-protected
database file; Networking points a desk at it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps; what they load only at
# run time is named here: Qt's window-system plug-ins, the layouts' font and the
# certificates the mail client checks servers against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
