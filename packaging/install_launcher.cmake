# Install-time step: writes the launcher with Path= naming the installed data
# folder under the prefix the installation actually uses (cmake --install
# --prefix, or the package's /usr), not the one configured. Expects
# SHELL_GALLERY_APP_ID, SHELL_GALLERY_DATADIR and SHELL_GALLERY_PACKAGING to
# be set by the install code before it.
set(data_dir "${SHELL_GALLERY_DATADIR}")
if(NOT IS_ABSOLUTE "${data_dir}")
  set(data_dir "${CMAKE_INSTALL_PREFIX}/${data_dir}")
endif()
set(APP_ID "${SHELL_GALLERY_APP_ID}")
set(DATA_DIR "${data_dir}/shell-gallery")
set(installed "${data_dir}/applications/${APP_ID}.desktop")
set(launcher "$ENV{DESTDIR}${installed}")
message(STATUS "Installing: ${launcher}")
configure_file("${SHELL_GALLERY_PACKAGING}/shell-gallery.desktop.in" "${launcher}" @ONLY)
file(CHMOD "${launcher}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The install manifest names files without DESTDIR, as the other rules do.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")
