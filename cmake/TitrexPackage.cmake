# The Debian package, made by `cpack` in a build folder from what the
# install rules install (tools/package.sh does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME titrex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Titrex Software")
set(CPACK_PACKAGE_CONTACT ${TITREX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TITREX_HOMEPAGE})
# The libraries' packages from what the program links; Qt's SVG plugins,
# which draw the toolbar's pictures and the icon and are loaded at run time,
# so that no library dependency shows them; the fonts that stand in for
# Arial, Times New Roman and Courier New with their metrics, and the chart's
# DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "limiting-dilution analysis of assay data")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Titrex analyses limiting-dilution assays. The user enters the outcome of
the assay, one row per dilution (dose per well, wells tested, wells
responding, a comment); Titrex fits the single-hit Poisson model by maximum
likelihood and writes a fixed-layout report: the frequency of responding
cells (1 in N), standard errors, the 95% confidence interval, the log
proportion, and Pearson and deviance tests of the model.
.
Reports are saved as analysis files, and saved analyses can be compared
pairwise. The same analysis runs on the command line (titrex analyze,
titrex compare), with JSON output for scripts.")
include(CPack)
