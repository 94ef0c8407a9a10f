# Read by CPack for each package it makes: the .deb carries Debian's copyright file and
# changelog in place of LICENSE; the other packages carry LICENSE.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL program debian)
else()
  set(CPACK_COMPONENTS_ALL program license)
endif()
