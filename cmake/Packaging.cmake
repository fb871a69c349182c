# `cpack -G DEB` builds a Debian package of both executables.
set(CPACK_PACKAGE_NAME "tarvo-paletra")
set(CPACK_PACKAGE_VENDOR "Tarvo")
set(CPACK_PACKAGE_CONTACT "Tarvo <suporte@tarvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), qt6-qpa-plugins, libsqlite3-0 (>= 3.27)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
