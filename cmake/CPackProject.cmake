# Read by cpack for each generator it runs: the Debian package installs under
# the build's prefix, the source archive holds the bare source tree.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_TEVO_INSTALL_PREFIX}")
endif()
